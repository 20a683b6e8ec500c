// Weapon sound pauses until the weapon subsystem lands: each call is
// noted and does nothing else.

#include "globalincs/least_calls.h"
#include "weapon/weapon_frame.h"

void weapon_pause_sounds() { least_calls::note("weapon_pause_sounds"); }
void weapon_unpause_sounds() { least_calls::note("weapon_unpause_sounds"); }
