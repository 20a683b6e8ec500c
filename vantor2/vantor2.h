#pragma once

#include "globalincs/pstypes.h"

// The game shell: start function, start-up and shutdown, the main loop and the state handlers.

extern int Quim_running;

// The player's time compression, 16.16 fixed point (65536 is 1.0); the timer adopts changes.
extern fix Game_time_compression;

// The engine's version text, as logged and shown in the usage listing.
const char* vantor2_version_string();

int game_main(int argc, char** argv);
void game_init();
void game_shutdown();
const char* get_exe_name(const char* argv0);
const char* get_cpu_type();

// Runs the main loop until the game-state machine reaches the quit state.
void game_main_loop();

// The state machine's handlers.
void game_process_event(int current_state, int event);
void game_leave_state(int old_state, int new_state);
void game_enter_state(int old_state, int new_state);
void game_do_state(int state);

void game_pause();
void game_unpause();

extern int Select_default_ship;
extern float Start_time;

// ---------------------------------------------------------------------------------------------
// Frame timing, time compression and mission time. Times accumulate in 16.16 fixed point and are
// mirrored as float seconds once per frame.

#include "io/timer.h"

extern fix Desired_time_compression;
extern fix Time_compression_change_rate;
extern bool Time_compression_locked;
extern float flFrametime;     // game time of this frame in seconds, after compression
extern float flRealframetime; // real time of this frame in seconds, after capping and clamping
extern fix FrametimeOverall;
extern fix Last_time;       // frame clock at the previous measurement; 0 before the first
extern fix Last_delta_time; // frame time already used when game time was stopped
extern TIMESTAMP Last_frame_timestamp;
extern int Framerate_cap; // 0 switches the cap off
// Set from level start until mission time passes the entry delay: flight frames then step a
// fixed quarter second without input or drawing.
extern bool Pre_player_entry;

void game_set_frametime(int state);
fix game_get_overall_frametime();
void game_update_missiontime();
void set_time_compression(float multiplier, float change_time = 0.0f);
void change_time_compression(float multiplier);
void lock_time_compression(bool is_locked);
void game_time_level_init();
void game_time_level_close();

// A stop made by the game is lifted only by the game, never by a focus change.
void game_stop_time(bool by_os_focus = false);
void game_start_time(bool by_os_focus = false);
bool game_time_is_stopped();
