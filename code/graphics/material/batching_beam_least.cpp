/*
 * Notes a beam's texture and width instead of drawing it.
 */
#include "globalincs/least_calls.h"
#include "graphics/material/batching.h"

void batching_add_beam(int texture, const vec3d*, const vec3d*, float width, float)
{
	least_calls::notef("batching_add_beam %d %.2f", texture, width);
}
