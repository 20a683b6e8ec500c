#include "network/multi.h"
#include "globalincs/least_calls.h"

int OO_update_index = -1;

void multi_rate_display(int, int, int) {}

