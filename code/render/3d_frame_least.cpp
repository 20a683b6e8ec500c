#include <cmath>

#include "graphics/2d.h"
#include "render/3d.h"

// Least version until the scene pipeline lands: points are projected through a pinhole of the
// current field of view.

bool Sunglare_enabled = true;
// Light shafts need the post-processing pipeline.
bool Lightshafts_enabled = false;

bool gr_sunglare_enabled()
{
	return Sunglare_enabled;
}

bool gr_lightshafts_enabled()
{
	return Lightshafts_enabled;
}

ubyte g3_rotate_vertex(vertex* dest, const vec3d* pos)
{
	dest->flags = 0;
	dest->codes = g3_rotate_vector(&dest->world, pos);
	return dest->codes;
}

void g3_project_vertex(vertex* p)
{
	if (p->flags & PF_PROJECTED) {
		return;
	}
	const float half_h = static_cast<float>(gr_screen.max_h) * 0.5f;
	const float half_w = static_cast<float>(gr_screen.max_w) * 0.5f;
	const float* zoom = std::get_if<float>(&Proj_fov);
	const float scale = zoom != nullptr ? std::tan(*zoom * 0.5f) : 0.0f;
	if (p->world.xyz.z <= 0.0f || scale <= 0.0f) {
		p->flags |= PF_OVERFLOW;
		return;
	}
	// The vertical field of view spans the screen height; x keeps the same pixel scale.
	const float k = half_h / (scale * p->world.xyz.z);
	p->screen.x = half_w + p->world.xyz.x * k;
	p->screen.y = half_h - p->world.xyz.y * k;
	p->flags |= PF_PROJECTED;
}
