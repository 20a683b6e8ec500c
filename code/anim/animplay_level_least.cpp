/*
 * Per-level reset and close that only invoke LEAST_CALL, touching no plays.
 */
#include "anim/animplay.h"

#include "globalincs/least_calls.h"

void anim_level_init() { LEAST_CALL(); }
void anim_level_close() { LEAST_CALL(); }
