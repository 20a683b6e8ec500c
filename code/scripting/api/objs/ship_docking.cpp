// The "ship" script type: docked partners, docking at once at chosen dock points, undocking and
// jettisoning. Dock points count from 1 here.

#include "ai/ai.h"
#include "model/model.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/member_args.h"
#include "scripting/api/objs/object.h"
#include "ship/ship.h"
#include "ship/ship_queries.h"

#include <lua.hpp>

#include <climits>

namespace scripting {
namespace api {

namespace {

// Reads the first argument as a ship handle. Null means that the argument could not be read or
// that its ship is gone; callers may use the handle only after a result that is not null.
ship* ship_arg(lua_State* L, object_h** h)
{
	if (!ade_get_args(L, "o", l_Ship.GetPtr(h))) {
		return nullptr;
	}
	return ship_of(**h);
}

// Calls fn with each ship handle given from argument position first on, until the arguments run
// out; a handle no longer valid counts as given but is passed over. The number of positions read.
template <typename F>
int for_each_ship_arg(lua_State* L, int first, F&& fn)
{
	// With first at 2 and a call of the ship plus two partners, positions 2 and 3 are read,
	// position 4 ends the loop and the result is 2.
	int given = 0;
	for (int pos = first;; ++pos) {
		object_h* other = nullptr;
		// Makes the next read start at pos by skipping the arguments before it; it has to be set
		// again on each pass because pos moves on.
		internal::Ade_get_args_skip = pos - 1;
		if (ade_get_args(L, "|o", l_Ship.GetPtr(&other)) == 0 || other == nullptr) {
			break;
		}
		// Counts before the validity test on purpose. jettison_partners takes a count of 0 to mean
		// every partner, so a call naming only dead ships must not look like a call naming none.
		++given;
		if (other->isValid() && !fn(other->objp())) {
			break;
		}
	}
	return given;
}

// Counts direct partners only; ships further along a chain of docked ships are not included.
int ship_numDocked(lua_State* L)
{
	object_h* h = nullptr;
	if (ship_arg(L, &h) == nullptr) {
		return 0;
	}
	return ade_set_args(L, "i", dock_count_direct_docked_objects(h->objp()));
}
const ade_func l_Ship_numDocked("numDocked", ship_numDocked, *get_l_Ship(), nullptr,
                                "Returns the number of ships this ship is directly docked with", "number",
                                "The number of ships");

// Answers two questions with one walk. With partners named, the first one not directly docked ends
// the walk and gives false. With none named, the count is 0 and the general docked test decides.
int ship_isDocked(lua_State* L)
{
	object_h* h = nullptr;
	if (ship_arg(L, &h) == nullptr) {
		return 0;
	}
	object* objp = h->objp();
	bool all_docked = true;
	const int given = for_each_ship_arg(L, 2, [&](object* other) {
		all_docked = dock_check_find_direct_docked_object(objp, other);
		return all_docked;
	});
	if (!all_docked) {
		return ade_set_args(L, "b", false);
	}
	return ade_set_args(L, "b", given > 0 || object_is_docked(objp));
}
const ade_func l_Ship_isDocked("isDocked", ship_isDocked, *get_l_Ship(), "[ship... dockee_ships]",
                               "Returns whether this ship is docked to all of the specified dockee ships, or is "
                               "docked at all if no ships are specified",
                               "boolean", "Returns whether the ship is docked");

// The dock point an argument names, counted from 0: a number (or a string reading as one) from
// 1, else a dock point name of the model; absent or nil is the first point.
int dock_point_arg(lua_State* L, int pos, int model_num)
{
	if (lua_gettop(L) < pos) {
		return 0;
	}
	if (lua_isnumber(L, pos)) {
		// The range is checked on the wide integer before narrowing. 1 becomes 0, while 0 and
		// values above INT_MAX become -1, which ship_setDocked rejects.
		const lua_Integer n = lua_tointeger(L, pos);
		return n >= 1 && n <= INT_MAX ? static_cast<int>(n - 1) : -1;
	}
	// Reached only by strings that do not read as numbers: "2" was already taken above as the
	// second dock point, so a dock point with such a name has to be given by number.
	if (lua_type(L, pos) == LUA_TSTRING) {
		return model_find_dock_name_index(model_num, lua_tostring(L, pos));
	}
	return 0;
}

// Makes all its checks before changing either ship. Invalid ships or dock points return nil, while
// valid input that cannot be carried out, such as a ship docking with itself or a point already in
// use, returns false.
int ship_setDocked(lua_State* L)
{
	object_h* h = nullptr;
	object_h* dockee_h = nullptr;
	if (!ade_get_args(L, "oo", l_Ship.GetPtr(&h), l_Ship.GetPtr(&dockee_h))) {
		return 0;
	}
	ship* docker = ship_of(*h);
	ship* dockee = ship_of(*dockee_h);
	if (docker == nullptr || dockee == nullptr) {
		return 0;
	}
	// Compares the ships rather than the handles, so two handles to one ship are caught too.
	if (docker == dockee) {
		return ade_set_args(L, "b", false);
	}
	const int docker_model = Ship_info[docker->ship_info_index].model_num;
	const int dockee_model = Ship_info[dockee->ship_info_index].model_num;
	// Each point is looked up in its own ship's model, since a name or number may mean different
	// points on the two.
	const int docker_point = dock_point_arg(L, 3, docker_model);
	const int dockee_point = dock_point_arg(L, 4, dockee_model);
	const polymodel* docker_pm = model_get(docker_model);
	const polymodel* dockee_pm = model_get(dockee_model);
	if (docker_pm == nullptr || docker_point < 0 || docker_point >= docker_pm->n_docks) {
		Warning(LOCATION, "Invalid docker point specified for ship '%s'", docker->ship_name);
		return 0;
	}
	if (dockee_pm == nullptr || dockee_point < 0 || dockee_point >= dockee_pm->n_docks) {
		Warning(LOCATION, "Invalid dockee point specified for ship '%s'", dockee->ship_name);
		return 0;
	}
	object* docker_obj = h->objp();
	object* dockee_obj = dockee_h->objp();
	// Both ends must be free, because a dock point holds one partner at a time.
	if (dock_find_object_at_dockpoint(docker_obj, docker_point) != nullptr ||
	    dock_find_object_at_dockpoint(dockee_obj, dockee_point) != nullptr) {
		return ade_set_args(L, "b", false);
	}
	// The ships are lined up first and then recorded as docked. Both calls must get the same pair
	// of points, or the recorded docking would not match the placement.
	dock_orient_and_approach(docker_obj, docker_point, dockee_obj, dockee_point, DOA_DOCK_STAY);
	ai_do_objects_docked_stuff(docker_obj, docker_point, dockee_obj, dockee_point, true);
	return ade_set_args(L, "b", true);
}
const ade_func l_Ship_setDocked("setDocked", ship_setDocked, *get_l_Ship(),
                                "ship dockee_ship, [string | number docker_point, string | number dockee_point]",
                                "Immediately docks this ship with another ship.", "boolean",
                                "Returns whether the docking was successful, or nil if an input was invalid");

// Jettisons the partners given from argument position first on, or every partner when none is
// given; partners not docked directly to this ship are passed over.
int jettison_partners(lua_State* L, object* objp, float speed, int first)
{
	int count = 0;
	const int given = for_each_ship_arg(L, first, [&](object* other) {
		// A named ship that is not a direct partner is neither released nor counted, so the result
		// can be lower than the number of ships named.
		if (dock_check_find_direct_docked_object(objp, other)) {
			object_jettison_cargo(objp, other, speed, true);
			++count;
		}
		return true;
	});
	if (given == 0) {
		// Each pass must leave one partner fewer, or the walk stops.
		for (int left = dock_count_direct_docked_objects(objp); left > 0;) {
			// The first partner is fetched again on each pass, since releasing one changes the
			// list. Three partners go 3, 2, 1, 0 and give a count of 3.
			object_jettison_cargo(objp, dock_get_first_docked_object(objp), speed, true);
			++count;
			const int now = dock_count_direct_docked_objects(objp);
			if (now >= left) {
				break;
			}
			left = now;
		}
	}
	return count;
}

// An undocking is a jettison at zero speed. Partners start at argument 2, right after the ship
// itself.
int ship_setUndocked(lua_State* L)
{
	object_h* h = nullptr;
	if (ship_arg(L, &h) == nullptr) {
		return 0;
	}
	return ade_set_args(L, "i", jettison_partners(L, h->objp(), 0.0f, 2));
}
const ade_func l_Ship_setUndocked("setUndocked", ship_setUndocked, *get_l_Ship(),
                                  "[ship... dockee_ships /* All docked ships by default */]",
                                  "Immediately undocks one or more dockee ships from this ship.", "number",
                                  "Returns the number of ships undocked");

int ship_jettison(lua_State* L)
{
	object_h* h = nullptr;
	float speed = 0.0f;
	if (!ade_get_args(L, "of", l_Ship.GetPtr(&h), &speed) || ship_of(*h) == nullptr) {
		return 0;
	}
	// The speed takes argument 2, so the partners start at 3 here.
	return ade_set_args(L, "i", jettison_partners(L, h->objp(), speed, 3));
}
const ade_func l_Ship_jettison("jettison", ship_jettison, *get_l_Ship(),
                               "number jettison_speed, [ship... dockee_ships /* All docked ships by default */]",
                               "Jettisons one or more dockee ships from this ship at the specified speed.", "number",
                               "Returns the number of ships jettisoned");

int ship_isDockLeader(lua_State* L)
{
	object_h* h = nullptr;
	const ship* sp = ship_arg(L, &h);
	if (sp == nullptr) {
		return 0;
	}
	// The flag counts only while the ship is docked; on an undocked ship it is disregarded.
	return ade_set_args(L, "b", object_is_docked(h->objp()) && sp->flags[Ship::Ship_Flags::Dock_leader]);
}
const ade_func l_Ship_isDockLeader("isDockLeader", ship_isDockLeader, *get_l_Ship(), nullptr,
                                   "Returns whether this ship is currently docked and is the dock leader for its "
                                   "docked group",
                                   "boolean",
                                   "True if this ship is docked and is the dock leader, false otherwise, nil if ship "
                                   "handle is invalid");

} // namespace

} // namespace api
} // namespace scripting
