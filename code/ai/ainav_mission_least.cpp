// Least forms of the AI navigation that mission arrivals and departures call: no bay paths
// (hangar arrivals start where they were placed).

#include "ai/ai.h"
#include "globalincs/least_calls.h"
#include "object/object.h"

int ai_acquire_emerge_path(object*, int, int)
{
	LEAST_CALL();
	return -1;
}

int ai_acquire_depart_path(object*, int, int)
{
	LEAST_CALL();
	return -1;
}


