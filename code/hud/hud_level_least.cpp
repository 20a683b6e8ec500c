/*
 * Defines one global sound handle, default-initialised, and contains no functions.
 */
#include "hud/hud.h"

#include "globalincs/least_calls.h"


sound_handle Target_static_looping;
