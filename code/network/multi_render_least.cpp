#include "network/multi.h"
#include "globalincs/least_calls.h"

int OO_update_index = -1;

void multi_rate_display(int, int, int) {}

void multi_handle_sudden_mission_end()
{
	least_calls::note("multi_handle_sudden_mission_end");
}

