// What ships carry and how they dock, fly and collide as formulas set it: cargo, instant docking,
// waypoint speed caps, formations, waves, gliding, collision groups, shader effects, team colours
// (replayed on clients), subspace missile strikes, and the ship queries that sit beside them.

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "ai/ai.h"
#include "graphics/post_processing.h"
#include "hud/hudartillery.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "network/multi.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "parse/sexp.h"
#include "parse/sexp_rows.h"
#include "prop/prop.h"
#include "ship/ship.h"
#include "ship/ship_queries.h"

namespace {

// A cargo value with this bit never runs out; the cargo index is the value without it.
constexpr int Cargo_no_deplete = 0x40;
// An upper bound for caps read from a formula. op_cap_waypoint_speed trims larger values to it, so
// 40000 becomes 32767.
constexpr int Max_waypoint_speed_cap = 32767;
// Used when the formula gives no speed argument. An argument that is given but evaluates to NaN
// cancels the jettison instead of falling back to this.
constexpr float Default_jettison_speed = 25.0f;

// Strips the no-deplete bit so the result can index Cargo_names. A stored 69 (0x45) is index 5
// with the bit set, and a stored 5 is the same cargo without it. Indices have to stay below 64, or
// they would overlap the bit.
int cargo_index(int value)
{
	return value & ~Cargo_no_deplete;
}

// Accepts the negative node that CDR_or_none gives at the end of a list, so callers can pass an
// optional argument straight in and test for null once.
const ship_registry_entry* entry_of(int node)
{
	return node >= 0 ? ship_registry_get(CTEXT(node)) : nullptr;
}

// A ship in its death roll still counts as present. The two handle checks come on top of the
// status, so a true result means both the ship and its object can be fetched.
bool present(const ship_registry_entry* e)
{
	return e != nullptr && (e->status == ShipStatus::PRESENT || e->status == ShipStatus::DEATH_ROLL) && e->has_shipp() &&
	       e->has_objp();
}

// Resolves a ship argument to its slot in Ships, or null when the argument is absent or eval_ship
// finds nothing. Handlers that change a ship use it and treat null as nothing to do.
ship* present_ship(int node)
{
	const int shipnum = node >= 0 ? eval_ship(node) : -1;
	return shipnum >= 0 ? &Ships[shipnum] : nullptr;
}

// Precondition: the ship has a valid objnum, as the index is not checked here.
object* object_of(const ship* shipp)
{
	return &Objects[static_cast<size_t>(shipp->objnum)];
}

// Gives the parse object that stands for a ship before it arrives, or null if the entry has none.
// Changes made to it are made to the mission data, not to a live ship.
p_object* parse_object_of(const ship_registry_entry* e)
{
	return e->has_p_objp() ? &Parse_objects[static_cast<size_t>(e->pobj_num)] : nullptr;
}

// The match ignores case, so "nothing" finds an entry spelled "Nothing". Returns -1 when the name
// is not in the table.
int find_cargo(const char* name)
{
	for (int i = 0; i < Num_cargo; ++i) {
		if (!stricmp(Cargo_names[i], name)) {
			return i;
		}
	}
	return -1;
}

// Adds a cargo name; -1 when the table is full.
int add_cargo(const char* name)
{
	if (Num_cargo >= MAX_CARGO) {
		return -1;
	}
	// strncpy writes no terminator when the name fills the space, so the next line sets one by
	// hand. The name is in place before Num_cargo grows to include it.
	strncpy(Cargo_names[Num_cargo], name, NAME_LENGTH - 1);
	Cargo_names[Num_cargo][NAME_LENGTH - 1] = '\0';
	return Num_cargo++;
}

// A new index with the no-deplete bit of the old value.
char with_deplete_bit_of(int old_value, int index)
{
	// Changing what a ship carries must not change whether it runs out. With an old value of 0x43
	// and index 5 the result is 0x40 | 5 = 0x45; with an old value of 3 it is plain 5.
	return static_cast<char>((old_value & Cargo_no_deplete) | index);
}

// An index outside the table counts as nothing too, so a caller that gets false may use the index
// on Cargo_names without a further check.
bool is_nothing(int cargo)
{
	const int index = cargo_index(cargo);
	return index < 0 || index >= Num_cargo || !stricmp(Cargo_names[index], "nothing");
}

// Finds the cargo value in one of three places, depending on whether the ship has left, has yet to
// arrive or is in play, then compares names rather than indices. An optional third argument asks
// about a subsystem of the ship instead.
int op_is_cargo(int node, int, int)
{
	const char* cargo_name = CTEXT(node);
	const int ship_node = CDR_or_none(node);
	const int subsys_node = CDR_or_none(ship_node);
	const ship_registry_entry* e = entry_of(ship_node);
	if (e == nullptr) {
		return SEXP_NAN;
	}
	int cargo = -1;
	// The exit record is tried first, because a ship that has left no longer has a live slot to
	// read. It holds the ship's cargo but nothing per subsystem here, so a subsystem question can
	// no longer be answered and yields the permanent NaN.
	if (e->exited_index >= 0) {
		if (subsys_node >= 0) {
			return SEXP_NAN_FOREVER;
		}
		cargo = Ships_exited[static_cast<size_t>(e->exited_index)].cargo1;
	} else if (e->status == ShipStatus::NOT_YET_PRESENT) {
		// Before arrival the answer may still come later, so a subsystem question or a missing
		// parse object gives the plain NaN, not the permanent one.
		const p_object* p = parse_object_of(e);
		if (subsys_node >= 0 || p == nullptr) {
			return SEXP_NAN;
		}
		cargo = p->cargo1;
	} else {
		if (!e->has_shipp()) {
			return SEXP_NAN_FOREVER;
		}
		ship* shipp = e->shipp();
		if (subsys_node >= 0) {
			const ship_subsys* ss = ship_get_subsys(shipp, CTEXT(subsys_node));
			// An unknown subsystem leaves -1, which ends as false below rather than as NaN.
			cargo = ss != nullptr ? ss->subsys_cargo_name : -1;
		} else {
			cargo = shipp->cargo1;
		}
	}
	// The bit is removed before the lookup, so cargo that never runs out matches its name like any
	// other. The range test comes before the table is read.
	const int index = cargo < 0 ? -1 : cargo_index(cargo);
	return index >= 0 && index < Num_cargo && !stricmp(Cargo_names[index], cargo_name) ? SEXP_TRUE : SEXP_FALSE;
}

// Resolves the name to an index, adding it to the table if it is new, and then writes it to the
// parse object, the ship or one subsystem. The no-deplete bit of the old value is kept in each
// case.
int op_set_cargo(int node, int, int)
{
	const char* cargo_name = CTEXT(node);
	const int ship_node = CDR_or_none(node);
	const int subsys_node = CDR_or_none(ship_node);
	const ship_registry_entry* e = entry_of(ship_node);
	if (e == nullptr) {
		return SEXP_TRUE;
	}
	// The name is settled before the ship's state is looked at, so a new name enters the table
	// even if the ship turns out to have left.
	int index = find_cargo(cargo_name);
	if (index < 0) {
		// One slot stays free, as mission files may fill the table to the last name.
		if (Num_cargo >= MAX_CARGO - 1) {
			Warning(LOCATION, "set-cargo: Maximum number of cargo names (%d) reached.  Ignoring new name.\n", MAX_CARGO);
			return SEXP_TRUE;
		}
		index = add_cargo(cargo_name);
	}
	if (e->exited_index >= 0) {
		return SEXP_TRUE;
	}
	if (e->status == ShipStatus::NOT_YET_PRESENT) {
		p_object* p = parse_object_of(e);
		// A subsystem has no cargo slot in the parse object used here, so that request is dropped
		// instead of being applied to the whole ship.
		if (p != nullptr && subsys_node < 0) {
			p->cargo1 = with_deplete_bit_of(p->cargo1, index);
		}
		return SEXP_TRUE;
	}
	if (!e->has_shipp()) {
		return SEXP_TRUE;
	}
	ship* shipp = e->shipp();
	if (subsys_node >= 0) {
		if (ship_subsys* ss = ship_get_subsys(shipp, CTEXT(subsys_node))) {
			ss->subsys_cargo_name = with_deplete_bit_of(ss->subsys_cargo_name, index);
		}
	} else {
		shipp->cargo1 = with_deplete_bit_of(shipp->cargo1, index);
	}
	return SEXP_TRUE;
}

// Copies the source's cargo to the target and then empties the source, unless its cargo never runs
// out. The two ships need not be docked, and a source that carries nothing leaves the target as it
// was.
int op_transfer_cargo(int node, int, int)
{
	ship* source = present_ship(node);
	ship* target = present_ship(CDR_or_none(node));
	if (source == nullptr || target == nullptr || is_nothing(source->cargo1)) {
		return SEXP_TRUE;
	}
	const ship_info& target_class = Ship_info[static_cast<size_t>(target->ship_info_index)];
	// Only a warning: the cargo is replaced either way. Because is_nothing returned false, the
	// index used in the message is known to lie inside the table.
	if (!target_class.is_big_or_huge() && !is_nothing(target->cargo1)) {
		Warning(LOCATION, "Transferring cargo to %s which already\nhas cargo %s.\nCargo will be replaced",
		        target->ship_name, Cargo_names[cargo_index(target->cargo1)]);
	}
	// Only the index moves across. The target keeps its own no-deplete bit, so taking cargo from
	// an inexhaustible source does not make the target inexhaustible.
	target->cargo1 = with_deplete_bit_of(target->cargo1, cargo_index(source->cargo1));
	if (source->cargo1 & Cargo_no_deplete) {
		return SEXP_TRUE;
	}
	// The table need not contain "Nothing" yet, so it is added on demand. This may use the last
	// free slot, the one op_set_cargo leaves open.
	int nothing = find_cargo("nothing");
	if (nothing < 0) {
		nothing = add_cargo("Nothing");
	}
	// With no room for "Nothing" the source keeps what it had rather than an index past the table.
	if (nothing >= 0) {
		source->cargo1 = static_cast<char>(nothing);
	}
	return SEXP_TRUE;
}

// Swaps the cargo of two ships that are docked directly to each other. Both values are written
// back without the no-deplete bit, unlike in op_set_cargo and op_transfer_cargo: 0x45 and 3 become
// 3 and 5.
int op_exchange_cargo(int node, int, int)
{
	ship* a = present_ship(node);
	ship* b = present_ship(CDR_or_none(node));
	if (a == nullptr || b == nullptr) {
		return SEXP_TRUE;
	}
	if (!dock_check_find_direct_docked_object(object_of(a), object_of(b))) {
		Warning(LOCATION, "Tried to exchange cargo between %s and %s although they aren't docked!", a->ship_name,
		        b->ship_name);
		return SEXP_TRUE;
	}
	// Saved first, since the next line overwrites the value that the other ship is to receive.
	const int a_cargo = cargo_index(a->cargo1);
	a->cargo1 = static_cast<char>(cargo_index(b->cargo1));
	b->cargo1 = static_cast<char>(a_cargo);
	return SEXP_TRUE;
}

// Serves two operators, and op_node tells them apart for object_jettison_cargo. The arguments are
// the carrier, an optional speed, and optional names of what to drop; without names everything
// docked directly to the carrier goes.
int op_jettison_cargo(int node, int op_node, int)
{
	const bool jettison_new = get_operator_const(op_node) == OP_JETTISON_CARGO;
	ship* shipp = present_ship(node);
	if (shipp == nullptr) {
		return SEXP_TRUE;
	}
	object* objp = object_of(shipp);
	node = CDR_or_none(node);
	float speed = Default_jettison_speed;
	if (node >= 0) {
		bool nan = false, forever = false;
		const int value = eval_num(node, nan, forever);
		if (nan || forever) {
			return SEXP_TRUE;
		}
		speed = static_cast<float>(value);
		node = CDR_or_none(node);
	}
	if (node >= 0) {
		for (; node >= 0; node = CDR_or_none(node)) {
			const ship_registry_entry* e = entry_of(node);
			// A named ship that has no object cannot be docked, so it is passed over and the rest
			// of the list still runs.
			if (e == nullptr || !e->has_objp()) {
				continue;
			}
			object* cargo = e->objp();
			// Naming a ship that is not docked directly to this carrier has no effect, even if it
			// hangs on further along a chain of docked ships.
			if (dock_check_find_direct_docked_object(objp, cargo)) {
				object_jettison_cargo(objp, cargo, speed, jettison_new);
			}
		}
		return SEXP_TRUE;
	}
	// The first docked object is fetched afresh on each pass, because a successful jettison
	// changes the dock list that is being walked.
	while (object* cargo = dock_get_first_docked_object(objp)) {
		object_jettison_cargo(objp, cargo, speed, jettison_new);
		if (dock_check_find_direct_docked_object(objp, cargo)) {
			break; // the jettison refused; do not spin on it
		}
	}
	return SEXP_TRUE;
}

// Sets or clears the no-deplete bit and leaves the index alone. Ship classes that are not big or
// huge are refused with a warning.
int op_cargo_no_deplete(int node, int, int)
{
	ship* shipp = present_ship(node);
	if (shipp == nullptr) {
		return SEXP_TRUE;
	}
	if (!Ship_info[static_cast<size_t>(shipp->ship_info_index)].is_big_or_huge()) {
		Warning(LOCATION, "Trying to make non BIG or HUGE ship %s with non-depletable cargo.\n", shipp->ship_name);
		return SEXP_TRUE;
	}
	// With no second argument the bit is set. An argument of zero, or one that evaluates to NaN,
	// clears it.
	bool keep = true;
	if (const int n = CDR_or_none(node); n >= 0) {
		bool nan = false, forever = false;
		const int value = eval_num(n, nan, forever);
		keep = !(nan || forever) && value != 0;
	}
	shipp->cargo1 = static_cast<char>(keep ? (shipp->cargo1 | Cargo_no_deplete) : (shipp->cargo1 & ~Cargo_no_deplete));
	return SEXP_TRUE;
}

// Docks two ships at once, without any flight. Both must be present, both dock points must exist
// on their models, and both points must be free; otherwise neither ship is touched.
int op_set_docked(int node, int, int)
{
	ship* docker = present_ship(node);
	const int docker_point_node = CDR_or_none(node);
	const int dockee_node = CDR_or_none(docker_point_node);
	ship* dockee = present_ship(dockee_node);
	const int dockee_point_node = CDR_or_none(dockee_node);
	if (docker == nullptr || dockee == nullptr || docker_point_node < 0 || dockee_point_node < 0) {
		return SEXP_TRUE;
	}
	const int docker_point =
	    model_find_dock_name_index(Ship_info[static_cast<size_t>(docker->ship_info_index)].model_num, CTEXT(docker_point_node));
	const int dockee_point =
	    model_find_dock_name_index(Ship_info[static_cast<size_t>(dockee->ship_info_index)].model_num, CTEXT(dockee_point_node));
	if (docker_point < 0 || dockee_point < 0) {
		Warning(LOCATION, "set-docked: dock point %s not found on ship %s!",
		        docker_point < 0 ? CTEXT(docker_point_node) : CTEXT(dockee_point_node),
		        docker_point < 0 ? docker->ship_name : dockee->ship_name);
		return SEXP_TRUE;
	}
	object* docker_obj = object_of(docker);
	object* dockee_obj = object_of(dockee);
	// An occupied point ends the request quietly, so repeating the formula for a pair that is
	// already docked does not dock them a second time.
	if (dock_find_object_at_dockpoint(docker_obj, docker_point) != nullptr ||
	    dock_find_object_at_dockpoint(dockee_obj, dockee_point) != nullptr) {
		return SEXP_TRUE;
	}
	// The docker has to be placed against the dockee before the dock is recorded, so that the link
	// is made between ships already lying point to point.
	dock_orient_and_approach(docker_obj, docker_point, dockee_obj, dockee_point, DOA_DOCK_STAY);
	ai_do_objects_docked_stuff(docker_obj, docker_point, dockee_obj, dockee_point, true);
	return SEXP_TRUE;
}

// The first name is the host and each later one must be docked directly to it. With the host
// alone, the question is whether it is docked to anything. Arguments are judged in order, so the
// first one that fails decides the result.
int op_is_docked(int node, int, int)
{
	object* host = nullptr;
	for (int n = node; n >= 0; n = CDR_or_none(n)) {
		const ship_registry_entry* e = entry_of(n);
		// A ship that has yet to arrive can still dock later, so this NaN leaves the question
		// open, while the one for a departed ship closes it.
		if (e == nullptr || e->status == ShipStatus::NOT_YET_PRESENT || e->status == ShipStatus::INVALID) {
			return SEXP_NAN;
		}
		if (e->status == ShipStatus::EXITED || !e->has_objp()) {
			return SEXP_NAN_FOREVER;
		}
		object* objp = e->objp();
		if (host == nullptr) {
			host = objp;
			if (dock_get_first_docked_object(host) == nullptr) {
				return SEXP_FALSE;
			}
		} else if (!dock_check_find_direct_docked_object(host, objp)) {
			return SEXP_FALSE;
		}
	}
	return SEXP_TRUE;
}

int op_cap_waypoint_speed(int node, int, int)
{
	ship* shipp = present_ship(node);
	if (shipp == nullptr) {
		return SEXP_TRUE;
	}
	bool nan = false, forever = false;
	int speed = eval_num(CDR_or_none(node), nan, forever);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	// Negative input of whatever size is stored as -1: -20 gives -1, 0 stays 0, and 40000 gives
	// 32767.
	speed = speed < 0 ? -1 : std::min(speed, Max_waypoint_speed_cap);
	Ai_info[shipp->ai_index].waypoint_speed_cap = speed;
	return SEXP_TRUE;
}

// Takes a formation name, a percentage and then a list of wings. The percentage is validated
// before the first wing is changed, so a NaN leaves them all as they were.
int op_set_wing_formation(int node, int, int)
{
	const char* name = CTEXT(node);
	int formation = wing_formation_lookup(name);
	if (formation < 0) {
		// "Default" is stored as -1. Another name the lookup does not know ends the call, so a
		// misspelling does not reset the wings.
		if (stricmp(name, "Default")) {
			return SEXP_TRUE;
		}
		formation = -1;
	}
	node = CDR_or_none(node);
	bool nan = false, forever = false;
	int percent = eval_num(node, nan, forever);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	if (percent == 0) {
		Warning(LOCATION, "Formation percent cannot be 0!  Defaulting to 100.");
		percent = 100;
	}
	for (int n = CDR_or_none(node); n >= 0; n = CDR_or_none(n)) {
		const int wingnum = wing_name_lookup(CTEXT(n), 1);
		if (wingnum >= 0) {
			Wings[wingnum].formation = formation;
			// The scale is a factor, so 150 percent is stored as 1.5. Zero was replaced by 100
			// above and cannot reach this point.
			Wings[wingnum].formation_scale = static_cast<float>(percent) / 100.0f;
		}
	}
	return SEXP_TRUE;
}

int op_cancel_future_waves(int node, int, int)
{
	for (int n = node; n >= 0; n = CDR_or_none(n)) {
		const int wingnum = wing_name_lookup(CTEXT(n), 1);
		if (wingnum >= 0) {
			// Making the current wave the last one leaves no later wave to come. The cleanup call
			// follows because the wing may have been waiting for just such a wave, and it must see
			// the new count.
			Wings[wingnum].num_waves = Wings[wingnum].current_wave;
			wing_maybe_cleanup(&Wings[wingnum], -1);
		}
	}
	return SEXP_TRUE;
}

int op_force_glide(int node, int, int)
{
	ship* shipp = present_ship(node);
	// Classes that cannot glide are left alone, whatever the formula asks for.
	if (shipp != nullptr && Ship_info[static_cast<size_t>(shipp->ship_info_index)].can_glide) {
		object_set_gliding(object_of(shipp), is_sexp_true(CDR_or_none(node)), true);
	}
	return SEXP_TRUE;
}

// Each group is one bit of a 32-bit mask. Ids outside 0 to 31 must be rejected before the shift,
// since shifting by the full width or by a negative amount is undefined.
bool valid_group(int id)
{
	return id >= 0 && id <= 31;
}

// The collision mask an argument names: a ship's object or parse object, or a prop's object.
// Null for a ship that has left and for names that are neither.
int* collision_mask_of(int node, bool* is_ship_left = nullptr)
{
	// Registry names win over props, so a prop sharing a ship's name is not reached. The result
	// points into the object itself: writes take effect at once, and the pointer should not be
	// kept beyond the current operation.
	if (const ship_registry_entry* e = entry_of(node)) {
		if (e->status == ShipStatus::EXITED || e->exited_index >= 0) {
			if (is_ship_left != nullptr) {
				*is_ship_left = true;
			}
			return nullptr;
		}
		// The live object comes first. The parse object serves only while there is no live one, so
		// that groups can be set before the ship arrives.
		if (e->has_objp()) {
			return &e->objp()->collision_group_id;
		}
		if (p_object* p = parse_object_of(e)) {
			return &p->collision_group_id;
		}
		return nullptr;
	}
	if (prop* pr = eval_prop(node); pr != nullptr && pr->objnum >= 0) {
		return &Objects[static_cast<size_t>(pr->objnum)].collision_group_id;
	}
	return nullptr;
}

// Takes one object and a list of group ids, and adds or removes them according to the operator.
// Its counterpart below takes one group and a list of objects.
int op_manipulate_colgroup(int node, int op_node, int)
{
	const bool add = get_operator_const(op_node) == OP_ADD_TO_COLLISION_GROUP;
	bool left = false;
	int* mask = collision_mask_of(node, &left);
	if (mask == nullptr) {
		// A ship that has left is an ordinary event in a mission and passes silently; a name that
		// resolves to nothing is reported.
		if (!left) {
			Warning(LOCATION, "Invalid object %s specified in manipulate-colgroup SEXP", CTEXT(node));
		}
		return SEXP_TRUE;
	}
	// The changes gather in a local copy and are stored once after the loop. A bad id is skipped
	// without losing the others.
	int bits = *mask;
	for (int n = CDR_or_none(node); n >= 0; n = CDR_or_none(n)) {
		bool nan = false, forever = false;
		const int id = eval_num(n, nan, forever);
		if (nan || forever) {
			continue;
		}
		if (!valid_group(id)) {
			WarningEx(LOCATION, "Invalid collision group id %d specified for object %s. Valid IDs range from 0 to 31.\n",
			          id, CTEXT(node));
			continue;
		}
		// Group 1 gives bit 2. Adding it to a mask of 5 (groups 0 and 2) gives 7, and removing it
		// from 7 gives 5 again. The shift is unsigned so that group 31 is well defined.
		const int bit = static_cast<int>(1u << id);
		bits = add ? (bits | bit) : (bits & ~bit);
	}
	*mask = bits;
	return SEXP_TRUE;
}

// The single group id is checked before any object is touched, so a bad id changes nothing.
int op_manipulate_colgroup_new(int node, int op_node, int)
{
	const bool add = get_operator_const(op_node) == OP_ADD_TO_COLLISION_GROUP_NEW;
	bool nan = false, forever = false;
	const int id = eval_num(node, nan, forever);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	if (!valid_group(id)) {
		Warning(LOCATION, "Invalid collision group id %d specified. Valid IDs range from 0 to 31.\n", id);
		return SEXP_TRUE;
	}
	const int bit = static_cast<int>(1u << id);
	for (int n = CDR_or_none(node); n >= 0; n = CDR_or_none(n)) {
		// Names that yield no mask are skipped without a warning here, whether the ship has left
		// or the name is unknown.
		if (int* mask = collision_mask_of(n)) {
			*mask = add ? (*mask | bit) : (*mask & ~bit);
		}
	}
	return SEXP_TRUE;
}

// Returns the whole mask, not a group id: an object in groups 0 and 2 gives 5.
int op_get_colgroup(int node, int, int)
{
	bool left = false;
	const int* mask = collision_mask_of(node, &left);
	if (left) {
		return SEXP_NAN_FOREVER;
	}
	return mask != nullptr ? *mask : SEXP_NAN;
}

// Restarting an effect overwrites the earlier one, since a ship has a single set of these fields.
// The timestamp marks the end, measured from now.
void start_ship_effect(ship* shipp, int effect, int duration)
{
	shipp->shader_effect_num = effect;
	shipp->shader_effect_duration = duration;
	shipp->shader_effect_timestamp = _timestamp(duration);
}

// Applies one effect to a list of ships and wings. The name and duration are checked first, so a
// bad value starts no effect on any of them.
int op_ship_effect(int node, int, int)
{
	const int effect = get_effect_from_name(CTEXT(node));
	if (effect < 0) {
		WarningEx(LOCATION, "Invalid effect name passed to ship-effect\n");
		return SEXP_TRUE;
	}
	node = CDR_or_none(node);
	bool nan = false, forever = false;
	const int duration = eval_num(node, nan, forever);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	for (int n = CDR_or_none(node); n >= 0; n = CDR_or_none(n)) {
		object_ship_wing_point_team oswpt;
		eval_object_ship_wing_point_team(&oswpt, n);
		if (oswpt.type == oswpt_type::SHIP && oswpt.has_shipp()) {
			start_ship_effect(oswpt.shipp(), effect, duration);
		} else if (oswpt.type == oswpt_type::WING && oswpt.has_wingp()) {
			const wing* w = oswpt.wingp();
			// Empty slots are marked by a negative index and skipped. The second bound keeps the
			// loop within the fixed ship_index array.
			for (int i = 0; i < w->current_count && i < MAX_SHIPS_PER_WING; ++i) {
				if (w->ship_index[i] >= 0) {
					start_ship_effect(&Ships[w->ship_index[i]], effect, duration);
				}
			}
		} else {
			mprintf(("Invalid Shipname in SEXP ship-effect\n"));
		}
	}
	return SEXP_TRUE;
}

// With a fade time the new colour goes into the secondary name and team_name keeps the old one, so
// both ends of the change are known. With zero the colour replaces team_name at once. The host's
// handler and the client's replay both come through here.
void apply_team_color(ship* shipp, const char* color, int fade_time)
{
	if (fade_time != 0) {
		strcpy_s(shipp->secondary_team_name, color);
		shipp->team_change_time = fade_time;
		shipp->team_change_timestamp = Missiontime;
	} else {
		strcpy_s(shipp->team_name, color);
	}
}

int op_change_team_color(int node, int, int)
{
	// A copy of bounded length, so the same text that fits the ship's name fields is also what
	// goes into the packet.
	char color[NAME_LENGTH];
	strncpy(color, CTEXT(node), NAME_LENGTH - 1);
	color[NAME_LENGTH - 1] = '\0';
	node = CDR_or_none(node);
	bool nan = false, forever = false;
	const int fade_time = eval_num(node, nan, forever);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	// The packet is opened only after the last early return, so it is always closed again. The
	// order is colour, fade time, then ships; multi_sexp_change_team_color reads in the same
	// order.
	Current_sexp_network_packet.start_callback();
	Current_sexp_network_packet.send_string(color);
	Current_sexp_network_packet.send_int(fade_time);
	for (int n = CDR_or_none(node); n >= 0; n = CDR_or_none(n)) {
		ship* shipp = present_ship(n);
		if (shipp == nullptr) {
			continue;
		}
		// Ships travel as slots in Ships. The list carries no count, because the reader simply
		// goes on until no ship is left in the entry.
		Current_sexp_network_packet.send_ship(static_cast<int>(shipp - Ships));
		apply_team_color(shipp, color, fade_time);
	}
	Current_sexp_network_packet.end_callback();
	return SEXP_TRUE;
}

int op_call_ssm_strike(int node, int, int)
{
	const int strike = ssm_info_lookup(CTEXT(node));
	node = CDR_or_none(node);
	const int team = node >= 0 ? iff_lookup(CTEXT(node)) : -1;
	// Both lookups must succeed before any strike is made. This also keeps a negative index from
	// turning into a huge one in the cast to size_t below.
	if (strike < 0 || team < 0) {
		return SEXP_TRUE;
	}
	for (int n = CDR_or_none(node); n >= 0; n = CDR_or_none(n)) {
		const ship_registry_entry* e = entry_of(n);
		if (e == nullptr || !e->has_objp()) {
			continue;
		}
		object* target = e->objp();
		vec3d start = target->pos;
		// Starts the strike one unit behind the target along its forward axis. For a target at (0,
		// 0, 100) facing along +z the start is (0, 0, 99).
		vm_vec_scale_add2(&start, &target->orient.vec.fvec, -1.0f);
		ssm_create(target, &start, static_cast<size_t>(strike), nullptr, team);
	}
	return SEXP_TRUE;
}

// Compares armour indices for the hull, the shields or a named subsystem. The ship's state is
// settled first, then the armour name, then the part, so a bad armour name is reported before a
// bad subsystem.
int op_has_armor_type(int node, int, int)
{
	const ship_registry_entry* e = entry_of(node);
	if (e == nullptr || e->status == ShipStatus::NOT_YET_PRESENT || e->status == ShipStatus::INVALID) {
		return SEXP_NAN;
	}
	if (e->status == ShipStatus::EXITED || !e->has_shipp()) {
		return SEXP_NAN_FOREVER;
	}
	ship* shipp = e->shipp();
	node = CDR_or_none(node);
	const char* armour_name = CTEXT(node);
	int armour = -1;
	if (stricmp(armour_name, "<none>")) {
		armour = armor_type_get_idx(armour_name);
		if (armour < 0) {
			Warning(LOCATION, "Armor %s is not a valid entry in armor.tbl!", armour_name);
			return SEXP_NAN;
		}
	}
	node = CDR_or_none(node);
	const char* part = CTEXT(node);
	int current = -1;
	if (!stricmp(part, "Hull")) {
		current = shipp->armor_type_idx;
	} else if (!stricmp(part, "Shields")) {
		current = shipp->shield_armor_type_idx;
	} else {
		const ship_subsys* ss = ship_get_subsys(shipp, part);
		if (ss == nullptr) {
			Warning(LOCATION, "Subsystem %s not found on ship %s", part, shipp->ship_name);
			return SEXP_NAN;
		}
		current = ss->armor_type_idx;
	}
	return current == armour ? SEXP_TRUE : SEXP_FALSE;
}

// Names may be ships or wings, and the first one not in play makes the answer false. The ship
// registry is asked first; a name it does not know is tried as a wing, which needs at least one
// ship currently in it.
int op_is_in_mission(int node, int, int)
{
	for (int n = node; n >= 0; n = CDR_or_none(n)) {
		const ship_registry_entry* e = entry_of(n);
		if (e != nullptr) {
			if (!present(e)) {
				return SEXP_FALSE;
			}
			continue;
		}
		const int wingnum = wing_name_lookup(CTEXT(n), 1);
		if (wingnum < 0 || Wings[wingnum].current_count <= 0) {
			return SEXP_FALSE;
		}
	}
	return SEXP_TRUE;
}

// Whether a point lies in the box (limits included), in the reference ship's frame when given.
bool test_point_within_box(const vec3d* test_point, const vec3d* box_corner_1, const vec3d* box_corner_2,
                           const object* reference_ship_obj)
{
	// Without a reference the point is tested in world coordinates. With one it is first made
	// relative to the ship's position and then turned into its axes: for an unrotated ship at (0,
	// 0, 100), the point (0, 0, 150) becomes (0, 0, 50).
	vec3d p = *test_point;
	if (reference_ship_obj != nullptr) {
		vec3d offset;
		vm_vec_sub(&offset, test_point, &reference_ship_obj->pos);
		vm_vec_rotate(&p, &offset, &reference_ship_obj->orient);
	}
	for (int i = 0; i < 3; ++i) {
		// The corners may be given in either order on each axis: limits of 50 and -50 still span
		// -50 to 50.
		const float lo = std::min(box_corner_1->a1d[i], box_corner_2->a1d[i]);
		const float hi = std::max(box_corner_1->a1d[i], box_corner_2->a1d[i]);
		if (p.a1d[i] < lo || p.a1d[i] > hi) {
			return false;
		}
	}
	return true;
}

// Tests a ship, a waypoint or a wing against a box given as x1, x2, y1, y2, z1, z2, with an
// optional reference ship last. Results that can no longer change come back as known false, the
// others as plain false.
int op_is_in_box(int node, int, int)
{
	object_ship_wing_point_team oswpt;
	eval_object_ship_wing_point_team(&oswpt, node);
	node = CDR_or_none(node);
	bool nan = false, forever = false;
	float x1 = 0, x2 = 0, y1 = 0, y2 = 0, z1 = 0, z2 = 0;
	eval_nums(node, nan, forever, x1, x2, y1, y2, z1, z2);
	if (forever) {
		return SEXP_KNOWN_FALSE;
	}
	if (nan) {
		return SEXP_FALSE;
	}
	const vec3d c1 = vm_vec_new(x1, y1, z1);
	const vec3d c2 = vm_vec_new(x2, y2, z2);
	const object* reference = nullptr;
	// eval_nums has moved node past the six limits, so a node that remains here is the reference
	// ship.
	if (node >= 0) {
		const ship_registry_entry* e = entry_of(node);
		// A reference ship still to arrive may make the test true later, whereas one that has left
		// rules it out for good.
		if (e == nullptr || e->status == ShipStatus::NOT_YET_PRESENT || e->status == ShipStatus::INVALID) {
			return SEXP_FALSE;
		}
		if (e->status == ShipStatus::EXITED || !e->has_objp()) {
			return SEXP_KNOWN_FALSE;
		}
		reference = e->objp();
	}
	switch (oswpt.type) {
	case oswpt_type::SHIP:
	case oswpt_type::WAYPOINT:
		return oswpt.has_objp() && test_point_within_box(&oswpt.objp()->pos, &c1, &c2, reference) ? SEXP_TRUE : SEXP_FALSE;
	case oswpt_type::WING: {
		if (!oswpt.has_wingp()) {
			return SEXP_FALSE;
		}
		const wing* w = oswpt.wingp();
		for (int i = 0; i < w->current_count && i < MAX_SHIPS_PER_WING; ++i) {
			const int shipnum = w->ship_index[i];
			// One ship outside is enough to fail the wing. Empty slots are not counted against it.
			if (shipnum >= 0 && !test_point_within_box(&Objects[static_cast<size_t>(Ships[shipnum].objnum)].pos, &c1,
			                                           &c2, reference)) {
				return SEXP_FALSE;
			}
		}
		return SEXP_TRUE;
	}
	case oswpt_type::EXITED:
		return SEXP_KNOWN_FALSE;
	default:
		return SEXP_FALSE;
	}
}

using row = sexp_operator_row;
// Where one handler appears under two operators, it calls get_operator_const on op_node to learn
// which one it is running for. A new pair sharing a handler needs the same test.
constexpr row Rows[] = {
	{OP_IS_CARGO, op_is_cargo},
	{OP_SET_CARGO, op_set_cargo},
	{OP_TRANSFER_CARGO, op_transfer_cargo},
	{OP_EXCHANGE_CARGO, op_exchange_cargo},
	{OP_JETTISON_CARGO_DELAY, op_jettison_cargo},
	{OP_JETTISON_CARGO, op_jettison_cargo},
	{OP_CARGO_NO_DEPLETE, op_cargo_no_deplete},
	{OP_SET_DOCKED, op_set_docked},
	{OP_IS_DOCKED, op_is_docked},
	{OP_CAP_WAYPOINT_SPEED, op_cap_waypoint_speed},
	{OP_SET_WING_FORMATION, op_set_wing_formation},
	{OP_CANCEL_FUTURE_WAVES, op_cancel_future_waves},
	{OP_FORCE_GLIDE, op_force_glide},
	{OP_ADD_TO_COLLISION_GROUP, op_manipulate_colgroup},
	{OP_REMOVE_FROM_COLLISION_GROUP, op_manipulate_colgroup},
	{OP_ADD_TO_COLLISION_GROUP_NEW, op_manipulate_colgroup_new},
	{OP_REMOVE_FROM_COLLISION_GROUP_NEW, op_manipulate_colgroup_new},
	{OP_GET_COLLISION_GROUP, op_get_colgroup},
	{OP_SHIP_EFFECT, op_ship_effect},
	{OP_CHANGE_TEAM_COLOR, op_change_team_color},
	{OP_CALL_SSM_STRIKE, op_call_ssm_strike},
	{OP_HAS_ARMOR_TYPE, op_has_armor_type},
	{OP_IS_IN_MISSION, op_is_in_mission},
	{OP_IS_IN_BOX, op_is_in_box},
};

// The table is registered by this initialiser during static initialisation, so nothing has to call
// into this code to set it up. The variable itself is not read, hence the attribute.
[[maybe_unused]] const bool Rows_installed = sexp_install_rows(Rows);

} // namespace

// Client side of op_change_team_color. Colour and fade time must both arrive before a ship is
// changed; if either is missing, the rest of the entry is dropped so that it is not read as
// something else.
void multi_sexp_change_team_color()
{
	char color[NAME_LENGTH] = "<none>";
	int fade_time = 0;
	if (!Current_sexp_network_packet.get_string(color, sizeof(color)) ||
	    !Current_sexp_network_packet.get_int(fade_time)) {
		Warning(LOCATION, "Received an incomplete team colour in multi_sexp_change_team_color(); skipping the entry.");
		Current_sexp_network_packet.discard_remaining_callback_data();
		return;
	}
	int shipnum = -1;
	while (Current_sexp_network_packet.get_ship(shipnum)) {
		// The slot comes from the network, so it is checked before it indexes Ships. A ship this
		// machine does not have is skipped and the reading goes on.
		if (shipnum >= 0 && shipnum < MAX_SHIPS && Ships[shipnum].objnum >= 0) {
			apply_team_color(&Ships[shipnum], color, fade_time);
		}
	}
}
