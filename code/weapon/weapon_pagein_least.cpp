// Marking weapons for the level page-in until the live weapon module lands: the class alone is
// counted (its substitution patterns are not yet).

#include "weapon/weapon.h"

void weapon_mark_as_used(int weapon_type)
{
	if (weapon_type < 0) {
		return;
	}
	Assertion(weapon_type < weapon_info_size(), "weapon_mark_as_used: weapon class %d is past the table",
	          weapon_type);
	if (weapon_type >= weapon_info_size()) {
		return;
	}
	if (used_weapons.size() < Weapon_info.size()) {
		used_weapons.resize(Weapon_info.size(), 0);
	}
	used_weapons[static_cast<size_t>(weapon_type)]++;
}
