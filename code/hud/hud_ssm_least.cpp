/*
 * Notes both calls without creating anything; the lookup answers -1 for whatever name it gets.
 */
#include "hud/hud.h"

#include "globalincs/least_calls.h"

void ssm_create(object*, const vec3d*, size_t ssm_index, const ssm_firing_info*, int team)
{
	least_calls::notef("ssm_create %zu %d", ssm_index, team);
}

int ssm_info_lookup(const char* name)
{
	least_calls::notef("ssm_info_lookup %s", name);
	return -1;
}
