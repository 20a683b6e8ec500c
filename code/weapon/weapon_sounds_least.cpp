// Weapon sound pauses and the player's EMP end until the weapon subsystem lands: each call is
// noted and does nothing else.

#include "utils/call_trace.h"
#include "weapon/weapon_frame.h"

void emp_stop_local() { call_trace::note("emp_stop_local"); }
void weapon_pause_sounds() { call_trace::note("weapon_pause_sounds"); }
void weapon_unpause_sounds() { call_trace::note("weapon_unpause_sounds"); }
