// Goals from mission formulas: the "ai-*" goal operators turned into goals, "remove-goal",
// wing goals handed to later waves, and the form-on-player orders at mission start.

#include "ai/ai.h"
#include "ai/ailua.h"

#include "globalincs/safe_strings.h"
#include "globalincs/systemvars.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "object/object.h"
#include "parse/sexp.h"
#include "parse/sexp/LuaAISEXP.h"
#include "ship/awacs.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"

namespace {

using GF = AI::Goal_Flags;
using PF = AI::Profile_Flags;

const ai_profile_t* profile()
{
	return The_mission.ai_profile();
}

// The n-th argument of a goal formula (1 = the first after the operator), or -1.
int argument(int op_node, int n)
{
	int node = op_node;
	for (int i = 0; i < n && node >= 0; ++i) {
		node = CDR_or_none(node);
	}
	return node;
}

bool names_wing(int node)
{
	return node >= 0 && wing_name_lookup(CTEXT(node), 1) >= 0;
}

void set_flag_from(ai_goal* aigp, GF flag, int node)
{
	if (node >= 0 && is_sexp_true(node)) {
		aigp->flags.set(flag);
	}
}

const char* operator_name(int op_node)
{
	const int index = get_operator_index(op_node);
	return index >= 0 && index < static_cast<int>(Operators.size()) ? Operators[static_cast<size_t>(index)].text.c_str()
	                                                                  : "<unknown>";
}

void pool_target(ai_goal* aigp, int node)
{
	if (node >= 0) {
		aigp->target_name = ai_get_goal_target_name(CTEXT(node), &aigp->target_name_index);
	}
}

} // namespace

bool ai_goal_sexp_is_order(int sexp)
{
	const int node = sexp >= 0 ? Sexp_nodes[sexp].first : -1;
	return node >= 0 && Sexp_nodes[node].subtype == SEXP_ATOM_OPERATOR;
}

