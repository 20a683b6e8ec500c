#pragma once

// Medals ("medals.tbl"): the least the start-up sequence calls until the player records land.

void medals_init();

struct player;

// The medals screen of a pilot.
void medal_main_init(player* pl, int mode);
void medal_main_do();
void medal_main_close();
