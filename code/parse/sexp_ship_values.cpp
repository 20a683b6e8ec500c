// Numeric queries of the mission clock and of ships' condition (times, hull, shields, subsystems,
// energy, speed, damage caused), and the energy setters with their client replay. A ship that may
// still come answers "not a number"; one that can no longer answer gives "never a number".

#include <cmath>

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "globalincs/linklist.h"
#include "mission/missiongoals.h"
#include "mission/missionlog.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "object/objectshield.h"
#include "parse/sexp.h"
#include "parse/sexp_rows.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

namespace {

// One shared packet serves both directions: op_set_energy_pct fills it and
// multi_sexp_set_energy_pct() reads it.
sexp_network_packet& packet()
{
	return Current_sexp_network_packet;
}

const ship_registry_entry* registry_of(int node)
{
	return node >= 0 ? ship_registry_get(CTEXT(node)) : nullptr;
}

// The live ship of a query's ship argument, or the value the query gives instead.
ship* queried_ship(int node, int& fallback)
{
	// On null the caller returns fallback as its own result; on success fallback is left unset, so
	// it must not be read then. A ship in its death roll already counts as one that can no longer
	// answer, although its object may still exist.
	const ship_registry_entry* e = registry_of(node);
	if (e == nullptr || e->status == ShipStatus::NOT_YET_PRESENT || e->status == ShipStatus::INVALID) {
		fallback = SEXP_NAN;
		return nullptr;
	}
	if (e->status == ShipStatus::DEATH_ROLL || e->status == ShipStatus::EXITED || !e->has_shipp()) {
		fallback = SEXP_NAN_FOREVER;
		return nullptr;
	}
	return e->shipp();
}

int seconds_of(fix t)
{
	// Mission times are fixed point with 65536 to the second, and the fraction is dropped: 98304,
	// one and a half seconds, gives 1.
	return f2i(t);
}

bool ship_has_energy_weapons(const ship* shipp)
{
	// One non-ballistic primary is enough. Bank entries outside Weapon_info, such as a negative
	// one, are skipped before the lookup; secondary banks play no part.
	for (int i = 0; i < shipp->weapons.num_primary_banks; ++i) {
		const int w = shipp->weapons.primary_bank_weapons[i];
		if (w >= 0 && w < static_cast<int>(Weapon_info.size()) && !Weapon_info[w].wi_flags[Weapon::Info_Flags::Ballistic]) {
			return true;
		}
	}
	return false;
}

int percent_truncated(float current, float maximum)
{
	// The lower limit on maximum prevents a division by zero, and a nearly empty store reads as 0.
	// Otherwise the fraction is cut off: 2 of 3 gives 66, unlike the hull and shield queries,
	// which round.
	if (maximum < 0.01f || current < 0.01f) {
		return 0;
	}
	return static_cast<int>(current / maximum * 100.0f);
}

int op_mission_time(int, int, int)
{
	return seconds_of(Missiontime);
}

int op_mission_time_msecs(int, int, int)
{
	// The product is formed in 64 bits, as a 32-bit one would overflow after about 32 seconds of
	// mission. For one and a half seconds, 98304 * 1000 / 65536 gives 1500.
	return static_cast<int>(static_cast<int64_t>(Missiontime) * 1000 / 65536);
}

// Once the time is reached the answer is known true, because the clock does not run back. A limit
// that can never be a number is known false, while one that is not a number yet is plain false and
// may still change.
int op_has_time_elapsed(int node, int op_node, int)
{
	bool nan = false, forever = false;
	const int wanted = eval_num(node, nan, forever);
	if (forever) {
		return SEXP_KNOWN_FALSE;
	}
	if (nan) {
		return SEXP_FALSE;
	}
	const bool msecs = get_operator_const(op_node) == OP_HAS_TIME_ELAPSED_MSECS;
	const int now = msecs ? op_mission_time_msecs(0, 0, 0) : seconds_of(Missiontime);
	return now < wanted ? SEXP_FALSE : SEXP_KNOWN_TRUE;
}

int op_time_exited(int node, int op_node, int)
{
	const int op = get_operator_const(op_node);
	fix when = 0;
	if (op == OP_TIME_WING_DESTROYED || op == OP_TIME_WING_DEPARTED) {
		const int wingnum = eval_wing(node);
		// Until the wing is gone its end has no time yet. After that a missing log entry is final:
		// asking when a departed wing was destroyed gives "never a number".
		if (wingnum < 0 || !Wings[wingnum].flags[Ship::Wing_Flags::Gone]) {
			return SEXP_NAN;
		}
		const LogType type = op == OP_TIME_WING_DESTROYED ? LOG_WING_DESTROYED : LOG_WING_DEPARTED;
		return mission_log_get_time(type, CTEXT(node), nullptr, &when) ? seconds_of(when) : SEXP_NAN_FOREVER;
	}
	const ship_registry_entry* e = registry_of(node);
	if (e == nullptr) {
		return SEXP_NAN;
	}
	const bool destroyed = op == OP_TIME_SHIP_DESTROYED;
	// A death roll already counts as destroyed, but not as departed. Any other ship that has not
	// exited may still get a time later.
	if (e->status != ShipStatus::EXITED && !(destroyed && e->status == ShipStatus::DEATH_ROLL)) {
		return SEXP_NAN;
	}
	// Self-destruction is logged under its own type, so it is searched second. The short circuit
	// keeps the time of the first entry found in when.
	const bool found = destroyed ? (mission_log_get_time(LOG_SHIP_DESTROYED, CTEXT(node), nullptr, &when) ||
	                                mission_log_get_time(LOG_SELF_DESTRUCTED, CTEXT(node), nullptr, &when))
	                             : mission_log_get_time(LOG_SHIP_DEPARTED, CTEXT(node), nullptr, &when);
	return found ? seconds_of(when) : SEXP_NAN_FOREVER;
}

int op_time_arrived(int node, int op_node, int)
{
	fix when = 0;
	if (get_operator_const(op_node) == OP_TIME_WING_ARRIVED) {
		const int wingnum = eval_wing(node);
		// The arrival count is tested so that a wing with no arrivals yet is not looked up in the
		// log.
		if (wingnum < 0 || Wings[wingnum].total_arrived_count <= 0) {
			return SEXP_NAN;
		}
		return mission_log_get_time(LOG_WING_ARRIVED, CTEXT(node), nullptr, &when) ? seconds_of(when) : SEXP_NAN;
	}
	const ship_registry_entry* e = registry_of(node);
	if (e == nullptr || e->status == ShipStatus::NOT_YET_PRESENT) {
		return SEXP_NAN;
	}
	return mission_log_get_time(LOG_SHIP_ARRIVED, CTEXT(node), nullptr, &when) ? seconds_of(when) : SEXP_NAN;
}

// Arguments are docker, dockee and which docking to report: a count of 2 asks for the second time
// this pair docked, or undocked for the other operator.
int op_time_docked(int node, int op_node, int)
{
	const bool docked = get_operator_const(op_node) == OP_TIME_DOCKED;
	const int dockee_node = CDR_or_none(node);
	const ship_registry_entry* docker = registry_of(node);
	const ship_registry_entry* dockee = registry_of(dockee_node);
	if (docker == nullptr || dockee == nullptr || docker->status == ShipStatus::NOT_YET_PRESENT ||
	    dockee->status == ShipStatus::NOT_YET_PRESENT) {
		return SEXP_NAN;
	}
	bool nan = false, forever = false;
	int count = eval_num(CDR_or_none(dockee_node), nan, forever);
	if (nan || forever) {
		return SEXP_NAN;
	}
	// Counting starts at 1, so zero or a negative count is reported and treated as the first
	// event.
	if (count <= 0) {
		Warning(LOCATION, "Time-%sdocked count should be at least 1!  This has been automatically adjusted.",
		        docked ? "" : "un");
		count = 1;
	}
	fix when = 0;
	if (mission_log_get_time_indexed(docked ? LOG_SHIP_DOCKED : LOG_SHIP_UNDOCKED, docker->name, dockee->name, count,
	                                 &when)) {
		return seconds_of(when);
	}
	// If either ship has left, the pair cannot reach the wanted count any more, so the answer is
	// final; otherwise it may still come.
	return docker->status == ShipStatus::EXITED || dockee->status == ShipStatus::EXITED ? SEXP_NAN_FOREVER : SEXP_NAN;
}

int op_shields_left(int node, int, int)
{
	int fallback = SEXP_NAN;
	const ship* shipp = queried_ship(node, fallback);
	if (shipp == nullptr) {
		return fallback;
	}
	// A ship without shields answers 0 here, so no percentage is taken of a zero maximum.
	if (shipp->ship_max_shield_strength == 0.0f) {
		return 0;
	}
	return static_cast<int>(std::lround(get_shield_pct(&Objects[shipp->objnum]) * 100.0f));
}

int op_hits_left(int node, int op_node, int)
{
	int fallback = SEXP_NAN;
	const ship* shipp = queried_ship(node, fallback);
	if (shipp == nullptr) {
		return fallback;
	}
	const object* objp = &Objects[shipp->objnum];
	const float pct = get_operator_const(op_node) == OP_SIM_HITS_LEFT ? get_sim_hull_pct(objp) : get_hull_pct(objp);
	// Rounded to the nearest percent: 0.996 gives 100 and 0.004 gives 0, so a result of 0 does not
	// prove that the hull is gone.
	return static_cast<int>(std::lround(pct * 100.0f));
}

int subsystem_percent(const ship_subsys* ss)
{
	// A subsystem without hit points of its own reads as 0, which also avoids dividing by zero.
	return ss->max_hits > 0.0f ? static_cast<int>(std::lround(ss->current_hits / ss->max_hits * 100.0f)) : 0;
}

int missing_subsystem(int ship_node, const ship* shipp, const char* subsys_name, const char* op_name)
{
	// After a change of ship class a missing subsystem is to be expected, so the warning is
	// limited to ships that kept their class. The result is the same either way.
	if (ship_class_unchanged(registry_of(ship_node))) {
		Warning(LOCATION, "Attempted to check subsystem '%s' on ship '%s' in %s -- %s", subsys_name, shipp->ship_name,
		        op_name,
		        (Game_mode & GM_IN_MISSION) ? "subsystem was not found"
		                                    : "subsystem information is not available when not in-mission");
	}
	return SEXP_NAN;
}

int type_percent(ship* shipp, int type)
{
	// Strength is asked for the type as a whole, in contrast to subsystem_percent, which looks at
	// one subsystem.
	return static_cast<int>(std::lround(ship_get_subsystem_strength(shipp, type, false, false) * 100.0f));
}

int op_hits_left_subsystem_specific(int node, int, int)
{
	int fallback = SEXP_NAN;
	ship* shipp = queried_ship(node, fallback);
	if (shipp == nullptr) {
		return fallback;
	}
	const char* name = CTEXT(CDR_or_none(node));
	const ship_subsys* ss = ship_get_subsys(shipp, name);
	// The named subsystem alone is measured, even if others of its type exist on the ship.
	return ss != nullptr ? subsystem_percent(ss) : missing_subsystem(node, shipp, name, "hits-left-subsystem-specific");
}

int op_hits_left_subsystem_generic(int node, int, int)
{
	int fallback = SEXP_NAN;
	ship* shipp = queried_ship(node, fallback);
	if (shipp == nullptr) {
		return fallback;
	}
	const char* type_name = CTEXT(CDR_or_none(node));
	int type = -1;
	for (int i = 0; i < SUBSYSTEM_MAX; ++i) {
		if (!stricmp(Subsystem_types[i], type_name)) {
			type = i;
			break;
		}
	}
	// The type name comes from the mission and will not become valid later, so an unknown one
	// gives "never a number".
	if (type < 0) {
		Warning(LOCATION, "Subsystem type '%s' not recognized in hits-left-subsystem-generic!", type_name);
		return SEXP_NAN_FOREVER;
	}
	// This type is answered before the strength query, so the query is made for real types alone.
	if (type == SUBSYSTEM_NONE) {
		return 0;
	}
	if (type == SUBSYSTEM_UNKNOWN) {
		Warning(LOCATION, "Cannot use SUBSYSTEM_UNKNOWN in hits-left-subsystem-generic!");
		return SEXP_NAN_FOREVER;
	}
	return type_percent(shipp, type);
}

int op_hits_left_subsystem(int node, int, int)
{
	int fallback = SEXP_NAN;
	ship* shipp = queried_ship(node, fallback);
	if (shipp == nullptr) {
		return fallback;
	}
	const int subsys_node = CDR_or_none(node);
	const char* name = CTEXT(subsys_node);
	const ship_subsys* ss = ship_get_subsys(shipp, name);
	// The named subsystem serves first to find its type; its own hit points matter only in the
	// branch for a single subsystem.
	const int type = ss != nullptr && ss->system_info != nullptr ? ss->system_info->type : SUBSYSTEM_NONE;
	if (type < 0 || type >= SUBSYSTEM_MAX) {
		return SEXP_NAN;
	}
	const int single_node = CDR_or_none(subsys_node);
	// A true third argument asks for this subsystem alone. Without it the strength of its whole
	// type is returned, so naming one of two engines reports on both. Type UNKNOWN is measured
	// singly in either case.
	if ((single_node >= 0 && is_sexp_true(single_node)) || type == SUBSYSTEM_UNKNOWN) {
		return ss != nullptr ? subsystem_percent(ss) : missing_subsystem(node, shipp, name, "hits-left-subsystem");
	}
	return type_percent(shipp, type);
}

int op_energy_pct(int node, int op_node, int)
{
	int fallback = SEXP_NAN;
	const ship* shipp = queried_ship(node, fallback);
	if (shipp == nullptr) {
		return fallback;
	}
	const ship_info& sip = Ship_info[static_cast<size_t>(shipp->ship_info_index)];
	if (get_operator_const(op_node) == OP_AFTERBURNER_ENERGY_PCT) {
		return percent_truncated(shipp->afterburner_fuel, sip.afterburner_fuel_capacity);
	}
	// A ship with purely ballistic primaries, or none, reads 0 whatever its weapon_energy holds.
	return ship_has_energy_weapons(shipp) ? percent_truncated(shipp->weapon_energy, sip.max_weapon_reserve) : 0;
}

// Expects a fraction from 0 to 1, which both callers ensure by clamping. It is shared by the
// operator and the client replay, and an operator it does not know changes nothing.
void set_energy(int op, ship* shipp, float fraction)
{
	const ship_info& sip = Ship_info[static_cast<size_t>(shipp->ship_info_index)];
	switch (op) {
	case OP_SET_AFTERBURNER_ENERGY:
		shipp->afterburner_fuel = sip.afterburner_fuel_capacity * fraction;
		break;
	case OP_SET_WEAPON_ENERGY:
		shipp->weapon_energy = sip.max_weapon_reserve * fraction;
		break;
	case OP_SET_SHIELD_ENERGY:
		// Shields are set through the object, and the maximum comes from
		// shield_get_max_strength(), where the other two stores use the ship class's capacity.
		shield_set_strength(&Objects[shipp->objnum], shield_get_max_strength(shipp, false) * fraction);
		break;
	default:
		break;
	}
}

int op_set_energy_pct(int node, int op_node, int)
{
	const int op = get_operator_const(op_node);
	bool nan = false, forever = false;
	// eval_num leaves node on the percentage, unlike the eval_nums calls elsewhere, so the ship
	// loop starts one node further on.
	const int percent = eval_num(node, nan, forever);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	// Out-of-range percentages are pulled to the ends: 150 gives 1.0 and -20 gives 0.0.
	const float fraction = std::clamp(static_cast<float>(percent) / 100.0f, 0.0f, 1.0f);
	// The packet is written for the afterburner operator alone. The flag is tested at opening, at
	// each ship and at closing, and these three must stay in step.
	const bool replay = op == OP_SET_AFTERBURNER_ENERGY;
	if (replay) {
		packet().start_callback();
		packet().send_float(fraction);
	}
	for (int n = CDR_or_none(node); n >= 0; n = CDR_or_none(n)) {
		const ship_registry_entry* e = registry_of(n);
		if (e == nullptr || !e->has_shipp()) {
			continue;
		}
		ship* shipp = e->shipp();
		// Ships that cannot hold the energy in question are left untouched rather than given a
		// value.
		if ((op == OP_SET_WEAPON_ENERGY && !ship_has_energy_weapons(shipp)) ||
		    (op == OP_SET_SHIELD_ENERGY && shipp->ship_max_shield_strength == 0.0f)) {
			continue;
		}
		set_energy(op, shipp, fraction);
		if (replay) {
			packet().send_ship(e->shipnum);
		}
	}
	if (replay) {
		packet().end_callback();
	}
	return SEXP_TRUE;
}

int op_check_ship_flag(int node, int op_node, int)
{
	const ship_registry_entry* e = registry_of(node);
	if (e == nullptr || e->status == ShipStatus::NOT_YET_PRESENT) {
		return SEXP_NAN;
	}
	// Unlike queried_ship(), this test lets a ship in its death roll through as long as its ship
	// object exists.
	if (e->status == ShipStatus::EXITED || !e->has_shipp()) {
		return SEXP_NAN_FOREVER;
	}
	const Ship::Ship_Flags flag = get_operator_const(op_node) == OP_IS_SHIP_STEALTHY ? Ship::Ship_Flags::Stealth
	                                                                                  : Ship::Ship_Flags::Friendly_stealth_invis;
	return e->shipp()->flags[flag] ? 1 : 0;
}

int op_is_ship_visible(int node, int, int)
{
	const ship_registry_entry* e = registry_of(node);
	if (e == nullptr || e->status == ShipStatus::NOT_YET_PRESENT) {
		return SEXP_NAN;
	}
	if (e->status == ShipStatus::EXITED || !e->has_shipp()) {
		return SEXP_NAN_FOREVER;
	}
	// The viewer stays null when no second ship is given or the one named is not live, and the
	// check is then made with a null viewer.
	const ship* viewer = nullptr;
	if (const ship_registry_entry* v = registry_of(CDR_or_none(node)); v != nullptr && v->has_shipp()) {
		viewer = v->shipp();
	}
	return ship_check_visibility(e->shipp(), viewer);
}

// True when one of the listed ships or wings has had no order within the time.
int op_last_order_time(int node, int, int)
{
	bool nan = false, forever = false;
	const int seconds = eval_num(node, nan, forever);
	if (forever) {
		return SEXP_KNOWN_FALSE;
	}
	if (nan) {
		return SEXP_FALSE;
	}
	const fix span = i2f(seconds);
	for (int n = CDR_or_none(node); n >= 0; n = CDR_or_none(n)) {
		// Ships and wings keep their goals in arrays of MAX_AI_GOALS, so one pointer lets the loop
		// below serve both. A name that is neither a live ship nor a wing in play makes the whole
		// answer false at once.
		const ai_goal* goals = nullptr;
		const ship_registry_entry* e = registry_of(n);
		if (e != nullptr && e->has_shipp()) {
			goals = Ai_info[e->shipp()->ai_index].goals;
		} else {
			const int wingnum = eval_wing(n);
			if (wingnum < 0 || Wings[wingnum].current_count <= 0 || Wings[wingnum].flags[Ship::Wing_Flags::Gone]) {
				return SEXP_FALSE;
			}
			goals = Wings[wingnum].ai_goals;
		}
		bool recent = false;
		for (int g = 0; g < MAX_AI_GOALS; ++g) {
			// With a span of 30 seconds, an order given at second 100 is recent at 120, since 130
			// > 120, but no longer at 130. Empty slots and warp goals do not count as orders.
			recent = recent || (goals[g].ai_mode != AI_GOAL_NONE && goals[g].ai_mode != AI_GOAL_WARP &&
			                    goals[g].time + span > Missiontime);
		}
		// The first entry without a recent order settles the result, so later names are not
		// examined.
		if (!recent) {
			return SEXP_TRUE;
		}
	}
	return SEXP_FALSE;
}

int op_current_speed(int node, int, int)
{
	object_ship_wing_point_team oswpt;
	eval_object_ship_wing_point_team(&oswpt, node);
	switch (oswpt.type) {
	case oswpt_type::SHIP:
	case oswpt_type::WING:
		// The speed is worked out for the docked group as a whole and the fraction is dropped. A
		// reference without an object answers 0.
		return oswpt.objp_or_null() != nullptr ? static_cast<int>(dock_calc_docked_speed(oswpt.objp())) : 0;
	case oswpt_type::EXITED:
		return SEXP_NAN;
	default:
		return 0;
	}
}

int op_directive_value(int node, int, int)
{
	bool nan = false, forever = false;
	int value = eval_num(node, nan, forever);
	if (nan || forever) {
		value = 0;
	}
	const int replace_node = CDR_or_none(node);
	// Replacing is the default when the second argument is absent. With a false one the value is
	// added: a count of 3 and a value of 5 give 8. A value that is not a number acts as 0, so
	// replacing with it resets the count.
	const bool replace = replace_node < 0 || eval_sexp(replace_node) != 0;
	Directive_count = replace ? value : Directive_count + value;
	return SEXP_TRUE;
}

int op_num_players(int, int, int)
{
	int count = 0;
	for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
		const object* objp = &Objects[so->objnum];
		// Objects already marked dead can still be linked, and counting them would include players
		// whose ship is gone.
		if (!objp->flags[Object::Object_Flags::Should_be_dead] && objp->flags[Object::Object_Flags::Player_ship]) {
			++count;
		}
	}
	return count;
}

