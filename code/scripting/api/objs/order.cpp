// The "order" and "shiporders" script types: a ship's AI goals seen, retargeted and removed by
// scripts.

#include "scripting/api/objs/member_args.h"
#include "scripting/api/objs/order.h"

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "object/waypoint.h"
#include "playerman/player_services.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/object.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

#include <lua.hpp>

namespace scripting {
namespace api {

// Lets scripts read, retarget and remove the goals in a ship's AI goal array. Indexing a
// "shiporders" handle builds an order_h, which remembers the ship's object, the slot, the goal's
// address and the goal's signature, and the order functions check that these still agree before
// they touch the goal. A retargeting write goes into the ai_goal record first and is then passed
// on to the ship's running AI state only if the goal is in slot 0. Reads go the other way,
// resolving the stored name, index or signature to something that exists now.
ai_info* ship_ai_of(const ship* shipp)
{
	// Valid indices run from 0 to MAX_AI_INFO - 1. A missing ship and an index outside that range
	// both give null, so callers need a single test.
	return shipp != nullptr && shipp->ai_index >= 0 && shipp->ai_index < MAX_AI_INFO ? &Ai_info[shipp->ai_index]
	                                                                                 : nullptr;
}

namespace {

// For a ship object, instance is the index into Ships. Null and objects of other types give null,
// which lets the lookups here be chained without checks in between.
ship* ship_of_object(const object* objp)
{
	return objp != nullptr && objp->type == OBJ_SHIP && objp->instance >= 0 ? &Ships[objp->instance] : nullptr;
}

} // namespace

order_h::order_h(const object* objp, int slot)
{
	ai_info* aip = ship_ai_of(ship_of_object(objp));
	// The early return sets none of the members, so a handle made for a non-ship or for a slot
	// outside 0 to MAX_AI_GOALS - 1 refers to no goal.
	if (aip == nullptr || slot < 0 || slot >= MAX_AI_GOALS) {
		return;
	}
	objh = object_h(objp);
	odx = slot;
	// The signature is taken at creation time. Comparing it later is how isValid notices that the
	// slot has since been given to another goal.
	sig = aip->goals[slot].signature;
	aigp = &aip->goals[slot];
}

// Looks the ship up again through the object handle on each call instead of keeping a pointer, so
// the result is null once the object is gone.
ship* order_h::shipp() const
{
	return ship_of_object(object_of(objh));
}

ai_info* order_h::aip() const
{
	return ship_ai_of(shipp());
}

// A handle can outlive its goal, its ship or both, so every user of aigp has to ask here first.
// Once this returns true, aip() is non-null and aigp may be dereferenced within the same call.
bool order_h::isValid() const
{
	if (aigp == nullptr || odx < 0 || odx >= MAX_AI_GOALS) {
		return false;
	}
	const ai_info* ai = aip();
	// The slot's address is recomputed from the ship's present AI data and must match the stored
	// one before the signature is read. For example, a handle made when slot 2 held signature 57
	// turns invalid once that slot holds signature 58.
	return ai != nullptr && &ai->goals[odx] == aigp && aigp->signature == sig;
}

namespace {

// Folds a null pointer and a stale handle into one null result, so a caller can test both at once.
order_h* order_args_valid(order_h* h)
{
	return h != nullptr && h->isValid() ? h : nullptr;
}

bool is_waypoint_goal(const ai_goal* g)
{
	return g->ai_mode == AI_GOAL_WAYPOINTS || g->ai_mode == AI_GOAL_WAYPOINTS_ONCE;
}

// A changed goal in slot 0 is stamped with the current mission time, while one waiting in a later
// slot gets 0.
void restamp(const order_h& oh)
{
	oh.aigp->time = oh.odx == 0 ? Missiontime : 0;
}

void set_target_name(const order_h& oh, const char* name)
{
	// One call supplies both the name pointer to store and the matching target_name_index. They
	// belong together, so the name should be changed through this function and not by assigning
	// the field.
	oh.aigp->target_name = ai_get_goal_target_name(name, &oh.aigp->target_name_index);
	restamp(oh);
}

// A goal without a target name matches nothing, and the null test has to come before stricmp. Case
// is ignored, so "alpha 1" matches "Alpha 1".
bool target_name_is(const ai_goal* g, const char* name)
{
	return g->target_name != nullptr && stricmp(g->target_name, name) == 0;
}

// Only the first slot is the goal the AI flies now; a change to a later one waits in the goal.
void retarget_ai(const order_h& oh, int objnum)
{
	if (oh.odx != 0) {
		return;
	}
	ai_info* aip = oh.aip();
	// The targeting timestamp is reset with zero delay before the new target is set, so an earlier
	// delay does not hold up the change.
	aip->ok_to_target_timestamp = timestamp(0);
	set_target_objnum(aip, objnum);
}

// Sends the ship along the goal's waypoint list if the goal is in slot 0. The caller must already
// have stored both wp_list_index and the matching target_name, because the assertions compare the
// two.
void maybe_start_waypoints(const order_h& oh, bool force)
{
	Assertion(oh.isValid(), "The order should be valid at this point!");
	const ai_goal* g = oh.aigp;
	Assertion(g->wp_list_index >= 0, "This function requires wp_list to be assigned already!");
	const waypoint_list* list = find_waypoint_list_at_index(g->wp_list_index);
	Assertion(list != nullptr && target_name_is(g, list->get_name()), "wp_list name does not match target_name!");
	// A goal in a later slot keeps its data for when its turn comes. The null test stands beside
	// the assertion so that a missing list also ends here without starting a flight.
	if (oh.odx != 0 || list == nullptr) {
		return;
	}
	// The two waypoint modes differ in the repeat flag: AI_GOAL_WAYPOINTS flies the list over and
	// over, AI_GOAL_WAYPOINTS_ONCE does not. The reverse flag can be combined with either.
	int flags = g->ai_mode == AI_GOAL_WAYPOINTS ? WAYPOINTS_REPEAT : 0;
	if (g->flags[AI::Goal_Flags::Waypoints_in_reverse]) {
		flags |= WAYPOINTS_REVERSE;
	}
	// int_data is the zero-based point to start from.
	ai_start_waypoints(oh.objh.objp(), g->wp_list_index, flags, g->int_data, force);
}

// ---- order --------------------------------------------------------------------------------------

int order_Priority(lua_State* L)
{
	order_h* oh = nullptr;
	int priority = 1;
	// Wrong arguments and a stale handle both return 0. The short circuit matters, as oh is looked
	// at only when unpacking has succeeded.
	if (!ade_get_args(L, "o|i", l_Order.GetPtr(&oh), &priority) || order_args_valid(oh) == nullptr) {
		return ade_set_error(L, "i", 0);
	}
	if (is_assignment(L)) {
		oh->aigp->priority = priority;
	}
	return ade_set_args(L, "i", oh->aigp->priority);
}
const ade_virtvar l_Order_Priority("Priority", order_Priority, l_Order, "number", "Priority of the given order",
                                   "number", "Order priority or 0 if invalid");

int order_remove(lua_State* L)
{
	order_h* oh = nullptr;
	if (!ade_get_args(L, "o", l_Order.GetPtr(&oh))) {
		return 0;
	}
	// A stale handle gives false, whereas an argument that is no order at all returned nothing
	// above. Scripts can therefore tell a vanished order from a misuse.
	if (!oh->isValid()) {
		return ade_set_error(L, "b", false);
	}
	ai_remove_ship_goal(oh->aip(), oh->odx);
	return ade_set_args(L, "b", true);
}
const ade_func l_Order_remove("remove", order_remove, l_Order, nullptr,
                              "Removes the given order from the ship's priority queue.", "boolean",
                              "True if order was successfully removed, otherwise false or nil.");

// Translates the AI's goal mode into the enumeration scripts see. The mapping is not one to one:
// chasing a ship, destroying a subsystem and chasing a weapon all come out as LE_ORDER_ATTACK, so
// a script cannot recover the exact mode from it.
lua_enum order_type_of(ai_goal_mode mode)
{
	switch (mode) {
	case AI_GOAL_CHASE:
	case AI_GOAL_DESTROY_SUBSYSTEM:
	case AI_GOAL_CHASE_WEAPON:
		return LE_ORDER_ATTACK;
	case AI_GOAL_DOCK:
		return LE_ORDER_DOCK;
	case AI_GOAL_WAYPOINTS:
		return LE_ORDER_WAYPOINTS;
	case AI_GOAL_WAYPOINTS_ONCE:
		return LE_ORDER_WAYPOINTS_ONCE;
	case AI_GOAL_WARP:
		return LE_ORDER_DEPART;
	case AI_GOAL_FORM_ON_WING:
		return LE_ORDER_FORM_ON_WING;
	case AI_GOAL_UNDOCK:
		return LE_ORDER_UNDOCK;
	case AI_GOAL_CHASE_WING:
		return LE_ORDER_ATTACK_WING;
	case AI_GOAL_GUARD:
		return LE_ORDER_GUARD;
	case AI_GOAL_DISABLE_SHIP:
		return LE_ORDER_DISABLE;
	case AI_GOAL_DISARM_SHIP:
		return LE_ORDER_DISARM;
	case AI_GOAL_CHASE_ANY:
		return LE_ORDER_ATTACK_ANY;
	case AI_GOAL_IGNORE:
		return LE_ORDER_IGNORE;
	case AI_GOAL_GUARD_WING:
		return LE_ORDER_GUARD_WING;
	case AI_GOAL_EVADE_SHIP:
		return LE_ORDER_EVADE;
	case AI_GOAL_STAY_NEAR_SHIP:
		return LE_ORDER_STAY_NEAR;
	case AI_GOAL_KEEP_SAFE_DISTANCE:
		return LE_ORDER_KEEP_SAFE_DISTANCE;
	case AI_GOAL_REARM_REPAIR:
		return LE_ORDER_REARM;
	case AI_GOAL_STAY_STILL:
		return LE_ORDER_STAY_STILL;
	case AI_GOAL_PLAY_DEAD:
		return LE_ORDER_PLAY_DEAD;
	case AI_GOAL_FLY_TO_SHIP:
		return LE_ORDER_FLY_TO;
	case AI_GOAL_IGNORE_NEW:
		return LE_ORDER_IGNORE_NEW;
	case AI_GOAL_CHASE_SHIP_CLASS:
		return LE_ORDER_ATTACK_SHIP_CLASS;
	case AI_GOAL_CHASE_SHIP_TYPE:
		return LE_ORDER_ATTACK_SHIP_TYPE;
	case AI_GOAL_PLAY_DEAD_PERSISTENT:
		return LE_ORDER_PLAY_DEAD_PERSISTENT;
	case AI_GOAL_LUA:
		return LE_ORDER_LUA;
	case AI_GOAL_DISARM_SHIP_TACTICAL:
		return LE_ORDER_DISARM_TACTICAL;
	case AI_GOAL_DISABLE_SHIP_TACTICAL:
		return LE_ORDER_DISABLE_TACTICAL;
	// Modes without a script counterpart, such as AI_GOAL_NONE, end here. A new goal mode reads as
	// invalid until it gets a case above.
	default:
		return ENUM_INVALID;
	}
}

int order_getType(lua_State* L)
{
	order_h* oh = nullptr;
	if (!ade_get_args(L, "o", l_Order.GetPtr(&oh)) || !oh->isValid()) {
		return ade_set_error(L, "o", l_Enum.Set(enum_h()));
	}
	return ade_set_args(L, "o", l_Enum.Set(enum_h(order_type_of(oh->aigp->ai_mode))));
}
const ade_func l_Order_getType("getType", order_getType, l_Order, nullptr, "Gets the type of the order.",
                               "enumeration", "The type of the order as one of the ORDER_* enumerations.");

// Applies a new target to the goal. The goal's mode stays as it is and decides what is taken from
// the object: a waypoint, a weapon, or a ship's name, wing, class or type. An object that does not
// suit the mode is ignored, and so is one that matches the present target, so repeating an
// assignment does not restart the AI. objp must not be null.
void write_target(const order_h& oh, object* objp)
{
	ai_goal* g = oh.aigp;
	const int objnum = OBJ_INDEX(objp);
	ship* target_ship = ship_of_object(objp);
	switch (g->ai_mode) {
	// Orders in these modes do not take a new target through this property, so the assignment has
	// no effect.
	case AI_GOAL_NONE:
	case AI_GOAL_SCHROEDINGER:
	case AI_GOAL_DOCK:
	case AI_GOAL_WARP:
	case AI_GOAL_UNDOCK:
	case AI_GOAL_CHASE_ANY:
	case AI_GOAL_KEEP_SAFE_DISTANCE:
	case AI_GOAL_REARM_REPAIR:
	case AI_GOAL_PLAY_DEAD:
	case AI_GOAL_PLAY_DEAD_PERSISTENT:
	case AI_GOAL_LUA:
		return;
	case AI_GOAL_WAYPOINTS:
	case AI_GOAL_WAYPOINTS_ONCE: {
		if (objp->type != OBJ_WAYPOINT) {
			return;
		}
		// Both indices start at -1 so that a waypoint which cannot be placed in a list is caught
		// by the test below.
		int list_index = -1;
		int point = -1;
		calc_waypoint_indexes(objp->instance, list_index, point);
		const waypoint_list* list = find_waypoint_list_at_index(list_index);
		// The list and the point must both match for the assignment to count as no change. With
		// the order at point 1 of a list, assigning that list's point 3 still goes through.
		if (list == nullptr || point < 0 || (target_name_is(g, list->get_name()) && point == g->int_data)) {
			return;
		}
		// Name, list index and point are all written before the flight is started, since
		// maybe_start_waypoints checks the first two against each other and starts from the third.
		set_target_name(oh, list->get_name());
		g->wp_list_index = list_index;
		g->int_data = point;
		maybe_start_waypoints(oh, true);
		return;
	}
	case AI_GOAL_CHASE_WING:
	case AI_GOAL_GUARD_WING: {
		// The wing number is tested before it indexes Wings, because a ship outside any wing has a
		// negative one.
		if (target_ship == nullptr || target_ship->wingnum < 0 || target_name_is(g, Wings[target_ship->wingnum].name)) {
			return;
		}
		set_target_name(oh, Wings[target_ship->wingnum].name);
		// The AI takes a wing by number through its own calls, so this branch does the work that
		// retarget_ai does for single objects.
		if (oh.odx == 0) {
			oh.aip()->ok_to_target_timestamp = timestamp(0);
			if (g->ai_mode == AI_GOAL_CHASE_WING) {
				ai_attack_wing(oh.objh.objp(), target_ship->wingnum);
			} else {
				ai_set_guard_wing(oh.objh.objp(), target_ship->wingnum);
			}
		}
		return;
	}
	case AI_GOAL_CHASE_WEAPON:
		// Weapons are told apart by signature, as a weapon slot can be reused by a later shot and
		// the instance alone would not identify the target.
		if (objp->type != OBJ_WEAPON || objp->signature == g->target_signature) {
			return;
		}
		g->target_instance = objp->instance;
		g->target_signature = objp->signature;
		restamp(oh);
		retarget_ai(oh, objnum);
		return;
	case AI_GOAL_CHASE_SHIP_CLASS: {
		if (target_ship == nullptr) {
			return;
		}
		// The order keeps the name of the ship's class, not of the ship. The given ship still
		// becomes the AI's immediate target if the order is in slot 0.
		const char* class_name = Ship_info[target_ship->ship_info_index].name;
		if (!target_name_is(g, class_name)) {
			set_target_name(oh, class_name);
			retarget_ai(oh, objnum);
		}
		return;
	}
	case AI_GOAL_CHASE_SHIP_TYPE: {
		if (target_ship == nullptr) {
			return;
		}
		const int type = Ship_info[target_ship->ship_info_index].class_type;
		const char* type_name =
		    type >= 0 && static_cast<size_t>(type) < Ship_types.size() ? Ship_types[type].name : "<none>";
		if (!target_name_is(g, type_name)) {
			set_target_name(oh, type_name);
			retarget_ai(oh, objnum);
		}
		return;
	}
	// The remaining modes name a single ship as their target, so it is stored by ship name.
	default:
		if (target_ship != nullptr && !target_name_is(g, target_ship->ship_name)) {
			set_target_name(oh, target_ship->ship_name);
			retarget_ai(oh, objnum);
		}
		return;
	}
}

// The object an order aims at now, or -1.
int target_objnum(const order_h& oh)
{
	const ai_goal* g = oh.aigp;
	switch (g->ai_mode) {
	case AI_GOAL_WAYPOINTS:
	case AI_GOAL_WAYPOINTS_ONCE: {
		const ai_info* aip = oh.aip();
		const waypoint* wp = nullptr;
		// For the order being flown, the AI's current waypoint is more accurate than the goal's
		// stored starting point, so it is tried first.
		if (oh.odx == 0 && aip->wp_index != INVALID_WAYPOINT_POSITION) {
			wp = find_waypoint_at_index(find_waypoint_list_at_index(aip->wp_list_index), aip->wp_index);
		}
		// Used for orders in later slots and for a first order that has no current waypoint yet.
		// It finds the list by name and takes the point stored in int_data.
		if (wp == nullptr && g->target_name != nullptr) {
			wp = find_waypoint_at_index(find_matching_waypoint_list(g->target_name), g->int_data);
		}
		return wp != nullptr ? wp->get_objnum() : -1;
	}
	case AI_GOAL_NONE:
	case AI_GOAL_SCHROEDINGER:
	case AI_GOAL_WARP:
	case AI_GOAL_CHASE_ANY:
	case AI_GOAL_KEEP_SAFE_DISTANCE:
	case AI_GOAL_PLAY_DEAD:
	case AI_GOAL_PLAY_DEAD_PERSISTENT:
	case AI_GOAL_LUA:
	// Class and type orders accept a ship in write_target but keep just its class or type name.
	// There is no single object to report, so reading the target back gives none.
	case AI_GOAL_CHASE_SHIP_CLASS:
	case AI_GOAL_CHASE_SHIP_TYPE:
		return -1;
	case AI_GOAL_CHASE_WING:
	case AI_GOAL_GUARD_WING: {
		const int wingnum = g->target_name != nullptr ? wing_name_lookup(g->target_name) : -1;
		// A wing is represented by the ship in its first position. The count and index tests keep
		// an empty wing from being used to index Ships.
		if (wingnum < 0 || Wings[wingnum].current_count < 1 || Wings[wingnum].ship_index[0] < 0) {
			return -1;
		}
		return Ships[Wings[wingnum].ship_index[0]].objnum;
	}
	case AI_GOAL_CHASE_WEAPON: {
		const int w = g->target_instance;
		if (w < 0 || w >= MAX_WEAPONS || Weapons[w].objnum < 0) {
			return -1;
		}
		// A weapon slot taken by a later shot is not the weapon the order chased.
		const object* wobj = &Objects[Weapons[w].objnum];
		return wobj->signature == g->target_signature ? Weapons[w].objnum : -1;
	}
	default: {
		// The name may belong to a ship that is not present at the moment. Its registry entry then
		// has no ship pointer, and the order reports no target. Dock, undock and rearm orders are
		// resolved here too, although write_target leaves them alone.
		const ship_registry_entry* entry = g->target_name != nullptr ? ship_registry_get(g->target_name) : nullptr;
		return entry != nullptr && entry->has_shipp() ? entry->shipp()->objnum : -1;
	}
	}
}

int order_Target(lua_State* L)
{
	order_h* oh = nullptr;
	object_h* newh = nullptr;
	if (!ade_get_args(L, "o|o", l_Order.GetPtr(&oh), l_Object.GetPtr(&newh)) || !oh->isValid()) {
		return ade_set_error(L, "o", l_Object.Set(object_h()));
	}
	// An invalid object handle leaves the target unchanged, so a script cannot clear a target by
	// assigning one.
	if (is_assignment(L) && newh != nullptr && newh->isValid()) {
		write_target(*oh, newh->objp());
	}
	// The target is worked out again after a write, so a refused assignment returns the target
	// that is still in force.
	const int objnum = target_objnum(*oh);
	if (objnum < 0) {
		return ade_set_args(L, "o", l_Object.Set(object_h()));
	}
	// Returns a handle of the object's own script type, so a ship arrives as a ship and not as a
	// plain object.
	return ade_set_object_with_breed(L, objnum);
}
const ade_virtvar l_Order_Target("Target", order_Target, l_Order, "object",
                                 "Target of the order. Value may also be a deriviative of the 'object' class, such as "
                                 "'ship'.",
                                 "object",
                                 "Target object or invalid object handle if order handle is invalid or order requires "
                                 "no target.");

int order_TargetSubsystem(lua_State* L)
{
	order_h* oh = nullptr;
	ship_subsys_h* newh = nullptr;
	if (!ade_get_args(L, "o|o", l_Order.GetPtr(&oh), l_Subsystem.GetPtr(&newh)) || !oh->isValid()) {
		return ade_set_error(L, "o", l_Subsystem.Set(ship_subsys_h()));
	}
	ai_goal* g = oh->aigp;
	// Assignment applies to subsystem orders alone. For any other mode it is ignored and the read
	// below gives an invalid handle.
	if (is_assignment(L) && newh != nullptr && newh->isValid() && g->ai_mode == AI_GOAL_DESTROY_SUBSYSTEM) {
		ship* target = newh->shipp();
		ai_info* aip = oh->aip();
		// The subsystem may sit on another ship than the present target. The goal then has to
		// switch ships first, because ai_submode is an index that has meaning only together with
		// the named ship.
		if (!target_name_is(g, target->ship_name)) {
			set_target_name(*oh, target->ship_name);
			retarget_ai(*oh, target->objnum);
		}
		g->ai_submode = ship_find_subsys(target, newh->ss->system_info->subobj_name);
		// As with the target itself, the AI's targeted subsystem follows at once only for the
		// order in slot 0.
		if (oh->odx == 0) {
			set_targeted_subsys(aip, newh->ss, target->objnum);
		}
		// When the order belongs to the player's own AI, the ship also remembers the subsystem as
		// that player's last choice. The range test protects the array index.
		if (aip == Player_ai && Player_num >= 0 && Player_num < 12) {
			target->last_targeted_subobject[Player_num] = newh->ss;
		}
	}
	if (g->ai_mode == AI_GOAL_DESTROY_SUBSYSTEM && g->target_name != nullptr) {
		const ship_registry_entry* entry = ship_registry_get(g->target_name);
		if (entry != nullptr && entry->has_shipp()) {
			ship* target = entry->shipp();
			// The stored index is checked against the ship's present number of subsystems before
			// use: with 8 subsystems, 0 to 7 are accepted. A negative index falls through to the
			// invalid handle.
			if (g->ai_submode >= 0 && g->ai_submode < ship_get_num_subsys(target)) {
				return ade_set_args(L, "o",
				                    l_Subsystem.Set(ship_subsys_h(&Objects[target->objnum],
				                                                  ship_get_indexed_subsys(target, g->ai_submode))));
			}
		}
	}
	return ade_set_error(L, "o", l_Subsystem.Set(ship_subsys_h()));
}
const ade_virtvar l_Order_TargetSubsystem("TargetSubsystem", order_TargetSubsystem, l_Order, "subsystem",
                                          "Target subsystem of the order.", "subsystem",
                                          "Target subsystem, or invalid subsystem handle if order handle is invalid "
                                          "or order requires no subsystem target.");

// The goal learns its list's index when the AI first runs it; a script may act on it sooner, so the
// index is found the same way here.
order_h* waypoint_order(order_h* oh)
{
	// Also serves as the validity test of the waypoint properties: a null, stale or non-waypoint
	// order gives null.
	if (oh == nullptr || !oh->isValid() || !is_waypoint_goal(oh->aigp)) {
		return nullptr;
	}
	ai_goal* g = oh->aigp;
	// A negative index means the list has not been looked up yet. The result is stored in the
	// goal, so even a read can fill it in, and it stays negative if no list has that name.
	if (g->wp_list_index < 0 && g->target_name != nullptr) {
		g->wp_list_index = find_matching_waypoint_list_index(g->target_name);
	}
	return oh;
}

int order_WaypointList(lua_State* L)
{
	order_h* oh = nullptr;
	waypointlist_h* list = nullptr;
	if (!ade_get_args(L, "o|o", l_Order.GetPtr(&oh), l_WaypointList.GetPtr(&list)) || waypoint_order(oh) == nullptr) {
		return 0;
	}
	ai_goal* g = oh->aigp;
	// An index that matches no list yields null, and the assignment is then skipped, leaving the
	// order on its present list.
	waypoint_list* wpl = list != nullptr ? find_waypoint_list_at_index(list->wl_index) : nullptr;
	if (is_assignment(L) && wpl != nullptr) {
		set_target_name(*oh, wpl->get_name());
		g->wp_list_index = list->wl_index;
		const int count = static_cast<int>(wpl->get_waypoints().size());
		// The stored point is kept if it exists in the new list. Otherwise the flight begins at
		// its starting end: for a list of 3 points, a stored 5 becomes 0, or 2 when flying in
		// reverse, while a stored 1 is kept.
		if (g->int_data < 0 || g->int_data >= count) {
			g->int_data = g->flags[AI::Goal_Flags::Waypoints_in_reverse] ? count - 1 : 0;
		}
		maybe_start_waypoints(*oh, true);
	}
	// The handle is built from the goal's index after any write, so it shows the list now in use.
	return ade_set_args(L, "o", l_WaypointList.Set(waypointlist_h(g->wp_list_index)));
}
const ade_virtvar l_Order_WaypointList("WaypointList", order_WaypointList, l_Order, "waypointlist",
                                       "Waypoint list of the order.", "waypointlist",
                                       "Waypoint list, or invalid handle if order handle is invalid or if this is not "
                                       "a waypoints order.");

int order_WaypointIndex(lua_State* L)
{
	order_h* oh = nullptr;
	int index = 0;
	if (!ade_get_args(L, "o|i", l_Order.GetPtr(&oh), &index) || waypoint_order(oh) == nullptr) {
		return ade_set_error(L, "i", 0);
	}
	ai_goal* g = oh->aigp;
	if (is_assignment(L)) {
		const waypoint_list* wpl = find_waypoint_list_at_index(g->wp_list_index);
		// Scripts count waypoints from 1. An index outside the list is ignored, and the order
		// keeps its point.
		if (wpl != nullptr && index >= 1 && index <= static_cast<int>(wpl->get_waypoints().size())) {
			// int_data counts from 0, so writing 3 stores 2, and the return below adds 1 to give 3
			// again.
			g->int_data = index - 1;
			restamp(*oh);
			maybe_start_waypoints(*oh, true);
		}
	}
	return ade_set_args(L, "i", g->int_data + 1);
}
const ade_virtvar l_Order_WaypointIndex("WaypointIndex", order_WaypointIndex, l_Order, "number",
                                        "Waypoint index of the order.", "number",
                                        "Waypoint index, or invalid 0 if order handle is invalid or if this is not a "
                                        "waypoints order.");

int order_WaypointsInReverse(lua_State* L)
{
	order_h* oh = nullptr;
	bool reverse = false;
	if (!ade_get_args(L, "o|b", l_Order.GetPtr(&oh), &reverse) || waypoint_order(oh) == nullptr) {
		return ade_set_error(L, "b", false);
	}
	ai_goal* g = oh->aigp;
	if (is_assignment(L)) {
		g->flags.set(AI::Goal_Flags::Waypoints_in_reverse, reverse);
		restamp(*oh);
		// The flag is stored in any case, but starting the flight requires a known list, which
		// maybe_start_waypoints asserts. An order whose list could not be found skips that step.
		if (g->wp_list_index >= 0) {
			maybe_start_waypoints(*oh, true);
		}
	}
	return ade_set_args(L, "b", g->flags[AI::Goal_Flags::Waypoints_in_reverse]);
}
const ade_virtvar l_Order_WaypointsInReverse("WaypointsInReverse", order_WaypointsInReverse, l_Order, "boolean",
                                             "Waypoint-reverse flag of the order.", "boolean",
                                             "Waypoint-reverse flag, or invalid false if order handle is invalid or if "
                                             "this is not a waypoints order.");

// One body for the goal flags that are plain on/off settings, with the flag chosen at compile
// time. Setting one neither restamps the goal nor touches the AI's current target.
template <AI::Goal_Flags Flag>
int order_goal_flag(lua_State* L)
{
	order_h* oh = nullptr;
	bool value = false;
	if (!ade_get_args(L, "o|b", l_Order.GetPtr(&oh), &value) || !oh->isValid()) {
		return ade_set_error(L, "b", false);
	}
	if (is_assignment(L)) {
		oh->aigp->flags.set(Flag, value);
	}
	return ade_set_args(L, "b", oh->aigp->flags[Flag]);
}
const ade_virtvar l_Order_OverridesWhenAchievable("OverridesWhenAchievable",
                                                  order_goal_flag<AI::Goal_Flags::Want_override>, l_Order, "boolean",
                                                  "Whether this goal pre-empts all other goals when it is achievable",
                                                  "boolean",
                                                  "OverridesWhenAchievable flag, or invalid false if order handle is "
                                                  "invalid");
const ade_virtvar l_Order_PurgeWhenNewGoalAdded("PurgeWhenNewGoalAdded",
                                                order_goal_flag<AI::Goal_Flags::Purge_when_new_goal_added>, l_Order,
                                                "boolean",
                                                "Whether this goal should be purged (removed) when another goal is "
                                                "assigned",
                                                "boolean",
                                                "PurgeWhenNewGoalAdded flag, or invalid false if order handle is "
                                                "invalid");

// ---- shiporders ---------------------------------------------------------------------------------

ai_info* orders_ai(const object_h* h)
{
	// A "shiporders" value is just an object handle, so the ship and its AI data are looked up on
	// every access. The result is null for a dead object or one that is not a ship.
	return h != nullptr ? ship_ai_of(ship_of_object(object_of(*h))) : nullptr;
}

int shiporders_len(lua_State* L)
{
	object_h* h = nullptr;
	if (!ade_get_args(L, "o", l_ShipOrders.GetPtr(&h))) {
		return ade_set_error(L, "i", 0);
	}
	const ai_info* aip = orders_ai(h);
	if (aip == nullptr) {
		return ade_set_error(L, "i", 0);
	}
	// The count is taken from the live goal array, so it can change between two calls as goals are
	// added or removed.
	return ade_set_args(L, "i", ai_goal_num(aip->goals));
}
const ade_func l_ShipOrders_len("__len", shiporders_len, l_ShipOrders, nullptr, "Number of ship orders", "number",
                                "Number of ship orders, or 0 if handle is invalid");

int shiporders_index(lua_State* L)
{
	object_h* h = nullptr;
	int index = -1;
	if (!ade_get_args(L, "oi", l_ShipOrders.GetPtr(&h), &index)) {
		return ade_set_error(L, "o", l_Order.Set(order_h()));
	}
	const ai_info* aip = orders_ai(h);
	// Lua indices start at 1 and slots at 0: index 1 is the goal being flown, and index 0 gives
	// slot -1, which the next test rejects.
	const int slot = index - 1;
	if (aip == nullptr || slot < 0 || slot >= MAX_AI_GOALS) {
		return ade_set_error(L, "o", l_Order.Set(order_h()));
	}
	// An empty slot inside the valid range is an ordinary result, so it returns an invalid order
	// without going through the error path.
	if (aip->goals[slot].ai_mode == AI_GOAL_NONE) {
		return ade_set_args(L, "o", l_Order.Set(order_h()));
	}
	// The constructor records the goal's signature at this moment, so the handle stands for the
	// goal found now and not for whatever occupies the slot later.
	return ade_set_args(L, "o", l_Order.Set(order_h(h->objp(), slot)));
}
const ade_indexer l_ShipOrders_indexer(shiporders_index, l_ShipOrders, {"number Index"}, "Array of ship orders",
                                       "order", "Order, or invalid order handle on failure");

} // namespace

} // namespace api
} // namespace scripting
