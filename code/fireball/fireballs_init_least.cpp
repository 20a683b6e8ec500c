/*
 * Gives fireball table parsing an empty body and closing a bare LEAST_CALL.
 */
#include "fireball/fireballs.h"

#include "globalincs/least_calls.h"

void fireball_parse_tbl() {}
void fireball_close() { LEAST_CALL(); }
