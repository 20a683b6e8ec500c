// Until the ship queries land, a ship is ignored when it carries any flag of Ignore_List.

#include "globalincs/least_calls.h"
#include "ship/ship.h"

bool should_be_ignored(ship* shipp)
{
	LEAST_CALL();
	return (shipp->flags & Ignore_List).any_set();
}
