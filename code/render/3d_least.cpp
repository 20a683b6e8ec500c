#include "render/3d.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "camera/camera.h"
#include "graphics/2d.h"
#include "globalincs/least_calls.h"

vec3d View_position = vmd_zero_vector;
vec3d Eye_position = vmd_zero_vector;
matrix Eye_matrix = vmd_identity_matrix;
matrix View_matrix = vmd_identity_matrix;
fov Proj_fov = VIEWER_ZOOM_DEFAULT;
fov Eye_fov = VIEWER_ZOOM_DEFAULT;

namespace {

int Frame_depth = 0;
fov View_zoom = VIEWER_ZOOM_DEFAULT;

// Tangents of the half-angles of the view: left, right, down, up.
void view_tangents(float& left, float& right, float& down, float& up)
{
	const float aspect =
	    gr_screen.max_h > 0 ? static_cast<float>(gr_screen.max_w) / static_cast<float>(gr_screen.max_h) : 4.0f / 3.0f;
	if (const auto* a = std::get_if<asymmetric_fov>(&View_zoom)) {
		left = std::tan(-a->left);
		right = std::tan(a->right);
		down = std::tan(-a->down);
		up = std::tan(a->up);
		return;
	}
	// The symmetric zoom is the vertical half-angle's tangent scaled by the screen's shape.
	const float t = std::tan(std::get<float>(View_zoom) * 0.5f);
	right = left = t * aspect;
	up = down = t;
}

} // namespace

void g3_start_frame(int)
{
	Frame_depth++;
	least_calls::note("g3_start_frame");
}

void g3_end_frame()
{
	if (Frame_depth > 0) {
		Frame_depth--;
	}
	least_calls::note("g3_end_frame");
}

bool g3_in_frame()
{
	return Frame_depth > 0;
}

void g3_set_view_matrix(const vec3d* view_pos, const matrix* view_matrix, fov zoom)
{
	View_position = *view_pos;
	Eye_position = *view_pos;
	Eye_matrix = *view_matrix;
	View_matrix = *view_matrix;
	View_zoom = zoom;
	Proj_fov = zoom;
	Eye_fov = zoom;
}

void g3_set_view(camera* cam)
{
	if (cam == nullptr) {
		return;
	}
	vec3d pos;
	matrix orient;
	cam->get_info(&pos, &orient);
	g3_set_view_matrix(&pos, &orient, cam->get_fov());
}

void g3_set_fov(fov zoom)
{
	View_zoom = zoom;
	Proj_fov = zoom;
}

float g3_get_hfov(const fov& zoom, bool tangent)
{
	if (const auto* a = std::get_if<asymmetric_fov>(&zoom)) {
		const float span = a->right - a->left;
		return tangent ? std::tan(span * 0.5f) : span;
	}
	const float f = std::get<float>(zoom);
	return tangent ? std::tan(f * 0.5f) : f;
}

ubyte g3_rotate_vector(vec3d* dest, const vec3d* src)
{
	const vec3d rel = *src - View_position;
	vm_vec_rotate(dest, &rel, &Eye_matrix);

	float left, right, down, up;
	view_tangents(left, right, down, up);
	const float z = dest->xyz.z;
	ubyte codes = 0;
	if (dest->xyz.x > z * right) {
		codes |= CC_OFF_RIGHT;
	}
	if (dest->xyz.x < -z * left) {
		codes |= CC_OFF_LEFT;
	}
	if (dest->xyz.y > z * up) {
		codes |= CC_OFF_TOP;
	}
	if (dest->xyz.y < -z * down) {
		codes |= CC_OFF_BOT;
	}
	if (z < 0.0f) {
		codes |= CC_BEHIND;
	}
	return codes;
}

void shadow_cascade_params_bind(int, int)
{
	least_calls::note("shadow_cascade_params_bind");
}

void shadows_render_all(fov, matrix*, vec3d*, const vec3d*, const matrix*, const fov*)
{
	least_calls::note("shadows_render_all");
}

void gr_reset_lighting()
{
	least_calls::note("gr_reset_lighting");
}

void batching_render_all(bool distortion)
{
	least_calls::notef("batching_render_all %d", distortion ? 1 : 0);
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

void gr_set_ambient_light(int red, int green, int blue)
{
	least_calls::notef("gr_set_ambient_light %d %d %d", red, green, blue);
}

namespace {
size_t Batched_draws = 0;
}

void g3_transfer_vertex(vertex* dest, const vec3d* src)
{
	dest->world = *src;
	dest->codes = 0;
	dest->flags = 0;
}

void batching_add_volume_bitmap_rotated(int, vertex*, float, float, float, float, const vec3d*)
{
	++Batched_draws;
}

void batching_add_laser(int, const vec3d*, float, const vec3d*, float, int, int, int, const vec3d*)
{
	++Batched_draws;
}

size_t batching_queued_count()
{
	return Batched_draws;
}
