#pragma once

// Immediate drawing in the open 3D frame: vertex lists, rectangles, rods, 3D lines, spheres and
// circles, the shield icon, the horizon line and flash balls.

#include <vector>

#include "graphics/2d.h"
#include "graphics/material.h"
#include "io/joy.h"
#include "render/3d.h"

// A rod holds at most 50 points.
constexpr int MAX_ROD_VERTS = 100;

void g3_render_primitives(material* mat, vertex* verts, int n_verts, primitive_type prim, bool orthographic);
void g3_render_primitives_textured(material* mat, vertex* verts, int n_verts, primitive_type prim, bool orthographic);
void g3_render_primitives_colored(material* mat, vertex* verts, int n_verts, primitive_type prim, bool orthographic);
void g3_render_primitives_colored_textured(material* mat, vertex* verts, int n_verts, primitive_type prim,
                                           bool orthographic);
// A textured rectangle of half-sizes width and height, drawn as a fan; nothing when either is 0.
void g3_render_rect_oriented(material* mat, vec3d* pos, matrix* ori, float width, float height);
// The same facing along a unit normal.
void g3_render_rect_oriented(material* mat, vec3d* pos, vec3d* norm, float width, float height);
// A square facing the camera; bit 1 of orient mirrors u, bit 2 mirrors v; depth pulls it toward the eye.
void g3_render_rect_screen_aligned(material* mat, vertex* pnt, int orient, float rad, float depth);
void g3_render_rect_screen_aligned_rotated(material* mat, vertex* pnt, float angle, float rad);
// The material's bitmap at its aspect, sized in screen space around the projected point.
void g3_render_rect_screen_aligned_2d(material* mat, vertex* pnt, int orient, float rad, bool isFaraway);
// A screen rectangle between two projected corners, clipped to the clip box.
void g3_render_rect_scaler(material* mat, vertex* va, vertex* vb);
// The screen box of a bitmap drawn at a point; 1 when there is nothing to draw.
int g3_get_bitmap_dims(int bitmap, vertex* pnt, float rad, int* x, int* y, int* w, int* h, int* size);
// A camera-facing strip along the points.
void g3_render_rod(const color* clr, int num_points, const vec3d* pvecs, float width);
void g3_render_laser_2d(material* mat, vec3d* headp, float head_width, vec3d* tailp, float tail_width,
                        float max_len);
void g3_render_line_3d(color* clr, bool depth_testing, const vec3d* start, const vec3d* end);
// In the current colour.
void g3_render_line_3d(bool depth_testing, const vec3d* start, const vec3d* end);
void g3_draw_htl_line(const vec3d* start, const vec3d* end);
int g3_check_normal_facing(const vec3d* v, const vec3d* norm);
// The backend's unit sphere, scaled to the radius.
void g3_render_sphere(color* clr, vec3d* position, float radius);
void g3_render_sphere(vec3d* position, float radius);
void g3_draw_htl_sphere(color* clr, const vec3d* position, float radius, gr_alpha_blend alpha_blend,
                        gr_zbuffer_type zbuffer_mode);
void g3_draw_htl_sphere(color* clr, const vec3d* position, float radius);
void g3_draw_htl_sphere(const vec3d* position, float radius);
// A screen-space circle of the sphere's projected size.
void g3_draw_sphere(vertex* pnt, float rad);
void g3_draw_sphere_ez(const vec3d* pnt, float rad);
void stars_project_2d_onto_sphere(vec3d* pnt, float rho, float phi, float theta);
// The HUD shield icon: six screen points drawn as a strip fading to its edges.
void g3_render_shield_icon(color* clr, coord2d coords[6], int resize_mode);
void g3_render_shield_icon(coord2d coords[6], int resize_mode);

struct horz_pt {
	float x, y;
	int edge; // 0 left, 1 top, 2 right, 3 bottom
};
void g3_draw_horizon_line();

struct flash_beam {
	vertex start; // world is the unit direction; r, g, b the ray colour
	vertex end;
	float width = 0.0f;
};

// Rays from a centre, drawn as batched beams that swing from their start to their end direction.
class flash_ball {
  public:
	std::vector<flash_beam> ray;
	vec3d center = vmd_zero_vector;
	uint n_rays = 0;

	flash_ball(int number = 0, float min_ray_width = 0.0f, float max_ray_width = 0.0f,
	           const vec3d* dir = &vmd_zero_vector, const vec3d* pcenter = &vmd_zero_vector, float outer = 6.2831855f,
	           float inner = 0.0f, ubyte max_r = 255, ubyte max_g = 255, ubyte max_b = 255, ubyte min_r = 255,
	           ubyte min_g = 255, ubyte min_b = 255);

	// dir pointing at vmd_zero_vector itself asks for rays in every direction.
	void initialize(uint number, float min_ray_width, float max_ray_width = 0.0f, const vec3d* dir = &vmd_zero_vector,
	                const vec3d* pcenter = &vmd_zero_vector, float outer = 6.2831855f, float inner = 0.0f,
	                ubyte max_r = 255, ubyte max_g = 255, ubyte max_b = 255, ubyte min_r = 255, ubyte min_g = 255,
	                ubyte min_b = 255);
	// One ray toward each vertex of a model geometry block of the given size.
	void initialize(ubyte* bsp_data, int bsp_data_size, float min_ray_width, float max_ray_width = 0.0f,
	                const vec3d* dir = &vmd_zero_vector, const vec3d* pcenter = &vmd_zero_vector,
	                float outer = 6.2831855f, float inner = 0.0f, ubyte max_r = 255, ubyte max_g = 255,
	                ubyte max_b = 255, ubyte min_r = 255, ubyte min_g = 255, ubyte min_b = 255);
	void parse_bsp(int offset, ubyte* bsp_data);
	void defpoint(int off, ubyte* bsp_data);
	void render(int texture, float rad, float intinsity, float life);

  private:
	void set_colors_and_widths(float min_ray_width, float max_ray_width, ubyte max_r, ubyte max_g, ubyte max_b,
	                           ubyte min_r, ubyte min_g, ubyte min_b);
	int bsp_size = 0;
};
