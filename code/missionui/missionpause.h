#pragma once

// The pause screen: the least the game shell calls until the mission-flow screens land.

void pause_init();
void pause_do();
void pause_close();
// 1 when the flight frame keeps being drawn behind the pause screen.
int pause_get_type();

// The debug pause window with its developer switches.
void pause_debug_init();
void pause_debug_do();
void pause_debug_close();
