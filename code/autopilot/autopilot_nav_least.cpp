// Least form of the navigation points missions add and change, until the autopilot lands.

#include "autopilot/autopilot.h"

#include "object/object.h"
#include "object/waypoint.h"
#include "ship/ship.h"

namespace {

// The first match wins, ignoring case, so a later point of the same name is out of reach here. The
// result points into Navs and must not be kept across an add or a delete.
NavPoint* find_nav(const char* name)
{
	for (NavPoint& np : Navs) {
		if (!stricmp(np.m_NavName, name)) {
			return &np;
		}
	}
	return nullptr;
}

bool change_flag(const char* name, int flag, bool set)
{
	NavPoint* np = find_nav(name);
	if (np == nullptr) {
		return false;
	}
	np->flags = set ? (np->flags | flag) : (np->flags & ~flag);
	return true;
}

} // namespace

// A ship point reads its ship's object on each call and so moves with it; here target_index is a
// slot in Ships, not an object number. Otherwise the stored position is returned.
const vec3d* NavPoint::GetPosition() const
{
	if ((flags & NP_SHIP) && target_index >= 0 && target_index < MAX_SHIPS && Ships[target_index].objnum >= 0) {
		return &Objects[static_cast<size_t>(Ships[target_index].objnum)].pos;
	}
	return &m_position;
}

bool AddNav_Waypoint(const char* nav, const char* way_name, int position, int flags)
{
	const int list = find_matching_waypoint_list_index(way_name);
	if (Navs.size() >= MAX_NAVPOINTS || list < 0) {
		return false;
	}
	const auto& points = Waypoint_lists[static_cast<size_t>(list)].get_waypoints();
	// Positions count from 1, and anything lower becomes 1. On a path of three points, 0 gives the
	// first, 3 the last, and 4 is refused.
	const int pos = position < 1 ? 1 : position;
	if (static_cast<size_t>(pos) > points.size()) {
		return false;
	}
	NavPoint np;
	strcpy_s(np.m_NavName, nav);
	np.flags = NP_WAYPOINT | flags;
	np.target_index = list;
	np.waypoint_num = pos;
	// The coordinates are copied once, so the point stays put if the waypoint is moved later.
	np.m_position = *points[static_cast<size_t>(pos - 1)].get_pos();
	Navs.push_back(np);
	return true;
}

bool AddNav_Ship(const char* nav, const char* ship_name, int flags)
{
	const int shipnum = ship_name_lookup(ship_name, 1);
	if (Navs.size() >= MAX_NAVPOINTS || shipnum < 0) {
		return false;
	}
	NavPoint np;
	strcpy_s(np.m_NavName, nav);
	np.flags = NP_SHIP | flags;
	np.target_index = shipnum;
	Navs.push_back(np);
	return true;
}

bool DelNavPoint(const char* nav)
{
	for (size_t i = 0; i < Navs.size(); ++i) {
		if (!stricmp(Navs[i].m_NavName, nav)) {
			// Erasing shifts later points down one slot, so the selection must shift too: with 3
			// selected, deleting 1 leaves 2 selected. Deleting the selected point deselects it,
			// which also stops the autopilot.
			if (CurrentNav == static_cast<int>(i)) {
				DeselectNav();
			} else if (CurrentNav > static_cast<int>(i)) {
				--CurrentNav;
			}
			Navs.erase(Navs.begin() + static_cast<std::ptrdiff_t>(i));
			return true;
		}
	}
	return false;
}

bool Nav_Set_Hidden(const char* nav) { return change_flag(nav, NP_HIDDEN, true); }
bool Nav_UnSet_Hidden(const char* nav) { return change_flag(nav, NP_HIDDEN, false); }
bool Nav_Set_NoAccess(const char* nav) { return change_flag(nav, NP_NOACCESS, true); }
bool Nav_UnSet_NoAccess(const char* nav) { return change_flag(nav, NP_NOACCESS, false); }
bool Nav_Set_Visited(const char* nav) { return change_flag(nav, NP_VISITED, true); }
bool Nav_UnSet_Visited(const char* nav) { return change_flag(nav, NP_VISITED, false); }

bool IsVisited(const char* nav)
{
	const NavPoint* np = find_nav(nav);
	return np != nullptr && (np->flags & NP_VISITED) != 0;
}

int DistanceTo(const char* nav)
{
	const NavPoint* np = find_nav(nav);
	if (np == nullptr || Player_obj == nullptr) {
		return -1;
	}
	// The fraction is dropped: 1499.9 becomes 1499.
	return static_cast<int>(vm_vec_dist(&Player_obj->pos, np->GetPosition()));
}

bool SelectNav(const char* nav)
{
	// Hidden and inaccessible points are passed over, and the last remaining one of the name wins.
	// Choosing the point already selected leaves the autopilot running.
	int found = -1;
	for (size_t i = 0; i < Navs.size(); ++i) {
		if (!stricmp(Navs[i].m_NavName, nav) && !(Navs[i].flags & (NP_HIDDEN | NP_NOACCESS))) {
			found = static_cast<int>(i);
		}
	}
	if (found < 0) {
		return false;
	}
	if (found != CurrentNav) {
		AutoPilotEngaged = false;
	}
	CurrentNav = found;
	return true;
}

void DeselectNav()
{
	AutoPilotEngaged = false;
	CurrentNav = -1;
}

void Nav_SetColor(const char* nav, bool visited, ubyte r, ubyte g, ubyte b)
{
	NavPoint* np = find_nav(nav);
	if (np == nullptr) {
		return;
	}
	ubyte* c = visited ? np->visited_color : np->normal_color;
	c[0] = r;
	c[1] = g;
	c[2] = b;
}
