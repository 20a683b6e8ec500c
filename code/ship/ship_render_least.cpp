/*
 * Notes each shield draw by name and draws nothing itself.
 */
#include "globalincs/least_calls.h"
#include "ship/ship.h"

void render_shields()
{
	least_calls::note("render_shields");
}

void shield_point_multi_setup() {}