float damage_by(const float* damage, const int* ids, int attacker_signature)
{
	// The two arrays run in parallel: the slot holding the attacker's signature in ids holds its
	// damage. Both must have MAX_DAMAGE_SLOTS entries. An attacker without a slot adds nothing.
	for (int i = 0; i < MAX_DAMAGE_SLOTS; ++i) {
		if (ids[i] == attacker_signature) {
			return damage[i];
		}
	}
	return 0.0f;
}

int op_get_damage_caused(int node, int, int)
{
	const ship_registry_entry* damaged = registry_of(node);
	if (damaged == nullptr) {
		return SEXP_NAN;
	}
	if (damaged->status == ShipStatus::NOT_YET_PRESENT) {
		return 0;
	}
	// Damage records move with the ship: an exited ship is read from Ships_exited, a live one from
	// its ship. At most one of gone and shipp is set, and the code below relies on that.
	const exited_ship* gone = damaged->status == ShipStatus::EXITED && damaged->exited_index >= 0 &&
	                                  damaged->exited_index < static_cast<int>(Ships_exited.size())
	                              ? &Ships_exited[static_cast<size_t>(damaged->exited_index)]
	                              : nullptr;
	const ship* shipp = gone == nullptr && damaged->has_shipp() ? damaged->shipp() : nullptr;
	if (gone == nullptr && shipp == nullptr) {
		return SEXP_NAN_FOREVER;
	}
	const int cls = gone != nullptr ? gone->ship_class : shipp->ship_info_index;
	Assertion(cls >= 0 && cls < static_cast<int>(Ship_info.size()),
	          "Invalid ship class '%d' passed to sexp_get_damage_caused() (should be >= 0 and < %d); get a coder!\n", cls,
	          static_cast<int>(Ship_info.size()));
	// The test is repeated after the assertion because a build without assertions would otherwise
	// index Ship_info out of range.
	if (cls < 0 || cls >= static_cast<int>(Ship_info.size())) {
		return SEXP_NAN_FOREVER;
	}
	float total = 0.0f;
	for (int n = CDR_or_none(node); n >= 0; n = CDR_or_none(n)) {
		const ship_registry_entry* attacker = registry_of(n);
		if (attacker == nullptr || attacker->status == ShipStatus::NOT_YET_PRESENT) {
			continue;
		}
		int signature;
		// Damage is recorded under the attacker's object signature. An attacker that has left no
		// longer has its object, so the signature comes from its exited record; one with neither
		// source is skipped.
		if (attacker->status == ShipStatus::EXITED && attacker->exited_index >= 0 &&
		    attacker->exited_index < static_cast<int>(Ships_exited.size())) {
			signature = Ships_exited[static_cast<size_t>(attacker->exited_index)].obj_signature;
		} else if (attacker->has_objp()) {
			signature = attacker->objp()->signature;
		} else {
			continue;
		}
		// An attacker listed twice is added twice.
		total += gone != nullptr ? damage_by(gone->damage_ship, gone->damage_ship_id, signature)
		                         : damage_by(shipp->damage_ship, shipp->damage_ship_id, signature);
	}
	const float hull = Ship_info[static_cast<size_t>(cls)].max_hull_strength;
	// The share is taken of the class's full hull strength, not of what is left, and is cut to a
	// whole number: 30 and 45 points on a hull of 200 give 37. The result has no upper limit.
	return hull > 0.0f ? static_cast<int>(total / hull * 100.0f) : 0;
}

