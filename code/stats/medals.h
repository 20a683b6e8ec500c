#pragma once

// Medals ("medals.tbl"): the least the start-up sequence calls until the player records land.

#include "globalincs/pstypes.h"

struct medal_stuff {
	char name[NAME_LENGTH] = {};
};

// The medal table; empty until "medals.tbl" is read.
extern TQX_vector<medal_stuff> Medals;

void medals_init();

struct player;

// The medals screen of a pilot.
void medal_main_init(player* pl, int mode);
void medal_main_do();
void medal_main_close();
