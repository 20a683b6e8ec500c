// The goal lists of ships and wings: slots, adding, removing, their order and their texts.

#include "ai/ai.h"
#include "ai/ailua.h"

#include "globalincs/systemvars.h"
#include "vantor2/vantor2.h"

#include "globalincs/safe_strings.h"
#include "localization/localize.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "playerman/playercontrol.h"
#include "scripting/hook_api.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

// Goal lists of ships and wings are kept here as fixed arrays of slots, where mode AI_GOAL_NONE
// means empty. An order is added by allocating a slot, resetting it, which stamps it with the next
// value of this counter and the mission time, and then filling in target, flags and priority.
// Reset has to come first because it wipes the rest of the record. Goals leave a ship through
// ai_remove_ship_goal, which winds down the active goal before its slot is emptied, while wing
// slots are simply reset. The comparison puts the most urgent goal first, and the insertion sort
// applies it to a ship's list.
int Ai_goal_signature = 0;

// Rows are found by scanning for the name, so their order is free, but changing a string changes
// what ai_goal_name_lookup accepts. AI_GOAL_LUA has no row and so cannot be found by name here.
const ai_goal_list Ai_goal_names[] = {
    {"Attack ship", AI_GOAL_CHASE, 0},
    {"Dock", AI_GOAL_DOCK, 0},
    {"Waypoints", AI_GOAL_WAYPOINTS, 0},
    {"Waypoints once", AI_GOAL_WAYPOINTS_ONCE, 0},
    {"Depart", AI_GOAL_WARP, 0},
    {"Attack subsys", AI_GOAL_DESTROY_SUBSYSTEM, 0},
    {"Form on wing", AI_GOAL_FORM_ON_WING, 0},
    {"Undock", AI_GOAL_UNDOCK, 0},
    {"Attack wing", AI_GOAL_CHASE_WING, 0},
    {"Guard ship", AI_GOAL_GUARD, 0},
    {"Disable ship", AI_GOAL_DISABLE_SHIP, 0},
    {"Disable ship (tactical)", AI_GOAL_DISABLE_SHIP_TACTICAL, 0},
    {"Disarm ship", AI_GOAL_DISARM_SHIP, 0},
    {"Disarm ship (tactical)", AI_GOAL_DISARM_SHIP_TACTICAL, 0},
    {"Attack any", AI_GOAL_CHASE_ANY, 0},
    {"Ignore ship", AI_GOAL_IGNORE, 0},
    {"Ignore ship (new)", AI_GOAL_IGNORE_NEW, 0},
    {"Guard wing", AI_GOAL_GUARD_WING, 0},
    {"Evade ship", AI_GOAL_EVADE_SHIP, 0},
    {"Stay near ship", AI_GOAL_STAY_NEAR_SHIP, 0},
    {"Keep safe dist", AI_GOAL_KEEP_SAFE_DISTANCE, 0},
    {"Rearm ship", AI_GOAL_REARM_REPAIR, 0},
    {"Stay still", AI_GOAL_STAY_STILL, 0},
    {"Play dead", AI_GOAL_PLAY_DEAD, 0},
    {"Play dead (persistent)", AI_GOAL_PLAY_DEAD_PERSISTENT, 0},
    {"Attack weapon", AI_GOAL_CHASE_WEAPON, 0},
    {"Fly to ship", AI_GOAL_FLY_TO_SHIP, 0},
    {"Attack ship class", AI_GOAL_CHASE_SHIP_CLASS, 0},
    {"Attack ship type", AI_GOAL_CHASE_SHIP_TYPE, 0},
};
// The header declares the array without a size, so users elsewhere need this count to bound their
// loops.
const int Num_ai_goals = static_cast<int>(sizeof(Ai_goal_names) / sizeof(Ai_goal_names[0]));

