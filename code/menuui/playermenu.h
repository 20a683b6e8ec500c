#pragma once

// Pilot selection: the least the start-up sequence and the start function call.

void player_tips_init();
// Whether a pilot is to be selected without showing the screen.
bool player_select_auto_select_requested();
