/*
 * Table start-up and shutdown do nothing; override lookup returns the first case-insensitive name
 * match, or null.
 */
#include "stats/scoring.h"

TQX_vector<traitor_stuff> Traitor_overrides;

traitor_stuff* get_traitor_override_pointer(const char* name)
{
	for (auto& t : Traitor_overrides) {
		if (name != nullptr && !stricmp(t.name.c_str(), name)) {
			return &t;
		}
	}
	return nullptr;
}

void rank_init() {}
void traitor_init() {}
void scoring_close() {}
