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
