#include "hud/hud.h"
#include "hud/hudmessage.h"

// Least versions until the HUD gauges land: no shield gauge to flash, and a flashing text is a
// plain HUD message.

void hud_shield_quadrant_hit(object*, int) {}

void hud_start_text_flash(const char* text, int, int)
{
	HUD_printf("%s", text);
}
