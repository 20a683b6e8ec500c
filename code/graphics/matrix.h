#pragma once

// The shader-side matrices: projection, view, the model stack of instance transforms, the 2D
// bracket that 2D drawing uses inside a 3D frame, and the camera history for motion vectors.

#include "math/vecmat.h"
#include "render/3d.h"

// A stack of 4x4 transforms whose bottom entry is the identity.
class transform_stack {
	matrix4 Current_transform;
	TQX_vector<matrix4> Stack;

  public:
	transform_stack();
	matrix4 get_transform() const { return Current_transform; }
	void clear();
	// Any argument may be null: no offset, no rotation, unit scale.
	void push(const vec3d* pos, const matrix* orient, const vec3d* scale = nullptr);
	void push_and_replace(const matrix4& transform);
	// Never removes the bottom identity.
	void pop();
	size_t depth() const { return Stack.size(); }
};

namespace graphics {
// The matrix uniform block every shader reads (128 bytes).
struct matrix_uniforms {
	matrix4 modelViewMatrix;
	matrix4 projMatrix;
};
static_assert(sizeof(matrix_uniforms) == 128, "The matrix block is shared with the shaders");

struct velocity_camera_data {
	matrix4 viewProj;
	matrix4 prevViewProj;
	float uvScale[2];
};
static_assert(sizeof(velocity_camera_data) == 136, "The motion-vector block is shared with the shaders");
} // namespace graphics

extern matrix4 gr_projection_matrix;
extern matrix4 gr_last_projection_matrix;
extern matrix4 gr_view_matrix;
extern matrix4 gr_last_view_matrix;
extern matrix4 gr_model_view_matrix;
extern matrix4 gr_texture_matrix;
extern matrix4 gr_env_texture_matrix;
extern transform_stack gr_model_matrix_stack;
extern bool gr_htl_projection_matrix_set;
extern float gr_near_plane;
extern bool Gr_motion_vectors_active;

void create_orthographic_projection_matrix(matrix4* out, float left, float right, float bottom, float top,
                                           float near_dist, float far_dist);
void create_perspective_projection_matrix(matrix4* out, float left, float right, float bottom, float top,
                                          float near_dist, float far_dist);

void gr_set_proj_matrix(fov zoom, float aspect, float z_near, float z_far);
void gr_end_proj_matrix();
void gr_set_view_matrix(const vec3d* pos, const matrix* orient);
void gr_end_view_matrix();
void gr_start_instance_matrix(const vec3d* offset, const matrix* rotation);
void gr_start_angles_instance_matrix(const vec3d* pos, const angles* rotation);
void gr_end_instance_matrix();
void gr_push_scale_matrix(const vec3d* scale_factor);
void gr_pop_scale_matrix();
// Screen-space pixels, y down, for 2D draws inside a 3D frame; nothing outside one.
void gr_set_2d_matrix();
void gr_end_2d_matrix();
void gr_setup_viewport();
void gr_reset_matrices();
void gr_set_texture_panning(float u, float v, bool enable);
void gr_activate_ortho_proj_override(float camera_distance);
void gr_deactivate_ortho_proj_override();
// Marks the uniform block out of date once a frame.
void gr_matrix_on_frame();
void gr_matrix_set_uniforms();
bool gr_matrix_uniforms_up_to_date();

void gr_capture_scene_camera();
void gr_begin_cockpit_camera(const matrix* ship_orient, const matrix* ship_last_orient, const vec3d* sway);
void gr_end_cockpit_camera();
void gr_get_velocity_camera(matrix4* view_proj, matrix4* previous_view_proj, float rect[4]);
void gr_get_velocity_uniforms(graphics::velocity_camera_data* out);
void gr_reset_temporal_history();
bool gr_consume_temporal_reset();
