// Least lookups over the least class records; no ship of a mission exists until the ship
// subsystems replace this file.
#include "ship/ship.h"

int ship_info_lookup(const char* token)
{
	Assertion(token != nullptr, "NULL token passed to ship_info_lookup");
	if (token == nullptr) {
		return -1;
	}
	for (size_t i = 0; i < Ship_info.size(); ++i) {
		if (!stricmp(token, Ship_info[i].name)) {
			return static_cast<int>(i);
		}
	}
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