using row = sexp_operator_row;
constexpr row Rows[] = {
	{OP_MISSION_TIME, op_mission_time},
	{OP_MISSION_TIME_MSECS, op_mission_time_msecs},
	{OP_HAS_TIME_ELAPSED, op_has_time_elapsed},
	{OP_HAS_TIME_ELAPSED_MSECS, op_has_time_elapsed},
	{OP_TIME_SHIP_DESTROYED, op_time_exited},
	{OP_TIME_SHIP_DEPARTED, op_time_exited},
	{OP_TIME_WING_DESTROYED, op_time_exited},
	{OP_TIME_WING_DEPARTED, op_time_exited},
	{OP_TIME_SHIP_ARRIVED, op_time_arrived},
	{OP_TIME_WING_ARRIVED, op_time_arrived},
	{OP_SHIELDS_LEFT, op_shields_left},
	{OP_HITS_LEFT, op_hits_left},
	{OP_SIM_HITS_LEFT, op_hits_left},
	{OP_HITS_LEFT_SUBSYSTEM, op_hits_left_subsystem},
	{OP_HITS_LEFT_SUBSYSTEM_GENERIC, op_hits_left_subsystem_generic},
	{OP_HITS_LEFT_SUBSYSTEM_SPECIFIC, op_hits_left_subsystem_specific},
	{OP_AFTERBURNER_ENERGY_PCT, op_energy_pct},
	{OP_WEAPON_ENERGY_PCT, op_energy_pct},
	{OP_SET_AFTERBURNER_ENERGY, op_set_energy_pct},
	{OP_SET_WEAPON_ENERGY, op_set_energy_pct},
	{OP_SET_SHIELD_ENERGY, op_set_energy_pct},
	{OP_IS_SHIP_STEALTHY, op_check_ship_flag},
	{OP_IS_FRIENDLY_STEALTH_VISIBLE, op_check_ship_flag},
	{OP_CURRENT_SPEED, op_current_speed},
	{OP_TIME_DOCKED, op_time_docked},
	{OP_TIME_UNDOCKED, op_time_docked},
	{OP_IS_SHIP_VISIBLE, op_is_ship_visible},
	{OP_TIME_ELAPSED_LAST_ORDER, op_last_order_time},
	{OP_DIRECTIVE_VALUE, op_directive_value},
	{OP_NUM_PLAYERS, op_num_players},
	{OP_GET_DAMAGE_CAUSED, op_get_damage_caused},
};

// Installing the rows is a side effect of this initializer, so the variable must stay although its
// value is not used.
[[maybe_unused]] const bool Rows_installed = sexp_install_rows(Rows);

} // namespace

void multi_sexp_set_energy_pct()
{
	const int op = packet().get_operator();
	float fraction = 0.0f;
	// A fraction that is not a number would pass through the clamp below unchanged, since its
	// comparisons are false, so it is rejected first and the rest of the entry is discarded.
	if (!packet().get_float(fraction) || !std::isfinite(fraction)) {
		packet().discard_remaining_callback_data();
		return;
	}
	fraction = std::clamp(fraction, 0.0f, 1.0f);
	int shipnum = -1;
	// Ships follow the fraction until the entry runs out. Those unable to hold the energy were
	// left out when the entry was written, so set_energy can be called directly.
	while (packet().get_ship(shipnum)) {
		set_energy(op, &Ships[shipnum], fraction);
	}
}
