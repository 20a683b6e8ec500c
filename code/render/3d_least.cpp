#include "render/3d.h"

#include "globalincs/least_calls.h"
#include "graphics/2d.h"

// Scene passes that have not landed yet: shadows, the geometry batcher and the post-processing
// switches.

// Light shafts need the post-processing pipeline.
bool Sunglare_enabled = true;
bool Lightshafts_enabled = false;

bool gr_sunglare_enabled()
{
	return Sunglare_enabled;
}

bool gr_lightshafts_enabled()
{
	return Lightshafts_enabled;
}

void shadows_render_all(fov, matrix*, vec3d*, const vec3d*, const matrix*, const fov*)
{
	least_calls::note("shadows_render_all");
}

void batch_reset()
{
	LEAST_CALL();
}

void batch_render_close()
{
	LEAST_CALL();
}

namespace debug_sphere {
void render() {}
} // namespace debug_sphere
