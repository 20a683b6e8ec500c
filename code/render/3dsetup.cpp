/*
 * Opens and closes the 3D frame, sets the eye and its field of view, and keeps a stack of object
 * instances. The view matrix is stored already scaled so that the sides of the view lie at x = z
 * and y = z, which rotation and projection rely on. A frame is opened first, then the view is set,
 * then instances are pushed and popped in pairs. An instance moves the view into the object's own
 * space instead of moving the object's points.
 */
#include "render/3d.h"

#include <cmath>

#include "camera/camera.h"
#include "graphics/2d.h"
#include "graphics/matrix.h"
#include "parse/sexp.h"

int Canvas_width = 0, Canvas_height = 0;
float Canv_w2 = 0.0f, Canv_h2 = 0.0f;
vec3d Window_scale = {{{1.0f, 1.0f, 1.0f}}};
vec3d Matrix_scale = {{{1.0f, 1.0f, 1.0f}}};

vec3d View_position = vmd_zero_vector;
matrix View_matrix = vmd_identity_matrix;
matrix Unscaled_matrix = vmd_identity_matrix;
fov View_zoom = 0.75f;
fov Proj_fov = 0.75f * PROJ_FOV_FACTOR;

// The eye as the view was set: not scaled, and not moved by instances as View_position and
// View_matrix are.
vec3d Eye_position = vmd_zero_vector;
matrix Eye_matrix = vmd_identity_matrix;
fov Eye_fov = 0.75f;

matrix Light_matrix = vmd_identity_matrix;
vec3d Light_base = vmd_zero_vector;
matrix Object_matrix = vmd_identity_matrix;
vec3d Object_position = vmd_zero_vector;

int G3_count = 0;
// Nothing turns the user plane on; its test is kept for the clip code it would give.
int G3_user_clip = 0;
vec3d G3_user_clip_normal = vmd_zero_vector;
vec3d G3_user_clip_point = vmd_zero_vector;

namespace {

struct instance_context {
	matrix m;
	vec3d p;
	matrix lm;
	vec3d lb;
	matrix om;
	vec3d op;
};

instance_context instance_stack[MAX_INSTANCE_DEPTH];
int instance_depth = 0;

} // namespace

void g3_start_frame_func(int zbuffer_flag, const char*, int)
{
	Assertion(G3_count == 0, "A 3D frame was opened while another is open");
	G3_count++;

	Canvas_width = gr_screen.clip_width;
	Canvas_height = gr_screen.clip_height;
	Canv_w2 = static_cast<float>(Canvas_width) / 2.0f;
	Canv_h2 = static_cast<float>(Canvas_height) / 2.0f;

	const float width = Canvas_width > 0 ? static_cast<float>(Canvas_width) : 1.0f;
	Window_scale = vm_vec_new(gr_screen.aspect * static_cast<float>(Canvas_height) / width, 1.0f, 1.0f);

	init_free_points();
	gr_zbuffer_clear(zbuffer_flag != 0 ? 1 : 0);
}

void g3_end_frame_func(const char*, int)
{
	// The instance stack is not reset here, so instances have to be popped before the frame
	// closes.
	G3_count--;
	Assertion(G3_count == 0, "A 3D frame was closed that was not open");
	// Points still out at the end of the frame are simply forgotten.
	init_free_points();
}

int g3_in_frame()
{
	return G3_count;
}

void g3_set_view_matrix(const vec3d* view_pos, const matrix* view_matrix, fov zoom)
{
	Assertion(G3_count == 1, "The view is set outside a 3D frame");

	View_zoom = zoom;
	View_position = *view_pos;
	View_matrix = *view_matrix;
	g3_set_fov(View_zoom);

	// The eye is copied before scale_matrix, which scales View_matrix in place. g3_set_fov also
	// has to come first, because the scale is worked out from Proj_fov.
	Eye_matrix = View_matrix;
	Eye_position = *view_pos;
	Eye_fov = zoom;

	scale_matrix();

	Light_matrix = vmd_identity_matrix;
	Light_base = vmd_zero_vector;
	Object_position = vmd_zero_vector;
	Object_matrix = vmd_identity_matrix;
}

void g3_set_view(camera* cam)
{
	if (cam == nullptr) {
		return;
	}
	vec3d pos;
	matrix orient;
	cam->get_info(&pos, &orient, true);
	const fov zoom = Sexp_fov > 0.0f ? fov(Sexp_fov) : cam->get_fov();
	g3_set_view_matrix(&pos, &orient, zoom);
}

// Fills in Proj_fov only; View_matrix follows at the next scale_matrix call.
void g3_set_fov(fov zoom)
{
	if (auto* a = std::get_if<asymmetric_fov>(&zoom)) {
		a->left *= PROJ_FOV_FACTOR;
		a->right *= PROJ_FOV_FACTOR;
		a->up *= PROJ_FOV_FACTOR;
		a->down *= PROJ_FOV_FACTOR;
		Proj_fov = *a;
	} else {
		Proj_fov = std::get<float>(zoom) * PROJ_FOV_FACTOR;
	}
}

