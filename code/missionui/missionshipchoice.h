#pragma once

// Ship selection: the least the game shell calls until the loadout screens land.

void ship_select_init();
void ship_select_do(float frametime);

// Sets the player's default ship class. Least version until the loadout screens land.
void create_default_player_ship(bool use_last_flown = true);

// Turns the loadout into the mission's ships and enters the mission.
void commit_pressed(bool api_access);