void ai_add_goal_sub_sexp(int sexp, ai_goal_type type, ai_info* aip, ai_goal* aigp, const char* actor_name)
{
	if (!ai_goal_sexp_is_order(sexp)) {
		Warning(LOCATION, "An AI goal of %s is not an order; it is left out.", actor_name != nullptr ? actor_name : "a ship");
		return;
	}
	const int node = Sexp_nodes[sexp].first;
	const int op = get_operator_const(node);
	ai_goal_reset(aigp, true, AI_GOAL_NONE, -1, ai_goal_type::INVALID);
	aigp->type = type;

	const int a1 = argument(node, 1);
	const int a2 = argument(node, 2);
	const int a3 = argument(node, 3);
	const int a4 = argument(node, 4);
	const int a5 = argument(node, 5);
	int priority_node = -1;
	int priority = -1;
	int own_team_node = -1;
	int afterburn_node = -1;

	switch (op) {
	case OP_AI_CHASE:
	case OP_AI_CHASE_WING:
	case OP_AI_CHASE_SHIP_CLASS:
	case OP_AI_CHASE_SHIP_TYPE:
	case OP_AI_DISABLE_SHIP:
	case OP_AI_DISABLE_SHIP_TACTICAL:
	case OP_AI_DISARM_SHIP:
	case OP_AI_DISARM_SHIP_TACTICAL:
		switch (op) {
		case OP_AI_CHASE:
			aigp->ai_mode = names_wing(a1) ? AI_GOAL_CHASE_WING : AI_GOAL_CHASE;
			break;
		case OP_AI_CHASE_WING:
			aigp->ai_mode = AI_GOAL_CHASE_WING;
			break;
		case OP_AI_CHASE_SHIP_CLASS:
			aigp->ai_mode = AI_GOAL_CHASE_SHIP_CLASS;
			break;
		case OP_AI_CHASE_SHIP_TYPE:
			aigp->ai_mode = AI_GOAL_CHASE_SHIP_TYPE;
			break;
		case OP_AI_DISABLE_SHIP:
			aigp->ai_mode = AI_GOAL_DISABLE_SHIP;
			aigp->ai_submode = -SUBSYSTEM_ENGINE;
			break;
		case OP_AI_DISABLE_SHIP_TACTICAL:
			aigp->ai_mode = AI_GOAL_DISABLE_SHIP_TACTICAL;
			aigp->ai_submode = -SUBSYSTEM_ENGINE;
			break;
		case OP_AI_DISARM_SHIP:
			aigp->ai_mode = AI_GOAL_DISARM_SHIP;
			aigp->ai_submode = -SUBSYSTEM_TURRET;
			break;
		default:
			aigp->ai_mode = AI_GOAL_DISARM_SHIP_TACTICAL;
			aigp->ai_submode = -SUBSYSTEM_TURRET;
			break;
		}
		pool_target(aigp, a1);
		priority_node = a2;
		own_team_node = a3;
		afterburn_node = a4;
		break;
	case OP_AI_CHASE_ANY:
		aigp->ai_mode = AI_GOAL_CHASE_ANY;
		priority_node = a1;
		afterburn_node = a2;
		break;
	case OP_AI_GUARD:
	case OP_AI_GUARD_WING:
		aigp->ai_mode = (op == OP_AI_GUARD_WING || names_wing(a1)) ? AI_GOAL_GUARD_WING : AI_GOAL_GUARD;
		pool_target(aigp, a1);
		priority_node = a2;
		afterburn_node = a3;
		break;
	case OP_AI_DESTROY_SUBSYSTEM: {
		aigp->ai_mode = AI_GOAL_DESTROY_SUBSYSTEM;
		pool_target(aigp, a1);
		if (a2 >= 0) {
			int unused = -1;
			aigp->docker.name = ai_get_goal_target_name(CTEXT(a2), &unused);
		}
		aigp->flags.set(GF::Subsys_needs_fixup);
		priority_node = a3;
		own_team_node = a4;
		afterburn_node = a5;
		break;
	}
	case OP_AI_WARP:
		aigp->ai_mode = AI_GOAL_WARP;
		pool_target(aigp, a1);
		priority_node = a2;
		break;
	case OP_AI_WARP_OUT:
		aigp->ai_mode = AI_GOAL_WARP;
		priority_node = a1;
		break;
	case OP_AI_DOCK:
		aigp->ai_mode = AI_GOAL_DOCK;
		aigp->ai_submode = AIS_DOCK_0;
		pool_target(aigp, a1);
		aigp->docker.name = a2 >= 0 ? ai_add_dock_name(CTEXT(a2)) : nullptr;
		aigp->dockee.name = a3 >= 0 ? ai_add_dock_name(CTEXT(a3)) : nullptr;
		priority_node = a4;
		afterburn_node = a5;
		break;
	case OP_AI_UNDOCK:
		aigp->ai_mode = AI_GOAL_UNDOCK;
		aigp->ai_submode = AIS_UNDOCK_0;
		priority_node = a1;
		pool_target(aigp, a2);
		break;
	case OP_AI_REARM_REPAIR: {
		aigp->ai_mode = AI_GOAL_REARM_REPAIR;
		aigp->ai_submode = 0;
		pool_target(aigp, a1);
		priority_node = a2;
		const ship_registry_entry* entry = aigp->target_name != nullptr ? ship_registry_get(aigp->target_name) : nullptr;
		if (entry != nullptr && entry->has_shipp()) {
			Ai_info[entry->shipp()->ai_index].ai_flags.set(AI::AI_Flags::Awaiting_repair);
		}
		Assertion(aip != nullptr, "Must provide aip if assigning a rearm goal!");
		if (aip != nullptr) {
			ai_goal_fixup_dockpoints(aip, aigp);
		}
		break;
	}
	case OP_AI_WAYPOINTS:
	case OP_AI_WAYPOINTS_ONCE:
		aigp->ai_mode = op == OP_AI_WAYPOINTS ? AI_GOAL_WAYPOINTS : AI_GOAL_WAYPOINTS_ONCE;
		if (a1 >= 0) {
			const int ref_type = Sexp_nodes[a1].subtype;
			Assertion(ref_type == SEXP_ATOM_STRING || ref_type == SEXP_ATOM_CONTAINER_DATA,
			          "Found a bad ref_type in ai_add_goal_sub_sexp of %d. Please report to the TQX!", ref_type);
		}
		pool_target(aigp, a1);
		priority_node = a2;
		afterburn_node = a3;
		if (a4 >= 0) {
			bool is_nan = false;
			bool is_nan_forever = false;
			aigp->int_data = eval_num(a4, is_nan, is_nan_forever) - 1;
		}
		set_flag_from(aigp, GF::Waypoints_in_reverse, a5);
		break;
	case OP_AI_IGNORE:
	case OP_AI_IGNORE_NEW:
		aigp->ai_mode = op == OP_AI_IGNORE ? AI_GOAL_IGNORE : AI_GOAL_IGNORE_NEW;
		pool_target(aigp, a1);
		priority_node = a2;
		break;
	case OP_AI_FORM_ON_WING: {
		aigp->ai_mode = AI_GOAL_FORM_ON_WING;
		pool_target(aigp, a1);
		bool clear = !profile()->flags[PF::Do_not_clear_goals_when_running_form_on_wing];
		bool override = !profile()->flags[PF::Do_not_set_override_when_assigning_form_on_wing];
		if (a2 >= 0) {
			priority_node = a2;
		} else {
			priority = profile()->default_form_on_wing_priority;
		}
		if (a3 >= 0) {
			clear = is_sexp_true(a3);
		}
		if (a4 >= 0) {
			override = is_sexp_true(a4);
		}
		if (clear) {
			aigp->flags.set(GF::Clear_all_goals_first);
		}
		if (override) {
			aigp->flags.set(GF::Want_override);
		}
		set_flag_from(aigp, GF::Purge_when_new_goal_added, a5);
		break;
	}
	case OP_AI_FLY_TO_SHIP:
	case OP_AI_STAY_NEAR_SHIP: {
		aigp->ai_mode = op == OP_AI_FLY_TO_SHIP ? AI_GOAL_FLY_TO_SHIP : AI_GOAL_STAY_NEAR_SHIP;
		pool_target(aigp, a1);
		priority_node = a2;
		aigp->float_data = 300.0f;
		if (a3 >= 0) {
			bool is_nan = false;
			bool is_nan_forever = false;
			aigp->float_data = static_cast<float>(eval_num(a3, is_nan, is_nan_forever));
		}
		afterburn_node = a4;
		if (a5 >= 0) {
			aigp->int_data = is_sexp_true(a5) ? 1 : 0;
		}
		break;
	}
	case OP_AI_EVADE_SHIP:
		aigp->ai_mode = AI_GOAL_EVADE_SHIP;
		pool_target(aigp, a1);
		priority_node = a2;
		break;
	case OP_AI_KEEP_SAFE_DISTANCE:
		aigp->ai_mode = AI_GOAL_KEEP_SAFE_DISTANCE;
		priority_node = a1;
		break;
	case OP_AI_STAY_STILL: {
		aigp->ai_mode = AI_GOAL_STAY_STILL;
		pool_target(aigp, a1);
		priority_node = a2;
		bool clear = !profile()->flags[PF::Do_not_clear_goals_when_running_stay_still];
		if (a3 >= 0) {
			clear = is_sexp_true(a3);
		}
		if (clear) {
			aigp->flags.set(GF::Clear_all_goals_first);
		}
		break;
	}
	case OP_AI_PLAY_DEAD:
		aigp->ai_mode = AI_GOAL_PLAY_DEAD;
		aigp->flags.set(GF::Clear_all_goals_first);
		priority_node = a1;
		break;
	case OP_AI_PLAY_DEAD_PERSISTENT:
		aigp->ai_mode = AI_GOAL_PLAY_DEAD_PERSISTENT;
		priority_node = a1;
		break;
	default:
		if (const ai_mode_lua* lua_mode = ai_lua_find_mode(op)) {
			aigp->ai_mode = AI_GOAL_LUA;
			aigp->ai_submode = op;
			aigp->lua_ai_target.target.clear();
			priority_node = a1;
			if (lua_mode->needsTarget) {
				eval_object_ship_wing_point_team(&aigp->lua_ai_target.target, a1);
				priority_node = a2;
			}
			aigp->lua_ai_target.arguments = lua_mode->sexp->getSEXPArgumentList(CDR_or_none(priority_node), -1);
			break;
		}
		Error(LOCATION, "Invalid SEXP-OP number %d for an AI goal!", op);
		ai_goal_reset(aigp);
		return;
	}

	if (priority_node >= 0) {
		bool is_nan = false;
		bool is_nan_forever = false;
		priority = eval_num(priority_node, is_nan, is_nan_forever);
		if (is_nan || is_nan_forever) {
			Warning(LOCATION, "add-goal tried to add %s with a NaN priority; aborting...", operator_name(node));
			ai_goal_reset(aigp);
			return;
		}
	}
	if (priority > MAX_GOAL_PRIORITY) {
		nprintf(("AI", "bashing add-goal sexpression priority of goal %s from %d to %d.\n", operator_name(node),
		         priority, MAX_GOAL_PRIORITY));
		priority = MAX_GOAL_PRIORITY;
	} else if (priority < MIN_GOAL_PRIORITY) {
		nprintf(("AI", "bashing add-goal sexpression priority of goal %s from %d to %d.\n", operator_name(node),
		         priority, MIN_GOAL_PRIORITY));
		priority = MIN_GOAL_PRIORITY;
	}
	aigp->priority = priority;

	set_flag_from(aigp, GF::Target_own_team, own_team_node);
	set_flag_from(aigp, GF::Afterburn_hard, afterburn_node);

	if (aigp->target_name != nullptr && actor_name != nullptr && !strcmp(aigp->target_name, actor_name)) {
		ai_goal_reset(aigp);
	}
}

