#include "stats/scoring.h"

// Least versions until pilot statistics land: nothing is recorded.
void scoring_eval_hit(object*, object*, int) {}
void scoring_eval_kill_on_weapon(object*, object*) {}
