// The profile switch a mission header asks for, noted until lighting profiles land.

#include "globalincs/least_calls.h"
#include "lighting/lighting_profiles.h"

namespace lighting_profiles {
const char* default_name()
{
	return "Default";
}
void switch_to(const char* name)
{
	least_calls::notef("lighting_profiles::switch_to %s", name);
}
} // namespace lighting_profiles
