#pragma once

// The main hall: the least the game shell calls until the front-end menus land.

void main_hall_do(float frametime);
void main_hall_pause();
void main_hall_unpause();
void main_hall_start_ambient();
void main_hall_stop_ambient();
void main_hall_start_music();
void main_hall_stop_music(bool fade = false);