namespace {

using GF = AI::Goal_Flags;
using PF = AI::Profile_Flags;

// Handed to the hook's run call with the ship whose list was just cleared.
struct ShipSourceConditions {
	const ship* source;
};

const std::shared_ptr<scripting::Hook<ShipSourceConditions>> OnGoalsCleared =
    scripting::Hook<ShipSourceConditions>::Factory("On Goals Cleared", "Invoked whenever a ship has its goals cleared.",
                                                   {{"Ship", "ship", "The ship whose goals are cleared."}});

const ai_profile_t* profile()
{
	return The_mission.ai_profile();
}

// Both variants get the same clean-up on removal and the same protection from overriding goals in
// the sort.
bool is_play_dead(ai_goal_mode mode)
{
	return mode == AI_GOAL_PLAY_DEAD || mode == AI_GOAL_PLAY_DEAD_PERSISTENT;
}

// Null when the AI record has no ship, so callers must test the result before using it.
object* ship_object_of(const ai_info* aip)
{
	return aip->shipnum >= 0 ? &Objects[Ships[aip->shipnum].objnum] : nullptr;
}

// Fills the parts of a slot that player and script orders share.
void fill_order(ai_goal* aigp, ai_goal_type type, ai_goal_mode mode, int submode, const char* target_name)
{
	Assertion((type == ai_goal_type::PLAYER_WING) || (type == ai_goal_type::PLAYER_SHIP),
	          "(type == ai_goal_type::PLAYER_WING) || (type == ai_goal_type::PLAYER_SHIP)");
	// This sets priority to -1 and clears the flags, so callers assign the priority and their own
	// data after fill_order returns.
	ai_goal_reset(aigp, true, mode, submode, type);
	// For this mode the submode is an index into Weapons. The object's signature is stored beside
	// it so that a later object reusing the number can be told apart; a bad index or a weapon
	// without an object leaves -1.
	if (mode == AI_GOAL_CHASE_WEAPON) {
		aigp->target_instance = submode;
		const int objnum = submode >= 0 && submode < MAX_WEAPONS ? Weapons[submode].objnum : -1;
		aigp->target_signature = objnum >= 0 ? Objects[objnum].signature : -1;
	}
	if (target_name != nullptr) {
		aigp->target_name = ai_get_goal_target_name(target_name, &aigp->target_name_index);
	}
	// Nothing is cleared at this point; the goal just carries the request in its flags.
	if (causes_goal_clearing(mode)) {
		aigp->flags.set(GF::Clear_all_goals_first);
	}
	// This is not Goal_override, the flag that ai_goal_priority_compare looks at, so setting it
	// does not move the goal in the sort.
	if (mode == AI_GOAL_FORM_ON_WING && !profile()->flags[PF::Do_not_set_override_when_assigning_form_on_wing]) {
		aigp->flags.set(GF::Want_override);
	}
}

// Every copy of a wing order gets its own signature, so copies are recognised by mode, submode,
// priority and target name, ignoring case. A goal without a target name matches nothing.
bool goals_match(const ai_goal& a, const ai_goal& b)
{
	return a.ai_mode == b.ai_mode && a.ai_submode == b.ai_submode && a.priority == b.priority &&
	       a.target_name != nullptr && b.target_name != nullptr && !stricmp(a.target_name, b.target_name);
}

} // namespace

// ---- Records and slots --------------------------------------------------------------------------

void ai_goal_reset(ai_goal* aigp, bool adding_goal, ai_goal_mode mode, int submode, ai_goal_type type)
{
	Assertion(mode == AI_GOAL_NONE || adding_goal,
	          "If a goal mode is being assigned, the adding_goal parameter must be true so that the signature and "
	          "mission time can be set");
	// The counter advances only for goals being added; an emptied slot gets -1 and uses up no
	// number.
	aigp->signature = adding_goal ? Ai_goal_signature++ : -1;
	aigp->ai_mode = mode;
	aigp->ai_submode = submode;
	aigp->type = type;
	aigp->flags.reset();
	aigp->time = adding_goal ? Missiontime : 0;
	aigp->priority = -1;
	aigp->target_name = nullptr;
	aigp->target_name_index = -1;
	aigp->wp_list_index = -1;
	aigp->target_instance = -1;
	aigp->target_signature = -1;
	aigp->int_data = 0;
	aigp->float_data = 0.0f;
	// Index and name share storage in the union, so the null names written last are what remains.
	aigp->docker.index = 0;
	aigp->dockee.index = 0;
	aigp->docker.name = nullptr;
	aigp->dockee.name = nullptr;
	aigp->lua_ai_target = ai_lua_parameters();
}

