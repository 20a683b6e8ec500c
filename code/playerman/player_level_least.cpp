/*
 * Defines the two view lock flags, both starting out unlocked.
 */
#include "playerman/playercontrol.h"

#include "globalincs/least_calls.h"

bool Perspective_locked = false;
bool Slew_locked = false;
