// Least lookup of live ships by name; no ship of a mission exists until the ship registry lands.

#include "ship/ship.h"

int ship_name_lookup(const char* /*name*/, int /*inc_players*/)
{
	return -1;
}

ship_subsys* ship_get_subsys_for_submodel(ship* shipp, int submodel)
{
	if (shipp == nullptr || submodel < 0) {
		return nullptr;
	}
	for (auto& ss : shipp->subsys_list) {
		if (ss.system_info != nullptr && ss.system_info->subobj_num == submodel) {
			return &ss;
		}
	}
	return nullptr;
}
