#pragma once

// The HUD configuration screen: the least the game shell calls until the HUD lands.

// api_access: run for the scripted interface in the given frame instead of the screen.
void hud_config_init(bool api_access, int x, int y, int w, int h);
void hud_config_do_frame(float frametime);
void hud_config_close(bool api_access);
// Puts the player's own HUD configuration back after observer mode.
void hud_config_as_player();
