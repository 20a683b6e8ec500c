#pragma once

// The HUD: the least the game shell calls until the HUD lands.

void hud_update_frame(float frametime);
void HUD_init();
void ssm_process();
void hud_stop_looped_locking_sounds();

// Developer switches of the target box.
extern int Show_target_debug_info;
extern int Show_target_weapons;

#include "graphics/2d.h"

// The colour of developer text drawn over the HUD.
extern color HUD_color_debug;

void hud_close();
void hud_positions_init();
void hud_vr_init();
void ssm_init();

// Tells the HUD that the player's warp-out was called off.
void hud_subspace_notify_abort();
// Builds the player's gauge list for the current ship class.
void set_current_hud();
