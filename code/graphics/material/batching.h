#pragma once

// Effects drawn as many small textured shapes are queued into batches keyed by material kind,
// base texture frame, primitive type and a thruster flag, then drawn once per pass: ordinary
// effects first, distortion effects after the scene was copied into the effect texture.

#include <cstddef>
#include <map>
#include <vector>

#include "graphics/2d.h"
#include "render/3d.h"

enum material_type { FLAT_EMISSIVE = 0, VOLUME_EMISSIVE = 1, DISTORTION = 2, FLAT_OPAQUE = 3, NUM_RENDER_TYPES };

struct batch_info {
	material_type mat_type = FLAT_EMISSIVE;
	int texture = -1;
	primitive_type prim_type = PRIM_TYPE_TRIS;
	bool thruster = false;

	bool operator<(const batch_info& other) const;
};

// The vertex of every batch buffer; the byte layout is the GPU input format.
struct batch_vertex {
	vec3d position;
	vec4 tex_coord; // u, v, animation frame (handle minus base frame), w
	ubyte r, g, b, a;
	float radius;
	vec3d uvec;
	vec4 motion; // world motion and 1 in w when set
};
static_assert(sizeof(batch_vertex) == 64, "batch vertices are uploaded as they are");

class primitive_batch {
  public:
	explicit primitive_batch(const batch_info& info) : render_info(info) {}

	const batch_info& get_render_info() const { return render_info; }
	void add_triangle(const batch_vertex* v0, const batch_vertex* v1, const batch_vertex* v2);
	void add_point_sprite(const batch_vertex* p);
	size_t num_verts() const { return Vertices.size(); }
	// Every vertex from first_vertex on moves with the effect; null leaves them still.
	void set_motion(size_t first_vertex, const vec3d* motion);
	// Copies the vertices into buffer, at most n_verts of them; returns the number copied.
	size_t load_buffer(batch_vertex* buffer, size_t n_verts);
	void clear() { Vertices.clear(); }

  private:
	batch_info render_info;
	std::vector<batch_vertex> Vertices;
};

void batching_add_bitmap(int texture, vertex* pnt, int orient, float rad, float alpha = 1.0f, float depth = 0.0f);
void batching_add_volume_bitmap(int texture, vertex* pnt, int orient, float rad, float alpha = 1.0f,
                                float depth = 0.0f, const vec3d* motion = nullptr);
void batching_add_volume_bitmap_rotated(int texture, vertex* pnt, float angle, float rad, float alpha = 1.0f,
                                        float depth = 0.0f, const vec3d* motion = nullptr);
void batching_add_distortion_bitmap_rotated(int texture, vertex* pnt, float angle, float rad, float alpha = 1.0f,
                                            float depth = 0.0f);
void batching_add_distortion_beam(int texture, vec3d* start, vec3d* end, float width, float intensity,
                                  float offset);
void batching_add_beam(int texture, vec3d* start, vec3d* end, float width, float intensity);
void batching_add_laser(int texture, const vec3d* p0, float width1, const vec3d* p1, float width2, int r = 255,
                        int g = 255, int b = 255, const vec3d* motion = nullptr);
void batching_add_volume_polygon(int texture, const vec3d* pos, const matrix* orient, float width, float height,
                                 float alpha = 1.0f);
void batching_add_polygon(int texture, vec3d* pos, matrix* orient, float width, float height, float alpha = 1.0f);
void batching_add_quad(int texture, vertex* verts, float trapezoidal_correction = 1.0f);
void batching_add_quad(int texture, vertex* verts, primitive_batch* batch, float trapezoidal_correction = 1.0f);
void batching_add_tri(int texture, vertex* verts);
void batching_add_tri(int texture, vertex* verts, primitive_batch* batch);
// A tapered line; opaque lines go into their own batch so they need no blending.
void batching_add_line(vec3d* start, vec3d* end, float widthStart, float widthEnd, color custom_color,
                       bool translucent);

primitive_batch* batching_find_batch(int texture, material_type material_id,
                                     primitive_type prim_type = PRIM_TYPE_TRIS, bool thruster = false);
uint batching_determine_vertex_layout(const batch_info* info);
void batching_setup_vertex_layout(vertex_layout* layout, uint vertex_mask);
void batching_determine_blend_color(color* clr, int texture, float alpha);

// Draws and empties the distortion batches, or all the others.
void batching_render_all(bool render_distortions = false);
void batching_shutdown();

// Shapes queued since start-up, for checks that effects reached the batches.
size_t batching_queued_count();