void ai_add_ship_goal_sexp(int sexp, ai_goal_type type, ai_info* aip)
{
	const int slot = ai_goal_allocate_slot(aip->goals, aip->active_goal);
	const char* actor = aip->shipnum >= 0 ? Ships[aip->shipnum].ship_name : nullptr;
	ai_add_goal_sub_sexp(sexp, type, aip, &aip->goals[slot], actor);
}

void ai_add_wing_goal_sexp(int sexp, ai_goal_type type, wing* wingp)
{
	if (!Quim_running) {
		for (int i = 0; i < wingp->current_count && i < MAX_SHIPS_PER_WING; ++i) {
			const int shipnum = wingp->ship_index[i];
			if (shipnum != -1) {
				ai_add_ship_goal_sexp(sexp, type, &Ai_info[Ships[shipnum].ai_index]);
			}
		}
	}
	if (wingp->num_waves - wingp->current_wave >= 1 || Quim_running) {
		const int slot = ai_goal_allocate_slot(wingp->ai_goals, -1);
		ai_add_goal_sub_sexp(sexp, type, nullptr, &wingp->ai_goals[slot], wingp->name);
	}
}

int ai_remove_goal_sexp_sub(int sexp, ai_goal* aigp, bool& remove_more)
{
	Assertion(Sexp_nodes[sexp].first != -1, "Sexp_nodes[ sexp ].first != -1");
	const int node = Sexp_nodes[sexp].first;
	if (node < 0) {
		remove_more = false;
		return -1;
	}
	const int op = get_operator_const(node);
	int mode = AI_GOAL_NONE;
	int submode = -1;
	int priority_arg = 2;
	bool form_default = false;

	switch (op) {
	case OP_AI_CHASE:
		mode = names_wing(argument(node, 1)) ? AI_GOAL_CHASE_WING : AI_GOAL_CHASE;
		break;
	case OP_AI_GUARD:
		mode = names_wing(argument(node, 1)) ? AI_GOAL_GUARD_WING : AI_GOAL_GUARD;
		break;
	case OP_AI_DOCK:
		mode = AI_GOAL_DOCK;
		submode = AIS_DOCK_0;
		priority_arg = 4;
		break;
	case OP_AI_UNDOCK:
		mode = AI_GOAL_UNDOCK;
		submode = AIS_UNDOCK_0;
		priority_arg = 1;
		break;
	case OP_AI_WARP_OUT:
		mode = AI_GOAL_WARP;
		priority_arg = 1;
		break;
	case OP_AI_CHASE_ANY:
		mode = AI_GOAL_CHASE_ANY;
		priority_arg = 1;
		break;
	case OP_AI_KEEP_SAFE_DISTANCE:
		mode = AI_GOAL_KEEP_SAFE_DISTANCE;
		priority_arg = 1;
		break;
	case OP_AI_PLAY_DEAD:
		mode = AI_GOAL_PLAY_DEAD;
		priority_arg = 1;
		break;
	case OP_AI_PLAY_DEAD_PERSISTENT:
		mode = AI_GOAL_PLAY_DEAD_PERSISTENT;
		priority_arg = 1;
		break;
	case OP_AI_DESTROY_SUBSYSTEM:
		mode = AI_GOAL_DESTROY_SUBSYSTEM;
		priority_arg = 3;
		break;
	case OP_AI_FORM_ON_WING:
		mode = AI_GOAL_FORM_ON_WING;
		form_default = true;
		break;
	case OP_AI_WARP:
		mode = AI_GOAL_WARP;
		break;
	case OP_AI_WAYPOINTS:
		mode = AI_GOAL_WAYPOINTS;
		break;
	case OP_AI_WAYPOINTS_ONCE:
		mode = AI_GOAL_WAYPOINTS_ONCE;
		break;
	case OP_AI_DISABLE_SHIP:
		mode = AI_GOAL_DISABLE_SHIP;
		break;
	case OP_AI_DISABLE_SHIP_TACTICAL:
		mode = AI_GOAL_DISABLE_SHIP_TACTICAL;
		break;
	case OP_AI_DISARM_SHIP:
		mode = AI_GOAL_DISARM_SHIP;
		break;
	case OP_AI_DISARM_SHIP_TACTICAL:
		mode = AI_GOAL_DISARM_SHIP_TACTICAL;
		break;
	case OP_AI_EVADE_SHIP:
		mode = AI_GOAL_EVADE_SHIP;
		break;
	case OP_AI_STAY_NEAR_SHIP:
		mode = AI_GOAL_STAY_NEAR_SHIP;
		break;
	case OP_AI_FLY_TO_SHIP:
		mode = AI_GOAL_FLY_TO_SHIP;
		break;
	case OP_AI_IGNORE:
		mode = AI_GOAL_IGNORE;
		break;
	case OP_AI_IGNORE_NEW:
		mode = AI_GOAL_IGNORE_NEW;
		break;
	case OP_AI_STAY_STILL:
		mode = AI_GOAL_STAY_STILL;
		break;
	case OP_AI_REARM_REPAIR:
		mode = AI_GOAL_REARM_REPAIR;
		break;
	case OP_AI_CHASE_WING:
		mode = AI_GOAL_CHASE_WING;
		break;
	case OP_AI_GUARD_WING:
		mode = AI_GOAL_GUARD_WING;
		break;
	case OP_AI_CHASE_SHIP_CLASS:
		mode = AI_GOAL_CHASE_SHIP_CLASS;
		break;
	case OP_AI_CHASE_SHIP_TYPE:
		mode = AI_GOAL_CHASE_SHIP_TYPE;
		break;
	default:
		Error(LOCATION, "Invalid SEXP-OP %s (number %d) for an AI goal!", operator_name(node), op);
		remove_more = false;
		return -1;
	}

	const int priority_node = argument(node, priority_arg);
	int priority = -1;
	bool any_priority = false;
	if (priority_node >= 0) {
		bool is_nan = false;
		bool is_nan_forever = false;
		priority = eval_num(priority_node, is_nan, is_nan_forever);
		if (is_nan || is_nan_forever) {
			Warning(LOCATION,
			        "remove-goal tried to remove %s with a NaN priority; the priority will not be used for goal "
			        "comparison",
			        operator_name(node));
			any_priority = true;
		}
	} else if (form_default) {
		priority = profile()->default_form_on_wing_priority;
	}
	if (any_priority) {
		priority = -1;
	} else if (priority > MAX_GOAL_PRIORITY) {
		nprintf(("AI", "bashing remove-goal sexpression priority of goal %s from %d to %d.\n", operator_name(node),
		         priority, MAX_GOAL_PRIORITY));
		priority = MAX_GOAL_PRIORITY;
	} else if (priority <= 0) {
		nprintf(("AI", "bashing remove-goal sexpression priority of goal %s from %d to %d.\n", operator_name(node),
		         priority, MIN_GOAL_PRIORITY));
		priority = MIN_GOAL_PRIORITY;
	}

	const int remove_all_node = CDR_or_none(sexp);
	if (remove_all_node >= 0) {
		remove_more = is_sexp_true(remove_all_node);
		const int any_priority_node = CDR_or_none(remove_all_node);
		if (any_priority_node >= 0 && is_sexp_true(any_priority_node)) {
			priority = -1;
		}
	}

	const int slot = ai_find_goal_index(aigp, mode, submode, priority);
	if (slot < 0) {
		remove_more = false;
		return -1;
	}
	ai_goal_reset(&aigp[slot]);
	return slot;
}

