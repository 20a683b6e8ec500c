// The network game's pause requests until the multiplayer pause lands: the request is noted.

#include "network/multi_pause.h"

#include "globalincs/least_calls.h"

net_player* Multi_pause_pauser = nullptr;

void multi_pause_request(int pause)
{
	least_calls::notef("multi_pause_request %d", pause);
}
