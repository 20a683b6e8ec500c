#pragma once

// Weapon effects stepped by the flight frame: the least the game shell calls until the weapon
// subsystem lands.

void emp_process_local();
void trail_move_all(float frametime);
void shockwave_move_all(float frametime);
void weapon_level_init();
void weapon_close();
// Ends the EMP effect on the player.
void emp_stop_local();
// Pause and resume the looping sounds of beams and of weapons in flight.
void weapon_pause_sounds();
void weapon_unpause_sounds();
