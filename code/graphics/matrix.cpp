/*
 * Holds the projection, view and model transforms used for drawing and uploads them as uniforms
 * when they have changed. A 3D scene sets the projection, then the view, then pushes instance or
 * scale transforms, and undoes them in reverse order; a 2D bracket can interrupt this for flat
 * drawing. Functions that change the transforms mark the uniforms stale, and
 * gr_matrix_set_uniforms writes them once before they are used. A second part keeps current and
 * previous cameras for each eye, from which motion vectors are worked out.
 */
#include "graphics/matrix.h"
#include "graphics/util/UniformBuffer.h"

#include <cmath>

#include "cmdline/cmdline.h"
#include "graphics/2d.h"

matrix4 gr_projection_matrix;
matrix4 gr_last_projection_matrix;
matrix4 gr_view_matrix;
matrix4 gr_last_view_matrix;
matrix4 gr_model_view_matrix;
matrix4 gr_texture_matrix;
matrix4 gr_env_texture_matrix;
transform_stack gr_model_matrix_stack;
bool gr_htl_projection_matrix_set = false;
float gr_near_plane = 0.0f;
bool Gr_motion_vectors_active = false;

namespace {

// Is 1 with no view set and 2 once a view is set, with one more for each instance or scale pushed.
// The assertions on it catch unbalanced start and end calls.
int modelview_matrix_depth = 1;
bool htl_view_matrix_set = false;
bool htl_2d_matrix_set = false;
int htl_2d_matrix_depth = 0;
bool scale_matrix_set = false;
bool matrix_uniform_up_to_date = false;
bool gr_ortho_override_active = false;
float gr_ortho_override_distance = 0.0f;

struct velocity_camera {
	matrix4 view_proj;
	matrix4 previous_view_proj;
};

// Camera history for one eye. The cockpit_last fields hold the values from before the latest scene
// capture, so they survive when the cockpit camera is set for the new frame. History starts out
// marked for reset, as there is no earlier frame to compare with.
struct temporal_view {
	velocity_camera scene;
	velocity_camera cockpit;
	matrix4 cockpit_last_view_proj;
	vec3d cockpit_sway = vmd_zero_vector;
	vec3d cockpit_last_sway = vmd_zero_vector;
	bool reset_requested = true;
};

temporal_view Temporal_views[2];
velocity_camera* Current_velocity_camera = &Temporal_views[0].scene;
float Scene_viewport_rect[4] = {0.0f, 0.0f, 1.0f, 1.0f};

matrix4 identity4()
{
	matrix4 m;
	vm_matrix4_set_identity(&m);
	return m;
}

matrix4 multiply(const matrix4& a, const matrix4& b)
{
	matrix4 out;
	vm_matrix4_x_matrix4(&out, &a, &b);
	return out;
}

// Must run after a change to the view or the model stack, since the product is stored rather than
// worked out on use.
void recompute_model_view()
{
	gr_model_view_matrix = multiply(gr_view_matrix, gr_model_matrix_stack.get_transform());
	matrix_uniform_up_to_date = false;
}

temporal_view& current_eye()
{
	const int eye = openxr_get_current_eye();
	// An eye index outside 0 and 1 falls back to the first view.
	return Temporal_views[eye >= 0 && eye < 2 ? eye : 0];
}

// Render targets have their origin at the top, so their projections are flipped vertically.
void set_2d_projection()
{
	const float w = static_cast<float>(gr_screen.max_w);
	const float h = static_cast<float>(gr_screen.max_h);
	if (gr_screen.rendering_to_texture != -1) {
		create_orthographic_projection_matrix(&gr_projection_matrix, 0.0f, w, 0.0f, h, -1.0f, 1.0f);
	} else {
		create_orthographic_projection_matrix(&gr_projection_matrix, 0.0f, w, h, 0.0f, -1.0f, 1.0f);
	}
	matrix_uniform_up_to_date = false;
}

// The clip offset is measured from the top, but on screen the viewport is measured from the
// bottom. With a height of 1080, an offset of 100 and a clip height of 500, y becomes 480. Render
// targets take the offset as it is.
void set_3d_viewport()
{
	const auto& s = gr_screen;
	if (s.rendering_to_texture != -1) {
		gr_set_viewport(s.offset_x, s.offset_y, s.clip_width, s.clip_height);
	} else {
		gr_set_viewport(s.offset_x, s.max_h - s.offset_y - s.clip_height, s.clip_width, s.clip_height);
	}
}

matrix4 transform_of(const matrix* orient, const vec3d* pos)
{
	matrix4 m;
	vm_matrix4_set_transform(&m, orient, pos);
	return m;
}

} // namespace

