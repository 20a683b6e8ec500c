// Beams fired on demand and the mission's control of turrets: free and lock, tagged-only, weapons,
// target order and priorities, forced targets, inaccuracy and field-of-fire queries.

#include <algorithm>
#include <cfloat>

#include "ai/aiturret.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "object/object.h"
#include "parse/sexp.h"
#include "parse/sexp_rows.h"
#include "parse/sexp_scene.h"
#include "ship/ship.h"
#include "utils/Random.h"
#include "weapon/beam.h"
#include "weapon/weapon.h"

namespace {

// Fires beams on request and changes how turrets pick targets, aim and shoot. Most handlers
// resolve a ship, then the subsystems named after it, and return true without effect when the ship
// is not there. Several single-value settings share for_each_named_turret, while freeing and
// locking go through free_or_lock_one, which the exported function at the end also uses. Settings
// are written straight into the subsystem, and system_info supplies the class values when one is
// to be restored. The Fire_ constants are separate bits that are combined in bfi_flags.
constexpr int Fire_forced = 2;
constexpr int Fire_at_coordinates = 4;
constexpr int Fire_floating = 8;
constexpr float Beam_accuracy = 0.000001f;

// Accepts a negative node, so the result of CDR_or_none can be passed without a test. A missing
// argument and a ship that eval_ship cannot give both end as null.
ship* present_ship(int node)
{
	const int shipnum = node >= 0 ? eval_ship(node) : -1;
	return shipnum >= 0 ? &Ships[shipnum] : nullptr;
}

object* object_of(const ship* shipp)
{
	return &Objects[static_cast<size_t>(shipp->objnum)];
}

// system_info is tested first, since a subsystem without it has no type to compare.
bool is_turret(const ship_subsys* ss)
{
	return ss->system_info != nullptr && ss->system_info->type == SUBSYSTEM_TURRET;
}

// Reads a point; false when a number is not to be had.
bool read_point(vec3d* out, int& node, int* count = nullptr)
{
	bool nan = false, forever = false;
	// The call moves node past what it read, which lets callers read the arguments one after
	// another. A count of 0 tells an omitted point from one that was really given as the origin.
	const int n = eval_vec3d(out, node, nan, forever);
	if (count != nullptr) {
		*count = n;
	}
	return !nan && !forever;
}

// Arguments are the ship, the turret, the target (a point, or a ship with an optional subsystem),
// an optional forced flag and, in the coordinate form, an optional second point. The handler fills
// beam_fire_info as it walks them and gives up quietly when the ship, turret or target is missing;
// a turret without a suitable weapon draws a warning.
int op_fire_beam(int node, int op_node, int)
{
	const bool at_coordinates = get_operator_const(op_node) == OP_FIRE_BEAM_AT_COORDINATES;
	beam_fire_info fire{};
	fire.accuracy = Beam_accuracy;
	ship* shooter = present_ship(node);
	if (shooter == nullptr) {
		return SEXP_TRUE;
	}
	fire.shooter = object_of(shooter);
	const int turret_node = CDR_or_none(node);
	fire.turret = turret_node >= 0 ? ship_get_subsys(shooter, CTEXT(turret_node)) : nullptr;
	if (fire.turret == nullptr) {
		return SEXP_TRUE;
	}
	int n = CDR_or_none(turret_node);
	if (at_coordinates) {
		if (!read_point(&fire.target_pos1, n)) {
			return SEXP_TRUE;
		}
		fire.bfi_flags |= Fire_at_coordinates;
	} else {
		ship* target = present_ship(n);
		if (target == nullptr) {
			return SEXP_TRUE;
		}
		fire.target = object_of(target);
		n = CDR_or_none(n);
		if (n >= 0) {
			fire.target_subsys = ship_get_subsys(target, CTEXT(n));
			n = CDR_or_none(n);
		}
	}
	if (n >= 0) {
		if (is_sexp_true(n)) {
			fire.bfi_flags |= Fire_forced;
		}
		n = CDR_or_none(n);
	}
	if (at_coordinates) {
		int count = 0;
		if (!read_point(&fire.target_pos2, n, &count)) {
			return SEXP_TRUE;
		}
		// Without a second point the first one serves for both, so the zeroed field is not taken
		// for a position.
		if (count == 0) {
			fire.target_pos2 = fire.target_pos1;
		}
	}

	ship_weapon& banks = fire.turret->weapons;
	if (banks.num_primary_banks <= 0) {
		Warning(LOCATION, "Couldn't fire turret on ship %s; subsystem %s has no primary weapons", CTEXT(node), CTEXT(turret_node));
		return SEXP_TRUE;
	}
	// A turret with no hits left does not fire unless the forced flag was given.
	if (!(fire.bfi_flags & Fire_forced) && fire.turret->current_hits <= 0.0f) {
		return SEXP_TRUE;
	}
	fire.beam_info_index = -1;
	// The loop has no break, so the last beam weapon wins: with beams in banks 0 and 2, bank 2 is
	// fired. If beam_info_index is still -1 afterwards, the turret has no beam.
	for (int bank = 0; bank < banks.num_primary_banks && bank < MAX_SHIP_PRIMARY_BANKS; ++bank) {
		const int wclass = banks.primary_bank_weapons[bank];
		Assertion(wclass >= 0 && static_cast<size_t>(wclass) < Weapon_info.size(),
		          "sexp_beam_fire: found invalid weapon index (%i), get a coder\n!", wclass);
		if (wclass < 0 || static_cast<size_t>(wclass) >= Weapon_info.size()) {
			return SEXP_TRUE;
		}
		if (Weapon_info[static_cast<size_t>(wclass)].wi_flags[Weapon::Info_Flags::Beam]) {
			fire.beam_info_index = wclass;
			fire.bank = bank;
		}
	}
	if (fire.beam_info_index < 0) {
		Warning(LOCATION, "Couldn't fire turret on ship %s; subsystem %s has no beam weapons", CTEXT(node), CTEXT(turret_node));
		return SEXP_TRUE;
	}
	fire.fire_method = BEAM_FIRE_TURRET_ORDERED;
	const int shots = Weapon_info[static_cast<size_t>(fire.beam_info_index)].shots;
	// One call is made per shot of the weapon, with burst_index counting from 0. Moving
	// turret_next_fire_pos on after each call makes the following shot use the next firing
	// position.
	for (int i = 0; i < shots; ++i) {
		fire.burst_index = i;
		beam_fire(&fire);
		++fire.turret->turret_next_fire_pos;
	}
	return SEXP_TRUE;
}

int op_beam_create(int node, int, int)
{
	beam_fire_info fire{};
	fire.accuracy = Beam_accuracy;
	fire.bfi_flags = Fire_floating;
	fire.turret = nullptr;
	fire.burst_index = 0;
	const char* class_name = CTEXT(node);
	const int wclass = weapon_info_lookup(class_name);
	if (wclass < 0) {
		Warning(LOCATION, "Invalid weapon class passed to beam-create; weapon type '%s' does not exist!\n", class_name);
		return SEXP_TRUE;
	}
	if (!Weapon_info[static_cast<size_t>(wclass)].wi_flags[Weapon::Info_Flags::Beam]) {
		Warning(LOCATION, "Invalid weapon class passed to beam-create; weapon type '%s' is not a beam!\n", class_name);
		return SEXP_TRUE;
	}
	fire.beam_info_index = wclass;
	int n = CDR_or_none(node);
	if (stricmp(CTEXT(n), "<none>") != 0) {
		ship* parent = present_ship(n);
		if (parent == nullptr) {
			return SEXP_TRUE;
		}
		fire.shooter = object_of(parent);
	}
	n = CDR_or_none(n);
	fire.team = static_cast<char>(iff_lookup(CTEXT(n)));
	n = CDR_or_none(n);
	if (!read_point(&fire.starting_pos, n)) {
		return SEXP_TRUE;
	}
	ship* target = nullptr;
	if (!stricmp(CTEXT(n), "<none>")) {
		fire.bfi_flags |= Fire_at_coordinates;
	} else {
		target = present_ship(n);
		if (target == nullptr) {
			return SEXP_TRUE;
		}
		fire.target = object_of(target);
	}
	n = CDR_or_none(n);
	if (n >= 0) {
		// The subsystem is looked up only when there is a target ship to search. The node is
		// stepped over either way, so that the points after it are read from the right place.
		if (stricmp(CTEXT(n), "<none>") != 0 && target != nullptr) {
			fire.target_subsys = ship_get_subsys(target, CTEXT(n));
		}
		n = CDR_or_none(n);
	}
	int count = 0;
	if (!read_point(&fire.target_pos1, n) || !read_point(&fire.target_pos2, n, &count)) {
		return SEXP_TRUE;
	}
	if (count == 0) {
		fire.target_pos2 = fire.target_pos1;
	}
	fire.fire_method = BEAM_FIRE_FLOATING;
	beam_fire(&fire);
	return SEXP_TRUE;
}

// The two flags have opposite senses: Beam_Free set means free, Turret_Lock set means locked. A
// turret that is already free returns early, so repeating the operator does not restart its firing
// delay.
void free_or_lock_one(ship_subsys* ss, bool beam, bool free)
{
	flagset<Ship::Weapon_Flags>& flags = ss->weapons.flags;
	if (beam) {
		if (!free) {
			flags.remove(Ship::Weapon_Flags::Beam_Free);
			return;
		}
		if (flags[Ship::Weapon_Flags::Beam_Free]) {
			return;
		}
		flags.set(Ship::Weapon_Flags::Beam_Free);
	} else {
		if (!free) {
			flags.set(Ship::Weapon_Flags::Turret_Lock);
			return;
		}
		if (!flags[Ship::Weapon_Flags::Turret_Lock]) {
			return;
		}
		flags.remove(Ship::Weapon_Flags::Turret_Lock);
	}
	// Freed turrets open fire one by one rather than all in the same frame.
	ss->turret_next_fire_stamp = timestamp(util::Random::next(50, 4000));
}

// Splits an operator into its two choices: which flag it works on, and whether it frees or locks.
struct free_lock_kind {
	int op;
	bool beam, free;
};
constexpr free_lock_kind Free_lock_kinds[] = {
	{OP_BEAM_FREE, true, true},          {OP_BEAM_LOCK, true, false},          {OP_TURRET_FREE, false, true},
	{OP_TURRET_LOCK, false, false},      {OP_BEAM_FREE_ALL, true, true},       {OP_BEAM_LOCK_ALL, true, false},
	{OP_TURRET_FREE_ALL, false, true},   {OP_TURRET_LOCK_ALL, false, false},
};

// The operators bound to the two handlers below are all in the table, so they do not reach the
// fallback. One added to Rows but not here would act as beam-free.
free_lock_kind free_lock_of(int op_node)
{
	const int op = get_operator_const(op_node);
	for (const auto& k : Free_lock_kinds) {
		if (k.op == op) {
			return k;
		}
	}
	return Free_lock_kinds[0];
}

// Takes one ship and then names on it; names that are not turrets are passed over.
int op_free_or_lock(int node, int op_node, int)
{
	const free_lock_kind kind = free_lock_of(op_node);
	ship* shipp = present_ship(node);
	if (shipp == nullptr) {
		return SEXP_TRUE;
	}
	for (int n = CDR_or_none(node); n >= 0; n = CDR_or_none(n)) {
		ship_subsys* ss = ship_get_subsys(shipp, CTEXT(n));
		if (ss != nullptr && is_turret(ss)) {
			free_or_lock_one(ss, kind.beam, kind.free);
		}
	}
	return SEXP_TRUE;
}

// Here the arguments are ships rather than turrets, and one that is not present does not stop the
// others from being handled.
int op_free_or_lock_all(int node, int op_node, int)
{
	const free_lock_kind kind = free_lock_of(op_node);
	for (; node >= 0; node = CDR_or_none(node)) {
		if (ship* shipp = present_ship(node)) {
			for (ship_subsys& ss : shipp->subsys_list) {
				if (is_turret(&ss)) {
					free_or_lock_one(&ss, kind.beam, kind.free);
				}
			}
		}
	}
	return SEXP_TRUE;
}

// Setting and clearing share this handler; the operator decides the state that is passed to the
// flag.
int op_tagged_specific(int node, int op_node, int)
{
	const bool set = get_operator_const(op_node) == OP_TURRET_TAGGED_SPECIFIC;
	ship* shipp = present_ship(node);
	if (shipp == nullptr) {
		return SEXP_TRUE;
	}
	for (int n = CDR_or_none(node); n >= 0; n = CDR_or_none(n)) {
		ship_subsys* ss = ship_get_subsys(shipp, CTEXT(n));
		if (ss != nullptr && is_turret(ss)) {
			ss->weapons.flags.set(Ship::Weapon_Flags::Tagged_Only, set);
		}
	}
	return SEXP_TRUE;
}

// Does the same as op_tagged_specific, but for the turrets of whole ships listed as arguments.
int op_tagged_all(int node, int op_node, int)
{
	const bool set = get_operator_const(op_node) == OP_TURRET_TAGGED_ONLY;
	for (; node >= 0; node = CDR_or_none(node)) {
		if (ship* shipp = present_ship(node)) {
			for (ship_subsys& ss : shipp->subsys_list) {
				if (is_turret(&ss)) {
					ss.weapons.flags.set(Ship::Weapon_Flags::Tagged_Only, set);
				}
			}
		}
	}
	return SEXP_TRUE;
}

// Rounds a bank holds of a weapon: energy weapons have no cargo size and hold none.
int rounds_for(int capacity, const weapon_info& wip)
{
	// The division truncates: capacity 100 with cargo size 8 gives 12 rounds.
	return wip.cargo_size > 0.0f ? static_cast<int>(static_cast<float>(capacity) / wip.cargo_size) : 0;
}

// Puts a weapon into a turret's primary or secondary bank. The two bank numbers after the class
// count from 1; a nonzero primary wins, and the secondary is then not looked at. An unknown
// weapon, an unavailable number or a bank out of range leaves the turret as it was.
int op_turret_change_weapon(int node, int, int)
{
	ship* shipp = present_ship(node);
	const int turret_node = CDR_or_none(node);
	ship_subsys* ss = shipp != nullptr && turret_node >= 0 ? ship_get_subsys(shipp, CTEXT(turret_node)) : nullptr;
	const int class_node = CDR_or_none(turret_node);
	const int wclass = ss != nullptr ? weapon_info_lookup(CTEXT(class_node)) : -1;
	if (wclass < 0) {
		return SEXP_TRUE;
	}
	int slots_node = CDR_or_none(class_node);
	int primary = 0, secondary = 0;
	bool nan = false, forever = false;
	eval_nums(slots_node, nan, forever, primary, secondary);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	const weapon_info& wip = Weapon_info[static_cast<size_t>(wclass)];
	ship_weapon& w = ss->weapons;
	if (primary != 0) {
		if (primary < 1 || primary > MAX_SHIP_PRIMARY_BANKS) {
			return SEXP_TRUE;
		}
		int bank = primary - 1;
		// A number beyond the banks in use adds one bank instead of leaving a gap: with 1 bank,
		// asking for 3 fills index 1 and raises the count to 2. The range check above keeps the
		// new index inside the arrays.
		if (w.num_primary_banks < primary) {
			bank = w.num_primary_banks++;
		}
		w.primary_bank_start_ammo[bank] = rounds_for(w.primary_bank_capacity[bank], wip);
		w.primary_bank_ammo[bank] = w.primary_bank_start_ammo[bank];
		w.primary_bank_weapons[bank] = wclass;
		// Timing left by the previous weapon is reset, so that it does not carry over to the new
		// one.
		w.primary_bank_rearm_time[bank] = timestamp(0);
		w.primary_bank_fof_cooldown[bank] = 0.0f;
		return SEXP_TRUE;
	}
	if (secondary < 1 || secondary > MAX_SHIP_SECONDARY_BANKS) {
		return SEXP_TRUE;
	}
	int bank = secondary - 1;
	if (w.num_secondary_banks < secondary) {
		bank = w.num_secondary_banks++;
	}
	// The bank keeps its capacity, and the rounds follow from the size of the new weapon; one
	// flagged SecondaryNoAmmo starts with 0.
	w.secondary_bank_start_ammo[bank] =
	    wip.wi_flags[Weapon::Info_Flags::SecondaryNoAmmo] ? 0 : rounds_for(w.secondary_bank_capacity[bank], wip);
	w.secondary_bank_ammo[bank] = w.secondary_bank_start_ammo[bank];
	w.secondary_bank_weapons[bank] = wclass;
	w.secondary_bank_rearm_time[bank] = timestamp(0);
	return SEXP_TRUE;
}

// Up to three target kind names into an order; unknown names leave -1.
void read_target_order(int node, int (&order)[3])
{
	std::fill(std::begin(order), std::end(order), -1);
	// Positions are kept: an unknown name followed by the second known one gives -1, 1, -1. Names
	// after the third are not read.
	for (int k = 0; k < 3 && node >= 0; ++k, node = CDR_or_none(node)) {
		for (int i = 0; i < 3; ++i) {
			if (!stricmp(CTEXT(node), Turret_target_order_names[i])) {
				order[k] = i;
				break;
			}
		}
	}
}

// The order is written straight into the subsystem's array, so naming fewer than three kinds also
// resets the remaining places to -1.
int op_turret_set_target_order(int node, int, int)
{
	ship* shipp = present_ship(node);
	const int turret_node = CDR_or_none(node);
	ship_subsys* ss = shipp != nullptr && turret_node >= 0 ? ship_get_subsys(shipp, CTEXT(turret_node)) : nullptr;
	if (ss != nullptr) {
		read_target_order(CDR_or_none(turret_node), ss->turret_targeting_order);
	}
	return SEXP_TRUE;
}

// Reads the order once and copies it to the ship's subsystems, without a test for turrets.
int op_ship_turret_target_order(int node, int, int)
{
	ship* shipp = present_ship(node);
	if (shipp == nullptr) {
		return SEXP_TRUE;
	}
	int order[3];
	read_target_order(CDR_or_none(node), order);
	for (ship_subsys& ss : shipp->subsys_list) {
		std::copy(std::begin(order), std::end(order), ss.turret_targeting_order);
	}
	return SEXP_TRUE;
}

// The single-value settings: ship, value, then turrets.
template <typename F>
int for_each_named_turret(int node, F&& apply)
{
	// Value and ship are settled before the loop, so an unavailable number leaves the subsystems
	// alone. Names are matched against subsystems in general, with no turret test.
	ship* shipp = present_ship(node);
	if (shipp == nullptr) {
		return SEXP_TRUE;
	}
	const int value_node = CDR_or_none(node);
	bool nan = false, forever = false;
	const int value = eval_num(value_node, nan, forever);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	for (int n = CDR_or_none(value_node); n >= 0; n = CDR_or_none(n)) {
		if (ship_subsys* ss = ship_get_subsys(shipp, CTEXT(n))) {
			apply(*ss, value);
		}
	}
	return SEXP_TRUE;
}

// A negative value restores the setting of the subsystem's class, and 0 stores 0.0; positive
// values go through the formula below.
int op_turret_set_direction_preference(int node, int, int)
{
	return for_each_named_turret(node, [](ship_subsys& ss, int value) {
		if (value < 0) {
			ss.favor_current_facing = ss.system_info->favor_current_facing;
		} else if (value == 0) {
			ss.favor_current_facing = 0.0f;
		} else {
			// A higher value gives a smaller factor: 1 gives 10.9, 50 gives 6.0, and 100 or more
			// gives 1.0.
			ss.favor_current_facing = 1.0f + static_cast<float>(100 - std::clamp(value, 1, 100)) / 10.0f;
		}
	});
}

// The value is a percentage, so 150 stores 1.5. A negative one restores the class setting, while 0
// is taken literally and stores 0.0.
int op_turret_set_rate_of_fire(int node, int, int)
{
	return for_each_named_turret(node, [](ship_subsys& ss, int value) {
		ss.rof_scaler = value < 0 ? ss.system_info->turret_rof_scaler : static_cast<float>(value) / 100.0f;
	});
}

// As with the rate of fire, a negative value means the class setting, and 0 is a range of its own
// rather than a request for the default.
int op_turret_set_optimum_range(int node, int, int)
{
	return for_each_named_turret(node, [](ship_subsys& ss, int value) {
		ss.optimum_range = value < 0 ? ss.system_info->optimum_range : static_cast<float>(value);
	});
}

// With a false flag the turret returns to the priorities of its class. With a true one the old
// list is emptied and refilled in argument order, so true without names leaves the turret with no
// priorities.
int op_turret_set_target_priorities(int node, int, int)
{
	ship* shipp = present_ship(node);
	const int turret_node = CDR_or_none(node);
	ship_subsys* ss = shipp != nullptr && turret_node >= 0 ? ship_get_subsys(shipp, CTEXT(turret_node)) : nullptr;
	if (ss == nullptr) {
		return SEXP_TRUE;
	}
	const int set_node = CDR_or_none(turret_node);
	if (!is_sexp_true(set_node)) {
		std::copy(std::begin(ss->system_info->target_priority), std::end(ss->system_info->target_priority),
		          ss->target_priority);
		ss->num_target_priorities = ss->system_info->num_target_priorities;
		return SEXP_TRUE;
	}
	ss->num_target_priorities = 0;
	// Places past num_target_priorities hold -1, so no entry of the old list is left behind.
	std::fill(std::begin(ss->target_priority), std::end(ss->target_priority), -1);
	for (int n = CDR_or_none(set_node); n >= 0 && ss->num_target_priorities < MAX_TARGET_PRIORITIES; n = CDR_or_none(n)) {
		for (size_t i = 0; i < Ai_tp_list.size(); ++i) {
			// The limit is tested again here because the inner loop does not stop at the first
			// match, so one name could add several entries.
			if (!stricmp(CTEXT(n), Ai_tp_list[i].name) && ss->num_target_priorities < MAX_TARGET_PRIORITIES) {
				ss->target_priority[ss->num_target_priorities++] = static_cast<int>(i);
			}
		}
	}
	return SEXP_TRUE;
}

// Arguments are the target ship, its subsystem in the subsystem form, the ship carrying the
// turrets, and then the turrets. These must resolve before a turret is touched, so a missing
// target leaves the turrets as they were; an unknown turret name is just skipped.
int op_turret_set_forced_target(int node, int op_node, int)
{
	const bool subsystem_form = get_operator_const(op_node) == OP_TURRET_SET_FORCED_SUBSYS_TARGET;
	ship* target = present_ship(node);
	if (target == nullptr) {
		return SEXP_TRUE;
	}
	int n = CDR_or_none(node);
	ship_subsys* target_subsys = nullptr;
	if (subsystem_form) {
		target_subsys = n >= 0 ? ship_get_subsys(target, CTEXT(n)) : nullptr;
		if (target_subsys == nullptr) {
			return SEXP_TRUE;
		}
		n = CDR_or_none(n);
	}
	ship* carrier = present_ship(n);
	if (carrier == nullptr) {
		return SEXP_TRUE;
	}
	const object* target_obj = object_of(target);
	for (n = CDR_or_none(n); n >= 0; n = CDR_or_none(n)) {
		ship_subsys* ss = ship_get_subsys(carrier, CTEXT(n));
		if (ss == nullptr) {
			continue;
		}
		// An object number can be used again for a later object, so the signature is stored beside
		// it to tell the two apart.
		ss->turret_enemy_objnum = target->objnum;
		ss->turret_enemy_sig = target_obj->signature;
		ss->flags.set(Ship::Subsystem_Flags::Forced_target);
		ss->targeted_subsys = nullptr;
		if (subsystem_form) {
			ss->targeted_subsys = target_subsys;
			ss->flags.set(Ship::Subsystem_Flags::Forced_subsys_target);
		}
	}
	return SEXP_TRUE;
}

// Undoes both forms of forcing at once, so a mission does not need to know which one was used on
// the turret.
int op_turret_clear_forced_target(int node, int, int)
{
	ship* shipp = present_ship(node);
	if (shipp == nullptr) {
		return SEXP_TRUE;
	}
	for (int n = CDR_or_none(node); n >= 0; n = CDR_or_none(n)) {
		if (ship_subsys* ss = ship_get_subsys(shipp, CTEXT(n))) {
			ss->turret_enemy_objnum = -1;
			ss->targeted_subsys = nullptr;
			ss->flags.remove(Ship::Subsystem_Flags::Forced_target);
			ss->flags.remove(Ship::Subsystem_Flags::Forced_subsys_target);
		}
	}
	return SEXP_TRUE;
}

int op_turret_set_inaccuracy(int node, int, int)
{
	ship* shipp = present_ship(node);
	if (shipp == nullptr) {
		return SEXP_TRUE;
	}
	const int value_node = CDR_or_none(node);
	bool nan = false, forever = false;
	const int tenths = eval_num(value_node, nan, forever);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	// The formula gives tenths, so 25 sets 2.5. Negative input is raised to 0.
	const float degrees = static_cast<float>(std::max(tenths, 0)) / 10.0f;
	const int first_turret = CDR_or_none(value_node);
	// With no names after the value, the setting goes to the ship's turrets; named subsystems
	// below are not tested for being turrets.
	if (first_turret < 0) {
		for (ship_subsys& ss : shipp->subsys_list) {
			if (is_turret(&ss)) {
				ss.turret_inaccuracy = degrees;
			}
		}
		return SEXP_TRUE;
	}
	for (int n = first_turret; n >= 0; n = CDR_or_none(n)) {
		if (ship_subsys* ss = ship_get_subsys(shipp, CTEXT(n))) {
			ss->turret_inaccuracy = degrees;
		}
	}
	return SEXP_TRUE;
}

// The live ship of a query, or null with the value to answer.
ship* queried_ship(int node, int& none)
{
	const ship_registry_entry* e = node >= 0 ? ship_registry_get(CTEXT(node)) : nullptr;
	// A ship that has left or is in its death roll gives the final SEXP_KNOWN_FALSE. Otherwise a
	// ship that cannot be used may still turn up, so the answer is a plain SEXP_FALSE.
	if (e != nullptr && (e->status == ShipStatus::EXITED || e->status == ShipStatus::DEATH_ROLL)) {
		none = SEXP_KNOWN_FALSE;
		return nullptr;
	}
	none = SEXP_FALSE;
	return e != nullptr && e->has_shipp() ? e->shipp() : nullptr;
}

// Resolves the target and the ship carrying the turret, checks the optional range, and then leaves
// the angle test to object_in_turret_fov. If either ship cannot be used, the value that
// queried_ship put in none is returned unchanged.
int op_is_in_turret_fov(int node, int, int)
{
	int none = SEXP_FALSE;
	ship* target = queried_ship(node, none);
	if (target == nullptr) {
		return none;
	}
	const int carrier_node = CDR_or_none(node);
	ship* carrier = queried_ship(carrier_node, none);
	if (carrier == nullptr) {
		return none;
	}
	const int turret_node = CDR_or_none(carrier_node);
	const int range_node = CDR_or_none(turret_node);
	// A negative range means no limit, so leaving out the argument and passing a negative number
	// have the same effect.
	int range = -1;
	if (range_node >= 0) {
		bool nan = false, forever = false;
		range = eval_num(range_node, nan, forever);
		if (nan || forever) {
			return forever ? SEXP_KNOWN_FALSE : SEXP_FALSE;
		}
	}
	const ship_subsys* ss = ship_get_subsys(carrier, CTEXT(turret_node));
	if (ss == nullptr || ss->system_info == nullptr) {
		Warning(LOCATION, "Couldn't find turret subsystem '%s' on ship '%s' in sexp_is_in_turret_fov!", CTEXT(turret_node),
		        CTEXT(carrier_node));
		return SEXP_KNOWN_FALSE;
	}
	vec3d turret_pos, turret_normal;
	// The turret's position and normal are needed in world coordinates, because the target's
	// position is given in them.
	ship_get_global_turret_info(object_of(carrier), ss->system_info, &turret_pos, &turret_normal);
	const object* target_obj = object_of(target);
	const float dist = vm_vec_dist(&target_obj->pos, &turret_pos);
	// A target exactly at the range still passes; the distance runs from the turret to the
	// target's centre, not to its hull.
	if (range >= 0 && dist > static_cast<float>(range)) {
		return SEXP_FALSE;
	}
	return object_in_turret_fov(target_obj, ss, &turret_normal, &turret_pos, dist) ? SEXP_TRUE : SEXP_FALSE;
}

using row = sexp_operator_row;
constexpr row Rows[] = {
	{OP_FIRE_BEAM, op_fire_beam},
	{OP_FIRE_BEAM_AT_COORDINATES, op_fire_beam},
	{OP_BEAM_CREATE, op_beam_create},
	{OP_BEAM_FREE, op_free_or_lock},
	{OP_BEAM_LOCK, op_free_or_lock},
	{OP_TURRET_FREE, op_free_or_lock},
	{OP_TURRET_LOCK, op_free_or_lock},
	{OP_BEAM_FREE_ALL, op_free_or_lock_all},
	{OP_BEAM_LOCK_ALL, op_free_or_lock_all},
	{OP_TURRET_FREE_ALL, op_free_or_lock_all},
	{OP_TURRET_LOCK_ALL, op_free_or_lock_all},
	{OP_TURRET_TAGGED_SPECIFIC, op_tagged_specific},
	{OP_TURRET_TAGGED_CLEAR_SPECIFIC, op_tagged_specific},
	{OP_TURRET_TAGGED_ONLY, op_tagged_all},
	{OP_TURRET_TAGGED_CLEAR, op_tagged_all},
	{OP_TURRET_CHANGE_WEAPON, op_turret_change_weapon},
	{OP_TURRET_SET_TARGET_ORDER, op_turret_set_target_order},
	{OP_SHIP_TURRET_TARGET_ORDER, op_ship_turret_target_order},
	{OP_TURRET_SET_DIRECTION_PREFERENCE, op_turret_set_direction_preference},
	{OP_TURRET_SET_RATE_OF_FIRE, op_turret_set_rate_of_fire},
	{OP_TURRET_SET_OPTIMUM_RANGE, op_turret_set_optimum_range},
	{OP_TURRET_SET_TARGET_PRIORITIES, op_turret_set_target_priorities},
	{OP_TURRET_SET_FORCED_TARGET, op_turret_set_forced_target},
	{OP_TURRET_SET_FORCED_SUBSYS_TARGET, op_turret_set_forced_target},
	{OP_TURRET_CLEAR_FORCED_TARGET, op_turret_clear_forced_target},
	{OP_TURRET_SET_INACCURACY, op_turret_set_inaccuracy},
	{OP_IS_IN_TURRET_FOV, op_is_in_turret_fov},
};

// Registers the rows during static initialisation; nothing else reads the constant.
[[maybe_unused]] const bool Rows_installed = sexp_install_rows(Rows);

} // namespace

// Lets other code free or lock one turret by the same rules as the operators, including the delay
// before a freed turret fires. The pointer is dereferenced without a test, so it must not be null,
// and whether the subsystem is a turret is left to the caller.
void sexp_beam_or_turret_free_one(ship_subsys* turret, bool is_beam, bool free)
{
	free_or_lock_one(turret, is_beam, free);
}
