// The shield hit display until it lands: no blink timers to restart.

#include "hud/hudshield_least.h"

#include "globalincs/least_calls.h"

void hud_shield_hit_reset(const object*, int) { LEAST_CALL(); }