namespace {

void remove_from_ship(int sexp, ai_info* aip)
{
	bool remove_more = false;
	do {
		remove_more = false;
		const int slot = ai_remove_goal_sexp_sub(sexp, aip->goals, remove_more);
		if (slot >= 0 && slot == aip->active_goal) {
			aip->active_goal = AI_ACTIVE_GOAL_NONE;
		}
	} while (remove_more);
}

} // namespace

void ai_remove_wing_goal_sexp(int sexp, wing* wingp)
{
	if (!Quim_running) {
		for (int i = 0; i < wingp->current_count && i < MAX_SHIPS_PER_WING; ++i) {
			const int shipnum = wingp->ship_index[i];
			if (shipnum != -1) {
				remove_from_ship(sexp, &Ai_info[Ships[shipnum].ai_index]);
			}
		}
	}
	if (wingp->num_waves - wingp->current_wave > 0 || Quim_running) {
		bool remove_more = false;
		do {
			remove_more = false;
			ai_remove_goal_sexp_sub(sexp, wingp->ai_goals, remove_more);
		} while (remove_more);
	}
}

void ai_copy_mission_wing_goal(const ai_goal* aigp, ai_info* aip)
{
	for (int i = 0; i < MAX_AI_GOALS; ++i) {
		if (aip->goals[i].ai_mode == AI_GOAL_NONE) {
			aip->goals[i] = *aigp;
			return;
		}
	}
	mprintf(("Unable to assign wing goal to ship %s; the ship goals are already filled to capacity\n",
	         aip->shipnum >= 0 ? Ships[aip->shipnum].ship_name : "<none>"));
}

