// The "ship" script type: its orders and guard ranges, waypoints, arrival and departure settings,
// manoeuvre overrides and steering.

#include "ai/ai.h"
#include "ai/ai_profiles.h"
#include "ai/aigoals.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "mission/missionparse_cues.h"
#include "model/model.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/member_args.h"
#include "scripting/api/objs/object.h"
#include "scripting/api/objs/order.h"
#include "ship/ship.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>

namespace scripting {
namespace api {

namespace {

// ---- Orders and guarding ------------------------------------------------------------------------

int ship_Orders(lua_State* L)
{
	object_h* h = nullptr;
	// Receives the value of an assignment so that the argument list can be read; it is not used
	// afterwards.
	object_h* ignored = nullptr;
	if (ship_args(L, "o|o", &h, l_ShipOrders.GetPtr(&ignored)) == nullptr) {
		return ade_set_error(L, "o", l_ShipOrders.Set(object_h()));
	}
	// An assignment is reported to the script author and then falls through to the normal return,
	// so the ship's orders stay as they were and the script still gets its handle.
	if (is_assignment(L)) {
		os::dialogs::LuaError(L, "Attempted to use incomplete feature: Ai orders copy. Use giveOrder instead");
	}
	// The orders handle wraps the same object handle as the ship, so it refers to the ship and
	// holds no copy of the list.
	return ade_set_args(L, "o", l_ShipOrders.Set(*h));
}
const ade_virtvar l_Ship_Orders("Orders", ship_Orders, *get_l_Ship(), "shiporders", "Array of ship orders",
                                "shiporders", "Ship orders, or invalid handle if ship handle is invalid");

// Reads both handles, then records the limit for this one pair of guard and guarded ship. Zero or
// negative ranges are passed on as they are, not filtered here.
int ship_setGuardRange(lua_State* L)
{
	object_h* h = nullptr;
	object_h* guarded = nullptr;
	float range = 0.0f;
	ship* sp = ship_args(L, "oof", &h, l_Ship.GetPtr(&guarded), &range);
	// The guarded handle may be dereferenced only once the arguments have been read, which a
	// non-null sp shows. Chaining the two lookups lets the single null test below cover a failed
	// read, a bad guard and a bad guarded ship.
	ship* target = sp != nullptr ? ship_of(*guarded) : nullptr;
	if (target == nullptr) {
		return 0;
	}
	// The guarded ship goes in as an index into Ships and the guard as a pointer. Keep
	// getGuardRange in step with this, or it would ask about a different pair.
	set_guard_range_ship(range, static_cast<int>(target - Ships), sp);
	return ade_set_args(L, "b", true);
}
const ade_func l_Ship_setGuardRange("setGuardRange", ship_setGuardRange, *get_l_Ship(), "ship guarded, number range",
                                    "Limits how far this ship will stray from the guarded ship while guarding it.  A "
                                    "range <= 0 removes the limit, restoring the default dynamic guard range.  The "
                                    "limit is discarded when either ship leaves the mission.",
                                    "boolean", "True if successful, or nil if either handle is invalid");

// Counterpart of setGuardRange, with the same handle checks and the same roles for the two ships.
int ship_getGuardRange(lua_State* L)
{
	object_h* h = nullptr;
	object_h* guarded = nullptr;
	ship* sp = ship_args(L, "oo", &h, l_Ship.GetPtr(&guarded));
	ship* target = sp != nullptr ? ship_of(*guarded) : nullptr;
	if (target == nullptr) {
		return 0;
	}
	return ade_set_args(L, "f", get_guard_range_ship(static_cast<int>(target - Ships), sp));
}
const ade_func l_Ship_getGuardRange("getGuardRange", ship_getGuardRange, *get_l_Ship(), "ship guarded",
                                    "Gets the limit on how far this ship will stray from the guarded ship while "
                                    "guarding it.",
                                    "number",
                                    "The range limit in meters, -1 if there is no limit, or nil if either handle is "
                                    "invalid");

int ship_MaxGuardRadius(lua_State* L)
{
	object_h* h = nullptr;
	float radius = -1.0f;
	ship* sp = ship_args(L, "o|f", &h, &radius);
	if (sp == nullptr) {
		return ade_set_error(L, "f", 0.0f);
	}
	if (is_assignment(L)) {
		// Every value that is not above zero is stored as -1, so assigning 0 or -5 both read back
		// as -1. Only that branch drops the ranges set for individual guards; a positive radius
		// leaves them in place.
		if (radius > 0.0f) {
			sp->max_guard_radius = radius;
		} else {
			sp->max_guard_radius = -1.0f;
			clear_guard_ranges_for_ship(static_cast<int>(sp - Ships));
		}
	}
	return ade_set_args(L, "f", sp->max_guard_radius);
}
const ade_virtvar l_Ship_MaxGuardRadius("MaxGuardRadius", ship_MaxGuardRadius, *get_l_Ship(), "number",
                                        "Sets the max range in meters at which any ships guarding this ship will "
                                        "engage with threats.  If the value is <= 0, regular dynamic guard range "
                                        "behavior will resume, and any ranges set on individual guards with "
                                        "setGuardRange are cleared.  Otherwise, a range set with setGuardRange takes "
                                        "precedence over this one.",
                                        "number", "Max range in meters, or 0 if handle is invalid");

// ---- Waypoints ----------------------------------------------------------------------------------

int ship_WaypointSpeedCap(lua_State* L)
{
	object_h* h = nullptr;
	int cap = -1;
	// ship_ai_of is given the result of ship_args even when that is null, so one test on aip
	// covers both a bad handle and a ship without AI data.
	ai_info* aip = ship_ai_of(ship_args(L, "o|i", &h, &cap));
	if (aip == nullptr) {
		return ade_set_error(L, "i", 0);
	}
	if (is_assignment(L)) {
		// Out-of-range values are pulled to the nearest limit without an error: -50 becomes -1,
		// which means no cap, and 40000 becomes 32767, the largest signed 16-bit value.
		aip->waypoint_speed_cap = std::clamp(cap, -1, 0x7fff);
	}
	return ade_set_args(L, "i", aip->waypoint_speed_cap);
}
const ade_virtvar l_Ship_WaypointSpeedCap("WaypointSpeedCap", ship_WaypointSpeedCap, *get_l_Ship(), "number",
                                          "Waypoint speed cap", "number",
                                          "The limit on the ship's speed for traversing waypoints.  -1 indicates no "
                                          "speed cap.  0 will be returned if handle is invalid.");

// Common start of the three waypoint getters below. A null result means the handle gave no AI
// data, and each of them answers it with nil.
ai_info* waypoint_ai(lua_State* L)
{
	object_h* h = nullptr;
	return ship_ai_of(ship_args(L, "o", &h));
}

int ship_getWaypointList(lua_State* L)
{
	const ai_info* aip = waypoint_ai(L);
	if (aip == nullptr) {
		return 0;
	}
	// The list index counts only while the ship is in waypoint mode. In other modes -1 is used
	// instead, so the script gets a handle without a list rather than a path the ship is not
	// flying.
	return ade_set_args(L, "o", l_WaypointList.Set(waypointlist_h(aip->mode == AIM_WAYPOINTS ? aip->wp_list_index : -1)));
}
const ade_func l_Ship_getWaypointList("getWaypointList", ship_getWaypointList, *get_l_Ship(), nullptr,
                                      "Waypoint list", "waypointlist",
                                      "The current waypoint path the ship is following, if any; or nil if the ship "
                                      "handle is invalid.  To set the waypoint list, use ship orders.");

int ship_getWaypointIndex(lua_State* L)
{
	const ai_info* aip = waypoint_ai(L);
	if (aip == nullptr) {
		return 0;
	}
	// The AI counts waypoints from 0 and scripts count from 1, so wp_index 0 is returned as 1.
	// That leaves 0 free to say that no path is being followed.
	return ade_set_args(L, "i", aip->mode == AIM_WAYPOINTS ? aip->wp_index + 1 : 0);
}
const ade_func l_Ship_getWaypointIndex("getWaypointIndex", ship_getWaypointIndex, *get_l_Ship(), nullptr,
                                       "Waypoint index", "number",
                                       "The current waypoint index the ship is moving towards, if any; or nil if the "
                                       "ship handle is invalid.  To set the waypoint index, use ship orders.");

int ship_getWaypointsInReverse(lua_State* L)
{
	const ai_info* aip = waypoint_ai(L);
	// Here a ship that is not on a waypoint path also yields nil, unlike in the two getters above.
	// A result of false therefore means that the ship is following its path forwards.
	if (aip == nullptr || aip->mode != AIM_WAYPOINTS) {
		return 0;
	}
	return ade_set_args(L, "b", (aip->wp_flags & WAYPOINTS_REVERSE) != 0);
}
const ade_func l_Ship_getWaypointsInReverse("getWaypointsInReverse", ship_getWaypointsInReverse, *get_l_Ship(),
                                            nullptr, "Whether the waypoint path is being traveled in reverse",
                                            "boolean",
                                            "Whether the current waypoint path, if any, is being traveled in "
                                            "reverse; or nil if the ship handle is invalid.  To set this flag, use "
                                            "ship orders.");

// ---- Arrival and departure ----------------------------------------------------------------------

template <typename Location, Location ship::*Field>
int ship_location(lua_State* L, const char* const* names, int count, const char* label)
{
	// Shared body of the arrival and departure location properties. The table of names runs
	// parallel to the enumeration, so a position in the table is converted directly to the field's
	// type and back.
	object_h* h = nullptr;
	const char* name = nullptr;
	ship* sp = ship_args(L, "o|s", &h, &name);
	if (sp == nullptr) {
		return 0;
	}
	// The name stays null on a plain read, so the lookup runs only when an assignment brings a
	// string.
	if (is_assignment(L) && name != nullptr) {
		const int found = string_lookup(name, names, static_cast<size_t>(count));
		// An unknown name leaves the field untouched, warns with the property's label and returns
		// nil instead of the current value.
		if (found < 0) {
			Warning(LOCATION, "%s location '%s' not found.", label, name);
			return 0;
		}
		sp->*Field = static_cast<Location>(found);
	}
	const int at = static_cast<int>(sp->*Field);
	// The bounds test protects the table access: a stored value outside the table reads as an
	// empty string.
	return ade_set_args(L, "s", at >= 0 && at < count ? names[at] : "");
}

int ship_ArrivalLocation(lua_State* L)
{
	// The count has to match the length of the table, because it limits both the search and the
	// read. A larger number would let them run past the end.
	return ship_location<ArrivalLocation, &ship::arrival_location>(L, Arrival_location_names, 9, "Arrival");
}
int ship_DepartureLocation(lua_State* L)
{
	return ship_location<DepartureLocation, &ship::departure_location>(L, Departure_location_names, 2, "Departure");
}
const ade_virtvar l_Ship_ArrivalLocation("ArrivalLocation", ship_ArrivalLocation, *get_l_Ship(), "string",
                                         "The ship's arrival location", "string",
                                         "Arrival location, or nil if handle is invalid");
const ade_virtvar l_Ship_DepartureLocation("DepartureLocation", ship_DepartureLocation, *get_l_Ship(), "string",
                                           "The ship's departure location", "string",
                                           "Departure location, or nil if handle is invalid");

// Shared body of the two anchor properties. The ship stores an anchor value, while scripts see
// names, so the ship registry translates in both directions.
template <anchor_t ship::*Field>
int ship_anchor(lua_State* L)
{
	object_h* h = nullptr;
	const char* name = nullptr;
	ship* sp = ship_args(L, "o|s", &h, &name);
	if (sp == nullptr) {
		return 0;
	}
	if (is_assignment(L) && name != nullptr) {
		// The text that a read returns for a missing anchor is also the text that clears it,
		// compared without regard to case. A value read from one ship can thus be assigned to
		// another, whether or not it names an anchor.
		sp->*Field = stricmp(name, "<no anchor>") == 0 ? anchor_t::invalid() : anchor_t(ship_registry_get_index(name));
	}
	// An anchor without a registry entry reads the same as no anchor at all, which keeps the null
	// entry from being dereferenced.
	const ship_registry_entry* entry = (sp->*Field).isValid() ? ship_registry_get(sp->*Field) : nullptr;
	return ade_set_args(L, "s", entry != nullptr ? entry->name : "<no anchor>");
}
const ade_virtvar l_Ship_ArrivalAnchor("ArrivalAnchor", ship_anchor<&ship::arrival_anchor>, *get_l_Ship(), "string",
                                       "The ship's arrival anchor", "string",
                                       "Arrival anchor, or nil if handle is invalid");
const ade_virtvar l_Ship_DepartureAnchor("DepartureAnchor", ship_anchor<&ship::departure_anchor>, *get_l_Ship(),
                                         "string", "The ship's departure anchor", "string",
                                         "Departure anchor, or nil if handle is invalid");

// One body serves the path masks, the delays and the arrival distance, which are all plain int
// fields of the ship.
template <int ship::*Field>
int ship_cue_number(lua_State* L)
{
	object_h* h = nullptr;
	int value = 0;
	ship* sp = ship_args(L, "o|i", &h, &value);
	if (sp == nullptr) {
		return 0;
	}
	// A negative value is ignored without a message and the current one is returned: with a delay
	// of 30, assigning -5 leaves 30. Zero is accepted.
	if (is_assignment(L) && value >= 0) {
		sp->*Field = value;
	}
	return ade_set_args(L, "i", sp->*Field);
}
const ade_virtvar l_Ship_ArrivalPathMask("ArrivalPathMask", ship_cue_number<&ship::arrival_path_mask>, *get_l_Ship(),
                                         "number", "The ship's arrival path mask", "number",
                                         "Arrival path mask, or nil if handle is invalid");
const ade_virtvar l_Ship_DeparturePathMask("DeparturePathMask", ship_cue_number<&ship::departure_path_mask>,
                                           *get_l_Ship(), "number", "The ship's departure path mask", "number",
                                           "Departure path mask, or nil if handle is invalid");
const ade_virtvar l_Ship_ArrivalDelay("ArrivalDelay", ship_cue_number<&ship::arrival_delay>, *get_l_Ship(), "number",
                                      "The ship's arrival delay", "number",
                                      "Arrival delay, or nil if handle is invalid");
const ade_virtvar l_Ship_DepartureDelay("DepartureDelay", ship_cue_number<&ship::departure_delay>, *get_l_Ship(),
                                        "number", "The ship's departure delay", "number",
                                        "Departure delay, or nil if handle is invalid");
const ade_virtvar l_Ship_ArrivalDistance("ArrivalDistance", ship_cue_number<&ship::arrival_distance>, *get_l_Ship(),
                                         "number", "The ship's arrival distance", "number",
                                         "Arrival distance, or nil if handle is invalid");

// ---- Steering -----------------------------------------------------------------------------------

int ship_turnTowardsPoint(lua_State* L)
{
	object_h* h = nullptr;
	vec3d* target = nullptr;
	bool respect_difficulty = true;
	vec3d* modifier = nullptr;
	float bank = 0.0f;
	// The arguments are read directly here instead of through ship_args because the number of them
	// is needed below.
	const int n = ade_get_args(L, "oo|bof", l_Ship.GetPtr(&h), l_Vector.GetPtr(&target), &respect_difficulty,
	                           l_Vector.GetPtr(&modifier), &bank);
	if (n == 0 || ship_of(*h) == nullptr) {
		return 0;
	}
	int flags = respect_difficulty ? 0 : TURN_NO_SKILL_SCALE;
	// A bank of 0 is a valid request, so its value cannot show whether it was given. It is the
	// fifth argument, and a count of five is what marks it as present.
	if (n >= 5) {
		flags |= TURN_SET_BANK;
	}
	// Nothing is stored for later frames, so a script that wants a lasting turn has to call this
	// again each frame.
	ai_turn_towards_vector(target, h->objp(), nullptr, nullptr, bank, flags, nullptr, modifier);
	return 0;
}
const ade_func l_Ship_turnTowardsPoint("turnTowardsPoint", ship_turnTowardsPoint, *get_l_Ship(),
                                       "vector target, [boolean respectDifficulty = true, vector turnrateModifier /* "
                                       "100% of tabled values in all rotation axes by default */, number bank /* "
                                       "native bank-on-heading by default */ ]",
                                       "turns the ship towards the specified point during this frame", nullptr,
                                       nullptr);

// The steering routine aims at a point, so the wanted orientation is turned into a point to face
// plus a right vector.
int ship_turnTowardsOrientation(lua_State* L)
{
	object_h* h = nullptr;
	matrix_h* target = nullptr;
	bool respect_difficulty = true;
	vec3d* modifier = nullptr;
	if (!ade_get_args(L, "oo|bo", l_Ship.GetPtr(&h), l_Matrix.GetPtr(&target), &respect_difficulty,
	                  l_Vector.GetPtr(&modifier)) ||
	    ship_of(*h) == nullptr) {
		return 0;
	}
	object* objp = h->objp();
	const matrix* m = target->GetMatrix();
	vec3d dest;
	// This point lies one unit from the ship along the wanted forward direction. For a ship at
	// (100, 0, 0) and a forward vector of (0, 0, 1) it is (100, 0, 1). Without the ship's position
	// the ship would turn towards a spot near the world origin.
	vm_vec_add(&dest, &objp->pos, &m->vec.fvec);
	// A point to face settles heading and pitch but leaves the roll open, so the matrix's right
	// vector is passed as well. The bank argument stays 0 and TURN_SET_BANK is not set.
	ai_turn_towards_vector(&dest, objp, nullptr, nullptr, 0.0f, respect_difficulty ? 0 : TURN_NO_SKILL_SCALE,
	                       &m->vec.rvec, modifier);
	return 0;
}
const ade_func l_Ship_turnTowardsOrientation("turnTowardsOrientation", ship_turnTowardsOrientation, *get_l_Ship(),
                                             "orientation target, [boolean respectDifficulty = true, vector "
                                             "turnrateModifier /* 100% of tabled values in all rotation axes by "
                                             "default */]",
                                             "turns the ship towards the specified orientation during this frame",
                                             nullptr, nullptr);

// ---- Support, orders and manoeuvres -------------------------------------------------------------

int ship_callSupport(lua_State* L)
{
	object_h* h = nullptr;
	ship* sp = ship_args(L, "o", &h);
	ai_info* aip = ship_ai_of(sp);
	if (aip == nullptr) {
		return ade_set_error(L, "b", false);
	}
	object* objp = h->objp();
	// These are ordinary refusals, so they return false without raising a script error. The two
	// repair flags stop a second request while one is pending or being served.
	if (!Ship_info[sp->ship_info_index].is_fighter_bomber() || aip->ai_flags[AI::AI_Flags::Being_repaired] ||
	    aip->ai_flags[AI::AI_Flags::Awaiting_repair] || object_is_docked(objp) || !is_support_allowed(objp)) {
		return ade_set_args(L, "b", false);
	}
	ai_issue_rearm_request(objp);
	return ade_set_args(L, "b", true);
}
const ade_func l_Ship_callSupport("callSupport", ship_callSupport, *get_l_Ship(), nullptr,
                                  "Forces this ship to request support rearm/repair if it's a valid ship type, not "
                                  "docked, and support is allowed.",
                                  "boolean", "True if a support request was issued, false otherwise");

int ship_clearOrders(lua_State* L)
{
	object_h* h = nullptr;
	// Reading the arguments apart from the ship check keeps two outcomes distinct: arguments that
	// cannot be read give nil, a handle without a usable ship gives false.
	if (!ade_get_args(L, "o", l_Ship.GetPtr(&h))) {
		return 0;
	}
	ai_info* aip = ship_ai_of(ship_of(*h));
	if (aip == nullptr) {
		return ade_set_error(L, "b", false);
	}
	ai_clear_ship_goals(aip);
	return ade_set_args(L, "b", true);
}
const ade_func l_Ship_clearOrders("clearOrders", ship_clearOrders, *get_l_Ship(), nullptr, "Clears a ship's orders list",
                                  "boolean", "True if successful, otherwise false or nil");

// Marks a goal that has no submode. 0, -1 and -2 are all passed as submodes by order_to_goal, so
// none of them could serve as the mark.
constexpr int No_submode = -1234567;

// What order_to_goal hands to giveOrder. A mode of AI_GOAL_NONE means that the order cannot be
// carried out with the targets given.
struct order_goal {
	ai_goal_mode mode = AI_GOAL_NONE;
	int submode = No_submode;
	// Borrowed from the ship, wing, class, type or waypoint list it names, so it is valid only as
	// long as that owner is. Null for goals without a named target.
	const char* target_name = nullptr;
	// Carries the waypoint number for the two waypoint orders and stays 0 for the rest.
	int int_data = 0;
};

// A dock point given by 1-based number or by name; -1 when not given, -2 when it names none.
int read_dock_point(lua_State* L, int position, int modelnum)
{
	// Trailing arguments may be missing altogether or passed as nil to reach a later one; both
	// count as not given.
	if (lua_gettop(L) < position || lua_isnil(L, position)) {
		return -1;
	}
	const polymodel* pm = model_get(modelnum);
	int point = -2;
	// The actual Lua type is tested, because lua_isnumber would also accept a string of digits. A
	// dock point named "2" is therefore looked up by name.
	if (lua_type(L, position) == LUA_TNUMBER) {
		// Scripts count from 1 and the model from 0. A script value of 0 becomes -1 here, and the
		// check at the end turns it into -2, so it is not mistaken for a point that was not given.
		point = static_cast<int>(lua_tointeger(L, position)) - 1;
	} else if (const char* name = lua_tostring(L, position); name != nullptr && pm != nullptr) {
		point = model_find_dock_name_index(pm, name);
	}
	// Numbers and names pass the same final test: with three docks, the script numbers 1 to 3 give
	// 0 to 2, and anything else gives -2, as does a missing model.
	return pm != nullptr && point >= 0 && point < pm->n_docks ? point : -2;
}

// The goal an order makes, by the order's target; mode none when the order lacks what it needs.
order_goal order_to_goal(int order, object* target, const ship_subsys_h* subsys, int ship_class, int ship_type)
{
	order_goal g;
	ship* target_ship = target != nullptr ? ship_of(object_h(target)) : nullptr;
	// Wing orders have no wing argument. They take the wing of the target ship, so any member can
	// stand for the whole wing, and a target outside a wing leaves the name null.
	const char* wing_name = target_ship != nullptr && target_ship->wingnum >= 0 ? Wings[target_ship->wingnum].name
	                                                                            : nullptr;
	// Fills in a goal aimed at the target ship. Without such a ship it leaves g alone, so the mode
	// stays none and giveOrder reports failure.
	auto on_ship = [&](ai_goal_mode mode, int submode) {
		if (target_ship != nullptr) {
			g = {mode, submode, target_ship->ship_name, 0};
		}
	};
	switch (order) {
	case LE_ORDER_ATTACK:
		// The order of these tests sets the precedence: a given subsystem wins over the target
		// object, a weapon comes next, and a ship is tried last.
		if (subsys != nullptr) {
			// The subsystem names its own ship, whatever the target object is.
			ship* owner = subsys->shipp();
			// For this goal the submode slot holds the index of the subsystem on its owner, found
			// by the subobject name.
			g = {AI_GOAL_DESTROY_SUBSYSTEM, ship_find_subsys(owner, subsys->ss->system_info->subobj_name),
			     owner->ship_name, 0};
		} else if (target != nullptr && target->type == OBJ_WEAPON) {
			// Weapons have no name to refer to, so the instance number travels in the submode slot
			// and the name stays null.
			g = {AI_GOAL_CHASE_WEAPON, target->instance, nullptr, 0};
		} else {
			on_ship(AI_GOAL_CHASE, SM_ATTACK);
		}
		break;
	case LE_ORDER_ATTACK_WING:
		if (wing_name != nullptr) {
			g = {AI_GOAL_CHASE_WING, SM_ATTACK, wing_name, 0};
		}
		break;
	case LE_ORDER_ATTACK_SHIP_CLASS:
		// The lower bound is tested first because a class that was not given is -1, which the cast
		// would turn into a huge number. The ship type case below works the same way.
		if (ship_class >= 0 && static_cast<size_t>(ship_class) < Ship_info.size()) {
			g = {AI_GOAL_CHASE_SHIP_CLASS, SM_ATTACK, Ship_info[ship_class].name, 0};
		}
		break;
	case LE_ORDER_ATTACK_SHIP_TYPE:
		if (ship_type >= 0 && static_cast<size_t>(ship_type) < Ship_types.size()) {
			g = {AI_GOAL_CHASE_SHIP_TYPE, SM_ATTACK, Ship_types[ship_type].name, 0};
		}
		break;
	case LE_ORDER_ATTACK_ANY:
		// This goal needs no target, so the order succeeds whatever the target argument holds.
		g = {AI_GOAL_CHASE_ANY, SM_ATTACK, nullptr, 0};
		break;
	case LE_ORDER_DEPART:
		g = {AI_GOAL_WARP, -1, nullptr, 0};
		break;
	case LE_ORDER_DISABLE:
		on_ship(AI_GOAL_DISABLE_SHIP, -1);
		break;
	case LE_ORDER_DISABLE_TACTICAL:
		on_ship(AI_GOAL_DISABLE_SHIP_TACTICAL, -1);
		break;
	case LE_ORDER_DISARM:
		on_ship(AI_GOAL_DISARM_SHIP, -2);
		break;
	case LE_ORDER_DISARM_TACTICAL:
		on_ship(AI_GOAL_DISARM_SHIP_TACTICAL, -2);
		break;
	case LE_ORDER_DOCK:
		on_ship(AI_GOAL_DOCK, AIS_DOCK_0);
		break;
	case LE_ORDER_EVADE:
		on_ship(AI_GOAL_EVADE_SHIP, No_submode);
		break;
	case LE_ORDER_FLY_TO:
		on_ship(AI_GOAL_FLY_TO_SHIP, 0);
		break;
	case LE_ORDER_FORM_ON_WING:
		on_ship(AI_GOAL_FORM_ON_WING, 0);
		break;
	case LE_ORDER_GUARD:
		on_ship(AI_GOAL_GUARD, SM_GUARD_ORBIT);
		break;
	case LE_ORDER_GUARD_WING:
		if (wing_name != nullptr) {
			g = {AI_GOAL_GUARD_WING, SM_GUARD_START, wing_name, 0};
		}
		break;
	case LE_ORDER_IGNORE:
		on_ship(AI_GOAL_IGNORE, 0);
		break;
	case LE_ORDER_IGNORE_NEW:
		on_ship(AI_GOAL_IGNORE_NEW, 0);
		break;
	case LE_ORDER_KEEP_SAFE_DISTANCE:
		on_ship(AI_GOAL_KEEP_SAFE_DISTANCE, -1);
		break;
	case LE_ORDER_PLAY_DEAD:
		g = {AI_GOAL_PLAY_DEAD, No_submode, nullptr, 0};
		break;
	case LE_ORDER_PLAY_DEAD_PERSISTENT:
		g = {AI_GOAL_PLAY_DEAD_PERSISTENT, No_submode, nullptr, 0};
		break;
	case LE_ORDER_REARM:
		on_ship(AI_GOAL_REARM_REPAIR, 0);
		break;
	case LE_ORDER_STAY_NEAR:
		on_ship(AI_GOAL_STAY_NEAR_SHIP, -1);
		break;
	case LE_ORDER_STAY_STILL:
		// The target is optional here and for undocking: without a ship the goal is still made,
		// with a null name, instead of being refused as the on_ship orders are.
		g = {AI_GOAL_STAY_STILL, No_submode, target_ship != nullptr ? target_ship->ship_name : nullptr, 0};
		break;
	case LE_ORDER_UNDOCK:
		g = {AI_GOAL_UNDOCK, AIS_UNDOCK_0, target_ship != nullptr ? target_ship->ship_name : nullptr, 0};
		break;
	case LE_ORDER_WAYPOINTS:
	case LE_ORDER_WAYPOINTS_ONCE:
		if (target != nullptr && target->type == OBJ_WAYPOINT) {
			// Both orders build the same goal and differ only in the mode, which decides whether
			// the path is flown repeatedly or once.
			g.mode = order == LE_ORDER_WAYPOINTS ? AI_GOAL_WAYPOINTS : AI_GOAL_WAYPOINTS_ONCE;
			int list_index = -1;
			int point = -1;
			// A waypoint object's instance encodes both its list and its place in it. This splits
			// the two, and the goal then names the list and carries the point separately, so the
			// ship can start partway along the path.
			calc_waypoint_indexes(target->instance, list_index, point);
			const waypoint_list* list = find_waypoint_list_at_index(list_index);
			if (list != nullptr && point >= 0) {
				g.target_name = list->get_name();
				g.int_data = point;
			}
		}
		break;
	default:
		break;
	}
	return g;
}

// Checks the arguments, lets order_to_goal translate order and target into a goal, adds dock
// points and priority, and queues the result. Too few arguments give nil; every later refusal
// gives false.
int ship_giveOrder(lua_State* L)
{
	object_h* h = nullptr;
	enum_h* order = nullptr;
	object_h* target = nullptr;
	ship_subsys_h* subsys = nullptr;
	float priority = 1.0f;
	int ship_class = -1;
	int ship_type = -1;
	// The dock points are left out of this format because each may be a string or a number. They
	// are read later by their position on the stack.
	const int n = ade_get_args(L, "oo|oofoo", l_Ship.GetPtr(&h), l_Enum.GetPtr(&order), l_Object.GetPtr(&target),
	                           l_Subsystem.GetPtr(&subsys), &priority, l_Shipclass.Get(&ship_class),
	                           l_Shiptype.Get(&ship_type));
	if (n < 2) {
		return 0;
	}
	// Priority is the fifth argument, so the count tells whether the script chose it. The value
	// alone cannot, since 1.0 is also the preset.
	const bool priority_given = n >= 5;
	ship* sp = ship_of(*h);
	ai_info* aip = ship_ai_of(sp);
	// The priority is refused here if negative and clamped only afterwards. So -1 fails, 0 is
	// raised to 0.01, and 3 is lowered to 2.
	if (aip == nullptr || !order->isValid() || priority < 0.0f) {
		return ade_set_error(L, "b", false);
	}
	priority = std::clamp(priority, 0.01f, 2.0f);
	// An invalid target handle is treated like a missing one. Orders that need a target then fail
	// through their goal, while those that do not still go ahead.
	object* target_obj = target != nullptr && target->isValid() ? target->objp() : nullptr;
	const ship_subsys_h* target_subsys = subsys != nullptr && subsys->isValid() ? subsys : nullptr;
	const int which = static_cast<int>(order->index);
	// The handle can hold any scripting enumeration, not just an order, so its index has to fall
	// in the span of the order constants.
	if (which < LE_ORDER_ATTACK || which > LE_ORDER_WAYPOINTS_ONCE) {
		return ade_set_error(L, "b", false);
	}
	const order_goal g = order_to_goal(which, target_obj, target_subsys, ship_class, ship_type);

	int docker = -1;
	int dockee = -1;
	// The test on the mode matters as well as the one on the order: a dock goal is made only for a
	// target that is a ship, so dockee_ship cannot be null inside this block.
	if (which == LE_ORDER_DOCK && g.mode == AI_GOAL_DOCK) {
		const ship* dockee_ship = ship_of(object_h(target_obj));
		// Stack positions 8 and 9 follow the seven arguments read above and must move if that list
		// changes. Each point is checked against the model of its own ship. A point that was not
		// given stays -1 and is passed on as such.
		docker = read_dock_point(L, 8, Ship_info[sp->ship_info_index].model_num);
		if (docker == -2) {
			os::dialogs::LuaError(L, "Invalid docker point specified for ship '%s'", sp->ship_name);
			return ade_set_error(L, "b", false);
		}
		dockee = read_dock_point(L, 9, Ship_info[dockee_ship->ship_info_index].model_num);
		if (dockee == -2) {
			os::dialogs::LuaError(L, "Invalid dockee point specified for ship '%s'", dockee_ship->ship_name);
			return ade_set_error(L, "b", false);
		}
	}
	if (which == LE_ORDER_FORM_ON_WING && !priority_given) {
		// The profile holds this default on the 0-100 scale, so it is divided to match the
		// script's scale and multiplied back below: 50 becomes 0.5 and then 50 again.
		priority = static_cast<float>(The_mission.ai_profile()->default_form_on_wing_priority) / 100.0f;
	}
	if (g.mode == AI_GOAL_NONE) {
		return ade_set_error(L, "b", false);
	}
	// Goals use whole numbers up to 200, so a script priority of 0.5 is passed as 50 and 2.0 as
	// 200.
	ai_add_ship_goal_scripting(g.mode, g.submode, static_cast<int>(priority * 100.0f), g.target_name, aip,
	                           g.int_data, 0.0f, docker, dockee);
	return ade_set_args(L, "b", true);
}
const ade_func l_Ship_giveOrder("giveOrder", ship_giveOrder, *get_l_Ship(),
                                "enumeration Order /* ORDER_* */, [object Target=nil, subsystem TargetSubsystem=nil, "
                                "number Priority=1.0, shipclass TargetShipclass=nil, shiptype TargetShiptype=nil, "
                                "string|number DockerPoint=nil, string|number DockeePoint=nil]",
                                "Uses the goal code to execute orders.  NOTE: This function uses a scale from 0.0-1.0 "
                                "(up to 2.0) rather than the usual 0-100 (up to 200).  DockerPoint and DockeePoint "
                                "only apply to ORDER_DOCK.",
                                "boolean", "True if order was given, otherwise false or nil");

int ship_doManeuver(lua_State* L)
{
	object_h* h = nullptr;
	int duration = 0;
	float heading = 0.0f, pitch = 0.0f, bank = 0.0f;
	bool all_rotation = false;
	float vertical = 0.0f, sideways = 0.0f, forward = 0.0f;
	bool all_movement = false;
	int bits = 0;
	// Only the bitfield is optional. The nine arguments before it must all be present, with 0 for
	// an axis that is not wanted.
	if (!ade_get_args(L, "oifffbfffb|i", l_Ship.GetPtr(&h), &duration, &heading, &pitch, &bank, &all_rotation,
	                  &vertical, &sideways, &forward, &all_movement, &bits)) {
		return 0;
	}
	ai_info* aip = ship_ai_of(ship_of(*h));
	if (aip == nullptr) {
		return ade_set_error(L, "b", false);
	}
	using MOF = AI::Maneuver_Override_Flags;
	auto& flags = aip->ai_override_flags;
	// This is a reference into the AI data, so the assignments below take effect on the ship
	// directly.
	control_info& ci = aip->ai_override_ci;
	// Each call normally starts from a clean set of flags, which also ends an override that would
	// never expire. Bit 8 keeps the earlier flags, so that one call can add movement to a rotation
	// set by another.
	if ((bits & 8) == 0) {
		flags.reset();
	}
	// A NaN is not 0: it is stored like any other value.
	auto store = [&](float value, float* into, MOF flag) {
		// In this per-axis form 0 means that the axis is not overridden: neither the value nor its
		// flag is touched, and an earlier override kept by bit 8 survives.
		if (value != 0.0f || std::isnan(value)) {
			*into = value;
			flags.set(flag);
			return true;
		}
		return false;
	};
	bool rotation = false;
	// With all axes applied, zeros are stored too. This is the way to hold an axis at 0, which the
	// per-axis branch cannot express.
	if (all_rotation) {
		flags.set(MOF::Full_rot);
		ci.heading = heading;
		ci.pitch = pitch;
		ci.bank = bank;
		rotation = true;
	} else {
		// Using |= runs store for each axis. A chain with || would stop at the first axis stored
		// and drop the others.
		rotation |= store(heading, &ci.heading, MOF::Heading);
		rotation |= store(pitch, &ci.pitch, MOF::Pitch);
		rotation |= store(bank, &ci.bank, MOF::Roll);
	}
	bool movement = false;
	// Movement follows the same two forms as rotation and keeps its own result, because the two
	// have separate timers.
	if (all_movement) {
		flags.set(MOF::Full_lat);
		ci.vertical = vertical;
		ci.sideways = sideways;
		ci.forward = forward;
		movement = true;
	} else {
		movement |= store(vertical, &ci.vertical, MOF::Up);
		movement |= store(sideways, &ci.sideways, MOF::Sideways);
		movement |= store(forward, &ci.forward, MOF::Forward);
	}
	// The duration is in milliseconds: 2000 lasts two seconds, while 1, 0 and negative values mean
	// that the override has no end.
	const bool forever = duration < 2;
	if (rotation) {
		// For an endless override the 10 milliseconds do not set its length; the flag set next
		// marks it as never expiring. The timer is written only if this call gave some rotation,
		// so a movement-only call leaves it as it was.
		aip->ai_override_rot_timestamp = timestamp(forever ? 10 : duration);
		if (forever) {
			flags.set(MOF::Rotational_never_expire);
		}
	}
	if (movement) {
		aip->ai_override_lat_timestamp = timestamp(forever ? 10 : duration);
		if (forever) {
			flags.set(MOF::Lateral_never_expire);
		}
	}
	// The low bits are independent and can be added together: 5 is 1 plus 4, which stops banking
	// in turns and makes acceleration instantaneous. They only switch flags on; switching one off
	// takes a call without bit 8.
	if (bits & 1) {
		flags.set(MOF::Dont_bank_when_turning);
	}
	if (bits & 2) {
		flags.set(MOF::Dont_clamp_max_velocity);
	}
	if (bits & 4) {
		flags.set(MOF::Instantaneous_acceleration);
	}
	// True is returned even if no axis was given. With all values 0, both booleans false and no
	// bits, the call simply clears the flags of earlier overrides.
	return ade_set_args(L, "b", true);
}
const ade_func l_Ship_doManeuver("doManeuver", ship_doManeuver, *get_l_Ship(),
                                 "number Duration, number Heading, number Pitch, number Bank, boolean "
                                 "ApplyAllRotation, number Vertical, number Sideways, number Forward, boolean "
                                 "ApplyAllMovement, number ManeuverBitfield",
                                 "Sets ship maneuver over the defined time period", "boolean",
                                 "True if maneuver order was given, otherwise false or nil");

} // namespace

} // namespace api
} // namespace scripting
