#include "render/3d.h"

#include "globalincs/least_calls.h"
#include "graphics/2d.h"

// Scene passes that have not landed yet: the shadow casters and the geometry batcher.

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
