#include "hud/hud.h"

// Least versions until the HUD gauges land: no shield gauge to flash, and no text-flash gauge, so
// a flashing text only goes to the log.

void hud_shield_quadrant_hit(object*, int) {}

void hud_start_text_flash(const char* text, int duration, int interval)
{
	mprintf(("HUD flash: %s (%d ms every %d ms)\n", text, duration, interval));
}
