#pragma once

// The HUD preferences file "<callsign>.hdp": every gauge's visibility, pop-up state and colour
// by string id, read after the pilot file so its values win.

void hud_config_save_player_prefs(const char* callsign);
void hud_config_load_player_prefs(const char* callsign);

// The visibility (words 0 and 1) and pop-up (words 2 and 3) bits of the first 64 numbered gauges,
// as the pilot file and the campaign save store them.
void hud_config_gauge_flags(unsigned int flags[4]);
