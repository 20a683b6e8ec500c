#pragma once

// Weapon effects stepped by the flight frame: the least the game shell calls until the weapon
// subsystem lands.

void emp_process_local();
void trail_move_all(float frametime);
void shockwave_move_all(float frametime);
void weapon_level_init();
void weapon_close();

// Per-level reset, close and page-in of weapon effects.
extern int Weapon_energy_cheat; // cleared at level close
void weapons_page_in();
void beam_level_init();
void beam_level_close();
void flak_level_init();
void flak_level_close();
void shockwave_level_init();
void shockwave_level_close();
void shockwave_page_in();
void trail_level_close();
// Ends the EMP effect on the player.
void emp_stop_local();
// Pause and resume the looping sounds of beams and of weapons in flight.
void weapon_pause_sounds();
void weapon_unpause_sounds();