// ---- transform_stack ---------------------------------------------------------------------------

transform_stack::transform_stack()
{
	clear();
}

// Leaves one identity entry on the stack; pop relies on the stack never being empty.
void transform_stack::clear()
{
	Current_transform = identity4();
	Stack.clear();
	Stack.push_back(Current_transform);
}

// Adds a transform relative to the current one. A null position, rotation or scale counts as none.
// Scaling the rotation's axes makes points scale first, then rotate, then move.
void transform_stack::push(const vec3d* pos, const matrix* orient, const vec3d* scale)
{
	const vec3d offset = pos != nullptr ? *pos : vmd_zero_vector;
	matrix rotation = orient != nullptr ? *orient : vmd_identity_matrix;
	if (scale != nullptr) {
		vm_vec_scale(&rotation.vec.rvec, scale->xyz.x);
		vm_vec_scale(&rotation.vec.uvec, scale->xyz.y);
		vm_vec_scale(&rotation.vec.fvec, scale->xyz.z);
	}
	Current_transform = multiply(Current_transform, transform_of(&rotation, &offset));
	Stack.push_back(Current_transform);
}

// Ignores the current transform instead of multiplying with it; pop brings the earlier one back.
void transform_stack::push_and_replace(const matrix4& transform)
{
	Current_transform = transform;
	Stack.push_back(Current_transform);
}

void transform_stack::pop()
{
	// The bottom entry stays, so one pop too many leaves the identity in place.
	if (Stack.size() > 1) {
		Stack.pop_back();
	}
	Current_transform = Stack.back();
}

// ---- Projections -------------------------------------------------------------------------------

void create_orthographic_projection_matrix(matrix4* out, float left, float right, float bottom, float top,
                                           float near_dist, float far_dist)
{
	*out = vmd_zero_matrix4;
	// Maps left to -1 and right to 1. For 0 to 1920 the scale is 2 / 1920 and the offset -1, so
	// 960 lands on 0.
	out->vec.rvec.xyzw.x = 2.0f / (right - left);
	out->vec.uvec.xyzw.y = 2.0f / (top - bottom);
	out->vec.pos.xyzw.x = -(right + left) / (right - left);
	out->vec.pos.xyzw.y = -(top + bottom) / (top - bottom);
	out->vec.pos.xyzw.w = 1.0f;
	// Vulkan's depth runs 0..1, GL's -1..1.
	if (gr_screen.mode == GraphicsAPI::Vulkan) {
		out->vec.fvec.xyzw.z = -1.0f / (far_dist - near_dist);
		out->vec.pos.xyzw.z = -near_dist / (far_dist - near_dist);
	} else {
		out->vec.fvec.xyzw.z = -2.0f / (far_dist - near_dist);
		out->vec.pos.xyzw.z = -(far_dist + near_dist) / (far_dist - near_dist);
	}
}

void create_perspective_projection_matrix(matrix4* out, float left, float right, float bottom, float top,
                                          float near_dist, float far_dist)
{
	*out = vmd_zero_matrix4;
	out->vec.rvec.xyzw.x = 2.0f * near_dist / (right - left);
	out->vec.uvec.xyzw.y = 2.0f * near_dist / (top - bottom);
	out->vec.fvec.xyzw.x = (right + left) / (right - left);
	out->vec.fvec.xyzw.y = (top + bottom) / (top - bottom);
	// Makes the clip w equal to -z, the distance in front of the camera, so the later division
	// shrinks distant points.
	out->vec.fvec.xyzw.w = -1.0f;
	// On Vulkan the near plane lands on depth 0 and the far plane on 1. With near 1 and far 100, a
	// point at z = -1 gives 100 / 99 - 100 / 99 = 0.
	if (gr_screen.mode == GraphicsAPI::Vulkan) {
		out->vec.fvec.xyzw.z = -far_dist / (far_dist - near_dist);
		out->vec.pos.xyzw.z = -far_dist * near_dist / (far_dist - near_dist);
	} else {
		out->vec.fvec.xyzw.z = -(far_dist + near_dist) / (far_dist - near_dist);
		out->vec.pos.xyzw.z = -2.0f * far_dist * near_dist / (far_dist - near_dist);
	}
}

