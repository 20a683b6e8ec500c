#pragma once

// Player controls: the least the game shell calls until player controls land.

#include "object/object.h"

// The AI flies the player's ship.
extern int Player_use_ai;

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

// Default vertical field-of-view factors of the player's view and of the cockpit.
extern float VIEWER_ZOOM_DEFAULT;
extern float COCKPIT_ZOOM_DEFAULT;
// Per-level reset of the player and the player's looping sounds.
void player_level_init();
void player_stop_looped_sounds();
// Photo mode may be entered again once allowed; the view and slew locks of the player's view.
void game_set_photo_mode_allowed(bool allowed);
extern bool Perspective_locked;
extern bool Slew_locked;

// View bits of Viewer_mode the shell reads.
#define VM_PADLOCK_UP (1 << 7)
#define VM_PADLOCK_REAR (1 << 8)
#define VM_PADLOCK_LEFT (1 << 9)
#define VM_PADLOCK_RIGHT (1 << 10)
// Shows which way the padlock view looks.
void player_display_padlock_view();
void photo_mode_maybe_render_hud();

// Seconds left of the player's rearm service, shown by the HUD.
extern float Player_rearm_eta;
// Stops the player's looping repair sound.
void player_stop_repair_sound();
