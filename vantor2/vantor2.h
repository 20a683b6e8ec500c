#pragma once

#include "globalincs/pstypes.h"

// The game shell's reactions the platform layer calls. Until the shell lands pausing does nothing.

extern int Quim_running;

// The player's time compression, 16.16 fixed point (65536 is 1.0); the timer adopts changes.
extern fix Game_time_compression;

void game_pause();
void game_unpause();
