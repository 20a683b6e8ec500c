/*
 * Level hooks for asteroids that do no work of their own beyond LEAST_CALL().
 */
#include "asteroid/asteroid.h"

#include "globalincs/least_calls.h"

void asteroid_level_init() { LEAST_CALL(); }
void asteroid_create_all() { LEAST_CALL(); }
void asteroid_page_in() { LEAST_CALL(); }
void asteroid_level_close() { LEAST_CALL(); }

void asteroid_load(int, int) { LEAST_CALL(); }