// Returns the first empty slot, else the oldest goal other than the active one. With active goal 2
// and times 5, 3, 1, 4, 9 in a full list the result is slot 1, as slot 2 is passed over. The
// caller overwrites whatever the slot holds. An active_goal of -1 or 999 matches no slot and
// protects none.
int ai_goal_allocate_slot(ai_goal* goals, int active_goal)
{
	int empty = -1;
	int oldest = -1;
	for (int i = 0; i < MAX_AI_GOALS; ++i) {
		ai_goal& g = goals[i];
		if (g.ai_mode == AI_GOAL_NONE) {
			if (empty < 0) {
				empty = i;
			}
		} else if (g.flags[GF::Purge_when_new_goal_added]) {
			// Asking for a slot already marks these goals for purging, so call this only when a
			// goal will really be added.
			g.flags.set(GF::Purge);
		}
		if (i != active_goal && (oldest < 0 || g.time < goals[oldest].time)) {
			oldest = i;
		}
	}
	return empty >= 0 ? empty : oldest;
}

// Goals on hold or marked for purging are still counted, since only the mode is tested.
int ai_goal_num(const ai_goal* goals)
{
	int n = 0;
	for (int i = 0; i < MAX_AI_GOALS; ++i) {
		if (goals[i].ai_mode != AI_GOAL_NONE) {
			++n;
		}
	}
	return n;
}

int ai_goal_name_lookup(const char* name)
{
	for (int i = 0; i < Num_ai_goals; ++i) {
		if (!stricmp(Ai_goal_names[i].name, name)) {
			return Ai_goal_names[i].def;
		}
	}
	return -1;
}

// ---- Adding -------------------------------------------------------------------------------------

void ai_add_goal_sub_player(ai_goal_type type, ai_goal_mode mode, int submode, const char* target_name,
                            ai_goal* aigp, int int_data, float float_data, const ai_lua_parameters& lua_target)
{
	// Must run before the assignments below, as its reset would wipe them.
	fill_order(aigp, type, mode, submode, target_name);
	aigp->int_data = int_data;
	aigp->float_data = float_data;
	aigp->lua_ai_target = lua_target;
	// The submode of a departure order is the index of a waypoint list; a negative one leaves
	// wp_list_index at -1, meaning no path.
	if (mode == AI_GOAL_WARP && submode >= 0) {
		aigp->wp_list_index = submode;
		Assertion(find_waypoint_list_at_index(aigp->wp_list_index) != nullptr,
		          "find_waypoint_list_at_index(aigp->wp_list_index) != nullptr");
	}
	// The mark takes effect at the next ai_goal_allocate_slot on this list, which then sets Purge
	// on the goal.
	if (mode == AI_GOAL_FORM_ON_WING && profile()->flags[PF::Purge_player_issued_form_on_wing_after_subsequent_order]) {
		aigp->flags.set(GF::Purge_when_new_goal_added);
	}
	if (profile()->flags[PF::Player_orders_afterburn_hard]) {
		aigp->flags.set(GF::Afterburn_hard);
	}
	// An order to a single ship (100) outranks one to its wing (95), while these two modes get 10
	// whichever way they were given, so nearly any other order goes ahead of them.
	if (mode == AI_GOAL_STAY_NEAR_SHIP || mode == AI_GOAL_KEEP_SAFE_DISTANCE) {
		aigp->priority = PLAYER_PRIORITY_SUPPORT_LOW;
	} else {
		aigp->priority = type == ai_goal_type::PLAYER_WING ? PLAYER_PRIORITY_WING : PLAYER_PRIORITY_SHIP;
	}
}

// Dock points are resolved here and not in ai_add_goal_sub_player, because that needs the ship's
// AI record, which a wing's own list does not have.
void ai_add_ship_goal_player(ai_goal_type type, ai_goal_mode mode, int submode, const char* target_name,
                             ai_info* aip, int int_data, float float_data, const ai_lua_parameters& lua_target)
{
	const int slot = ai_goal_allocate_slot(aip->goals, aip->active_goal);
	ai_goal* aigp = &aip->goals[slot];
	ai_add_goal_sub_player(type, mode, submode, target_name, aigp, int_data, float_data, lua_target);
	if (mode == AI_GOAL_DOCK || mode == AI_GOAL_REARM_REPAIR) {
		ai_goal_fixup_dockpoints(aip, aigp);
	}
}

