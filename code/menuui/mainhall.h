#pragma once

// The main hall: the least the game shell calls until the front-end menus land.

void main_hall_do(float frametime);
void main_hall_pause();
void main_hall_unpause();
void main_hall_start_ambient();
void main_hall_stop_ambient();
void main_hall_start_music();
void main_hall_stop_music(bool fade = false);

#include "globalincs/pstypes.h"

// Opens the main hall of that name; an empty or unknown name opens the first one.
void main_hall_init(const TQX_string& main_hall_name);
// Whether the network allows entering multiplayer from the main hall (explains itself when not).
bool main_hall_do_multi_ready();
