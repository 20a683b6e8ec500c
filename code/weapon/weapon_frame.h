#pragma once

// Weapon effects stepped by the flight frame: the least the game shell calls until the weapon
// subsystem lands.

void emp_process_local();
void trail_move_all(float frametime);
void shockwave_move_all(float frametime);
void weapon_level_init();
void weapon_close();
