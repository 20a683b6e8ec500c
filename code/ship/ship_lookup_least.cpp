// Provisional: no ship class or ship exists until the ship subsystems replace this file.
#include "ship/ship.h"

int ship_info_lookup(const char* /*token*/)
{
	return -1;
}

int ship_name_lookup(const char* /*name*/, int /*inc_players*/)
{
	return -1;
}

int parse_warp_params(int inherit_index, WarpDirection /*direction*/, const char* /*info_type_name*/,
                      const char* /*name*/)
{
	return inherit_index;
}