void ai_add_wing_goal_player(ai_goal_type type, ai_goal_mode mode, int submode, const char* target_name,
                             int wingnum, int int_data, float float_data, const ai_lua_parameters& lua_target)
{
	if (wingnum < 0 || wingnum >= MAX_WINGS) {
		return;
	}
	wing* wingp = &Wings[wingnum];
	// The order is copied into the list of each present ship. When Quim_running is set, the ships
	// are left alone and just the wing's list receives it.
	if (!Quim_running) {
		for (int i = 0; i < wingp->current_count && i < MAX_SHIPS_PER_WING; ++i) {
			const int shipnum = wingp->ship_index[i];
			if (shipnum != -1) {
				ai_add_ship_goal_player(type, mode, submode, target_name, &Ai_info[Ships[shipnum].ai_index], int_data,
				                        float_data, lua_target);
			}
		}
	}
	// A wing has no active goal of its own, so any slot in its list may be replaced.
	const int slot = ai_goal_allocate_slot(wingp->ai_goals, -1);
	ai_add_goal_sub_player(type, mode, submode, target_name, &wingp->ai_goals[slot], int_data, float_data,
	                       lua_target);
}

void ai_add_goal_sub_scripting(ai_goal_type type, ai_goal_mode mode, int submode, int priority,
                               const char* target_name, ai_goal* aigp, int int_data, float float_data)
{
	fill_order(aigp, type, mode, submode, target_name);
	// Priorities are clamped to 1..200: 250 becomes 200 and 0 becomes 1. A script can therefore
	// outrank a player's ship order at 100.
	if (priority > MAX_GOAL_PRIORITY) {
		nprintf(("AI", "bashing scripting priority of goal %d from %d to %d.\n", mode, priority, MAX_GOAL_PRIORITY));
		priority = MAX_GOAL_PRIORITY;
	} else if (priority < MIN_GOAL_PRIORITY) {
		nprintf(("AI", "bashing scripting priority of goal %d from %d to %d.\n", mode, priority, MIN_GOAL_PRIORITY));
		priority = MIN_GOAL_PRIORITY;
	}
	aigp->priority = priority;
	aigp->int_data = int_data;
	aigp->float_data = float_data;
}

void ai_add_ship_goal_scripting(ai_goal_mode mode, int submode, int priority, const char* target_name, ai_info* aip,
                                int int_data, float float_data, int docker_index, int dockee_index)
{
	int dockee_shipnum = -1;
	// The target is looked up before a slot is allocated, so a refused order neither overwrites a
	// goal nor marks others for purging. Without an explicit dock point this check is skipped and
	// the choice is left to ai_goal_fixup_dockpoints.
	if (mode == AI_GOAL_DOCK && (docker_index >= 0 || dockee_index >= 0)) {
		// A script naming a missing ship must not dock with Ships[-1]: the order is refused.
		dockee_shipnum = target_name != nullptr ? ship_name_lookup(target_name) : -1;
		if (dockee_shipnum < 0) {
			Warning(LOCATION, "Couldn't find dock target '%s'; the dock order is ignored.",
			        target_name != nullptr ? target_name : "<none>");
			return;
		}
	}

	const int slot = ai_goal_allocate_slot(aip->goals, aip->active_goal);
	ai_goal* aigp = &aip->goals[slot];
	ai_add_goal_sub_scripting(ai_goal_type::PLAYER_SHIP, mode, submode, priority, target_name, aigp, int_data,
	                          float_data);

	if (mode == AI_GOAL_DOCK && aip->shipnum >= 0) {
		aigp->docker.name = ai_add_dock_name(Ships[aip->shipnum].ship_name);
		aigp->dockee.name = target_name != nullptr ? ai_add_dock_name(target_name) : nullptr;
	}
	if (mode == AI_GOAL_REARM_REPAIR || (mode == AI_GOAL_DOCK && docker_index < 0 && dockee_index < 0)) {
		ai_goal_fixup_dockpoints(aip, aigp);
	} else if (mode == AI_GOAL_DOCK && aip->shipnum >= 0) {
		// Reaching this branch means that at least one dock point was given, and hence that the
		// lookup above found a valid dockee_shipnum.
		const ship* own = &Ships[aip->shipnum];
		const ship* target = &Ships[dockee_shipnum];
		const polymodel* own_pm = model_get(Ship_info[static_cast<size_t>(own->ship_info_index)].model_num);
		const polymodel* target_pm = model_get(Ship_info[static_cast<size_t>(target->ship_info_index)].model_num);
		// Gives 0 for a missing model or an index outside its docking bays, so neither is
		// dereferenced.
		auto type_of = [](const polymodel* pm, int index) {
			return pm != nullptr && index >= 0 && index < pm->n_docks ? pm->docking_bays[index].type_flags : 0;
		};
		// The side left out is matched to the side that was given. With docker -1 and dockee 2,
		// the types of the target's bay 2 select a bay on this ship; the next test is then
		// skipped.
		if (docker_index < 0) {
			docker_index = ai_goal_find_compatible_dockpoint(aip->shipnum, type_of(target_pm, dockee_index));
		}
		if (dockee_index < 0) {
			dockee_index = ai_goal_find_compatible_dockpoint(dockee_shipnum, type_of(own_pm, docker_index));
		}
		// Storing the indices overwrites the names set earlier, as they share a union. The two
		// flags record that the index is now the member to read.
		aigp->docker.index = docker_index;
		aigp->dockee.index = dockee_index;
		aigp->flags.set(GF::Docker_index_valid).set(GF::Dockee_index_valid);
	}
}

