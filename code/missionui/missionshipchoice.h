#pragma once

// Ship selection: the least the game shell calls until the loadout screens land.

void ship_select_init();
void ship_select_do(float frametime);
