#include "hud/hudlock.h"

#include "globalincs/least_calls.h"

// Least version until the HUD lock gauge lands: noted only.
void hud_lock_reset(float) { LEAST_CALL(); }
