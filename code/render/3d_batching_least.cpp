/*
 * Stands in for the effect batches: each call notes its texture and its width, radius or size
 * through least_calls::notef, ignores the positions and draws nothing.
 */
#include "render/3d.h"

#include "globalincs/least_calls.h"

void batching_add_beam(int texture, vec3d*, vec3d*, float width, float)
{
	least_calls::notef("batching_add_beam %d %g", texture, width);
}

void batching_add_volume_bitmap(int texture, vertex*, int, float rad, float, float, const vec3d*)
{
	least_calls::notef("batching_add_volume_bitmap %d %g", texture, rad);
}

void batching_add_polygon(int texture, vec3d*, matrix*, float width, float height, float)
{
	least_calls::notef("batching_add_polygon %d %g %g", texture, width, height);
}
