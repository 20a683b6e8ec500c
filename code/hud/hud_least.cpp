#include "hud/hudtarget.h"
#include "hud/hud.h"
#include "hud/hudgauges.h"
#include "hud/hudmessage.h"

#include "globalincs/least_calls.h"

bool Extra_target_info = false;

void hud_update_frame(float) { hud_prune_hotkeys(); }
void HUD_init()
{
	LEAST_CALL();
	hud_init_msg_window();
	hud_keyed_targets_clear();
	hud_mission_switches_reset();
}
void hud_stop_looped_locking_sounds() { LEAST_CALL(); }
bool hud_target_invalid_awacs(object*) { return false; }

int Hud_max_targeting_range = 0;
int Num_player_orders = 0;

void hud_start_flash_weapon(int, bool) {}
void hud_gauge_popup_start(int, int) {}
void hud_set_wingman_status_dead(int, int) { LEAST_CALL(); }
void hud_set_wingman_status_departed(int, int) { LEAST_CALL(); }
void hud_set_wingman_status_none(int, int) { LEAST_CALL(); }

bool HUD_high_contrast = false;

void hud_toggle_draw() { least_calls::note("hud_toggle_draw"); }
void hud_toggle_contrast()
{
	HUD_high_contrast = !HUD_high_contrast;
}
void hud_toggle_shadows() { least_calls::note("hud_toggle_shadows"); }
void HUD_init_colors() { least_calls::note("HUD_init_colors"); }
void hud_shield_equalize(object*, player*) { least_calls::note("hud_shield_equalize"); }
void hud_augment_shield_quadrant(object*, int) { least_calls::note("hud_augment_shield_quadrant"); }
