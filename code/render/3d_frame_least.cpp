#include <cmath>

#include "graphics/2d.h"
#include "render/3d.h"

// Least version until the scene pipeline lands: the frame and view are only remembered.

vec3d Eye_position = vmd_zero_vector;

namespace {
bool In_frame = false;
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

void g3_set_view_matrix(const vec3d* view_pos, const matrix* view_matrix, fov_t)
{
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
