#pragma once

// Navigation points and the autopilot that flies the player's flight group to them.

#include "globalincs/pstypes.h"
#include "io/timer.h"
#include "math/vecmat.h"

#include <map>

class object;
struct ai_goal;

#define MAX_NAVPOINTS 8
// Navigation point flags.
#define NP_WAYPOINT 0x0001
#define NP_SHIP 0x0002
#define NP_VALIDTYPE (NP_SHIP | NP_WAYPOINT)
#define NP_HIDDEN 0x0004
#define NP_NOACCESS 0x0008
#define NP_VISITED 0x0100

// Within this distance a point counts as reached: it is marked visited and the autopilot stops.
#define NAVPOINT_REACHED_DIST 1000.0f

// A navigation point the autopilot flies to: a point of a waypoint path, or a ship it follows.
class NavPoint {
  public:
	char m_NavName[32] = {};
	int flags = 0;
	ubyte normal_color[3] = {0x80, 0x80, 0xff};
	ubyte visited_color[3] = {0xff, 0xff, 0x00};
	int target_index = -1; // object of a ship point, waypoint list of a waypoint point
	int waypoint_num = -1; // 1-based position on the path; 0 for a ship point
	// A ship point holds on to its object only while the object is the one it was made for.
	int target_signature = -1;

	// False when the point stands nowhere: its ship or waypoint is gone.
	bool HasPosition() const;
	// The origin when HasPosition is false.
	const vec3d* GetPosition() const;
	void clear();
};

// A message the autopilot shows, with the sound file played beside it ("none" for none).
struct NavMessage {
	char message[256] = {};
	char filename[256] = {};
};

// Message ids, in the table's order.
enum {
	NP_MSG_FAIL_NOSEL = 0,
	NP_MSG_FAIL_GLIDING,
	NP_MSG_FAIL_TOCLOSE,
	NP_MSG_FAIL_HOSTILES,
	NP_MSG_MISC_LINKED,
	NP_MSG_FAIL_HAZARD,
	NP_MSG_FAIL_SUPPORT_PRESENT,
	NP_MSG_FAIL_SUPPORT_WORKING,
	NP_NUM_MESSAGES
};

// The points in use, packed from slot 0; at most MAX_NAVPOINTS.
extern TQX_vector<NavPoint> Navs;
extern int CurrentNav;
extern NavMessage NavMsgs[NP_NUM_MESSAGES];

// Settings from autopilot.tbl.
extern int NavLinkDistance;
extern int AutopilotMinEnemyDistance;
extern int AutopilotMinAsteroidDistance;
extern bool LockWeaponsDuringAutopilot;
extern bool UseCutsceneBars;

// Autopilot state the AI's flight to its goal follows.
extern bool AutoPilotEngaged;
extern TIMESTAMP LockAPConv;
extern object* Autopilot_flight_leader;
// In the cinematic: place of each carried wing's leader in the line-up, by wing number.
extern std::map<int, int> autopilot_wings;

// ---- Table ----------------------------------------------------------------------------------

// Reads one autopilot table; null reads the built-in default.
void parse_autopilot_table(const char* filename);

// ---- Lifecycle ------------------------------------------------------------------------------

// Mission start, before the mission file is read: points cleared, settings and table reread.
void NavSystem_Init();
// Once per simulation frame: runs the autopilot, drops dead ship points, marks visits, links ships.
void NavSystem_Do();

// ---- Navigation points as missions and scripts change them ----------------------------------

// -1 when no point has the name (any case).
int FindNav(const char* nav);
// Follows the named ship; false when no slot is free or no ship in the mission has the name.
bool AddNav_Ship(const char* nav, const char* ship_name, int flags);
// Position 0 counts as 1; false when no slot is free.
bool AddNav_Waypoint(const char* nav, const char* way_name, int position, int flags);
bool DelNavPoint(int index);
bool DelNavPoint(const char* nav);
int Nav_Get_Flags(const char* nav);
bool Nav_Set_Flag(const char* nav, int flag);
bool Nav_UnSet_Flag(const char* nav, int flag);
bool Nav_Set_Hidden(const char* nav);
bool Nav_UnSet_Hidden(const char* nav);
bool Nav_Set_NoAccess(const char* nav);
bool Nav_UnSet_NoAccess(const char* nav);
bool Nav_Set_Visited(const char* nav);
bool Nav_UnSet_Visited(const char* nav);
void Nav_SetColor(const char* nav, bool visited, ubyte r, ubyte g, ubyte b);
bool IsVisited(int index);
bool IsVisited(const char* nav);
// Whole metres from the player's ship; UINT_MAX for no such point or one that stands nowhere.
unsigned int DistanceTo(int index);
unsigned int DistanceTo(const char* nav);

// ---- Selection ------------------------------------------------------------------------------

// Selects the last point of that name that may be selected; nothing when none may.
void SelectNav(const char* nav);
void DeselectNav();
// Changing the selection ends a running autopilot.
void nav_set_selection(int index);
// The next selectable point after the current one; false while the autopilot runs or when none is.
bool Sel_NextNav();

// ---- Autopilot ------------------------------------------------------------------------------

// Whether the flight group may fly on at the position; the refusal is told when send_msg is set.
bool CanAutopilot(vec3d targetPos, bool send_msg = false);
bool CanAutopilot(bool send_msg = false);
// False when a check refuses or a support ship is busy.
bool StartAutopilot();
void EndAutoPilot();
// Moves the flight group toward the selected point in one jump; prewarp makes it half the way.
void nav_warp(bool prewarp = false);
// "Nav camera", made current.
class camid;
camid nav_get_set_camera();
void send_autopilot_msgID(int msgid);
void send_autopilot_msg(const char* msg, const char* snd = nullptr);
void autopilot_ai_waypoint_goal_fixup(ai_goal* aigp);
