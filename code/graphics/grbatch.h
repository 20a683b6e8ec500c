#pragma once

// The geometry batcher: camera-facing quads, rotated bitmaps, beams, laser bolts and free
// triangles gathered into one vertex list per texture, so that one upload fills the stream buffer
// for every texture. The per-texture draws are left empty: the engine's effects are drawn by the
// material batches; these level-lifetime lists are filled and uploaded for other callers.

#include <cstdint>
#include <map>
#include <memory>

#include "globalincs/pstypes.h"
#include "graphics/2d.h"
#include "math/vecmat.h"
#include "render/3d.h"

// The uploaded vertex of the geometry and distortion maps.
struct effect_vertex {
	vec3d position;
	uv_pair tex_coord;
	float radius;
	ubyte r, g, b, a;
};
static_assert(sizeof(effect_vertex) == 28, "a buffer format");

// The uploaded point of the geometry-shader map, expanded into a quad on the GPU.
struct particle_pnt {
	vec3d position;
	float size;
	vec3d up;
};
static_assert(sizeof(particle_pnt) == 28, "a buffer format");

// Texture-mapping flags the batcher reads.
constexpr int TMAP_FLAG_SOFT_QUAD = 0x100000;
constexpr int TMAP_FLAG_VERTEX_GEN = 0x8000000;

class geometry_batcher {
  public:
	geometry_batcher() = default;
	~geometry_batcher() = default;
	geometry_batcher(const geometry_batcher& other);
	geometry_batcher& operator=(const geometry_batcher& other);
	geometry_batcher(geometry_batcher&& other) noexcept;
	geometry_batcher& operator=(geometry_batcher&& other) noexcept;

	// Room for this many quads and triangles; the stored triangles are dropped.
	void allocate(int quads, int tris = 0);
	// Room for this many more; the stored triangles stay.
	void add_allocate(int quads, int tris = 0);

	// orient bit 1 mirrors u, bit 2 mirrors v.
	void draw_bitmap(const vertex* pnt, int orient, float rad, float depth = 0.0f);
	void draw_bitmap(const vertex* pnt, float rad, float angle, float depth);
	void draw_tri(const vertex* verts);
	void draw_quad(const vertex* verts);
	void draw_beam(const vec3d* start, const vec3d* end, float width, float intensity = 1.0f, float offset = 0.0f);
	// A bolt from p0 to p1 facing the eye, each end stretched by half its width.
	void draw_laser(const vec3d* p0, float width1, const vec3d* p1, float width2, int r, int g, int b);

	// The triangles stored.
	int need_to_render() const { return n_to_render; }
	// Writes the vertices in use from *counter on and advances it.
	void load_buffer(effect_vertex* out, int* counter);
	// The draws are empty in this engine.
	void render(int, float = 0.0f) const {}
	void render_buffer(gr_buffer_handle, int) const {}

	int capacity() const { return n_allocated; }
	const vertex& vertex_at(int i) const { return vert[static_cast<size_t>(i)]; }
	float radius_at(int i) const { return radius_list[static_cast<size_t>(i)]; }
	bool uses_radius() const { return use_radius; }
	int get_buffer_offset() const { return buffer_offset; }

  private:
	void allocate_internal(int n_verts);
	void clone(const geometry_batcher& other);
	// The six vertices (two triangles) after those in use.
	vertex* next_quad();

	int n_to_render = 0;
	int n_allocated = 0;
	std::unique_ptr<vertex[]> vert;
	bool use_radius = true;
	std::unique_ptr<float[]> radius_list;
	int buffer_offset = -1;
};

class geometry_shader_batcher {
  public:
	void draw_bitmap(const vertex* pnt, int orient, float rad, float depth = 0.0f);
	size_t need_to_render() const { return vertices.size(); }
	void load_buffer(particle_pnt* out, int* counter);
	void render(int, float = 0.0f) const {}
	void render_buffer(gr_buffer_handle, int) const {}
	const particle_pnt& point_at(size_t i) const { return vertices[i]; }

  private:
	TQX_vector<particle_pnt> vertices;
	std::int64_t buffer_offset = -1;
};

struct batch_item {
	geometry_batcher batch;
	int texture = -1;
	int tmap_flags = 0;
	float alpha = 1.0f;
	bool laser = false;
};

struct g_sdr_batch_item {
	geometry_shader_batcher batch;
	int texture = -1;
	int tmap_flags = 0;
	float alpha = 1.0f;
	bool laser = false;
};

// Each add returns 0, or 1 for a texture below 0.
int batch_add_laser(int texture, const vec3d* p0, float width1, const vec3d* p1, float width2, int r = 255,
                    int g = 255, int b = 255);
int batch_add_bitmap(int texture, int tmap_flags, const vertex* pnt, int orient, float rad, float alpha = 1.0f,
                     float depth = 0.0f);
int geometry_batch_add_bitmap(int texture, int tmap_flags, const vertex* pnt, int orient, float rad,
                              float alpha = 1.0f, float depth = 0.0f);
int batch_add_bitmap_rotated(int texture, int tmap_flags, const vertex* pnt, float angle, float rad,
                             float alpha = 1.0f, float depth = 0.0f);
int batch_add_tri(int texture, int tmap_flags, const vertex* verts, float alpha = 1.0f);
int batch_add_quad(int texture, int tmap_flags, const vertex* verts, float alpha = 1.0f);
int batch_add_polygon(int texture, int tmap_flags, const vec3d* pos, const matrix* orient, float width, float height,
                      float alpha = 1.0f);
int batch_add_beam(int texture, int tmap_flags, const vec3d* start, const vec3d* end, float width,
                   float intensity = 1.0f);
int distortion_add_bitmap_rotated(int texture, int tmap_flags, const vertex* pnt, float angle, float rad,
                                  float alpha = 1.0f, float depth = 0.0f);
int distortion_add_beam(int texture, int tmap_flags, const vec3d* start, const vec3d* end, float width,
                        float intensity = 1.0f, float offset = 0.0f);

// The vertex count batch_render_all uploads at most.
int batch_get_size();
void batch_render_all(gr_buffer_handle buffer = gr_buffer_handle::invalid());
void batch_render_lasers(gr_buffer_handle buffer = gr_buffer_handle::invalid());
void batch_render_geometry_map_bitmaps(gr_buffer_handle buffer = gr_buffer_handle::invalid());
void batch_render_distortion_map_bitmaps(gr_buffer_handle buffer = gr_buffer_handle::invalid());
void batch_load_buffer_lasers(effect_vertex* buffer, int* n_verts);
void batch_load_buffer_geometry_map_bitmaps(effect_vertex* buffer, int* n_verts);
void batch_load_buffer_distortion_map_bitmaps(effect_vertex* buffer, int* n_verts);

int geometry_batch_get_size();
void geometry_batch_render(gr_buffer_handle buffer);
void batch_load_buffer_geometry_shader_map_bitmaps(particle_pnt* buffer, int* n_verts);
void batch_render_geometry_shader_map_bitmaps(gr_buffer_handle buffer);

// Level start: drops the geometry and distortion items (the geometry-shader items stay).
void batch_reset();
// Level end: frees the geometry and distortion staging memory.
void batch_render_close();

// The items by texture, for inspection.
const std::map<int, batch_item>& batch_geometry_map();
const std::map<int, batch_item>& batch_distortion_map();
const std::map<int, g_sdr_batch_item>& batch_geometry_shader_map();
// Bytes of geometry and distortion staging memory held.
size_t batch_staging_size();
