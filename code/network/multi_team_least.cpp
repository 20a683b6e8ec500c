// Least form of the team game scores until team games land: kept, never sent.

#include "network/multi.h"

int Multi_team_score[2] = {};
