#include "hud/hud.h"

#include "globalincs/least_calls.h"

// Least versions until the HUD gauges land: no shield gauge to flash, and no text-flash gauge, so
// a flashing text only goes to the log.

void hud_shield_quadrant_hit(object*, int quadrant)
{
	least_calls::notef("hud_shield_quadrant_hit %d", quadrant);
}

void hud_wingman_status_start_flash(int wing_index, int wing_pos)
{
	least_calls::notef("hud_wingman_status_start_flash %d %d", wing_index, wing_pos);
}

void hud_start_text_flash(const char* text, int duration, int interval)
{
	mprintf(("HUD flash: %s (%d ms every %d ms)\n", text, duration, interval));
}