// Goals the AI gives itself, of type DYNAMIC. Just undocking and rearming are supported, and the
// two dock point arguments are ignored.
void ai_add_goal_ship_internal(ai_info* aip, int goal_type, char* name, int, int, int immediate)
{
	// A ship may not be its own target; the order is dropped before any slot is touched.
	if (aip->shipnum >= 0 && name != nullptr && !strcmp(name, Ships[aip->shipnum].ship_name)) {
		Assertion(false, "The goals apply to the actor in ai_add_goal_ship_internal for ship %s, please report to the TQX!",
		          name);
		return;
	}
	const int slot = ai_goal_allocate_slot(aip->goals, aip->active_goal);
	ai_goal* aigp = &aip->goals[slot];
	// Resetting with adding_goal true but no mode stamps signature and time now; the switch then
	// supplies the mode.
	ai_goal_reset(aigp, true, AI_GOAL_NONE, -1, ai_goal_type::DYNAMIC);
	aigp->flags.set(GF::Goal_override);

	switch (goal_type) {
	case AI_GOAL_UNDOCK:
		// The pointer itself is stored, not a copy, so the string must outlive the goal.
		aigp->target_name = name;
		aigp->priority = MAX_GOAL_PRIORITY;
		aigp->ai_mode = AI_GOAL_UNDOCK;
		aigp->ai_submode = AIS_UNDOCK_0;
		break;
	case AI_GOAL_REARM_REPAIR:
		aigp->ai_mode = AI_GOAL_REARM_REPAIR;
		aigp->ai_submode = 0;
		aigp->target_name = name;
		// This is 89, below player orders to ships (100) and wings (95) but above the low support
		// priority (10). The override is removed below so that this number really decides the
		// order.
		aigp->priority = PLAYER_PRIORITY_MIN - 1;
		aigp->flags.remove(GF::Goal_override);
		ai_goal_fixup_dockpoints(aip, aigp);
		break;
	default:
		Error(LOCATION, "unsupported internal goal of %d found in ai_add_goal_ship_internal. Please report to the TQX",
		      goal_type);
		// Frees the slot again, though a goal it held before the allocation is already lost.
		ai_goal_reset(aigp);
		return;
	}
	if (immediate && aip->shipnum >= 0) {
		ai_process_mission_orders(Ships[aip->shipnum].objnum, aip);
	}
}

// ---- Removing -----------------------------------------------------------------------------------

