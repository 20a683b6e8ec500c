// Least lookup of live ships by name; no ship of a mission exists until the ship registry lands.

#include "ship/ship.h"

int ship_name_lookup(const char* /*name*/, int /*inc_players*/)
{
	return -1;
}
