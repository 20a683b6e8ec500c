#pragma once

// Weapon selection: the least the game shell calls until the loadout screens land.

void weapon_select_init();
void weapon_select_do(float frametime);
