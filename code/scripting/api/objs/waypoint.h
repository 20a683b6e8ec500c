#pragma once

// The "waypointlist" script type: a waypoint list by its position in Waypoint_lists. Waypoints
// themselves are object handles of the "waypoint" type.

struct waypoint_list;

namespace scripting {
namespace api {

struct waypointlist_h {
	int wl_index = -1;

	waypointlist_h() = default;
	// Kept when inside Waypoint_lists, else -1.
	explicit waypointlist_h(int index);
	explicit waypointlist_h(const waypoint_list* list);
	// The first list of that name, in any letter case.
	explicit waypointlist_h(const char* name);
	bool isValid() const;
	// The list, or null when the handle is not valid.
	waypoint_list* getList() const;
};

} // namespace api
} // namespace scripting
