#pragma once

// The rank table as far as text substitutions read it. The player records subsystem fills it from
// "rank.tbl"; until then it is empty.

#include "globalincs/pstypes.h"

struct rank_stuff {
	char name[NAME_LENGTH] = {};
	TQX_string alt_name;
	TQX_string title;
};

extern TQX_vector<rank_stuff> Ranks;

int verify_rank(int rank);
const char* get_rank_display_name(const rank_stuff* rank);

void rank_init();
void traitor_init();
void scoring_close();

// Resets the per-mission scoring of every network player slot.
void init_multiplayer_stats();