void ai_remove_ship_goal(ai_info* aip, int index)
{
	Assertion(index >= 0, "index >= 0");
	if (index < 0 || index >= MAX_AI_GOALS) {
		return;
	}
	// Just the active goal has effects to undo, and this must happen while the slot still holds
	// its mode. Other slots are not shifted, so active_goal stays correct when a different goal is
	// removed.
	if (index == aip->active_goal) {
		const ai_goal_mode mode = aip->goals[index].ai_mode;
		object* objp = ship_object_of(aip);
		if (mode == AI_GOAL_REARM_REPAIR && objp != nullptr) {
			ai_abort_rearm_request(objp);
		} else if (is_play_dead(mode) && aip->shipnum >= 0) {
			// Without this profile flag the ship keeps its current AI mode after the order is
			// gone.
			if (aip->ai_profile_flags[PF::Fixed_removing_play_dead_order]) {
				aip->mode = AIM_NONE;
				aip->submode_start_time = Missiontime;
			}
			ship* shipp = &Ships[aip->shipnum];
			// Turn and shift rates are zeroed so that submodels do not go on with the rates they
			// last had.
			for (ship_subsys& ss : shipp->subsys_list) {
				if (ss.submodel_instance_1 != nullptr) {
					ss.submodel_instance_1->current_turn_rate = 0.0f;
					ss.submodel_instance_1->current_shift_rate = 0.0f;
				}
			}
		}
		aip->active_goal = AI_ACTIVE_GOAL_NONE;
	}
	ai_goal_reset(&aip->goals[index]);
}

// Goes through ai_remove_ship_goal for every slot, so that an active rearm or play-dead goal is
// wound down properly and not just erased.
void ai_clear_ship_goals(ai_info* aip)
{
	for (int i = 0; i < MAX_AI_GOALS; ++i) {
		ai_remove_ship_goal(aip, i);
	}
	// Still needed after the loop: AI_ACTIVE_GOAL_DYNAMIC is 999, which matches no slot index and
	// would otherwise survive.
	aip->active_goal = AI_ACTIVE_GOAL_NONE;
	object* objp = ship_object_of(aip);
	if (objp == nullptr) {
		return;
	}
	// A ship the player is flying personally must not be given default AI behavior.
	const bool player_flies = objp == Player_obj && !Player_use_ai;
	if (!player_flies) {
		ai_do_default_behavior(objp);
	}
	// Runs after the slots were reset, and also when the list was empty to begin with. A record
	// without a ship has returned earlier and triggers nothing.
	if (OnGoalsCleared->isActive()) {
		OnGoalsCleared->run(ShipSourceConditions{&Ships[aip->shipnum]},
		                    scripting::hook_param_list(scripting::hook_param("Ship", 'o', objp)));
	}
}

// Clears the ships' copies first, then the wing's own list, which needs no wind-down because
// nothing in it is active.
void ai_clear_wing_goals(wing* wingp)
{
	for (int i = 0; i < wingp->current_count && i < MAX_SHIPS_PER_WING; ++i) {
		const int shipnum = wingp->ship_index[i];
		if (shipnum >= 0) {
			ai_clear_ship_goals(&Ai_info[Ships[shipnum].ai_index]);
		}
	}
	for (ai_goal& g : wingp->ai_goals) {
		ai_goal_reset(&g);
	}
}

// With no goal or the dynamic marker, active_goal is not a slot index, so there is nothing to
// remove. Otherwise the ship drops the finished goal and falls back to default behavior, with its
// other goals kept.
void ai_mission_goal_complete(ai_info* aip)
{
	if (aip->active_goal == AI_ACTIVE_GOAL_NONE || aip->active_goal == AI_ACTIVE_GOAL_DYNAMIC) {
		return;
	}
	ai_remove_ship_goal(aip, aip->active_goal);
	object* objp = ship_object_of(aip);
	if (objp != nullptr) {
		ai_do_default_behavior(objp);
	}
}