float g3_get_hfov(const fov& zoom, bool)
{
	if (const auto* a = std::get_if<asymmetric_fov>(&zoom)) {
		return a->right - a->left;
	}
	return std::get<float>(zoom);
}

// The scale is one over the tangent of half the angle: at 90 degrees it is 1, and a point 45
// degrees up lands on y = z. Window_scale has y = 1, so a plain angle spans the canvas height.
// Calling this twice for one view would scale twice and lose the true Unscaled_matrix.
void scale_matrix()
{
	Unscaled_matrix = View_matrix;
	Matrix_scale = Window_scale;

	if (const auto* a = std::get_if<asymmetric_fov>(&Proj_fov)) {
		// An off-centre eye carries its own aspect in its angles.
		Matrix_scale.xyz.x = 2.0f / (std::tan(a->right) - std::tan(a->left));
		Matrix_scale.xyz.y = 2.0f / (std::tan(a->up) - std::tan(a->down));
	} else {
		const float s = 1.0f / std::tan(0.5f * g3_get_hfov(Proj_fov, true));
		Matrix_scale.xyz.x *= s;
		Matrix_scale.xyz.y *= s;
	}
	Matrix_scale.xyz.z = 1.0f;

	vm_vec_scale(&View_matrix.vec.rvec, Matrix_scale.xyz.x);
	vm_vec_scale(&View_matrix.vec.uvec, Matrix_scale.xyz.y);
	vm_vec_scale(&View_matrix.vec.fvec, Matrix_scale.xyz.z);
}

void g3_start_instance_matrix(const vec3d* pos, const matrix* orient, bool set_api)
{
	Assertion(G3_count == 1, "An instance is pushed outside a 3D frame");
	if (instance_depth >= MAX_INSTANCE_DEPTH) {
		os::dialogs::AssertMessage("instance_depth<MAX_INSTANCE_DEPTH", __FILE__, __LINE__, nullptr);
		return;
	}

	instance_context& saved = instance_stack[instance_depth];
	saved = {View_matrix, View_position, Light_matrix, Light_base, Object_matrix, Object_position};
	instance_depth++;

	if (orient == nullptr) {
		orient = &vmd_identity_matrix;
	}

	// The eye is carried into the object's space: with the eye at z = -10, an object at z = 5 and
	// no turn, View_position becomes z = -15, so the object's origin comes out 15 ahead. The
	// object position goes the other way, adding the offset turned by the parent's matrix, which
	// is why the saved copy is read.
	if (pos != nullptr) {
		const vec3d rel = View_position - *pos;
		vm_vec_rotate(&View_position, &rel, orient);
		vec3d world_offset;
		vm_vec_unrotate(&world_offset, pos, &saved.om);
		Object_position += world_offset;
	}

	matrix transposed;
	vm_copy_transpose(&transposed, orient);
	vm_matrix_x_matrix(&View_matrix, &transposed, &saved.m);
	vm_matrix_x_matrix(&Object_matrix, &saved.om, orient);

	if (pos != nullptr) {
		vec3d light_offset;
		vm_vec_unrotate(&light_offset, pos, &saved.lm);
		Light_base = light_offset + saved.lb;
	}
	vm_matrix_x_matrix(&Light_matrix, &saved.lm, orient);

	if (set_api) {
		gr_start_instance_matrix(pos, orient);
	}
}

void g3_start_instance_matrix(const matrix4* transform, bool set_api)
{
	matrix orient;
	vec3d offset;
	vm_matrix4_get_orientation(&orient, transform);
	vm_matrix4_get_offset(&offset, transform);
	g3_start_instance_matrix(&offset, &orient, set_api);
}

void g3_start_instance_angles(const vec3d* pos, const angles* orient)
{
	Assertion(G3_count == 1, "An instance is pushed outside a 3D frame");
	if (orient == nullptr) {
		g3_start_instance_matrix(pos, nullptr, true);
		return;
	}
	matrix m;
	vm_angles_2_matrix(&m, orient);
	// The renderer gets its own push by angles on the next line, so this one must not push there
	// too; g3_done_instance pops it once.
	g3_start_instance_matrix(pos, &m, false);
	gr_start_angles_instance_matrix(pos, orient);
}

// use_api has to match what the push did, or the renderer's stack and this one drift apart.
void g3_done_instance(bool use_api)
{
	Assertion(G3_count == 1, "An instance is popped outside a 3D frame");
	if (instance_depth <= 0) {
		os::dialogs::AssertMessage("instance_depth >= 0", __FILE__, __LINE__, nullptr);
		return;
	}
	instance_depth--;
	const instance_context& saved = instance_stack[instance_depth];
	View_matrix = saved.m;
	View_position = saved.p;
	Light_matrix = saved.lm;
	Light_base = saved.lb;
	Object_matrix = saved.om;
	Object_position = saved.op;

	if (use_api) {
		gr_end_instance_matrix();
	}
}

// A point exactly on the plane counts as behind.
int g3_point_behind_user_plane(const vec3d* pnt)
{
	if (!G3_user_clip) {
		return 0;
	}
	const vec3d rel = *pnt - G3_user_clip_point;
	return vm_vec_dot(&rel, &G3_user_clip_normal) <= 0.0f ? 1 : 0;
}
