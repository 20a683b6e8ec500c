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

// A navigation point the autopilot flies to.
class NavPoint {
  public:
	const vec3d* GetPosition() const { return &m_position; }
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
