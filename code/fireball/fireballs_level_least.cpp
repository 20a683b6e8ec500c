/*
 * Start-up and page-in do nothing but invoke LEAST_CALL; the flag starts false.
 */
#include "fireball/fireballs.h"

#include "globalincs/least_calls.h"

void fireball_init() { LEAST_CALL(); }
void fireballs_page_in() { LEAST_CALL(); }
bool Orvath_warp_ani_used = false;
