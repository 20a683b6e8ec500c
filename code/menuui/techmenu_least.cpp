/*
 * Holds the intelligence entries, finds them by name, and copies the default visibility of ship
 * classes, weapons and entries over their current one. Setting up the intelligence table does
 * nothing here.
 */
#include "menuui/techmenu.h"

#include "ship/ship.h"
#include "weapon/weapon.h"

TQX_vector<intel_data> Intel_info;

int intel_info_lookup(const char* name)
{
	for (size_t i = 0; name != nullptr && i < Intel_info.size(); ++i) {
		if (!stricmp(Intel_info[i].name, name)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

void tech_reset_to_default()
{
	for (auto& si : Ship_info) {
		si.flags.set(Ship::Info_Flags::In_tech_database, si.flags[Ship::Info_Flags::Default_in_tech_database]);
		si.flags.set(Ship::Info_Flags::In_tech_database_m, si.flags[Ship::Info_Flags::Default_in_tech_database_m]);
	}
	for (auto& wi : Weapon_info) {
		wi.wi_flags.set(Weapon::Info_Flags::In_tech_database, wi.wi_flags[Weapon::Info_Flags::Default_in_tech_database]);
	}
	for (auto& ii : Intel_info) {
		// Flags of 2 become 3 and flags of 1 become 0, so an entry shown without the default bit
		// is hidden again.
		ii.flags = (ii.flags & IIF_DEFAULT_IN_TECH_DATABASE) ? (ii.flags | IIF_IN_TECH_DATABASE)
		                                                     : (ii.flags & ~IIF_IN_TECH_DATABASE);
	}
}

void techroom_intel_init() {}
