#include "hud/hud.h"
#include "hud/hudlock.h"
#include "hud/hudtarget.h"

#include "globalincs/least_calls.h"

// Least version until the missile lock lands: noted only.
void hud_lock_reset(float) { LEAST_CALL(); }
void hud_stop_looped_locking_sounds() { LEAST_CALL(); }
void hud_do_lock_indicators(float) {}