void ai_mission_wing_goal_complete(int wingnum, const ai_goal* remove_goalp)
{
	Assertion(remove_goalp->target_name != nullptr, "name");
	// goals_match needs a target name, so a goal without one could not be found in any list.
	if (remove_goalp->target_name == nullptr || wingnum < 0 || wingnum >= MAX_WINGS) {
		return;
	}
	const ai_goal goal = *remove_goalp; // the goal may live in one of the lists changed below
	wing* wingp = &Wings[wingnum];
	for (int i = 0; i < wingp->current_count && i < MAX_SHIPS_PER_WING; ++i) {
		const int num = wingp->ship_index[i];
		Assertion(num >= 0, "num >= 0");
		if (num < 0) {
			continue;
		}
		ai_info* aip = &Ai_info[Ships[num].ai_index];
		for (int j = 0; j < MAX_AI_GOALS; ++j) {
			if (aip->goals[j].ai_mode != AI_GOAL_NONE && goals_match(aip->goals[j], goal)) {
				ai_remove_ship_goal(aip, j);
				ai_do_default_behavior(&Objects[Ships[num].objnum]);
				// At most one match is removed per ship, so a duplicate of the order stays in the
				// list.
				break;
			}
		}
	}
	for (ai_goal& g : wingp->ai_goals) {
		if (g.ai_mode != AI_GOAL_NONE && goals_match(g, goal)) {
			ai_goal_reset(&g);
			break;
		}
	}
}

// ---- Order and queries --------------------------------------------------------------------------

int ai_goal_priority_compare(const ai_goal* ga, const ai_goal* gb)
{
	// Negative means ga comes first. A held goal sorts behind everything not held, even behind
	// empty slots, so used slots are not always packed at the front and scans must cover the whole
	// list.
	const bool a_hold = ga->flags[GF::Goal_on_hold];
	const bool b_hold = gb->flags[GF::Goal_on_hold];
	if (a_hold && !b_hold) {
		return 1;
	}
	if (b_hold && !a_hold) {
		return -1;
	}
	const bool a_over = ga->flags[GF::Goal_override];
	const bool b_over = gb->flags[GF::Goal_override];
	// An overriding goal does not automatically beat play dead; that pair is decided by priority.
	// An override at 100 goes ahead of a guard order at 150 but behind play dead at 150.
	if (a_over && !b_over && !is_play_dead(gb->ai_mode)) {
		return -1;
	}
	if (b_over && !a_over && !is_play_dead(ga->ai_mode)) {
		return 1;
	}
	if (ga->priority > gb->priority) {
		return -1;
	}
	if (ga->priority < gb->priority) {
		return 1;
	}
	// At equal priority the newer goal wins, so a fresh order replaces an older one of the same
	// rank.
	if (ga->time > gb->time) {
		return -1;
	}
	if (ga->time < gb->time) {
		return 1;
	}
	return 0;
}

// Insertion sort, which suits five slots and leaves equal goals in their order. Records move
// between slots, so an index or pointer taken before the call may name a different goal
// afterwards.
void prioritize_goals(ai_info* aip)
{
	ai_goal* goals = aip->goals;
	for (int i = 1; i < MAX_AI_GOALS; ++i) {
		for (int j = i; j > 0 && ai_goal_priority_compare(&goals[j - 1], &goals[j]) > 0; --j) {
			std::swap(goals[j - 1], goals[j]);
		}
	}
}

// Texts ending in a space are meant to be followed by the target's name; "waypoints" stands alone.
// Modes without a text give null, which callers must handle.
const char* Ai_goal_text(ai_goal_mode goal, int submode)
{
	switch (goal) {
	case AI_GOAL_LUA: {
		const ai_mode_lua* mode = ai_lua_find_mode(submode);
		// The text belongs to the mode's record, so the pointer is good only as long as that
		// record's string is unchanged.
		return mode != nullptr ? mode->hudText.c_str() : nullptr;
	}
	case AI_GOAL_CHASE:
	case AI_GOAL_CHASE_WING:
	case AI_GOAL_CHASE_SHIP_CLASS:
	case AI_GOAL_CHASE_SHIP_TYPE:
		return XSTR("attack ", 474);
	case AI_GOAL_DOCK:
		return XSTR("dock ", 475);
	case AI_GOAL_WAYPOINTS:
	case AI_GOAL_WAYPOINTS_ONCE:
		return XSTR("waypoints", 476);
	case AI_GOAL_DESTROY_SUBSYSTEM:
		return XSTR("destroy ", 477);
	case AI_GOAL_FORM_ON_WING:
		return XSTR("form on ", 478);
	case AI_GOAL_UNDOCK:
		return XSTR("undock ", 479);
	case AI_GOAL_GUARD:
	case AI_GOAL_GUARD_WING:
		return XSTR("guard ", 480);
	case AI_GOAL_DISABLE_SHIP:
	case AI_GOAL_DISABLE_SHIP_TACTICAL:
		return XSTR("disable ", 481);
	case AI_GOAL_DISARM_SHIP:
	case AI_GOAL_DISARM_SHIP_TACTICAL:
		return XSTR("disarm ", 482);
	case AI_GOAL_EVADE_SHIP:
		return XSTR("evade ", 483);
	case AI_GOAL_REARM_REPAIR:
		return XSTR("rearm ", 484);
	case AI_GOAL_FLY_TO_SHIP:
		return XSTR("rendezvous with ", 1597);
	default:
		// Script-defined modes carry their own text; none are registered yet.
		return nullptr;
	}
}

