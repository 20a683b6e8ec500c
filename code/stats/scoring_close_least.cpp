/*
 * Closing a mission's scoring only notes the accepted value here.
 */
#include "globalincs/least_calls.h"
#include "stats/scoring.h"

void scoring_level_close(int accepted)
{
	least_calls::notef("scoring_level_close %d", accepted);
}
