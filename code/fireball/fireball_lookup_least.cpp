// Provisional: no explosion type exists until the world-object subsystem replaces this file.
#include "fireball/fireballs.h"

int fireball_info_lookup(const char* /*unique_id*/)
{
	return -1;
}
