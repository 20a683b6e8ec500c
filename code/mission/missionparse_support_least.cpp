// Least forms of calling in a support ship: none arrives, so no ship waits on its list.

#include "mission/missionparse.h"

#include "globalincs/least_calls.h"

void mission_bring_in_support_ship(object*)
{
	LEAST_CALL();
}

bool mission_is_repair_scheduled(object*)
{
	return false;
}

bool mission_remove_scheduled_repair(object*)
{
	LEAST_CALL();
	return false;
}
