// Provisional: the player records subsystem replaces this file.
#include "stats/scoring.h"

TQX_vector<rank_stuff> Ranks;

int verify_rank(int rank)
{
	if (rank < 0 || Ranks.empty()) {
		return 0;
	}
	const int highest = static_cast<int>(Ranks.size()) - 1;
	return rank > highest ? highest : rank;
}

const char* get_rank_display_name(const rank_stuff* rank)
{
	return rank->alt_name.empty() ? rank->name : rank->alt_name.c_str();
}
