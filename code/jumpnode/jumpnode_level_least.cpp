/*
 * Invokes LEAST_CALL, then empties the shared list of jump nodes.
 */
#include "jumpnode/jumpnode.h"

#include "globalincs/least_calls.h"

void jumpnode_level_close()
{
	LEAST_CALL();
	Jump_nodes.clear();
}
