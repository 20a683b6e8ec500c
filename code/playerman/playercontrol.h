#pragma once

// Player controls: the least the game shell calls until player controls land.

#include "object/object.h"

void game_process_keys();
void read_player_controls(object* objp, float frametime);
void player_process_pending_praise();
void player_maybe_play_all_alone_msg();
void player_save_target_and_weapon_link_prefs();
void player_restore_target_and_weapon_link_prefs();
void photo_mode_set_active(bool active);
void photo_mode_do_frame(float frametime);
void photo_mode_clear_screenshot_queued_flag();
void photo_mode_set_screenshot_queued_flag();
// Opens the pause screen as the player's pause key does.
void game_process_pause_key();


void player_controls_init();

// Shows which way the padlock view looks.
void player_display_padlock_view();
void photo_mode_maybe_render_hud();
