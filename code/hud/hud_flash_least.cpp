#include "hud/hud.h"

#include "globalincs/least_calls.h"

// Least versions until the shield and wingman gauges land: nothing to flash.

void hud_wingman_status_start_flash(int wing_index, int wing_pos)
{
	least_calls::notef("hud_wingman_status_start_flash %d %d", wing_index, wing_pos);
}
