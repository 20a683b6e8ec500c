/*
 * Supplies a nebula without effect: alpha passes through and visibility stays 1.
 */
#include "nebula/neb.h"

void neb2_init() {}

float nebula_handle_alpha(float alpha, const vec3d*, float)
{
	return alpha;
}

float Neb2_awacs = -1.0f;

float neb2_get_fog_visibility(const vec3d*, float)
{
	return 1.0f;
}
