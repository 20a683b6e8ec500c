// How a ship's parts and its AI behave in combat: subsystem flags (targetable, replaced when
// destroyed, live debris, vanishing, ignored by missiles once dead), guardian thresholds, guard
// ranges, weapon preferences and ramming. Four of the subsystem flags are replayed on clients.

#include "ai/ai.h"
#include "globalincs/linklist.h"
#include "iff_defs/iff_defs.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "osapi/outwnd.h"
#include "parse/sexp.h"
#include "parse/sexp_rows.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

namespace {

using Ship::Subsystem_Flags;

// Operators write to this shared global packet between start_callback() and end_callback(), and
// multi_sexp_deal_with_subsys_flag() reads from the same object, so both sides must keep the same
// order of fields.
sexp_network_packet& packet()
{
	return Current_sexp_network_packet;
}

// Null covers an absent argument (negative node), an unknown name and a ship with no live ship
// object alike, so callers need one check before they use shipp().
const ship_registry_entry* live_entry(int node)
{
	const ship_registry_entry* e = node >= 0 ? ship_registry_get(CTEXT(node)) : nullptr;
	return e != nullptr && e->has_shipp() ? e : nullptr;
}

// ---- Subsystem flags --------------------------------------------------------------------------

struct subsys_flag_row {
	int op;
	Subsystem_Flags flag;
	bool set;        // the value when the operator takes no truth argument
	bool reads_bool; // the second argument gives the value
	// The change is also written to the packet, as ship, truth value and subsystem names.
	bool replayed;
};
// Opposite operators share a flag and differ in set: targetable clears Untargetable, untargetable
// sets it. Where reads_bool is true, the argument overwrites set, so that column has no effect. An
// operator routed to op_subsys_flag also needs a row here, or the handler returns without changing
// anything.
constexpr subsys_flag_row Subsys_flag_rows[] = {
	{OP_SHIP_SUBSYS_TARGETABLE, Subsystem_Flags::Untargetable, false, false, true},
	{OP_SHIP_SUBSYS_UNTARGETABLE, Subsystem_Flags::Untargetable, true, false, true},
	{OP_TURRET_SUBSYS_TARGET_ENABLE, Subsystem_Flags::No_SS_targeting, false, false, false},
	{OP_TURRET_SUBSYS_TARGET_DISABLE, Subsystem_Flags::No_SS_targeting, true, false, false},
	{OP_SHIP_SUBSYS_NO_REPLACE, Subsystem_Flags::No_replace, true, true, true},
	{OP_SHIP_SUBSYS_NO_LIVE_DEBRIS, Subsystem_Flags::No_live_debris, true, true, true},
	{OP_SHIP_SUBSYS_VANISH, Subsystem_Flags::Vanished, true, true, true},
	{OP_SHIP_SUBSYS_IGNORE_IF_DEAD, Subsystem_Flags::Missiles_ignore_if_dead, true, true, false},
};

// The result points into the constant table, so it stays valid; it is null for an operator without
// a row.
const subsys_flag_row* subsys_flag_row_of(int op)
{
	for (const auto& r : Subsys_flag_rows) {
		if (r.op == op) {
			return &r;
		}
	}
	return nullptr;
}

// Arguments are the ship, a truth value if the row reads one, then subsystem names. For
// OP_SHIP_SUBSYS_VANISH with a false argument, the row supplies Vanished, the argument replaces
// the row's true, and the subsystems found get Vanished cleared.
int op_subsys_flag(int node, int op_node, int)
{
	const subsys_flag_row* row = subsys_flag_row_of(get_operator_const(op_node));
	const ship_registry_entry* e = live_entry(node);
	if (row == nullptr || e == nullptr) {
		return SEXP_TRUE;
	}
	const char* op_name = CTEXT(op_node);
	node = CDR_or_none(node);
	bool set = row->set;
	if (row->reads_bool) {
		set = is_sexp_true(node);
		node = CDR_or_none(node);
	}
	// Ship and value must go out before the subsystems are visited, because the callback below
	// appends a name for each one it changes. With no subsystem listed, the entry holds just these
	// two fields.
	if (row->replayed) {
		packet().start_callback();
		packet().send_ship(e->shipnum);
		packet().send_bool(set);
	}
	if (node >= 0) {
		process_ship_subsystems(e, true, node, true, op_name, [&](ProcessSubsystemType type, ship_subsys* ss) {
			// Special targets such as the hull have no subsystem flags, so they are reported and
			// left alone before ss is used.
			if (type != ProcessSubsystemType::SUBSYSTEM) {
				Warning(LOCATION, "%s does not support %s!", op_name, special_subsystem_string(type));
				return;
			}
			ss->flags.set(row->flag, set);
			// The name sent is that of the subsystem actually changed, not the text of the
			// argument. Without system_info there is no name to send.
			if (row->replayed && ss->system_info != nullptr) {
				packet().send_string(ss->system_info->subobj_name);
			}
		});
	}
	if (row->replayed) {
		packet().end_callback();
	}
	return SEXP_TRUE;
}

// ---- Guardian thresholds and guard ranges -----------------------------------------------------

int op_ship_guardian_threshold(int node, int, int)
{
	bool nan = false, forever = false;
	int threshold = 0;
	// eval_nums moves node past the number, so the loop below starts directly at the first ship
	// name. Ships that are not live are passed over and the rest still take the threshold.
	eval_nums(node, nan, forever, threshold);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	for (; node >= 0; node = CDR_or_none(node)) {
		if (const ship_registry_entry* e = live_entry(node)) {
			e->shipp()->ship_guardian_threshold = threshold;
		}
	}
	return SEXP_TRUE;
}

int op_ship_subsys_guardian_threshold(int node, int, int)
{
	bool nan = false, forever = false;
	int threshold = 0;
	eval_nums(node, nan, forever, threshold);
	// This lookup must follow eval_nums, which leaves node on the ship name; done earlier it would
	// take the number for a name.
	const ship_registry_entry* e = live_entry(node);
	if (nan || forever || e == nullptr) {
		return SEXP_TRUE;
	}
	node = CDR_or_none(node);
	if (node < 0) {
		return SEXP_TRUE;
	}
	ship* shipp = e->shipp();
	process_ship_subsystems(e, true, node, true, "ship-subsys-guardian-threshold",
	                        [&](ProcessSubsystemType type, ship_subsys* ss) {
		                        switch (type) {
		                        case ProcessSubsystemType::HULL:
			                        // Naming the hull writes the same field as
			                        // op_ship_guardian_threshold, so the later of the two
			                        // operators wins.
			                        shipp->ship_guardian_threshold = threshold;
			                        break;
		                        case ProcessSubsystemType::SUBSYSTEM:
			                        ss->subsys_guardian_threshold = threshold;
			                        break;
		                        default:
			                        Warning(LOCATION, "ship-subsys-guardian-threshold does not support %s!",
			                                special_subsystem_string(type));
			                        break;
		                        }
	                        });
	return SEXP_TRUE;
}

int op_set_guard_range(int node, int, int)
{
	const ship_registry_entry* guarded = live_entry(node);
	if (guarded == nullptr) {
		return SEXP_TRUE;
	}
	node = CDR_or_none(node);
	bool nan = false, forever = false;
	int range = 0;
	eval_nums(node, nan, forever, range);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	const float metres = static_cast<float>(range);
	// Without named guards the range becomes the ship's general radius: 500 stores 500, while 0 or
	// -5 stores -1 and clears the per-guard ranges as well.
	if (node < 0) {
		if (metres > 0.0f) {
			guarded->shipp()->max_guard_radius = metres;
		} else {
			guarded->shipp()->max_guard_radius = -1.0f;
			clear_guard_ranges_for_ship(guarded->shipnum);
		}
		return SEXP_TRUE;
	}
	// With guards named, max_guard_radius stays as it was and the range is set for each guarding
	// ship separately. Names that resolve to anything but a present ship, a present wing or a team
	// are ignored.
	for (; node >= 0; node = CDR_or_none(node)) {
		object_ship_wing_point_team ref;
		eval_object_ship_wing_point_team(&ref, node);
		switch (ref.type) {
		case oswpt_type::SHIP:
			if (ship* s = ref.shipp_or_null()) {
				set_guard_range_ship(metres, guarded->shipnum, s);
			}
			break;
		case oswpt_type::WING:
			if (wing* w = ref.wingp_or_null()) {
				// The second bound keeps the index inside ship_index whatever current_count says,
				// and negative slots are skipped before they can index Ships.
				for (int i = 0; i < w->current_count && i < MAX_SHIPS_PER_WING; ++i) {
					if (w->ship_index[i] >= 0) {
						set_guard_range_ship(metres, guarded->shipnum, &Ships[w->ship_index[i]]);
					}
				}
			}
			break;
		case oswpt_type::WHOLE_TEAM:
			for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
				const object* o = &Objects[so->objnum];
				// Objects marked Should_be_dead can still be linked in the list, so they are
				// filtered out here.
				if (!o->flags[Object::Object_Flags::Should_be_dead] && Ships[o->instance].team == ref.team) {
					set_guard_range_ship(metres, guarded->shipnum, &Ships[o->instance]);
				}
			}
			break;
		default:
			break;
		}
	}
	return SEXP_TRUE;
}

