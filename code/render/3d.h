#pragma once

// The 3D scene pipeline: view, projection, clip codes, shadows and batched effects. Least version
// until the pipeline lands: the view and its clip codes are real, drawing calls draw nothing.

#include <variant>

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

class camera;

extern vec3d View_position;
extern vec3d Eye_position;
extern matrix Eye_matrix;
// Orientation of the frame's view.
extern matrix View_matrix;

// A field of view: a symmetric angle in radians, or the four half-angles of a head-mounted eye.
struct asymmetric_fov {
	float left = 0.0f, right = 0.0f, up = 0.0f, down = 0.0f;
	bool operator==(const asymmetric_fov&) const = default;
};
using fov = std::variant<float, asymmetric_fov>;

// The player's default field of view (set from the command line).
extern float VIEWER_ZOOM_DEFAULT;

// The field of view of the frame's projection.
extern fov Proj_fov;

// Clip codes of a transformed point.
#define CC_OFF_LEFT 1
#define CC_OFF_RIGHT 2
#define CC_OFF_BOT 4
#define CC_OFF_TOP 8
#define CC_BEHIND 0x80


void g3_start_frame(int zbuffer);
void g3_end_frame();
bool g3_in_frame();
void g3_set_view_matrix(const vec3d* view_pos, const matrix* view_matrix, fov zoom);
void g3_set_view(camera* cam);
void g3_set_fov(fov zoom);
// The horizontal field of view in radians; the asymmetric form spans left to right.
float g3_get_hfov(const fov& zoom, bool tangent = false);
// Clip codes of a world point against the current view; 0 when it is inside.
ubyte g3_rotate_vector(vec3d* dest, const vec3d* src);

// The shadow quality and cascade counts are game settings (mod_table.h).
void shadow_cascade_params_bind(int cockpit_cascades, int scene_cascades);
void shadows_render_all(fov zoom, matrix* eye_orient, vec3d* eye_pos, const vec3d* offset, const matrix* rot_offset,
                        const fov* fov_override);

void gr_reset_lighting();
void batching_render_all(bool distortion);
void batch_reset();
void batch_render_close();

namespace debug_sphere {
void render();
}

// Whether the renderer draws sun glare, and light shafts (which then replace the glare flash).
bool gr_sunglare_enabled();
bool gr_lightshafts_enabled();
// Least version until the scene pipeline owns these settings: what the two answers above return.
extern bool Sunglare_enabled;
extern bool Lightshafts_enabled;

// A point of the 3D frame: its view-space position and, once projected, its screen position.
#define PF_PROJECTED 1
#define PF_OVERFLOW 2

struct screen3d {
	float x = 0.0f, y = 0.0f, w = 0.0f;
};

// The engine's general vertex, shared by the 3D pipeline and the graphics core (40 bytes).
struct vertex {
	vec3d world = vmd_zero_vector;
	screen3d screen;
	uv_pair texture_position = {0.0f, 0.0f};
	ubyte r = 0, g = 0, b = 0, a = 0;
	ubyte codes = 0;
	ubyte flags = 0;
	ubyte pad[2] = {};
};

// Transforms a world point into the view; returns its clip codes (0 when inside the view).
ubyte g3_rotate_vertex(vertex* dest, const vec3d* pos);
// Projects a rotated point onto the screen; PF_OVERFLOW when it cannot be.
void g3_project_vertex(vertex* p);
// Fills the vertex with the untransformed world point (no clip codes).
void g3_transfer_vertex(vertex* dest, const vec3d* src);

// The field of view of the current eye.
extern fov Eye_fov;

// Batched effects: a camera-facing bitmap rotated in the view plane, and a streak between two
// points. Least version until batching lands: queued draws are only counted, and the count is
// cleared by batching_render_all.
void batching_add_volume_bitmap_rotated(int texture, vertex* pnt, float angle, float rad, float alpha, float depth,
                                        const vec3d* motion);
void batching_add_laser(int texture, const vec3d* p0, float width1, const vec3d* p1, float width2, int r, int g,
                        int b, const vec3d* motion);
size_t batching_queued_count();
