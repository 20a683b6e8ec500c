// Decal references in the weapon table until the decal definitions land: the reference is read so
// the entry goes on, and no definition is bound.

#include "decals/decals.h"
#include "globalincs/least_calls.h"
#include "parse/parselo.h"

void decals::parseDecalReference(creation_info& info, bool is_new_entry)
{
	LEAST_CALL();
	TQX_string name;
	stuff_string(name, STRING_TYPE_NAME);
	info.definition_handle = -1;
	const auto lifetime_or_radius = [is_new_entry](const char* key, bool lifetime) {
		if (!(is_new_entry ? required_string(key) : optional_string(key))) {
			return;
		}
		if (lifetime && optional_string("Eternal")) {
			return;
		}
		float value = 0.0f;
		stuff_float(&value);
	};
	lifetime_or_radius("+Radius:", false);
	lifetime_or_radius("+Lifetime:", true);
	if (optional_string("+Use Random Rotation:")) {
		stuff_boolean(&info.random_rotation);
	}
}
