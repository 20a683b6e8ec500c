#pragma once

// Pilot selection: the first screen of a run, the rules for which pilot files may be used, the
// automatic choice of a pilot at start-up and the "LastPlayer" configuration value.

#include "globalincs/pstypes.h"

#define MAX_PILOTS 20

void player_tips_init();
// Whether a pilot is to be selected without showing the screen.
bool player_select_auto_select_requested();

// The pilot selection screen.
void player_select_init();
void player_select_do();
void player_select_close();
// Picks the pilot the command line or "LastPlayer" names without showing the screen; whether one
// was picked.
bool player_select_try_auto_select();
// Set when a pilot was just chosen; the shell reads and clears it on entering the main menu.
extern bool Player_select_pilot_just_committed;

// A callsign a pilot file may be named after: an ASCII letter, then letters, digits and " _-".
bool player_callsign_is_valid(const char* callsign);
// The callsign without leading and trailing white space.
TQX_string player_callsign_strip(const char* callsign);

// Whether "<callsign>.json" may be used: readable, of the active language and, unless no_popup,
// confirmed by the player when of another file version.
bool valid_pilot(const char* callsign, bool no_popup);
// The usable pilot files, newest first, names without extension.
TQX_vector<TQX_string> player_select_enumerate_pilots();
// "LastPlayer", empty when absent or not a usable callsign.
TQX_string player_get_last_player();
// Commits the pilot and, on success, posts GS_EVENT_MAIN_MENU.
void player_finish_select(const char* callsign, bool is_multi);
// Creates and saves a pilot file without any screen, copied from copy_from when given.
bool player_create_new_pilot(const char* callsign, bool is_multi, const char* copy_from = nullptr);
// Makes the pilot the current player and writes "LastPlayer"; false keeps no current player.
bool player_select_commit_pilot(const char* callsign, bool is_multi);
// The start-up warnings, each shown at most once per run.
void player_select_show_startup_warnings();
