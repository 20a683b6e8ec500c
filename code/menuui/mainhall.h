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

// The hall's cheat effects. Least version until the hall has its animations: none is allowed and
// the effects do nothing.
bool main_hall_allows_fish();
void main_hall_start_fishies();
bool main_hall_allows_headz();
void main_hall_set_door_headz(bool on);
// Asks which campaign mission to jump to.
void main_hall_campaign_cheat();
