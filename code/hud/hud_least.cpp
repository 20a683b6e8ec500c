#include "hud/hud.h"

void hud_update_frame(float) {}
void HUD_init() {}
void ssm_process() {}
void hud_stop_looped_locking_sounds() {}

void hud_start_text_flash(const char* txt, int duration, int interval)
{
	mprintf(("HUD flash: %s (%d ms every %d ms)\n", txt, duration, interval));
}

void hud_shield_quadrant_hit(object*, int) {}