void ai_maybe_add_form_goal(wing* wingp)
{
	if ((Game_mode & GM_MULTIPLAYER) && !MULTIPLAYER_MASTER) {
		return;
	}
	if (profile()->flags[PF::Dont_form_on_wing_at_mission_start]) {
		return;
	}
	// Multiplayer formations belong to the network game; in single play the wing forms on the player.
	if ((Game_mode & GM_MULTIPLAYER) || Player_ship == nullptr) {
		return;
	}
	for (int j = 0; j < wingp->current_count && j < MAX_SHIPS_PER_WING; ++j) {
		const int shipnum = wingp->ship_index[j];
		Assertion(shipnum != -1, "wingp->ship_index[j] != -1");
		if (shipnum < 0) {
			continue;
		}
		const ship* shipp = &Ships[shipnum];
		if (Objects[shipp->objnum].flags[Object::Object_Flags::Player_ship]) {
			continue;
		}
		ai_info* aip = &Ai_info[shipp->ai_index];
		if (aip->goals[0].ai_mode != AI_GOAL_NONE) {
			continue;
		}
		ai_add_ship_goal_player(ai_goal_type::PLAYER_SHIP, AI_GOAL_FORM_ON_WING, -1, Player_ship->ship_name, aip);
	}
}

void ai_post_process_mission()
{
	if (!Quim_running) {
		awacs_process();
		if (Player_ship != nullptr && Player_ship->wingnum >= 0) {
			for (const int w : Starting_wings) {
				if (w >= 0 && w == Player_ship->wingnum) {
					ai_maybe_add_form_goal(&Wings[w]);
				}
			}
		}
	}
	for (int i = 0; i < MAX_OBJECTS; ++i) {
		object* objp = &Objects[i];
		if (objp->type == OBJ_SHIP && !objp->flags[Object::Object_Flags::Should_be_dead] && objp->instance >= 0 &&
		    Ships[objp->instance].ai_index >= 0) {
			ai_process_mission_orders(i, &Ai_info[Ships[objp->instance].ai_index]);
		}
	}
}
