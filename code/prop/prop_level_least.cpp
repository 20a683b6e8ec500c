/*
 * Neither function empties Props; each holds just a LEAST_CALL.
 */
#include "prop/prop.h"

#include "globalincs/least_calls.h"

void props_level_init() { LEAST_CALL(); }
void props_level_close() { LEAST_CALL(); }
