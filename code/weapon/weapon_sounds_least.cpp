// Weapon sound pauses and the player's EMP end until the weapon subsystem lands: each call is
// noted and does nothing else.

#include "globalincs/least_calls.h"
#include "weapon/weapon_frame.h"

void emp_stop_local() { least_calls::note("emp_stop_local"); }
void weapon_pause_sounds() { least_calls::note("weapon_pause_sounds"); }
void weapon_unpause_sounds() { least_calls::note("weapon_unpause_sounds"); }
