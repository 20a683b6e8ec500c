#pragma once

// The HUD: the least the game shell calls until the HUD lands.

void hud_update_frame(float frametime);
void HUD_init();
void ssm_process();
void hud_stop_looped_locking_sounds();

void hud_close();
void hud_positions_init();
void hud_vr_init();
void ssm_init();
