// Least lookup over the least class records; the weapon class tables replace this file.
#include "weapon/weapon.h"

int weapon_info_lookup(const char* name)
{
	Assertion(name != nullptr, "NULL name passed to weapon_info_lookup");
	if (name == nullptr) {
		return -1;
	}
	for (size_t i = 0; i < Weapon_info.size(); ++i) {
		if (!stricmp(name, Weapon_info[i].name)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}
