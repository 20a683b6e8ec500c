// Least forms of the sprite, beam and quad batches the model renderer fills: each call is noted
// with its bitmap until the batcher lands.

#include "globalincs/least_calls.h"
#include "graphics/material/batching.h"

void batching_add_bitmap(int texture, vertex*, int, float, float, float)
{
	least_calls::notef("batching_add_bitmap %d", texture);
}

void batching_add_volume_bitmap(int texture, vertex*, int, float, float, float, const vec3d*)
{
	least_calls::notef("batching_add_volume_bitmap %d", texture);
}

void batching_add_beam(int texture, vec3d*, vec3d*, float, float)
{
	least_calls::notef("batching_add_beam %d", texture);
}

void batching_add_distortion_beam(int texture, vec3d*, vec3d*, float, float, float)
{
	least_calls::notef("batching_add_distortion_beam %d", texture);
}

void batching_add_quad(int texture, vertex*, float)
{
	least_calls::notef("batching_add_quad %d", texture);
}