// ---- Weapon preferences -----------------------------------------------------------------------

bool preference_subject(const object_ship_wing_point_team& ref)
{
	// Ships and wings that have not arrived resolve to other types, so they are refused as
	// attacker and as target.
	return ref.type == oswpt_type::SHIP || ref.type == oswpt_type::WING || ref.type == oswpt_type::WHOLE_TEAM;
}

// Arguments are attacker, weapon, target and a truth value. Attacker, weapon and target must each
// resolve before the AI is told anything; a false truth value clears the preference instead of
// setting it.
int op_good_primary_time(int node, int, int)
{
	object_ship_wing_point_team attacker;
	eval_object_ship_wing_point_team(&attacker, node);
	if (!preference_subject(attacker)) {
		return SEXP_TRUE;
	}
	node = CDR_or_none(node);
	const int weapon = node >= 0 ? weapon_info_lookup(CTEXT(node)) : -1;
	if (weapon < 0) {
		return SEXP_TRUE;
	}
	node = CDR_or_none(node);
	object_ship_wing_point_team target;
	if (node >= 0) {
		eval_object_ship_wing_point_team(&target, node);
	}
	if (!preference_subject(target)) {
		return SEXP_TRUE;
	}
	const bool activate = is_sexp_true(CDR_or_none(node));
	ai_set_or_clear_preferred_primary_weapon(activate, &attacker, &target, weapon);
	return SEXP_TRUE;
}

