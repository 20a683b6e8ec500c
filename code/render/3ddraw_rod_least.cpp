// Least form of the rod ribbon until the rest of the 3D primitives land: the call is noted with
// its point count.

#include "globalincs/least_calls.h"
#include "render/3ddraw.h"

void g3_render_rod(const color*, int num_points, const vec3d*, float)
{
	least_calls::notef("g3_render_rod %d", num_points);
}
