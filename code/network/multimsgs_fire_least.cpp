// Least versions of the weapon-fired messages until the multiplayer messages land: noted only.

#include "network/multimsgs.h"

#include "globalincs/least_calls.h"

void send_secondary_fired_packet(ship*, ushort starting_sig, tracking_info&, int num_fired, int allow_swarm)
{
	least_calls::notef("send_secondary_fired_packet %u %d %d", static_cast<unsigned>(starting_sig), num_fired, allow_swarm);
}

void send_non_homing_fired_packet(ship*, int banks_or_number_of_missiles_fired, bool secondary)
{
	least_calls::notef("send_non_homing_fired_packet %d %d", banks_or_number_of_missiles_fired, secondary ? 1 : 0);
}
