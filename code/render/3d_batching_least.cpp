#include <algorithm>

#include "bmpman/bmpman.h"
#include "globalincs/least_calls.h"
#include "render/3d.h"

// Primitive batches the scene pipeline does not draw yet: each queued primitive is noted so the
// callers' drawing can be checked.

void batching_add_volume_bitmap(int texture, vertex*, int orient, float, float, float, const vec3d*)
{
	least_calls::notef("batching_add_volume_bitmap %d %d", texture, orient);
}

void batching_add_bitmap(int texture, vertex*, int, float, float, float)
{
	least_calls::notef("batching_add_bitmap %d", texture);
}

void batching_add_tri(int texture, vertex*)
{
	least_calls::notef("batching_add_tri %d", texture);
}

int g3_get_bitmap_dims(int bitmap, vertex* pnt, float rad, int* x, int* y, int* w, int* h, int* size)
{
	int bw = 0;
	int bh = 0;
	bm_get_info(bitmap, &bw, &bh);
	*size = std::max(bw, bh);
	g3_project_vertex(pnt);
	if ((pnt->flags & PF_PROJECT_INVALID) || pnt->world.xyz.z <= 0.0f) {
		return 1;
	}
	const float width = rad * Matrix_scale.xyz.x * (Canvas_width * 0.5f) / pnt->world.xyz.z;
	const float height = rad * Matrix_scale.xyz.y * (Canvas_height * 0.5f) / pnt->world.xyz.z;
	*w = static_cast<int>(width * 2.0f);
	*h = static_cast<int>(height * 2.0f);
	*x = static_cast<int>(pnt->screen.x - width);
	*y = static_cast<int>(pnt->screen.y - height);
	return 0;
}

flash_ball::flash_ball(int number, float, float, const vec3d*, const vec3d* pcenter, float, float, ubyte, ubyte,
                       ubyte, ubyte, ubyte, ubyte)
    : n_rays(number), center(pcenter ? *pcenter : vmd_zero_vector)
{
}

void flash_ball::render(int texture, float, float, float)
{
	least_calls::notef("flash_ball::render %d %d", texture, n_rays);
}
