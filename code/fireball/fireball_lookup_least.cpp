// Provisional: no explosion type exists until the world-object subsystem replaces this file.
#include "fireball/fireballs.h"

#include "parse/parselo.h"

int fireball_info_lookup(const char* /*unique_id*/)
{
	return -1;
}

void stuff_fireball_index_list(TQX_vector<int>& list, const char* name)
{
	TQX_vector<TQX_string> items;
	stuff_string_list(items);
	list.clear();
	for (const auto& item : items) {
		const int index = fireball_info_lookup(item.c_str());
		if (index < 0) {
			Warning(LOCATION, "Fireball type '%s' used by '%s' is not in the fireball table.", item.c_str(), name);
			continue;
		}
		list.push_back(index);
	}
}