int op_good_secondary_time(int node, int, int)
{
	const int team = iff_lookup(CTEXT(node));
	if (team < 0) {
		nprintf(("Warning", "couldn't find team %s for good-secondary-time\n", CTEXT(node)));
		return SEXP_TRUE;
	}
	node = CDR_or_none(node);
	bool nan = false, forever = false;
	int shots = 0;
	eval_nums(node, nan, forever, shots);
	// The node test belongs here because eval_nums has moved node on to the weapon name, which
	// CTEXT reads next.
	if (nan || forever || node < 0) {
		return SEXP_TRUE;
	}
	const int weapon = weapon_info_lookup(CTEXT(node));
	if (weapon < 0) {
		nprintf(("Warning", "couldn't find weapon %s for good-secondary-time\n", CTEXT(node)));
		return SEXP_TRUE;
	}
	node = CDR_or_none(node);
	const ship_registry_entry* e = node >= 0 ? ship_registry_get(CTEXT(node)) : nullptr;
	// A ship that has not arrived yet is accepted, since the AI call takes its registered name and
	// not a ship pointer; one that has left is refused.
	if (e == nullptr || e->status == ShipStatus::EXITED) {
		return SEXP_TRUE;
	}
	ai_good_secondary_time(team, weapon, shots, e->name);
	return SEXP_TRUE;
}

// ---- Kamikaze ---------------------------------------------------------------------------------

void ingame_kamikaze(const ship* shipp, int damage)
{
	// The flag and the damage live in the AI record, which is why the ship can be const and why a
	// ship without a record is skipped.
	if (shipp->ai_index < 0) {
		return;
	}
	ai_info& aip = Ai_info[shipp->ai_index];
	aip.ai_flags.set(AI::AI_Flags::Kamikaze, damage > 0);
	aip.kamikaze_damage = damage;
}

// Counterpart of ingame_kamikaze for a ship that is still to arrive: the order is kept in its
// parse object.
void parse_kamikaze(p_object* p, int damage)
{
	p->flags.set(Mission::Parse_Object_Flags::AIF_Kamikaze, damage > 0);
	p->kamikaze_damage = damage > 0 ? damage : 0;
}