// Sets the 3D viewport and projection. A single angle is the full vertical field of view, while an
// asymmetric one gives each side its own angle. For render targets top and bottom are swapped,
// which flips the image vertically.
void gr_set_proj_matrix(fov zoom, float aspect, float z_near, float z_far)
{
	set_3d_viewport();
	gr_last_projection_matrix = gr_projection_matrix;
	const bool to_texture = gr_screen.rendering_to_texture != -1;

	if (const float* angle = std::get_if<float>(&zoom)) {
		if (gr_ortho_override_active) {
			// Takes the height a perspective view would cover at the override distance, so things
			// that far away keep their size.
			const float t = gr_ortho_override_distance * std::tan(*angle * 0.5f);
			const float r = aspect * t;
			create_orthographic_projection_matrix(&gr_projection_matrix, -r, r, to_texture ? t : -t,
			                                      to_texture ? -t : t, z_near, z_far);
			// The override is for one projection only.
			gr_ortho_override_active = false;
		} else {
			// At 90 degrees and a near distance of 1, t is 1; an aspect of 1.5 then makes r 1.5.
			const float t = z_near * std::tan(*angle * 0.5f);
			const float r = t * aspect;
			create_perspective_projection_matrix(&gr_projection_matrix, -r, r, to_texture ? t : -t,
			                                     to_texture ? -t : t, z_near, z_far);
		}
	} else {
		const auto& a = std::get<asymmetric_fov>(zoom);
		// The angles keep their signs: -45 degrees to the left with a near distance of 1 puts the
		// left edge at -1.
		const float l = z_near * std::tan(a.left);
		const float r = z_near * std::tan(a.right);
		const float t = z_near * std::tan(a.up);
		const float b = z_near * std::tan(a.down);
		create_perspective_projection_matrix(&gr_projection_matrix, l, r, to_texture ? t : b, to_texture ? b : t,
		                                     z_near, z_far);
	}
	gr_htl_projection_matrix_set = true;
	matrix_uniform_up_to_date = false;
	gr_near_plane = z_near;
}

// Returns to the full-screen 2D projection, not to the one in use before gr_set_proj_matrix.
void gr_end_proj_matrix()
{
	gr_set_viewport(0, 0, gr_screen.max_w, gr_screen.max_h);
	gr_last_projection_matrix = gr_projection_matrix;
	set_2d_projection();
	gr_htl_projection_matrix_set = false;
}

// ---- View and model stack ----------------------------------------------------------------------

void gr_set_view_matrix(const vec3d* pos, const matrix* orient)
{
	Assertion(modelview_matrix_depth == 1, "modelview_matrix_depth == 1");
	// The world's forward axis becomes -z in view space.
	matrix m = *orient;
	vm_vec_scale(&m.vec.fvec, -1.0f);
	matrix rotation;
	// The transpose of a rotation is its inverse, which turns the camera's orientation into a
	// world-to-view rotation. A camera at z = -10 looking along +z sees the world origin at z =
	// -10 in view space.
	vm_copy_transpose(&rotation, &m);
	vec3d neg_pos = *pos;
	vm_vec_scale(&neg_pos, -1.0f);
	vec3d translation;
	vm_vec_rotate(&translation, &neg_pos, &m);
	gr_view_matrix = transform_of(&rotation, &translation);

	gr_model_matrix_stack.clear();
	gr_model_view_matrix = gr_view_matrix;
	if (Cmdline_env) {
		// The transposed 3x3 part turns view directions back into world directions. The position
		// is left out because directions have none.
		gr_env_texture_matrix = vmd_zero_matrix4;
		for (int i = 0; i < 3; ++i) {
			for (int j = 0; j < 3; ++j) {
				gr_env_texture_matrix.a2d[i][j] = gr_model_view_matrix.a2d[j][i];
			}
		}
		gr_env_texture_matrix.a2d[3][3] = 1.0f;
	}
	modelview_matrix_depth = 2;
	htl_view_matrix_set = true;
	matrix_uniform_up_to_date = false;
}

void gr_end_view_matrix()
{
	Assertion(modelview_matrix_depth == 2, "modelview_matrix_depth == 2");
	gr_model_matrix_stack.clear();
	gr_view_matrix = identity4();
	gr_model_view_matrix = identity4();
	modelview_matrix_depth = 1;
	htl_view_matrix_set = false;
	matrix_uniform_up_to_date = false;
}

// Needs a view to be set. Instances nest, each relative to the one before it, and each needs its
// own gr_end_instance_matrix.
void gr_start_instance_matrix(const vec3d* offset, const matrix* rotation)
{
	Assertion(htl_view_matrix_set, "htl_view_matrix_set");
	const vec3d pos = offset != nullptr ? *offset : vmd_zero_vector;
	const matrix orient = rotation != nullptr ? *rotation : vmd_identity_matrix;
	gr_model_matrix_stack.push(&pos, &orient);
	recompute_model_view();
	++modelview_matrix_depth;
}

