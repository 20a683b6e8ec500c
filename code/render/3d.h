#pragma once

// The 3D scene's camera as other layers read it. Least version until the scene pipeline lands:
// the camera sits where its owner last put it.

#include "math/vecmat.h"

extern vec3d View_position;
extern matrix Eye_matrix;

// ---- Frames, views and the field of view ------------------------------------------------------

// A field of view: the vertical zoom factor in radians.
using fov_t = float;

extern vec3d Eye_position;

// Starts a 3D frame (zbuffer: non-zero to test depth); frames do not nest.
void g3_start_frame(int zbuffer);
void g3_end_frame();
bool g3_in_frame();
void g3_set_view_matrix(const vec3d* view_pos, const matrix* view_matrix, fov_t zoom);
// The horizontal field of view of a vertical one at the screen's aspect ratio.
float g3_get_hfov(const fov_t& fov, bool use_clip_aspect = true);

// Whether the renderer draws sun glare, and light shafts (which then replace the glare flash).
bool gr_sunglare_enabled();
bool gr_lightshafts_enabled();

// A point of the 3D frame: its view-space position and, once projected, its screen position.
#define PF_PROJECTED 1
#define PF_OVERFLOW 2

struct vertex {
	vec3d world = vmd_zero_vector;
	float screen_x = 0.0f;
	float screen_y = 0.0f;
	ubyte codes = 0;
	ubyte flags = 0;
};

// Transforms a world point into the view; returns the clip codes (0 when in front of the eye).
ubyte g3_rotate_vertex(vertex* dest, const vec3d* pos);
// Projects a rotated point onto the screen; PF_OVERFLOW when it cannot be.
void g3_project_vertex(vertex* p);
