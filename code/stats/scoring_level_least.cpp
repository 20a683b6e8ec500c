#include "stats/scoring.h"

#include "globalincs/least_calls.h"

void scoring_level_init(scoring_struct*) { LEAST_CALL(); }
void init_multiplayer_stats() { LEAST_CALL(); }
