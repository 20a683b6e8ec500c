/*
 * Notes ship name and subsystem index; shipp must not be null.
 */
#include "globalincs/least_calls.h"
#include "network/multimsgs.h"
#include "ship/ship.h"

void send_subsystem_destroyed_packet(ship* shipp, int index, vec3d)
{
	least_calls::notef("send_subsystem_destroyed_packet %s %d", shipp->ship_name, index);
}
