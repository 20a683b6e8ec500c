// Least versions of the turret-fired messages until the multiplayer messages land: noted only.

#include "network/multimsgs.h"

#include "globalincs/least_calls.h"

void send_turret_fired_packet(int ship_objnum, int subsys_index, int weapon_objnum, float, float, float)
{
	least_calls::notef("send_turret_fired_packet %d %d %d", ship_objnum, subsys_index, weapon_objnum);
}

void send_flak_fired_packet(int ship_objnum, int subsys_index, int weapon_objnum, float flak_range, float, float,
                            float)
{
	least_calls::notef("send_flak_fired_packet %d %d %d %g", ship_objnum, subsys_index, weapon_objnum, flak_range);
}
