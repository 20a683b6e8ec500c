#pragma once

// The 3D scene pipeline: the one open 3D frame with its view and instance stack, point rotation,
// projection and clipping, and the effect batches and scene passes drawn inside the frame.

#include <variant>

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

class camera;

// ---- Field of view -------------------------------------------------------------------------

// A field of view: a symmetric zoom, or the four angles (radians) of an off-centre eye; left and
// down are the lower bounds, so the horizontal extent is right - left.
struct asymmetric_fov {
	float left = 0.0f, right = 0.0f, up = 0.0f, down = 0.0f;
	bool operator==(const asymmetric_fov&) const = default;
};
using fov = std::variant<float, asymmetric_fov>;

// The zoom handed to the view is scaled by this to give the projection angle (80 degrees, rounded
// up in the last bit).
constexpr float PROJ_FOV_FACTOR = 1.3962635f;

// The player's default field of view (set from the command line).
extern float VIEWER_ZOOM_DEFAULT;

// ---- Frame and view state (read by every part that transforms or draws 3D points) -----------

constexpr int MAX_INSTANCE_DEPTH = 32;

extern int Canvas_width, Canvas_height;
extern float Canv_w2, Canv_h2;
extern vec3d Window_scale;
extern vec3d Matrix_scale;

extern vec3d View_position;
// The view orientation with its rows scaled by Matrix_scale.
extern matrix View_matrix;
// The view orientation before scaling, for turning screen points back into directions.
extern matrix Unscaled_matrix;
extern fov View_zoom;
extern fov Proj_fov;

// Where the real eye is while an instance is open.
extern vec3d Eye_position;
extern matrix Eye_matrix;
extern fov Eye_fov;

// Orientation and origin of the current instance in world terms.
extern matrix Light_matrix;
extern vec3d Light_base;
extern matrix Object_matrix;
extern vec3d Object_position;

extern int G3_count;
extern int G3_user_clip;
extern vec3d G3_user_clip_normal;
extern vec3d G3_user_clip_point;

// ---- Frame, view and instances ---------------------------------------------------------------

void g3_start_frame_func(int zbuffer_flag, const char* file, int line);
void g3_end_frame_func(const char* file, int line);
#define g3_start_frame(zbuffer_flag) g3_start_frame_func(zbuffer_flag, __FILE__, __LINE__)
#define g3_end_frame() g3_end_frame_func(__FILE__, __LINE__)
// Non-zero inside a frame.
int g3_in_frame();

void g3_set_view_matrix(const vec3d* view_pos, const matrix* view_matrix, fov zoom);
void g3_set_view(camera* cam);
// Sets the projection angle from a zoom; scale_matrix() applies it.
void g3_set_fov(fov zoom);
// The horizontal extent of a field of view; the flag is kept for callers and changes nothing.
float g3_get_hfov(const fov& zoom, bool visible_fov = false);
void scale_matrix();

void g3_start_instance_matrix(const vec3d* pos, const matrix* orient, bool set_api = true);
void g3_start_instance_matrix(const matrix4* transform, bool set_api = true);
void g3_start_instance_angles(const vec3d* pos, const angles* orient);
void g3_done_instance(bool use_api = true);

int g3_point_behind_user_plane(const vec3d* pnt);

// ---- Points ----------------------------------------------------------------------------------

// Clip codes; all tests are strict comparisons on the rotated point.
#define CLIP_LEFT 0x01
#define CLIP_RIGHT 0x02
#define CLIP_BOTTOM 0x04
#define CLIP_TOP 0x08
#define CLIP_USER 0x10
#define CLIP_BEHIND 0x80

// Vertex flags.
#define PF_PROJECT_DONE 0x01
#define PF_PROJECT_INVALID 0x02
#define PF_TEMP_POINT 0x04

// Attributes a point made by clipping carries over.
#define CLIP_LERP_UV 0x001
#define CLIP_LERP_RAMP 0x004
#define CLIP_LERP_RGB 0x008
#define CLIP_LERP_SHADE 0x010
#define CLIP_LERP_ALPHA 0x100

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
static_assert(sizeof(vertex) == 40, "vertex records are handed to the GPU as they are");

struct ccodes {
	ubyte cc_or = 0, cc_and = 0;
};

ubyte g3_rotate_vertex(vertex* dest, const vec3d* src);
// src is a direction: a point at infinity.
ubyte g3_rotate_faraway_vertex(vertex* dest, const vec3d* src);
ubyte g3_rotate_vector(vec3d* dest, const vec3d* src);
vec3d* g3_rotate_delta_vec(vec3d* dest, const vec3d* src);
// Copies a world point unrotated, for handing world-space vertices to the renderer.
ubyte g3_transfer_vertex(vertex* dest, const vec3d* src);
ubyte g3_code_vector(const vec3d* p);
ubyte g3_code_vertex(vertex* p);
void g3_compensate_asymmetric_fov(float& x, float& y, float z);
void g3_compensate_asymmetric_fov(vec3d& rotated);

int g3_project_vertex(vertex* p);
ubyte g3_project_vector(const vec3d* p, float* sx, float* sy);
void g3_point_to_vec(vec3d* v, int sx, int sy);
// The same from the view left by the last frame, outside any frame.
void g3_point_to_vec_delayed(vec3d* v, int sx, int sy);
float g3_calc_point_depth(const vec3d* pnt);

// The pool of temporary points made by clipping: 25 records, reset with each frame.
constexpr int TMAP_MAX_VERTS = 25;
void init_free_points();
// Null when all 25 are in use.
vertex* get_temp_point();
void free_temp_point(vertex* p);
// Number of temporary points handed out.
int g3_temp_points_in_use();

// Clipping against the side planes of the view pyramid; null when the pool is exhausted.
vertex* clip_edge(int plane_flag, vertex* on_pnt, vertex* off_pnt, uint flags);
// False when the pool ran out and the line could not be cut.
bool clip_line(vertex** p0, vertex** p1, ubyte codes_or, uint flags);
int clip_plane(int plane_flag, vertex** src, vertex** dest, int* nv, ccodes* cc, uint flags);
int must_clip_line(vertex* p0, vertex* p1, ubyte codes_or, uint flags);
void g3_draw_line(vertex* p0, vertex* p1);

// Immediate drawing in the open frame: render/3ddraw.h.

// ---- Scene passes ----------------------------------------------------------------------------

// The shadow quality and cascade counts are game settings (mod_table.h).
void shadow_cascade_params_bind(int cockpit_cascades, int scene_cascades);
void shadows_render_all(fov zoom, matrix* eye_orient, vec3d* eye_pos, const vec3d* offset, const matrix* rot_offset,
                        const fov* fov_override);

void gr_reset_lighting();
void batch_reset();
void batch_render_close();

namespace debug_sphere {
void render();
}

// Whether the renderer draws sun glare, and light shafts (which then replace the glare flash);
// graphics/post_processing.h holds the settings behind them.
bool gr_sunglare_enabled();
bool gr_lightshafts_enabled();

// ---- Batched effects ---------------------------------------------------------------------------

// The effect batches (graphics/material/batching.h) come with the graphics core they draw through.
#include "graphics/2d.h"
