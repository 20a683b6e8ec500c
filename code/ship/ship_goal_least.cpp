// Least form of the time-to-goal estimate until the ship goal displays land: no estimate.

#include "globalincs/least_calls.h"
#include "ship/ship.h"

int ship_return_seconds_to_goal(ship*)
{
	LEAST_CALL();
	return -2;
}
