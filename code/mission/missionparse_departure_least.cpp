#include "mission/missionparse.h"

#include "globalincs/least_calls.h"

// Least version until departures land: noted only; the ship stays.
bool mission_do_departure(object*, bool)
{
	LEAST_CALL();
	return false;
}
