/*
 * Answers queries about the sun lights straight from Static_light. The index-taking queries share
 * valid_global, so an out-of-range index gives false or -1 rather than a bad read, and
 * light_find_for_sun searches by sun number instead.
 */
#include "lighting/lighting.h"

TQX_vector<global_light> Static_light;

namespace {
bool valid_global(int n)
{
	return n >= 0 && n < static_cast<int>(Static_light.size());
}
} // namespace

int light_get_global_count()
{
	return static_cast<int>(Static_light.size());
}

bool light_get_global_dir(vec3d* pos, int n)
{
	if (!valid_global(n)) {
		return false;
	}
	*pos = Static_light[n].dir;
	return true;
}

bool light_has_glare(int n)
{
	return valid_global(n) && Static_light[n].glare;
}

int light_get_sun_index(int n)
{
	return valid_global(n) ? Static_light[n].sun_index : -1;
}

int light_find_for_sun(int sun_n)
{
	for (int i = 0; i < light_get_global_count(); ++i) {
		if (Static_light[i].sun_index == sun_n) {
			return i;
		}
	}
	return -1;
}
