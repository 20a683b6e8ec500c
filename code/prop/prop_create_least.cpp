// Least form of prop creation until the prop layer lands: nothing is created.

#include "globalincs/least_calls.h"
#include "prop/prop.h"

int prop_create(const matrix*, const vec3d*, int prop_type, const char* name)
{
	least_calls::notef("prop_create %d %s", prop_type, name != nullptr ? name : "<none>");
	return -1;
}
