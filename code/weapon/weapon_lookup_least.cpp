// Provisional: no weapon class exists until the weapon subsystem replaces this file.
#include "weapon/weapon.h"

int weapon_info_lookup(const char* /*name*/)
{
	return -1;
}
