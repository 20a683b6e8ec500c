/*
 * Defines a global integer debug switch that starts at zero.
 */
#include "ship/ship.h"

int Ai_render_debug_flag = 0;