int op_kamikaze(int node, int, int)
{
	bool nan = false, forever = false;
	int damage = 0;
	eval_nums(node, nan, forever, damage);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	// Zero switches ramming off in both helpers, so a damage of -50 becomes 0, clears the flag and
	// stores 0.
	damage = std::max(damage, 0);
	for (; node >= 0; node = CDR_or_none(node)) {
		object_ship_wing_point_team ref;
		eval_object_ship_wing_point_team(&ref, node);
		switch (ref.type) {
		case oswpt_type::SHIP:
			if (const ship* s = ref.shipp_or_null()) {
				ingame_kamikaze(s, damage);
			}
			break;
		case oswpt_type::WING:
		case oswpt_type::WING_NOT_PRESENT: {
			if (ref.wingnum < 0) {
				break;
			}
			const wing& w = Wings[ref.wingnum];
			// A wing that is not present skips this loop, but both kinds go on to the arrival
			// list, so members still to come get the same order as those in play.
			if (ref.type == oswpt_type::WING) {
				for (int i = 0; i < w.current_count && i < MAX_SHIPS_PER_WING; ++i) {
					if (w.ship_index[i] >= 0) {
						ingame_kamikaze(&Ships[w.ship_index[i]], damage);
					}
				}
			}
			for (p_object* p = GET_FIRST(&Ship_arrival_list); p != END_OF_LIST(&Ship_arrival_list); p = GET_NEXT(p)) {
				if (p->wingnum == ref.wingnum) {
					parse_kamikaze(p, damage);
				}
			}
			break;
		}
		case oswpt_type::PARSE_OBJECT:
			if (p_object* p = ref.p_objp_or_null()) {
				parse_kamikaze(p, damage);
			}
			break;
		default:
			break;
		}
	}
	return SEXP_TRUE;
}

using row = sexp_operator_row;
constexpr row Rows[] = {
	{OP_SHIP_SUBSYS_TARGETABLE, op_subsys_flag},
	{OP_SHIP_SUBSYS_UNTARGETABLE, op_subsys_flag},
	{OP_TURRET_SUBSYS_TARGET_ENABLE, op_subsys_flag},
	{OP_TURRET_SUBSYS_TARGET_DISABLE, op_subsys_flag},
	{OP_SHIP_SUBSYS_NO_REPLACE, op_subsys_flag},
	{OP_SHIP_SUBSYS_NO_LIVE_DEBRIS, op_subsys_flag},
	{OP_SHIP_SUBSYS_VANISH, op_subsys_flag},
	{OP_SHIP_SUBSYS_IGNORE_IF_DEAD, op_subsys_flag},
	{OP_SHIP_GUARDIAN_THRESHOLD, op_ship_guardian_threshold},
	{OP_SHIP_SUBSYS_GUARDIAN_THRESHOLD, op_ship_subsys_guardian_threshold},
	{OP_SET_GUARD_RANGE, op_set_guard_range},
	{OP_GOOD_PRIMARY_TIME, op_good_primary_time},
	{OP_GOOD_SECONDARY_TIME, op_good_secondary_time},
	{OP_KAMIKAZE, op_kamikaze},
};

// Nothing reads this variable; its initializer is what installs the table. Removing it would leave
// the operators above without handlers.
[[maybe_unused]] const bool Rows_installed = sexp_install_rows(Rows);

} // namespace

void multi_sexp_deal_with_subsys_flag(int flag)
{
	int shipnum = -1;
	bool set = false;
	// The number is checked before the cast, as it later selects a flag. Discarding the rest of
	// the entry keeps its leftover fields from being read as the next entry.
	if (flag < 0 || flag >= static_cast<int>(Subsystem_Flags::NUM_VALUES)) {
		Warning(LOCATION, "Received an invalid subsystem flag in multi_sexp_deal_with_subsys_flag(); skipping the entry.");
		packet().discard_remaining_callback_data();
		return;
	}
	// Reads follow the order in which op_subsys_flag writes: ship, value, then names until the
	// entry runs out.
	if (!packet().get_ship(shipnum) || !packet().get_bool(set)) {
		packet().discard_remaining_callback_data();
		return;
	}
	const auto f = static_cast<Subsystem_Flags>(flag);
	ship* shipp = &Ships[shipnum];
	char name[TOKEN_LENGTH];
	while (packet().get_string(name, sizeof(name))) {
		const int generic = get_generic_subsys(name);
		// Zero marks an ordinary subsystem name, looked up singly; a name this ship lacks is
		// passed over and the next one is still read.
		if (generic == 0) {
			if (ship_subsys* ss = ship_get_subsys(shipp, name)) {
				ss->flags.set(f, set);
			}
			continue;
		}
		for (ship_subsys& ss : shipp->subsys_list) {
			// A result of 100 takes in the ship's whole subsystem list; other values pick by type,
			// which needs system_info.
			if (generic == 100 || (ss.system_info != nullptr && ss.system_info->type == generic)) {
				ss.flags.set(f, set);
			}
		}
	}
}
