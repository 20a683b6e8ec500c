// Kicks until they land: the text names the player only.

#include "network/multi_kick.h"

#include <cstdio>

#include "globalincs/least_calls.h"
#include "network/multi.h"
#include "playerman/player.h"

void multi_kick_get_text(net_player* pl, int, char* text)
{
	least_calls::note("multi_kick_get_text");
	std::snprintf(text, 512, "<%s was kicked>", pl != nullptr && pl->m_player != nullptr ? pl->m_player->callsign : "");
}
