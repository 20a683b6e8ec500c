// The "waypoint" (an object handle on a waypoint object) and "waypointlist" script types.

#include "scripting/api/objs/waypoint.h"

#include "object/waypoint.h"
#include "scripting/api/objs/class_index.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/object.h"

namespace scripting {
namespace api {

// Gives scripts access to waypoints and waypoint lists. A list handle holds a position in
// Waypoint_lists, which getList() checks against the table's current size at each use, so it
// follows the position and not a particular list. A waypoint is an ordinary object handle that
// waypoint_args accepts only while its object is a waypoint. Members resolve their handle first
// and return a default through ade_set_error when that fails. Scripts count waypoints from 1 and
// the engine from 0, so getIndex adds 1 and the indexer subtracts it.
waypointlist_h::waypointlist_h(int index)
    : wl_index(index >= 0 && static_cast<size_t>(index) < Waypoint_lists.size() ? index : -1)
{
}
// The address is turned into a position at once and not kept, so a later move of the table's
// elements cannot leave the handle with a stale pointer.
waypointlist_h::waypointlist_h(const waypoint_list* list)
    : wl_index(list != nullptr ? find_index_of_waypoint_list(list) : -1)
{
}
// The lookup result is a list pointer, so this delegates to the constructor above; a null name
// arrives there as null and ends as -1.
waypointlist_h::waypointlist_h(const char* name)
    : waypointlist_h(name != nullptr ? find_matching_waypoint_list(name) : nullptr)
{
}
bool waypointlist_h::isValid() const
{
	// The upper bound is tested again here because the table may have shrunk since the handle was
	// made.
	return wl_index >= 0 && static_cast<size_t>(wl_index) < Waypoint_lists.size();
}
waypoint_list* waypointlist_h::getList() const
{
	return isValid() ? &Waypoint_lists[static_cast<size_t>(wl_index)] : nullptr;
}

namespace {

// The untyped pointer may be cast only because this function is registered for l_WaypointList,
// whose values are waypointlist_h.
bool waypointlist_valid(const void* v)
{
	return static_cast<const waypointlist_h*>(v)->isValid();
}
const ade_validator l_WaypointList_validator(l_WaypointList, &waypointlist_valid);

// The waypoint object of the first argument, or null when it is not a live waypoint.
object* waypoint_args(lua_State* L)
{
	object_h* h = nullptr;
	if (!ade_get_args(L, "o", l_Waypoint.GetPtr(&h))) {
		return nullptr;
	}
	object* objp = object_of(*h);
	// The instance number has a meaning only within one object type, so without the type test the
	// callers would look up a waypoint by some other object's number.
	return objp != nullptr && objp->type == OBJ_WAYPOINT ? objp : nullptr;
}

int waypoint_getList(lua_State* L)
{
	object* objp = waypoint_args(L);
	if (objp == nullptr) {
		return ade_set_error(L, "o", l_WaypointList.Set(waypointlist_h()));
	}
	// If no list is found, the null pointer becomes a handle with position -1.
	return ade_set_args(L, "o", l_WaypointList.Set(waypointlist_h(find_waypoint_list_with_instance(objp->instance))));
}
const ade_func l_Waypoint_getList("getList", waypoint_getList, l_Waypoint, nullptr,
                                  "Returns the waypoint list", "waypointlist",
                                  "waypointlist handle or invalid handle if waypoint was invalid");

int waypoint_getIndex(lua_State* L)
{
	object* objp = waypoint_args(L);
	if (objp == nullptr) {
		return ade_set_error(L, "i", 0);
	}
	// The first waypoint has engine index 0 and is returned as 1, which leaves 0 free to mean an
	// invalid handle.
	return ade_set_args(L, "i", calc_waypoint_index(objp->instance) + 1);
}
const ade_func l_Waypoint_getIndex("getIndex", waypoint_getIndex, l_Waypoint, nullptr,
                                   "Returns the index of the waypoint inside its waypoint list", "number",
                                   "waypoint index (counted from 1) or 0 if waypoint was invalid");

// Parses a list handle and, when index is not null, one integer after it. The format must match:
// "o" without index, "oi" with it.
waypoint_list* list_args(lua_State* L, const char* fmt, int* n, int* index)
{
	waypointlist_h* h = nullptr;
	*n = index != nullptr ? ade_get_args(L, fmt, l_WaypointList.GetPtr(&h), index)
	                      : ade_get_args(L, fmt, l_WaypointList.GetPtr(&h));
	// h is still null if nothing was parsed, so the count is tested before it is used.
	return *n > 0 ? h->getList() : nullptr;
}

int waypointlist_index(lua_State* L)
{
	int n = 0;
	int index = 0;
	waypoint_list* list = list_args(L, "oi", &n, &index);
	if (list == nullptr) {
		return ade_set_error(L, "o", l_Waypoint.Set(object_h()));
	}
	// Script index 1 asks for engine index 0.
	const waypoint* wp = find_waypoint_at_index(list, index - 1);
	// A waypoint can exist without an object. Its number would then be negative and must not reach
	// Objects below.
	if (wp == nullptr || wp->get_objnum() < 0) {
		return ade_set_error(L, "o", l_Waypoint.Set(object_h()));
	}
	return ade_set_args(L, "o", l_Waypoint.Set(object_h(&Objects[wp->get_objnum()])));
}
const ade_indexer l_WaypointList_index(waypointlist_index, l_WaypointList, {"number Index"},
                                       "Array of waypoints that are part of the waypoint list", "waypoint",
                                       "Waypoint, or invalid handle if the index or waypointlist handle is invalid");

int waypointlist_len(lua_State* L)
{
	int n = 0;
	waypoint_list* list = list_args(L, "o", &n, nullptr);
	if (list == nullptr) {
		return ade_set_error(L, "i", 0);
	}
	return ade_set_args(L, "i", static_cast<int>(list->get_waypoints().size()));
}
const ade_func l_WaypointList_len("__len", waypointlist_len, l_WaypointList, nullptr,
                                  "Number of waypoints in the list. Note that the value returned cannot be relied on "
                                  "for more than one frame.",
                                  "number", "Number of waypoints in the list, or 0 if handle is invalid");

int waypointlist_tostring(lua_State* L)
{
	int n = 0;
	waypoint_list* list = list_args(L, "o", &n, nullptr);
	if (list == nullptr) {
		return ade_set_error(L, "s", "");
	}
	return ade_set_args(L, "s", list->get_name());
}
const ade_func l_WaypointList_tostring("__tostring", waypointlist_tostring, l_WaypointList, nullptr,
                                       "Name of the waypoint list", "string",
                                       "The name, or an empty string if handle is invalid");

int waypointlist_Name(lua_State* L)
{
	waypointlist_h* h = nullptr;
	const char* name = nullptr;
	// The arguments are parsed here because list_args has no place for an optional string.
	const int n = ade_get_args(L, "o|s", l_WaypointList.GetPtr(&h), &name);
	waypoint_list* list = n > 0 ? h->getList() : nullptr;
	if (list == nullptr) {
		return ade_set_error(L, "s", "");
	}
	// An assignment without a string keeps the old name, which is then returned.
	if (class_member_assigning(L) && name != nullptr) {
		list->set_name(name);
	}
	return ade_set_args(L, "s", list->get_name());
}
const ade_virtvar l_WaypointList_Name("Name", waypointlist_Name, l_WaypointList, "string", "Name of WaypointList",
                                      "string", "Waypointlist name, or empty string if handle is invalid");

} // namespace

} // namespace api
} // namespace scripting
