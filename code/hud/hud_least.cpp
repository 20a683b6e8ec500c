// Least forms of what the HUD frame calls in HUD modules that are not built yet (targeting, the
// reticle, shields, comm menu, wingman status, escort list, damage and support gauges, status
// gauges, observer HUD).

#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "hud/hudgauges.h"
#include "hud/hudmessage.h"
#include "hud/hudparse.h"
#include "hud/hudtarget.h"

#include "globalincs/least_calls.h"
#include "parse/sexp.h"

void hud_stop_looped_locking_sounds() { LEAST_CALL(); }
bool hud_target_invalid_awacs(object*) { return false; }


void hud_start_flash_weapon(int, bool) {}
void hud_set_wingman_status_dead(int, int) { LEAST_CALL(); }
void hud_set_wingman_status_departed(int, int) { LEAST_CALL(); }
void hud_set_wingman_status_none(int, int) { LEAST_CALL(); }

void hud_shield_equalize(object*, player*) { least_calls::note("hud_shield_equalize"); }
void hud_augment_shield_quadrant(object*, int) { least_calls::note("hud_augment_shield_quadrant"); }

bool Sensor_static_forced = false;

// ---- Targeting ---------------------------------------------------------------------------------

void hud_init_targeting()
{
	hud_keyed_targets_clear();
	Sensor_static_forced = false;
	Sexp_hud_display_warpout = 0;
}
void hud_init_targeting_colors() {}
void hud_targetbox_init_flash() {}
void hud_init_target_static() {}
void hud_target_last_transmit_level_init() {}
void hud_check_reticle_list() {}
void hud_update_weapon_flash() {}
void hud_target_auto_target_next() {}
void hud_update_closest_turret() {}
void hud_target_change_check() {}
void hud_targetbox_start_flash(int, int) {}
void hud_update_cargo_scan_sound() {}
void hud_update_target_static() {}
void hud_update_ship_status(object*) {}
void hud_target_clear_display_list() {}
void hud_show_message_sender() {}
void hud_show_selection_set() {}
void hud_show_targeting_gauges(float) {}
void hud_process_remote_detonate_missile() {}
void hud_process_homing_missiles() {}
void hud_do_lock_indicators(float) {}

// ---- Reticle, shields, comm menu, wingmen, navigation, observer ---------------------------------

void hud_init_reticle() {}
void hud_update_reticle(player*) {}
void hud_reticle_set_flight_cursor_offset() {}
void hud_shield_level_init() {}
void hud_shield_hit_update() {}
void hud_init_squadmsg() {}
void hud_squadmsg_do_frame() {}
void hud_init_wingman_status_gauge() {}
void hud_wingman_status_update() {}
void hud_draw_navigation() {}

void hud_observer_init(ship*, ai_info*)
{
	HUD_config.is_observer = true;
	HUD_config.show_flags_map.clear();
	HUD_config.popup_flags_map.clear();
	for (const TQX_string& id : observer_visible_gauges) {
		HUD_config.set_gauge_visibility(id, true);
	}
}

// ---- Escort, damage, support and status gauges --------------------------------------------------


// A scripted gauge drops its render function of the closing script state.
void hud_scripting_gauge_release(HudGauge*) {}
