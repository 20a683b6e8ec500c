/*
 * Defines two global integer switches, both zero at start.
 */
#include "hud/hud.h"

int Show_target_debug_info = 0;
int Show_target_weapons = 0;
