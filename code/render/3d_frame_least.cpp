#include <cmath>

#include "graphics/2d.h"
#include "render/3d.h"

// Least version until the scene pipeline lands: the frame and view are only remembered.

vec3d Eye_position = vmd_zero_vector;

namespace {
bool In_frame = false;
fov_t View_zoom = 0.75f;

// Clip code of a point behind the eye.
constexpr ubyte Clip_behind = 0x10;
} // namespace

void g3_start_frame(int)
{
	Assertion(!In_frame, "g3_start_frame called while a frame is open");
	In_frame = true;
}

void g3_end_frame()
{
	In_frame = false;
}

bool g3_in_frame()
{
	return In_frame;
}

void g3_set_view_matrix(const vec3d* view_pos, const matrix* view_matrix, fov_t zoom)
{
	View_zoom = zoom;
	Eye_position = *view_pos;
	View_position = *view_pos;
	Eye_matrix = *view_matrix;
}

float g3_get_hfov(const fov_t& fov, bool)
{
	const float aspect =
	    gr_screen.max_h > 0 ? static_cast<float>(gr_screen.max_w) / static_cast<float>(gr_screen.max_h) : 1.0f;
	return 2.0f * std::atan(std::tan(fov * 0.5f) * aspect);
}

bool gr_sunglare_enabled()
{
	return true;
}

bool gr_lightshafts_enabled()
{
	// Light shafts need the post-processing pipeline.
	return false;
}

ubyte g3_rotate_vertex(vertex* dest, const vec3d* pos)
{
	vec3d rel;
	vm_vec_sub(&rel, pos, &Eye_position);
	vm_vec_rotate(&dest->world, &rel, &Eye_matrix);
	dest->flags = 0;
	dest->codes = dest->world.xyz.z > 0.0f ? 0 : Clip_behind;
	return dest->codes;
}

void g3_project_vertex(vertex* p)
{
	if (p->flags & PF_PROJECTED) {
		return;
	}
	const float half_h = static_cast<float>(gr_screen.max_h) * 0.5f;
	const float half_w = static_cast<float>(gr_screen.max_w) * 0.5f;
	const float scale = std::tan(View_zoom * 0.5f);
	if (p->world.xyz.z <= 0.0f || scale <= 0.0f) {
		p->flags |= PF_OVERFLOW;
		return;
	}
	// The vertical field of view spans the screen height; x keeps the same pixel scale.
	const float k = half_h / (scale * p->world.xyz.z);
	p->screen_x = half_w + p->world.xyz.x * k;
	p->screen_y = half_h - p->world.xyz.y * k;
	p->flags |= PF_PROJECTED;
}
