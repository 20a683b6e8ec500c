// Executing goals: the per-frame check, the achievability test and the start of each goal mode;
// the purge of goals made void by other goals, dock point choice, the dock-name pool and the name
// references of mission editing.

#include "ai/ai.h"

#include "globalincs/systemvars.h"
#include "vantor2/vantor2.h"

#include "globalincs/safe_strings.h"
#include "mission/missionlog.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "network/multimsgs.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "object/waypoint.h"
#include "playerman/playercontrol.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

int Num_ai_dock_names = 0;
char Ai_dock_names[MAX_AI_DOCK_NAMES][NAME_LENGTH];

namespace {

using GF = AI::Goal_Flags;
using PF = AI::Profile_Flags;
using ACH = ai_achievability;

enum ship_goal_status { SHIP_STATUS_GONE = 1, SHIP_STATUS_NOT_ARRIVED, SHIP_STATUS_ARRIVED, SHIP_STATUS_UNKNOWN };

// Cargo, rearm, generic: the order in which dock types are tried.
const int Dock_type_order[] = {1, 2, 4};
constexpr int DOCK_TYPE_GENERIC = 4;

const ship_registry_entry* target_entry(const ai_goal* aigp)
{
	return aigp->target_name != nullptr ? ship_registry_get(aigp->target_name) : nullptr;
}

ship_goal_status target_status(const ship_registry_entry* entry)
{
	if (entry == nullptr) {
		return SHIP_STATUS_UNKNOWN;
	}
	switch (entry->status) {
	case ShipStatus::PRESENT:
	case ShipStatus::DEATH_ROLL:
		return SHIP_STATUS_ARRIVED;
	case ShipStatus::NOT_YET_PRESENT:
		return SHIP_STATUS_NOT_ARRIVED;
	case ShipStatus::EXITED:
		return SHIP_STATUS_GONE;
	default:
		return SHIP_STATUS_UNKNOWN;
	}
}

const ship_info* class_of(const ship* shipp)
{
	const int si = shipp->ship_info_index;
	return si >= 0 && si < static_cast<int>(Ship_info.size()) ? &Ship_info[static_cast<size_t>(si)] : nullptr;
}

const ship_type_info* type_of_class(int ship_info_index)
{
	if (ship_info_index < 0 || ship_info_index >= static_cast<int>(Ship_info.size())) {
		return nullptr;
	}
	const int t = Ship_info[static_cast<size_t>(ship_info_index)].class_type;
	return t >= 0 && t < static_cast<int>(Ship_types.size()) ? &Ship_types[static_cast<size_t>(t)] : nullptr;
}

int type_index_of_class(int ship_info_index)
{
	if (ship_info_index < 0 || ship_info_index >= static_cast<int>(Ship_info.size())) {
		return -1;
	}
	return Ship_info[static_cast<size_t>(ship_info_index)].class_type;
}

const polymodel* model_of_ship(const ship* shipp)
{
	const ship_info* sip = class_of(shipp);
	return sip != nullptr && sip->model_num >= 0 ? model_get(sip->model_num) : nullptr;
}

bool live_ship_of_class_named(const char* name, bool by_type)
{
	for (int i = 0; i < MAX_SHIPS; ++i) {
		const ship& s = Ships[i];
		if (s.objnum < 0 || Objects[s.objnum].type != OBJ_SHIP ||
		    Objects[s.objnum].flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		const ship_info* sip = class_of(&s);
		if (sip == nullptr) {
			continue;
		}
		if (!by_type) {
			if (!strcmp(sip->name, name)) {
				return true;
			}
		} else {
			const ship_type_info* stp = type_of_class(s.ship_info_index);
			if (stp != nullptr && !strcmp(stp->name, name)) {
				return true;
			}
		}
	}
	return false;
}

// The achievability tests that decide on arrival of the target; the status of the target follows.
ACH achievable_after_arrival(int objnum, ai_info* aip, ai_goal* aigp, const ship_registry_entry* entry)
{
	object* objp = &Objects[objnum];
	ship* shipp = &Ships[objp->instance];
	const ai_goal_mode mode = aigp->ai_mode;

	if (mode == AI_GOAL_DISARM_SHIP || mode == AI_GOAL_DISARM_SHIP_TACTICAL) {
		if (!entry->has_shipp()) {
			Assertion(false, "Target name %s is not an arrived ship!", aigp->target_name);
			return ACH::NOT_ACHIEVABLE;
		}
		if (entry->shipp()->subsys_info[SUBSYSTEM_TURRET].type_count == 0) {
			return ACH::NOT_ACHIEVABLE;
		}
	}

	if (!aigp->flags[GF::Goals_purged]) {
		if (causes_invalid_goal_purge_all_ships(mode)) {
			ai_goal_purge_all_invalid_goals(aigp);
		} else if (causes_invalid_goal_purge_one_ship(mode)) {
			ai_goal_purge_invalid_goals(aigp, aip->goals, aip, -1);
		}
		aigp->flags.set(GF::Goals_purged);
	}

	if (mode == AI_GOAL_DOCK) {
		if (!aigp->flags[GF::Docker_index_valid]) {
			const polymodel* pm = model_of_ship(shipp);
			Assertion(pm != nullptr, "modelnum >= 0");
			aigp->docker.index = pm != nullptr && aigp->docker.name != nullptr
			                         ? model_find_dock_name_index(pm, aigp->docker.name)
			                         : -1;
			aigp->flags.set(GF::Docker_index_valid);
		}
		if (!aigp->flags[GF::Dockee_index_valid]) {
			if (entry->has_shipp()) {
				const polymodel* pm = model_of_ship(entry->shipp());
				aigp->dockee.index = pm != nullptr && aigp->dockee.name != nullptr
				                         ? model_find_dock_name_index(pm, aigp->dockee.name)
				                         : -1;
				aigp->flags.set(GF::Dockee_index_valid);
			} else {
				aigp->dockee.index = -1;
			}
		}
		if (aigp->docker.index == -1 || aigp->dockee.index == -1) {
			Warning(LOCATION, "Cannot determine docking information for %s!", shipp->ship_name);
			return ACH::NOT_ACHIEVABLE;
		}
		if (shipp->flags[Ship::Ship_Flags::Disabled]) {
			return ACH::NOT_KNOWN;
		}
		if (!entry->has_shipp()) {
			Assertion(false, "target_ship_entry && target_ship_entry->has_shipp()");
			return ACH::NOT_ACHIEVABLE;
		}
		object* target_objp = entry->objp();
		if (object_is_docked(target_objp)) {
			const object* at = dock_find_object_at_dockpoint(target_objp, aigp->dockee.index);
			if (at != nullptr && at != objp) {
				return ACH::NOT_KNOWN;
			}
		}
		if (object_is_docked(objp)) {
			object* at = dock_find_object_at_dockpoint(objp, aigp->docker.index);
			if (at != nullptr && at != target_objp) {
				if (!aigp->flags[GF::Goal_on_hold] && at->type == OBJ_SHIP) {
					ai_add_goal_ship_internal(aip, AI_GOAL_UNDOCK, Ships[at->instance].ship_name, -1, -1, 0);
				}
				return ACH::NOT_KNOWN;
			}
		}
	} else if (mode == AI_GOAL_UNDOCK) {
		if (aip->mode == AIM_DOCK && aip->submode > 29) {
			if (!entry->has_objp()) {
				Assertion(false, "Target name %s is not an arrived ship!", aigp->target_name);
				return ACH::NOT_ACHIEVABLE;
			}
			if (OBJ_INDEX(entry->objp()) != aip->goal_objnum) {
				return ACH::NOT_KNOWN;
			}
		}
	} else if (mode == AI_GOAL_DESTROY_SUBSYSTEM && aigp->flags[GF::Subsys_needs_fixup]) {
		if (!entry->has_shipp()) {
			Assertion(false, "Target name %s is not an arrived ship!", aigp->target_name);
			return ACH::NOT_ACHIEVABLE;
		}
		aigp->ai_submode = aigp->docker.name != nullptr ? ship_find_subsys(entry->shipp(), aigp->docker.name) : -1;
		aigp->flags.remove(GF::Subsys_needs_fixup);
	} else if (mode == AI_GOAL_IGNORE || mode == AI_GOAL_IGNORE_NEW) {
		if (!entry->has_objp()) {
			Assertion(false, "target_ship_entry && target_ship_entry->has_objp()");
			return ACH::NOT_ACHIEVABLE;
		}
		ai_ignore_object(objp, entry->objp(), mode == AI_GOAL_IGNORE_NEW);
		return ACH::SATISFIED;
	}
	return ACH::ACHIEVABLE;
}

void start_goal(int objnum, ai_info* aip, ai_goal* current_goal)
{
	object* objp = &Objects[objnum];
	ship* shipp = &Ships[objp->instance];
	const ship_registry_entry* entry = target_entry(current_goal);
	object* target = entry != nullptr && entry->has_objp() ? entry->objp() : nullptr;
	auto need_target = [&]() {
		Assertion(target != nullptr, "current_goal_target_ship && current_goal_target_ship->has_objp()");
		return target != nullptr;
	};

	switch (current_goal->ai_mode) {
	case AI_GOAL_CHASE:
		if (current_goal->target_name == nullptr) {
			ai_attack_object(objp, nullptr);
		} else if (need_target()) {
			ai_attack_object(objp, target);
		}
		break;
	case AI_GOAL_DOCK:
		if (need_target()) {
			Assertion(current_goal->flags[GF::Dockee_index_valid] && current_goal->flags[GF::Docker_index_valid],
			          "current_goal->flags[AI::Goal_Flags::Dockee_index_valid] && "
			          "current_goal->flags[AI::Goal_Flags::Docker_index_valid]");
			ai_dock_with_object(objp, current_goal->docker.index, target, current_goal->dockee.index, AIDT_DOCK);
		}
		break;
	case AI_GOAL_WAYPOINTS:
	case AI_GOAL_WAYPOINTS_ONCE: {
		int flags = current_goal->ai_mode == AI_GOAL_WAYPOINTS ? WAYPOINTS_REPEAT : 0;
		if (current_goal->flags[GF::Waypoints_in_reverse]) {
			flags |= WAYPOINTS_REVERSE;
		}
		ai_start_waypoints(objp, current_goal->wp_list_index, flags, current_goal->int_data, false);
		break;
	}
	case AI_GOAL_WARP:
		mission_do_departure(objp, true);
		break;
	case AI_GOAL_DESTROY_SUBSYSTEM:
	case AI_GOAL_DISABLE_SHIP:
	case AI_GOAL_DISARM_SHIP:
	case AI_GOAL_DISARM_SHIP_TACTICAL:
	case AI_GOAL_DISABLE_SHIP_TACTICAL:
		if (need_target()) {
			ai_attack_object(objp, target);
			ai_set_attack_subsystem(objp, current_goal->ai_submode);
			if (aip->target_objnum != -1) {
				object* t = &Objects[aip->target_objnum];
				const ai_goal_mode m = current_goal->ai_mode;
				if (m == AI_GOAL_DESTROY_SUBSYSTEM || m == AI_GOAL_DISARM_SHIP_TACTICAL ||
				    m == AI_GOAL_DISABLE_SHIP_TACTICAL) {
					t->flags.remove(Object::Object_Flags::Protected);
				} else if (entry->has_shipp()) {
					const ship_type_info* stp = type_of_class(entry->shipp()->ship_info_index);
					if (stp != nullptr && stp->flags[Ship::Type_Info_Flags::AI_protected_on_cripple]) {
						t->flags.set(Object::Object_Flags::Protected);
					}
				}
			}
		}
		break;
	case AI_GOAL_FORM_ON_WING:
		if (need_target()) {
			ai_form_on_wing(objp, target);
		}
		break;
	case AI_GOAL_UNDOCK: {
		object* other = nullptr;
		if (current_goal->target_name != nullptr) {
			other = target;
		} else if (object_is_docked(objp)) {
			other = dock_get_first_docked_object(objp);
			if (other != nullptr && other->type == OBJ_SHIP) {
				current_goal->target_name = Ships[other->instance].ship_name;
			}
		}
		if (other != nullptr && dock_check_find_direct_docked_object(objp, other)) {
			ai_dock_with_object(objp, 0, other, 0, AIDT_UNDOCK);
		} else {
			ai_mission_goal_complete(aip);
		}
		break;
	}
	case AI_GOAL_CHASE_WING: {
		const int wingnum = current_goal->target_name != nullptr ? wing_name_lookup(current_goal->target_name, 1) : -1;
		Assertion(wingnum >= 0, "The target of AI_GOAL_CHASE_WING must refer to a valid wing!");
		if (wingnum >= 0) {
			ai_attack_wing(objp, wingnum);
		}
		break;
	}
	case AI_GOAL_GUARD:
		if (need_target()) {
			if (target == objp) {
				mprintf(("Warning: Ship %s told to guard itself.  Goal ignored.\n", shipp->ship_name));
			} else {
				ai_set_guard_object(objp, target);
				aip->submode_start_time = Missiontime;
			}
		}
		break;
	case AI_GOAL_CHASE_ANY:
		ai_attack_object(objp, nullptr);
		break;
	case AI_GOAL_GUARD_WING: {
		const int wingnum = current_goal->target_name != nullptr ? wing_name_lookup(current_goal->target_name, 1) : -1;
		Assertion(wingnum != -1, "wingnum != -1");
		if (wingnum >= 0) {
			ai_set_guard_wing(objp, wingnum);
			aip->submode_start_time = Missiontime;
		}
		break;
	}
	case AI_GOAL_EVADE_SHIP:
		if (need_target()) {
			ai_evade_object(objp, target);
		}
		break;
	case AI_GOAL_STAY_NEAR_SHIP:
	case AI_GOAL_FLY_TO_SHIP:
		if (need_target()) {
			ai_do_stay_near(objp, target, current_goal->float_data, current_goal->int_data);
		}
		break;
	case AI_GOAL_KEEP_SAFE_DISTANCE:
		ai_do_safety(objp);
		break;
	case AI_GOAL_REARM_REPAIR:
		if (need_target()) {
			ai_rearm_repair(objp, current_goal->docker.index, target, current_goal->dockee.index);
		}
		break;
	case AI_GOAL_STAY_STILL:
		ai_stay_still(objp, nullptr);
		break;
	case AI_GOAL_PLAY_DEAD:
	case AI_GOAL_PLAY_DEAD_PERSISTENT:
		aip->mode = AIM_PLAY_DEAD;
		aip->submode = -1;
		aip->submode_start_time = Missiontime;
		break;
	case AI_GOAL_CHASE_WEAPON: {
		const int wi = current_goal->target_instance;
		const int wobj = wi >= 0 && wi < MAX_WEAPONS ? Weapons[wi].objnum : -1;
		Assertion(wobj >= 0, "Weapons[current_goal->target_instance].objnum >= 0");
		if (wobj >= 0) {
			Assertion(Objects[wobj].signature == current_goal->target_signature,
			          "other_obj->signature == current_goal->target_signature");
			ai_attack_object(objp, &Objects[wobj]);
		}
		break;
	}
	case AI_GOAL_CHASE_SHIP_CLASS: {
		const int si = current_goal->target_name != nullptr ? ship_info_lookup(current_goal->target_name) : -1;
		Assertion(si >= 0, "The target of AI_GOAL_CHASE_SHIP_CLASS must refer to a valid ship class!");
		if (si >= 0) {
			ai_attack_object(objp, nullptr, si, -1);
		}
		break;
	}
	case AI_GOAL_CHASE_SHIP_TYPE: {
		const int type = current_goal->target_name != nullptr ? ship_type_name_lookup(current_goal->target_name) : -1;
		Assertion(type >= 0, "The target of AI_GOAL_CHASE_SHIP_TYPE must refer to a valid ship type!");
		if (type >= 0) {
			ai_attack_object(objp, nullptr, -1, type);
		}
		break;
	}
	case AI_GOAL_LUA:
		ai_lua_start(current_goal, objp);
		break;
	default:
		Error(LOCATION, "unsupported goal of %d found in ai_process_mission_orders. Please report to the TQX",
		      current_goal->ai_mode);
		break;
	}
}

} // namespace

// ---- Executing ----------------------------------------------------------------------------------

ai_achievability ai_mission_goal_achievable(int objnum, ai_goal* aigp)
{
	object* objp = &Objects[objnum];
	Assertion(objp->instance != -1, "objp->instance != -1");
	ship* shipp = &Ships[objp->instance];
	ai_info* aip = &Ai_info[shipp->ai_index];
	const ai_goal_mode mode = aigp->ai_mode;

	switch (mode) {
	case AI_GOAL_KEEP_SAFE_DISTANCE:
	case AI_GOAL_CHASE_ANY:
	case AI_GOAL_STAY_STILL:
	case AI_GOAL_PLAY_DEAD:
	case AI_GOAL_PLAY_DEAD_PERSISTENT:
		return ACH::ACHIEVABLE;
	case AI_GOAL_LUA:
		return ai_lua_is_achievable(aigp, objnum);
	default:
		break;
	}

	const ship_registry_entry* entry = target_entry(aigp);
	if (The_mission.ai_profile()->flags[PF::Fix_stale_ai_order_state]) {
		if (mode == AI_GOAL_GUARD && entry != nullptr && entry->shipnum == objp->instance) {
			return ACH::NOT_ACHIEVABLE;
		}
		if (mode == AI_GOAL_GUARD_WING && aigp->target_name != nullptr) {
			const int wingnum = wing_name_lookup(aigp->target_name, 1);
			if (wingnum >= 0 && Wings[wingnum].ship_index[0] == objp->instance) {
				return ACH::NOT_ACHIEVABLE;
			}
		}
	}

	switch (mode) {
	case AI_GOAL_WARP:
		return ship_can_warp_full_check(shipp) || ship_can_bay_depart(shipp) ? ACH::ACHIEVABLE : ACH::NOT_KNOWN;
	case AI_GOAL_FORM_ON_WING:
		return entry != nullptr && entry->has_shipp() ? ACH::ACHIEVABLE : ACH::NOT_ACHIEVABLE;
	case AI_GOAL_WAYPOINTS:
	case AI_GOAL_WAYPOINTS_ONCE:
		if (aigp->wp_list_index < 0 && aigp->target_name != nullptr) {
			aigp->wp_list_index = find_matching_waypoint_list_index(aigp->target_name);
		}
		if (aigp->wp_list_index < 0) {
			Warning(LOCATION, "Unknown waypoint list %s - not found in mission file.  Killing ai goal",
			        aigp->target_name != nullptr ? aigp->target_name : "<none>");
			return ACH::NOT_ACHIEVABLE;
		}
		return ACH::ACHIEVABLE;
	case AI_GOAL_CHASE_SHIP_CLASS:
		return aigp->target_name != nullptr && live_ship_of_class_named(aigp->target_name, false) ? ACH::ACHIEVABLE
		                                                                                          : ACH::NOT_KNOWN;
	case AI_GOAL_CHASE_SHIP_TYPE:
		return aigp->target_name != nullptr && live_ship_of_class_named(aigp->target_name, true) ? ACH::ACHIEVABLE
		                                                                                         : ACH::NOT_KNOWN;
	default:
		break;
	}

	// Done tests.
	switch (mode) {
	case AI_GOAL_CHASE:
	case AI_GOAL_GUARD:
	case AI_GOAL_IGNORE:
	case AI_GOAL_EVADE_SHIP:
	case AI_GOAL_STAY_NEAR_SHIP:
	case AI_GOAL_REARM_REPAIR:
	case AI_GOAL_FLY_TO_SHIP:
	case AI_GOAL_IGNORE_NEW:
		if (entry != nullptr && entry->status == ShipStatus::EXITED) {
			return ACH::NOT_ACHIEVABLE;
		}
		if (mode == AI_GOAL_FLY_TO_SHIP && entry != nullptr && entry->has_objp() &&
		    vm_vec_dist(&objp->pos, &entry->objp()->pos) < aigp->float_data) {
			return ACH::SATISFIED;
		}
		break;
	case AI_GOAL_DESTROY_SUBSYSTEM:
		if (entry != nullptr && entry->has_shipp() && !aigp->flags[GF::Subsys_needs_fixup]) {
			Assertion(aigp->ai_submode >= 0, "aigp->ai_submode >= 0");
			ship_subsys* ss = aigp->ai_submode >= 0 ? ship_get_indexed_subsys(entry->shipp(), aigp->ai_submode) : nullptr;
			if (ss != nullptr) {
				if (ss->current_hits <= 0.0f) {
					return ACH::SATISFIED;
				}
			} else {
				nprintf(("AI", "Couldn't find subsystem %d for ship %s\n", aigp->ai_submode, entry->shipp()->ship_name));
			}
		}
		break;
	case AI_GOAL_DISABLE_SHIP:
	case AI_GOAL_DISABLE_SHIP_TACTICAL:
		if (entry != nullptr && entry->has_shipp() &&
		    entry->shipp()->subsys_info[SUBSYSTEM_ENGINE].aggregate_current_hits <= 0.0f) {
			return ACH::SATISFIED;
		}
		break;
	case AI_GOAL_DISARM_SHIP:
	case AI_GOAL_DISARM_SHIP_TACTICAL:
		if (entry != nullptr && entry->has_shipp() &&
		    entry->shipp()->subsys_info[SUBSYSTEM_TURRET].aggregate_current_hits <= 0.0f) {
			return ACH::SATISFIED;
		}
		break;
	case AI_GOAL_CHASE_WING:
	case AI_GOAL_GUARD_WING:
		if (aigp->target_name != nullptr) {
			if (mission_log_get_time(LOG_WING_DEPARTED, aigp->target_name, nullptr, nullptr)) {
				return ACH::SATISFIED;
			}
			if (mission_log_get_time(LOG_WING_DESTROYED, aigp->target_name, nullptr, nullptr)) {
				return ACH::NOT_ACHIEVABLE;
			}
		}
		break;
	case AI_GOAL_CHASE_WEAPON: {
		Assertion(aigp->target_instance >= 0, "aigp->target_instance >= 0");
		const int wi = aigp->target_instance;
		const int wobj = wi >= 0 && wi < MAX_WEAPONS ? Weapons[wi].objnum : -1;
		if (wobj < 0 || Objects[wobj].signature != aigp->target_signature) {
			return ACH::NOT_ACHIEVABLE;
		}
		return ACH::ACHIEVABLE;
	}
	case AI_GOAL_DOCK:
	case AI_GOAL_UNDOCK:
		break;
	default:
		Error(LOCATION, "Unhandled AI goal %d", mode);
		break;
	}

	if (mode == AI_GOAL_CHASE_WING || mode == AI_GOAL_GUARD_WING) {
		const int wingnum = aigp->target_name != nullptr ? wing_name_lookup(aigp->target_name) : -1;
		if (wingnum < 0) {
			return ACH::NOT_KNOWN;
		}
		if (Wings[wingnum].flags[Ship::Wing_Flags::Gone]) {
			return ACH::NOT_ACHIEVABLE;
		}
		return Wings[wingnum].total_arrived_count != 0 ? ACH::ACHIEVABLE : ACH::NOT_KNOWN;
	}
	if (mode == AI_GOAL_UNDOCK && aigp->target_name == nullptr) {
		return ACH::ACHIEVABLE;
	}

	const ship_goal_status status = target_status(entry);
	if (status == SHIP_STATUS_UNKNOWN) {
		mprintf(("Potentially incorrect behaviour in AI goal for ship %s: Ship %s could not be found among currently "
		         "active, departed, or yet-to-arrive ships.\nPlease check the mission file.\n",
		         shipp->ship_name, aigp->target_name != nullptr ? aigp->target_name : "<none>"));
	}

	if (status == SHIP_STATUS_ARRIVED) {
		const ACH result = achievable_after_arrival(objnum, aip, aigp, entry);
		if (result != ACH::ACHIEVABLE) {
			return result;
		}
	}

	if (mode == AI_GOAL_REARM_REPAIR) {
		if (status != SHIP_STATUS_ARRIVED) {
			return ACH::NOT_ACHIEVABLE;
		}
		if (!entry->has_shipp()) {
			return ACH::NOT_ACHIEVABLE;
		}
		const ship* target = entry->shipp();
		const ai_info* taip = &Ai_info[target->ai_index];
		if (taip->ai_flags[AI::AI_Flags::Being_repaired]) {
			return ACH::ACHIEVABLE;
		}
		if (target->is_dying_or_departing()) {
			return ACH::NOT_ACHIEVABLE;
		}
		if (!taip->ai_flags[AI::AI_Flags::Awaiting_repair]) {
			return ACH::NOT_ACHIEVABLE;
		}
		if (aip->ai_flags[AI::AI_Flags::Repairing]) {
			return aip->goal_objnum == -1 || aip->goal_objnum == target->objnum ? ACH::ACHIEVABLE : ACH::NOT_KNOWN;
		}
		return ACH::ACHIEVABLE;
	}

	switch (status) {
	case SHIP_STATUS_ARRIVED:
		return ACH::ACHIEVABLE;
	case SHIP_STATUS_GONE:
		return ACH::NOT_ACHIEVABLE;
	default:
		return ACH::NOT_KNOWN;
	}
}

void validate_mission_goals(int objnum, ai_info* aip)
{
	for (int i = 0; i < MAX_AI_GOALS; ++i) {
		ai_goal* aigp = &aip->goals[i];
		if (aigp->ai_mode == AI_GOAL_NONE) {
			continue;
		}
		if (aigp->flags[GF::Purge]) {
			ai_remove_ship_goal(aip, i);
			continue;
		}
		switch (ai_mission_goal_achievable(objnum, aigp)) {
		case ACH::ACHIEVABLE:
			if (aigp->flags[GF::Want_override]) {
				aigp->flags.set(GF::Goal_override);
			}
			aigp->flags.remove(GF::Goal_on_hold);
			break;
		case ACH::NOT_ACHIEVABLE:
		case ACH::SATISFIED:
			ai_remove_ship_goal(aip, i);
			break;
		case ACH::NOT_KNOWN:
			aigp->flags.set(GF::Goal_on_hold);
			break;
		}
	}

	if (aip->goals[0].ai_mode != AI_GOAL_NONE && aip->goals[0].flags[GF::Goal_on_hold]) {
		aip->mode = AIM_NONE;
	}

	const ai_goal_mode top = aip->goals[0].ai_mode;
	if ((top == AI_GOAL_REARM_REPAIR || top == AI_GOAL_UNDOCK) && object_is_docked(&Objects[objnum])) {
		for (int i = 1; i < MAX_AI_GOALS; ++i) {
			const ai_goal_mode m = aip->goals[i].ai_mode;
			if (m != AI_GOAL_NONE && m != AI_GOAL_REARM_REPAIR && m != AI_GOAL_UNDOCK) {
				aip->goals[i].flags.set(GF::Goal_on_hold);
			}
		}
	}
}

void ai_process_mission_orders(int objnum, ai_info* aip)
{
	object* objp = &Objects[objnum];
	if (aip->mode == AIM_BAY_EMERGE || aip->mode == AIM_BAY_DEPART) {
		return;
	}
	const int old_signature = aip->goals[0].signature;

	validate_mission_goals(objnum, aip);
	prioritize_goals(aip);

	ai_goal* current_goal = &aip->goals[0];
	if (current_goal->signature == -1) {
		if (aip->mode == AIM_NONE) {
			ai_do_default_behavior(objp);
		}
		return;
	}
	if (aip->active_goal != AI_ACTIVE_GOAL_NONE && current_goal->signature == old_signature) {
		return;
	}
	if (current_goal->flags[GF::Goal_on_hold]) {
		return;
	}

	aip->active_goal = 0;
	if (MULTIPLAYER_MASTER) {
		send_ai_info_update_packet(objp, 3);
	}

	int formed_on = -1;
	if (aip->ai_flags[AI::AI_Flags::Formation_object]) {
		formed_on = aip->goal_objnum;
		aip->ai_flags.remove(AI::AI_Flags::Formation_object);
	}

	if (objp->flags[Object::Object_Flags::Player_ship] && !Player_use_ai &&
	    current_goal->ai_mode != AI_GOAL_FORM_ON_WING) {
		return;
	}

	ai_reset_order_state(aip);

	ai_goal goal_copy;
	if (current_goal->flags[GF::Clear_all_goals_first]) {
		goal_copy = *current_goal;
		current_goal = &goal_copy;
		ai_clear_ship_goals(aip);
	}
	start_goal(objnum, aip, current_goal);

	if (formed_on >= 0) {
		ai_formation_object_recalculate_slotnums(formed_on, -1);
	}
}

// ---- Purges -------------------------------------------------------------------------------------

bool causes_invalid_goal_purge_all_ships(ai_goal_mode mode)
{
	return mode == AI_GOAL_IGNORE || mode == AI_GOAL_DISABLE_SHIP || mode == AI_GOAL_DISARM_SHIP;
}

bool causes_invalid_goal_purge_one_ship(ai_goal_mode mode)
{
	return mode == AI_GOAL_IGNORE_NEW;
}

void ai_goal_purge_invalid_goals(const ai_goal* aigp, ai_goal* goal_list, ai_info* aip, int ai_wingnum)
{
	const int ship_index = aigp->target_name != nullptr ? ship_name_lookup(aigp->target_name, 1) : -1;
	Assertion(ship_index > -1, "Found a bad ship_index of %d in ai_goal_purge_invalid_goals, please report to the TQX!",
	          ship_index);
	if (ship_index < 0) {
		return;
	}
	const ship* target = &Ships[ship_index];
	const ship_info* tsip = class_of(target);
	const ship_type_info* ttype = type_of_class(target->ship_info_index);
	const ai_goal_mode purge_mode = aigp->ai_mode;

	for (int i = 0; i < MAX_AI_GOALS; ++i) {
		ai_goal* g = &goal_list[i];
		if (g->ai_mode == AI_GOAL_NONE || g->target_name == nullptr) {
			continue;
		}
		bool refers = false;
		if (g->ai_mode == AI_GOAL_CHASE_SHIP_CLASS) {
			refers = tsip != nullptr && !stricmp(g->target_name, tsip->name);
		} else if (g->ai_mode == AI_GOAL_CHASE_SHIP_TYPE) {
			refers = ttype != nullptr && !stricmp(g->target_name, ttype->name);
		} else {
			const int wingnum = wing_name_lookup(g->target_name, 1);
			if (wingnum >= 0) {
				refers = target->wingnum == wingnum;
			} else {
				refers = !stricmp(g->target_name, aigp->target_name);
			}
		}
		if (!refers) {
			continue;
		}

		if (purge_mode == AI_GOAL_DISABLE_SHIP || purge_mode == AI_GOAL_DISARM_SHIP) {
			if (!ai_goal_is_specific_chase(g->ai_mode)) {
				continue;
			}
			int owner_type = -1;
			if (ai_wingnum < 0) {
				Assertion(aip != nullptr, "aip != NULL");
				if (aip == nullptr || aip->shipnum < 0) {
					continue;
				}
				owner_type = type_index_of_class(Ships[aip->shipnum].ship_info_index);
			} else {
				owner_type = type_index_of_class(Wings[ai_wingnum].special_ship_ship_info_index);
			}
			if (owner_type < 0 || ttype == nullptr) {
				continue;
			}
			const auto& ignores = ttype->ai_cripple_ignores;
			if (std::find(ignores.begin(), ignores.end(), owner_type) != ignores.end()) {
				g->flags.set(GF::Purge);
			}
		} else if (purge_mode == AI_GOAL_IGNORE || purge_mode == AI_GOAL_IGNORE_NEW) {
			if (ai_goal_is_disable_or_disarm(g->ai_mode) || ai_goal_is_specific_chase(g->ai_mode) ||
			    g->ai_mode == AI_GOAL_DESTROY_SUBSYSTEM) {
				g->flags.set(GF::Purge);
			}
		}
	}
}

void ai_goal_purge_all_invalid_goals(const ai_goal* aigp)
{
	if (!causes_invalid_goal_purge_all_ships(aigp->ai_mode)) {
		return;
	}
	for (int i = 0; i < MAX_SHIPS; ++i) {
		ship& s = Ships[i];
		if (s.objnum < 0 || s.ai_index < 0 || Objects[s.objnum].type != OBJ_SHIP ||
		    Objects[s.objnum].flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		ai_info* aip = &Ai_info[s.ai_index];
		ai_goal_purge_invalid_goals(aigp, aip->goals, aip, -1);
	}
	for (int w = 0; w < Num_wings; ++w) {
		ai_goal_purge_invalid_goals(aigp, Wings[w].ai_goals, nullptr, w);
	}
}

// ---- Dock points --------------------------------------------------------------------------------

int ai_goal_find_dockpoint(int shipnum, int dock_type)
{
	const ship* shipp = &Ships[shipnum];
	const polymodel* pm = model_of_ship(shipp);
	if (pm == nullptr) {
		return -1;
	}
	object* objp = &Objects[shipp->objnum];
	int first = -1;
	int previous = -1;
	for (int loops = 0; loops < 100; ++loops) {
		const int dock = model_find_dock_index(pm, dock_type, previous + 1);
		if (dock < 0) {
			return first;
		}
		if (first < 0) {
			first = dock;
		}
		if (dock_find_object_at_dockpoint(objp, dock) == nullptr) {
			return dock;
		}
		previous = dock;
	}
	Warning(LOCATION, "Too many iterations while looking for a dockpoint on %s.\n", shipp->ship_name);
	return first;
}

int ai_goal_find_compatible_dockpoint(int shipnum, int type_flags)
{
	for (const int type : Dock_type_order) {
		if (type_flags & type) {
			const int dock = ai_goal_find_dockpoint(shipnum, type);
			if (dock >= 0) {
				return dock;
			}
		}
	}
	return ai_goal_find_dockpoint(shipnum, DOCK_TYPE_GENERIC);
}

void ai_goal_fixup_dockpoints(ai_info* aip, ai_goal* aigp)
{
	Assertion(aip->shipnum != -1, "aip->shipnum != -1");
	const int shipnum = aigp->target_name != nullptr ? ship_name_lookup(aigp->target_name, 1) : -1;
	Assertion(shipnum != -1, "Couldn't find ai goal's target_name (%s); get a coder!\n",
	          aigp->target_name != nullptr ? aigp->target_name : "<none>");
	if (aip->shipnum < 0 || shipnum < 0) {
		// A bad target leaves the points unknown; the goal check then drops the goal.
		aigp->docker.index = -1;
		aigp->dockee.index = -1;
		aigp->flags.set(GF::Docker_index_valid).set(GF::Dockee_index_valid);
		return;
	}
	const ship_type_info* own_type = type_of_class(Ships[aip->shipnum].ship_info_index);
	const ship_type_info* target_type = type_of_class(Ships[shipnum].ship_info_index);
	const int active = own_type != nullptr ? own_type->ai_active_dock : 0;
	const int passive = target_type != nullptr ? target_type->ai_passive_dock : 0;

	int docker = -1;
	int dockee = -1;
	for (const int type : Dock_type_order) {
		if ((active & type) && (passive & type)) {
			docker = ai_goal_find_dockpoint(aip->shipnum, type);
			dockee = ai_goal_find_dockpoint(shipnum, type);
			break;
		}
	}
	if (docker == -1) {
		docker = ai_goal_find_dockpoint(aip->shipnum, DOCK_TYPE_GENERIC);
	}
	if (dockee == -1) {
		dockee = ai_goal_find_dockpoint(shipnum, DOCK_TYPE_GENERIC);
	}
	aigp->docker.index = docker;
	aigp->dockee.index = dockee;
	aigp->flags.set(GF::Docker_index_valid).set(GF::Dockee_index_valid);
}

// ---- Dock-point names ---------------------------------------------------------------------------

const char* ai_add_dock_name(const char* str)
{
	if (str == nullptr) {
		return nullptr;
	}
	for (int i = 0; i < Num_ai_dock_names; ++i) {
		if (!stricmp(Ai_dock_names[i], str)) {
			return Ai_dock_names[i];
		}
	}
	// Dock names come from mission formulas: a long one is cut, and a full pool refuses it.
	if (strlen(str) > NAME_LENGTH - 1) {
		Warning(LOCATION, "Dock point name '%s' is longer than %d characters; it is cut short.", str, NAME_LENGTH - 1);
	}
	if (Num_ai_dock_names >= MAX_AI_DOCK_NAMES) {
		Warning(LOCATION, "Too many dock point names in this mission (at most %d); '%s' is not kept.",
		        MAX_AI_DOCK_NAMES, str);
		return nullptr;
	}
	char* slot = Ai_dock_names[Num_ai_dock_names++];
	strncpy(slot, str, NAME_LENGTH - 1);
	slot[NAME_LENGTH - 1] = '\0';
	return slot;
}

void ai_dock_names_reset()
{
	Num_ai_dock_names = 0;
}

// ---- Name references ----------------------------------------------------------------------------

namespace {

bool takes_part(ai_goal_mode mode, sexp_ref_type type, bool* known_type)
{
	*known_type = true;
	switch (type) {
	case sexp_ref_type::WING:
		return mode == AI_GOAL_CHASE_WING || mode == AI_GOAL_GUARD_WING;
	case sexp_ref_type::WAYPOINT:
	case sexp_ref_type::WAYPOINT_PATH:
		return mode == AI_GOAL_WAYPOINTS || mode == AI_GOAL_WAYPOINTS_ONCE;
	case sexp_ref_type::SHIP:
	case sexp_ref_type::PLAYER:
		switch (mode) {
		case AI_GOAL_CHASE:
		case AI_GOAL_DOCK:
		case AI_GOAL_DESTROY_SUBSYSTEM:
		case AI_GOAL_GUARD:
		case AI_GOAL_DISABLE_SHIP:
		case AI_GOAL_DISARM_SHIP:
		case AI_GOAL_IGNORE:
		case AI_GOAL_EVADE_SHIP:
		case AI_GOAL_STAY_NEAR_SHIP:
		case AI_GOAL_IGNORE_NEW:
		case AI_GOAL_DISARM_SHIP_TACTICAL:
		case AI_GOAL_DISABLE_SHIP_TACTICAL:
			return true;
		default:
			return false;
		}
	}
	*known_type = false;
	return false;
}

} // namespace

void ai_update_goal_references(ai_goal* goals, sexp_ref_type type, const char* old_name, const char* new_name)
{
	for (int i = 0; i < MAX_AI_GOALS; ++i) {
		ai_goal* g = &goals[i];
		bool known = false;
		const bool part = takes_part(g->ai_mode, type, &known);
		if (!known) {
			Warning(LOCATION, "unhandled Quim reference type %d in ai_update_goal_references", static_cast<int>(type));
			continue;
		}
		if (!part || g->target_name == nullptr || stricmp(g->target_name, old_name) != 0) {
			continue;
		}
		if (new_name[0] == '<') {
			g->ai_mode = AI_GOAL_NONE;
		} else {
			g->target_name = ai_get_goal_target_name(new_name, &g->target_name_index);
		}
	}
}

bool query_referenced_in_ai_goals(const ai_goal* goals, sexp_ref_type type, const char* name)
{
	for (int i = 0; i < MAX_AI_GOALS; ++i) {
		bool known = false;
		if (takes_part(goals[i].ai_mode, type, &known) && goals[i].target_name != nullptr &&
		    !stricmp(goals[i].target_name, name)) {
			return true;
		}
	}
	return false;
}
