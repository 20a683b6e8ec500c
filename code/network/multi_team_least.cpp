// Least form of the team game scores until team games land: kept, never sent.

#include "network/multi.h"
#include "network/multi_team.h"

#include "globalincs/least_calls.h"

int Multi_team_score[2] = {};

void multi_team_handle_drop() { least_calls::note("multi_team_handle_drop"); }
