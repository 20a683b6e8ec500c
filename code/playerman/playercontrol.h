#pragma once

// Player flight controls: the player's inputs each frame turned into the ship's control input.

#include "object/object.h"
#include "physics/physics.h"

// The AI flies the player's ship.
extern int Player_use_ai;

enum class FlightMode { ShipLocked = 0, FlightCursor = 1 };
extern FlightMode Player_flight_mode;
extern angles Player_flight_cursor;
extern float Player_flight_cursor_sensitivity;
extern float Flight_cursor_extent;
extern float Flight_cursor_deadzone;

// Script control modes.
#define NORMAL_CONTROLS 1
#define LUA_STEERING_CONTROLS 2
#define LUA_FULL_CONTROLS 4
extern int lua_game_control;
extern int toggle_glide;
extern int press_glide;

void read_player_controls(object* objp, float frametime);
void read_keyboard_controls(control_info* ci, float frame_time, physics_info* pi);
void player_control_reset_ci(control_info* ci);
void copy_control_info(control_info* dest_ci, control_info* src_ci, int control_copy_method);
void player_match_target_speed(char* no_target_text = nullptr, char* match_off_text = nullptr,
                               char* match_on_text = nullptr);
void player_clear_speed_matching();

void game_process_keys();
// Whether a praise is still pending.
int player_process_pending_praise();
void player_maybe_play_all_alone_msg();
void player_save_target_and_weapon_link_prefs();
void player_restore_target_and_weapon_link_prefs();
// Photo mode (camera/photomode.cpp): entry and exit, the camera step on real frame time, and the
// screenshot flag that keeps the overlay out of the shot.
void photo_mode_set_active(bool active);
void photo_mode_do_frame(float frametime);
void photo_mode_clear_screenshot_queued_flag();
void photo_mode_set_screenshot_queued_flag();
bool game_is_photo_mode_active();
// Performs one of the six photo-mode actions.
void photo_mode_key(int action);
// Opens the pause screen as the player's pause key does.
void game_process_pause_key();


void player_controls_init();

// Default vertical field-of-view factors of the player's view and of the cockpit.
extern float VIEWER_ZOOM_DEFAULT;
extern float COCKPIT_ZOOM_DEFAULT;
// Per-level reset of the player and the player's looping sounds.
void player_level_init();
void player_stop_looped_sounds();
// Missions and cutscene cameras forbid photo mode; forbidding it leaves it. Never in multiplayer.
void game_set_photo_mode_allowed(bool allowed);
// The view and slew locks of the player's view.
extern bool Perspective_locked;
extern bool Slew_locked;

// Shows which way the padlock view looks.
void player_display_padlock_view();
void photo_mode_maybe_render_hud();

// Seconds left of the player's rearm service, shown by the HUD.
extern float Player_rearm_eta;
// Stops the player's looping repair sound.
void player_stop_repair_sound();
