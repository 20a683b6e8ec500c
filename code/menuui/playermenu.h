#pragma once

// Pilot selection: the least the start-up sequence and the start function call.

void player_tips_init();
// Whether a pilot is to be selected without showing the screen.
bool player_select_auto_select_requested();

// The pilot selection screen.
void player_select_init();
void player_select_do();
void player_select_close();
// Picks the pilot the command line asks for without showing the screen; whether one was picked.
bool player_select_try_auto_select();
// Set when a pilot was just chosen; the shell reads and clears it on entering the main menu.
extern bool Player_select_pilot_just_committed;
