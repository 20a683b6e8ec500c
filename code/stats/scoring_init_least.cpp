#include "stats/scoring.h"

void rank_init() {}
void traitor_init() {}
void scoring_close() {}
