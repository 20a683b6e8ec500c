#include "stats/scoring.h"

#include "globalincs/least_calls.h"
#include "playerman/player.h"

void scoring_level_init(scoring_struct* scp)
{
	LEAST_CALL();
	// A medal granted by the last mission is not this one's.
	if (scp != nullptr) {
		scp->m_medal_earned = -1;
	}
}
void init_multiplayer_stats() { LEAST_CALL(); }
