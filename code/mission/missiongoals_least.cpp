#include "mission/missiongoals.h"
#include "globalincs/least_calls.h"

void training_check_objectives() {}
void message_maybe_distort() {}
