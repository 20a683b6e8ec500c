/*
 * Holds the autopilot's shared state at idle, with an empty per-frame step.
 */
#include "autopilot/autopilot.h"

void NavSystem_Do() {}

bool AutoPilotEngaged = false;
TIMESTAMP LockAPConv;
object* Autopilot_flight_leader = nullptr;
std::map<int, int> autopilot_wings;
TQX_vector<NavPoint> Navs;
int CurrentNav = -1;