void gr_start_angles_instance_matrix(const vec3d* pos, const angles* rotation)
{
	matrix m;
	vm_angles_2_matrix(&m, rotation);
	gr_start_instance_matrix(pos, &m);
}

void gr_end_instance_matrix()
{
	Assertion(htl_view_matrix_set, "htl_view_matrix_set");
	gr_model_matrix_stack.pop();
	recompute_model_view();
	--modelview_matrix_depth;
}

void gr_push_scale_matrix(const vec3d* scale_factor)
{
	// A scale of 1 on all axes pushes nothing and leaves the flag alone.
	if (scale_factor->xyz.x == 1.0f && scale_factor->xyz.y == 1.0f && scale_factor->xyz.z == 1.0f) {
		return;
	}
	gr_model_matrix_stack.push(nullptr, nullptr, scale_factor);
	recompute_model_view();
	++modelview_matrix_depth;
	scale_matrix_set = true;
}

void gr_pop_scale_matrix()
{
	if (!scale_matrix_set) {
		return;
	}
	gr_model_matrix_stack.pop();
	recompute_model_view();
	--modelview_matrix_depth;
	scale_matrix_set = false;
}

// ---- 2D bracket and viewport -------------------------------------------------------------------

void gr_set_2d_matrix()
{
	// Without a 3D projection the 2D one is already in place, so nothing is saved, and
	// gr_end_2d_matrix returns early as well.
	if (!gr_htl_projection_matrix_set) {
		return;
	}
	Assertion(!htl_2d_matrix_set, "htl_2d_matrix_set == 0");
	Assertion(htl_2d_matrix_depth == 0, "htl_2d_matrix_depth == 0");
	gr_set_viewport(0, 0, gr_screen.max_w, gr_screen.max_h);
	// The saved projection and view have room for one value only, so brackets cannot nest, and a
	// projection set inside one would overwrite what gr_end_2d_matrix restores.
	gr_last_projection_matrix = gr_projection_matrix;
	set_2d_projection();
	// Hides the 3D model transform without losing it; the closing pop brings it back.
	gr_model_matrix_stack.push_and_replace(identity4());
	gr_last_view_matrix = gr_view_matrix;
	gr_view_matrix = identity4();
	recompute_model_view();
	htl_2d_matrix_set = true;
	++htl_2d_matrix_depth;
}

void gr_end_2d_matrix()
{
	if (!htl_2d_matrix_set) {
		return;
	}
	Assertion(htl_2d_matrix_depth == 1, "htl_2d_matrix_depth == 1");
	set_3d_viewport();
	gr_projection_matrix = gr_last_projection_matrix;
	gr_view_matrix = gr_last_view_matrix;
	gr_model_matrix_stack.pop();
	recompute_model_view();
	htl_2d_matrix_set = false;
	htl_2d_matrix_depth = 0;
}

void gr_setup_viewport()
{
	if (gr_screen.mode == GraphicsAPI::Default) {
		return;
	}
	gr_set_viewport(0, 0, gr_screen.max_w, gr_screen.max_h);
	gr_last_projection_matrix = gr_projection_matrix;
	set_2d_projection();
}

void gr_reset_matrices()
{
	gr_projection_matrix = gr_last_projection_matrix = identity4();
	gr_view_matrix = gr_last_view_matrix = identity4();
	gr_model_view_matrix = identity4();
	gr_texture_matrix = identity4();
	gr_model_matrix_stack.clear();
	matrix_uniform_up_to_date = false;
}

void gr_set_texture_panning(float u, float v, bool enable)
{
	gr_texture_matrix = identity4();
	if (enable) {
		gr_texture_matrix.vec.pos.xyzw.x = u;
		gr_texture_matrix.vec.pos.xyzw.y = v;
	}
	matrix_uniform_up_to_date = false;
}

// Makes the next projection given as a single angle orthographic. An asymmetric projection neither
// uses nor clears the override.
void gr_activate_ortho_proj_override(float camera_distance)
{
	gr_ortho_override_active = true;
	gr_ortho_override_distance = camera_distance;
}

void gr_deactivate_ortho_proj_override()
{
	gr_ortho_override_active = false;
	gr_ortho_override_distance = 0.0f;
}

// Forces the first use in a frame to write the uniforms again, even if no matrix has changed.
void gr_matrix_on_frame()
{
	matrix_uniform_up_to_date = false;
}

bool gr_matrix_uniforms_up_to_date()
{
	return matrix_uniform_up_to_date;
}