bool ai_goal_is_disable_or_disarm(ai_goal_mode mode)
{
	return mode == AI_GOAL_DISABLE_SHIP || mode == AI_GOAL_DISABLE_SHIP_TACTICAL || mode == AI_GOAL_DISARM_SHIP ||
	       mode == AI_GOAL_DISARM_SHIP_TACTICAL;
}

// Attacks on a named ship, wing, class or type. Chasing a weapon is not included, nor is
// AI_GOAL_CHASE_ANY, which has its own test below.
bool ai_goal_is_specific_chase(ai_goal_mode mode)
{
	return mode == AI_GOAL_CHASE || mode == AI_GOAL_CHASE_WING || mode == AI_GOAL_CHASE_SHIP_CLASS ||
	       mode == AI_GOAL_CHASE_SHIP_TYPE;
}

bool ai_goal_is_standing_chase(ai_goal_mode mode)
{
	return mode == AI_GOAL_CHASE_ANY;
}

// fill_order turns this answer into Clear_all_goals_first. Persistent play dead falls to the
// default and leaves other goals in place, which sets it apart from plain play dead.
bool causes_goal_clearing(ai_goal_mode mode)
{
	switch (mode) {
	case AI_GOAL_PLAY_DEAD:
		return true;
	case AI_GOAL_STAY_STILL:
		return !profile()->flags[PF::Do_not_clear_goals_when_running_stay_still];
	case AI_GOAL_FORM_ON_WING:
		return !profile()->flags[PF::Do_not_clear_goals_when_running_form_on_wing];
	default:
		return false;
	}
}

// Empty and script-defined modes pass before the ship is even looked at, so they are accepted for
// a bad ship number too. For the rest, the ship's class must have a known type whose set of valid
// goals contains the mode.
bool ai_query_goal_valid(int ship, ai_goal_mode mode)
{
	if (mode == AI_GOAL_NONE || mode == AI_GOAL_LUA) {
		return true;
	}
	if (ship < 0 || ship >= MAX_SHIPS || Ships[ship].ship_info_index < 0) {
		return false;
	}
	const int type = Ship_info[static_cast<size_t>(Ships[ship].ship_info_index)].class_type;
	if (type < 0 || type >= static_cast<int>(Ship_types.size())) {
		return false;
	}
	return Ship_types[static_cast<size_t>(type)].ai_valid_goals.count(mode) != 0;
}

// A submode or priority of -1 matches anything, so goals whose submode is really -1 cannot be
// singled out. The first match in slot order is returned, which depends on the last sort.
int ai_find_goal_index(const ai_goal* aigp, int mode, int submode, int priority)
{
	for (int i = 0; i < MAX_AI_GOALS; ++i) {
		if (aigp[i].ai_mode == mode && (submode == -1 || aigp[i].ai_submode == submode) &&
		    (priority == -1 || aigp[i].priority == priority)) {
			return i;
		}
	}
	return -1;
}

// AI_GOAL_NUM_VALUES itself is out of range. A rejected number becomes AI_GOAL_NONE, which callers
// cannot tell from a genuine 0.
ai_goal_mode int_to_ai_goal_mode(int mode)
{
	if (mode < 0 || mode >= AI_GOAL_NUM_VALUES) {
		Warning(LOCATION, "ai_goal_mode %d out of range!  Setting to AI_GOAL_NONE.", mode);
		return AI_GOAL_NONE;
	}
	return static_cast<ai_goal_mode>(mode);
}
