#pragma once

// Navigation points: the least the game shell calls until the autopilot lands.

void NavSystem_Do();
// Per-level reset of navigation points.
void NavSystem_Init();

#include "globalincs/pstypes.h"
#include "io/timer.h"
#include "math/vecmat.h"

#include <map>

class object;

#define MAX_NAVPOINTS 8
// Navigation point flags.
#define NP_WAYPOINT 0x0001
#define NP_SHIP 0x0002
#define NP_HIDDEN 0x0004
#define NP_NOACCESS 0x0008
#define NP_VISITED 0x0100

// A navigation point the autopilot flies to: a point of a waypoint path, or a ship it follows.
class NavPoint {
  public:
	// A ship point stands where its ship is; a waypoint point where it was placed.
	const vec3d* GetPosition() const;
	char m_NavName[32] = {};
	int flags = 0;
	ubyte normal_color[3] = {0xff, 0xff, 0x00};
	ubyte visited_color[3] = {0xff, 0x00, 0xff};
	int target_index = -1; // ship of a ship point, waypoint list of a waypoint point
	int waypoint_num = 0;  // 1-based position on the path
	vec3d m_position = vmd_zero_vector;
};

// Autopilot state the AI follows. Least version until the autopilot lands: never engaged.
extern bool AutoPilotEngaged;
extern TIMESTAMP LockAPConv;
extern object* Autopilot_flight_leader;
// Formation slot of each wing carried by the autopilot, by wing number.
extern std::map<int, int> autopilot_wings;
extern TQX_vector<NavPoint> Navs;
extern int CurrentNav;

// ---- Navigation points as missions change them ------------------------------------------------
// Least versions until the autopilot lands: up to MAX_NAVPOINTS points kept in Navs; points are
// found by name without regard to case.

// Adds a point on a waypoint path (position 0 taken as 1); false when no slot is free or the path
// or position does not exist.
bool AddNav_Waypoint(const char* nav, const char* way_name, int position, int flags);
// Adds a point that follows a ship; false when no slot is free or no ship has the name.
bool AddNav_Ship(const char* nav, const char* ship_name, int flags);
// Deletes a point; deleting the selected one clears the selection.
bool DelNavPoint(const char* nav);
bool Nav_Set_Hidden(const char* nav);
bool Nav_UnSet_Hidden(const char* nav);
bool Nav_Set_NoAccess(const char* nav);
bool Nav_UnSet_NoAccess(const char* nav);
bool Nav_Set_Visited(const char* nav);
bool Nav_UnSet_Visited(const char* nav);
bool IsVisited(const char* nav);
// Whole metres from the player's object to the point; -1 when no point has the name.
int DistanceTo(const char* nav);
// Selects the last point of that name that is neither hidden nor restricted; false when none is.
bool SelectNav(const char* nav);
void DeselectNav();
void Nav_SetColor(const char* nav, bool visited, ubyte r, ubyte g, ubyte b);