// Writes the matrices to a new piece of uniform buffer and binds it, but only when something
// changed since the last upload.
void gr_matrix_set_uniforms()
{
	if (matrix_uniform_up_to_date) {
		return;
	}
	auto buffer = gr_get_uniform_buffer(uniform_block_type::Matrices, 1);
	auto* data = buffer.aligner().addTypedElement<graphics::matrix_uniforms>();
	data->modelViewMatrix = gr_model_view_matrix;
	data->projMatrix = gr_projection_matrix;
	buffer.submitData();
	gr_bind_uniform_buffer(uniform_block_type::Matrices, buffer.getAlignerElementOffset(0),
	                       sizeof(graphics::matrix_uniforms), buffer.bufferHandle());
	matrix_uniform_up_to_date = true;
}

// ---- Motion-vector cameras ---------------------------------------------------------------------

void gr_capture_scene_camera()
{
	temporal_view& eye = current_eye();
	// Must come before view_proj is overwritten below.
	eye.scene.previous_view_proj = eye.scene.view_proj;
	eye.scene.view_proj = multiply(gr_projection_matrix, gr_view_matrix);
	eye.cockpit_last_view_proj = eye.cockpit.view_proj;
	eye.cockpit_last_sway = eye.cockpit_sway;
	Current_velocity_camera = &eye.scene;
	const auto& s = gr_screen;
	// Turns the clip area into fractions of the screen: 960 of 1920 gives 0.5. A size of zero
	// counts as 1 to avoid dividing by it.
	const float w = static_cast<float>(s.max_w > 0 ? s.max_w : 1);
	const float h = static_cast<float>(s.max_h > 0 ? s.max_h : 1);
	Scene_viewport_rect[0] = static_cast<float>(s.offset_x) / w;
	Scene_viewport_rect[1] = static_cast<float>(s.offset_y) / h;
	Scene_viewport_rect[2] = static_cast<float>(s.clip_width) / w;
	Scene_viewport_rect[3] = static_cast<float>(s.clip_height) / h;
}

// Relates cockpit motion to the ship, so flying does not by itself give the cockpit motion
// vectors. Run gr_capture_scene_camera first, as it saves last frame's cockpit camera and sway
// before they are replaced here.
void gr_begin_cockpit_camera(const matrix* ship_orient, const matrix* ship_last_orient, const vec3d* sway)
{
	temporal_view& eye = current_eye();
	eye.cockpit.view_proj = multiply(gr_projection_matrix, gr_view_matrix);
	eye.cockpit_sway = sway != nullptr ? *sway : vmd_zero_vector;
	const matrix4 a = transform_of(ship_orient, &eye.cockpit_sway);
	const matrix4 b = transform_of(ship_last_orient, &eye.cockpit_last_sway);
	matrix4 a_inverse;
	if (!vm_inverse_matrix4(&a_inverse, &a)) {
		a_inverse = identity4();
	}
	// Read from right to left: a current world point goes into ship space, out again with last
	// frame's ship orientation and sway, and then through last frame's cockpit camera.
	eye.cockpit.previous_view_proj = multiply(multiply(eye.cockpit_last_view_proj, b), a_inverse);
	Current_velocity_camera = &eye.cockpit;
}

void gr_end_cockpit_camera()
{
	Current_velocity_camera = &current_eye().scene;
}

void gr_get_velocity_camera(matrix4* view_proj, matrix4* previous_view_proj, float rect[4])
{
	if (view_proj != nullptr) {
		*view_proj = Current_velocity_camera->view_proj;
	}
	if (previous_view_proj != nullptr) {
		*previous_view_proj = Current_velocity_camera->previous_view_proj;
	}
	if (rect != nullptr) {
		for (int i = 0; i < 4; ++i) {
			rect[i] = Scene_viewport_rect[i];
		}
	}
}

// Leaves the output untouched while motion vectors are off, so the caller must fill in its own
// defaults.
void gr_get_velocity_uniforms(graphics::velocity_camera_data* out)
{
	if (!Gr_motion_vectors_active || out == nullptr) {
		return;
	}
	out->viewProj = Current_velocity_camera->view_proj;
	out->prevViewProj = Current_velocity_camera->previous_view_proj;
	out->uvScale[0] = Scene_viewport_rect[2];
	out->uvScale[1] = Scene_viewport_rect[3];
}

void gr_reset_temporal_history()
{
	for (auto& eye : Temporal_views) {
		eye.reset_requested = true;
	}
}

// Reports a reset request once and clears it for the current eye only, so the other eye still sees
// its own.
bool gr_consume_temporal_reset()
{
	temporal_view& eye = current_eye();
	const bool requested = eye.reset_requested;
	eye.reset_requested = false;
	return requested;
}
