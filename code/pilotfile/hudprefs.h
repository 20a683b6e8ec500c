#pragma once

// The HUD preferences file "<callsign>.hdp": every gauge's visibility, pop-up state and colour
// by string id, read after the pilot file so its values win.

void hud_config_save_player_prefs(const char* callsign);
void hud_config_load_player_prefs(const char* callsign);
