/*
 * Start-up does nothing here, so this call loads no asteroid kinds.
 */
#include "asteroid/asteroid.h"

void asteroid_init() {}
