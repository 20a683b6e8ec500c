#pragma once

// The game shell's reactions the platform layer calls. Until the shell lands pausing does nothing.

extern int Quim_running;

void game_pause();
void game_unpause();
