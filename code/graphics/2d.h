#pragma once

#include <cstdarg>

// The graphics core: the screen record with its table of renderer operations, backend start and
// shutdown, the frame flip, design-resolution scaling, colours, vertex data and the 2D drawing
// entry points. Materials, matrices and the immediate drawing helpers have their own headers.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

#include "globalincs/flagset.h"
#include "globalincs/pstypes.h"
#include "math/vecmat.h"
#include "osapi/osapi.h"
#include "render/3d.h"
#include "utils/id.h"

// ---- Enumerations of the operation table -------------------------------------------------------

// Default lets gr_init choose from the configuration and the command line.
enum class GraphicsAPI : std::uint8_t { Default = 0, Stub = 1, OpenGL = 2, Vulkan = 3 };

#define GR_RESIZE_NONE 0
#define GR_RESIZE_FULL 1
#define GR_RESIZE_FULL_CENTER 2
#define GR_RESIZE_MENU 3
#define GR_RESIZE_MENU_ZOOMED 4
#define GR_RESIZE_MENU_NO_OFFSET 5
// Raw pixels: neither converted nor clamped by the clip operation.
#define GR_RESIZE_REPLACE 6

// Interface resolution classes: the 640x480 and the 1024x768 design layouts.
#define GR_640 0
#define GR_1024 1

// Bitmap blending for gr_set_bitmap.
#define GR_ALPHABLEND_NONE 0
#define GR_ALPHABLEND_FILTER 1
#define GR_BITBLT_MODE_NORMAL 0

// Depth test and write of a material.
enum gr_zbuffer_type {
	ZBUFFER_TYPE_NONE = 0,
	ZBUFFER_TYPE_READ = 1,
	ZBUFFER_TYPE_WRITE = 2,
	ZBUFFER_TYPE_FULL = 3,
	ZBUFFER_TYPE_DEFAULT = 4,
};

// Depth-buffer modes of gf_zbuffer_set.
#define GR_ZBUFF_NONE 0
#define GR_ZBUFF_WRITE 1
#define GR_ZBUFF_READ 2
#define GR_ZBUFF_FULL 3

// Stencil modes of gf_stencil_set.
#define GR_STENCIL_NONE 0
#define GR_STENCIL_READ 1
#define GR_STENCIL_WRITE 2

enum class gr_capability {
	CAPABILITY_ENVIRONMENT_MAP,
	CAPABILITY_NORMAL_MAP,
	CAPABILITY_HEIGHT_MAP,
	CAPABILITY_SOFT_PARTICLES,
	CAPABILITY_DISTORTION,
	CAPABILITY_POST_PROCESSING,
	CAPABILITY_DEFERRED_LIGHTING,
	CAPABILITY_SHADOWS,
	CAPABILITY_THICK_OUTLINE,
	CAPABILITY_BATCHED_SUBMODELS,
	CAPABILITY_TIMESTAMP_QUERY,
	CAPABILITY_SEPARATE_BLEND_FUNCTIONS,
	CAPABILITY_PERSISTENT_BUFFER_MAPPING,
	CAPABILITY_BPTC,
	CAPABILITY_S3TC,
	CAPABILITY_ETC2,
	CAPABILITY_LARGE_SHADER,
	CAPABILITY_INSTANCED_RENDERING,
	CAPABILITY_FAST_SHADOWS,
	CAPABILITY_QUERIES_REUSABLE,
	CAPABILITY_RAYTRACED_SHADOWS,
	CAPABILITY_SHADOW_CONTACT_HARDENING,
	CAPABILITY_FSR,
};

struct gr_capability_def {
	gr_capability capability;
	const char* parse_name;
};
// The names the game settings table's "$Requires Rendering Feature:" list matches.
extern const gr_capability_def gr_capabilities[];
extern const size_t gr_capabilities_num;
const char* gr_capability_to_human_readable_string(gr_capability capability);

enum class gr_property { UNIFORM_BUFFER_OFFSET_ALIGNMENT = 0, UNIFORM_BUFFER_MAX_SIZE = 1, MAX_ANISOTROPY = 2 };

enum class BufferType { Vertex = 0, Index = 1, Uniform = 2 };
enum class BufferUsageHint { Static = 0, Dynamic = 1, Streaming = 2, PersistentMapping = 3 };

enum primitive_type {
	PRIM_TYPE_POINTS = 0,
	PRIM_TYPE_LINES = 1,
	PRIM_TYPE_LINESTRIP = 2,
	PRIM_TYPE_TRIS = 3,
	PRIM_TYPE_TRISTRIP = 4,
	PRIM_TYPE_TRIFAN = 5,
};

enum class uniform_block_type {
	Lights = 0,
	ModelData = 1,
	NanoVGData = 2,
	DecalInfo = 3,
	DecalGlobals = 4,
	DeferredGlobals = 5,
	Matrices = 6,
	MovieData = 7,
	GenericData = 8,
	ShadowMapData = 9,
	ShadowCascadeParams = 10,
	NUM_BLOCK_TYPES = 11,
};

enum class QueryType { Timestamp = 0 };

enum shader_type {
	SDR_TYPE_NONE = -1,
	SDR_TYPE_MODEL = 0,
	SDR_TYPE_EFFECT_PARTICLE = 1,
	SDR_TYPE_EFFECT_DISTORTION = 2,
	SDR_TYPE_POST_PROCESS_MAIN = 3,
	SDR_TYPE_POST_PROCESS_BLUR = 4,
	SDR_TYPE_POST_PROCESS_BLOOM_COMP = 5,
	SDR_TYPE_POST_PROCESS_BRIGHTPASS = 6,
	SDR_TYPE_POST_PROCESS_FXAA = 7,
	SDR_TYPE_POST_PROCESS_FXAA_PREPASS = 8,
	SDR_TYPE_POST_PROCESS_LIGHTSHAFTS = 9,
	SDR_TYPE_POST_PROCESS_TONEMAPPING = 10,
	SDR_TYPE_DEFERRED_LIGHTING = 11,
	SDR_TYPE_DEFERRED_CLEAR = 12,
	SDR_TYPE_VIDEO_PROCESS = 13,
	SDR_TYPE_PASSTHROUGH_RENDER = 14,
	SDR_TYPE_SHIELD_DECAL = 15,
	SDR_TYPE_BATCHED_BITMAP = 16,
	SDR_TYPE_DEFAULT_MATERIAL = 17,
	SDR_TYPE_NANOVG = 18,
	SDR_TYPE_DECAL = 19,
	SDR_TYPE_SCENE_FOG = 20,
	SDR_TYPE_VOLUMETRIC_FOG = 21,
	SDR_TYPE_ROCKET_UI = 22,
	SDR_TYPE_COPY = 23,
	SDR_TYPE_COPY_WORLD = 24,
	SDR_TYPE_MSAA_RESOLVE = 25,
	SDR_TYPE_POST_PROCESS_SMAA_EDGE = 26,
	SDR_TYPE_POST_PROCESS_SMAA_BLENDING_WEIGHT = 27,
	SDR_TYPE_POST_PROCESS_SMAA_NEIGHBORHOOD_BLENDING = 28,
	SDR_TYPE_POST_PROCESS_SMAA_RESOLVE = 29,
	SDR_TYPE_ENVMAP_SPHERE_WARP = 30,
	SDR_TYPE_IRRADIANCE_MAP_GEN = 31,
	SDR_TYPE_SHADOW_MAP_GEN = 32,
	SDR_TYPE_GAMMA_BLIT = 33,
	SDR_TYPE_MOTION_VECTORS = 34,
	NUM_SHADER_TYPES = 35,
};

struct gr_buffer_handle_tag {};
using gr_buffer_handle = util::ID<gr_buffer_handle_tag, int, -1>;

// A backend's fence object; null for none.
using gr_sync = void*;

// ---- Colours ------------------------------------------------------------------------------------

// Alpha-colour kinds: 1 for the interface colours and nearly all callers, 2 for background stars.
#define AC_TYPE_NONE 0
#define AC_TYPE_HUD 1
#define AC_TYPE_BLEND 2

struct color {
	int is_alphacolor = 0;
	int alphacolor = -1;
	int magic = 0;
	ubyte red = 0;
	ubyte green = 0;
	ubyte blue = 0;
	ubyte alpha = 0;
	ubyte ac_type = AC_TYPE_NONE;
	ubyte raw8 = 0;
};

// A team colour of models: base and stripe, each channel 0..1.
struct team_color {
	struct {
		float r = 0.0f, g = 0.0f, b = 0.0f;
	} base, stripe;
};

// The shade record of gr_shade: c is the alpha of the fill.
struct shader {
	ubyte r = 0, g = 0, b = 0, c = 0;
	ubyte lookup[256] = {};
};

// ---- Statistics filled through the slots --------------------------------------------------------

struct gr_debug_stats {
	bool uniform_buffer_valid = false;
	size_t uniform_buffer_size = 0;
	size_t uniform_buffer_used = 0;
	bool draw_stats_valid = false;
	int draw_calls = 0;
	int draw_indexed_calls = 0;
	int total_vertices = 0;
	int total_indices = 0;
	int apply_material_calls = 0;
	int apply_material_failures = 0;
	int no_pipeline_skips = 0;
	int descriptor_sets_allocated = 0;
	int descriptor_writes = 0;
	size_t pipeline_count = 0;
	int on_demand_texture_uploads = 0;
};

struct gr_memory_stats {
	bool model_heap_valid = false;
	size_t model_vertex_heap_used = 0;
	size_t model_vertex_heap_size = 0;
	size_t model_index_heap_used = 0;
	size_t model_index_heap_size = 0;
	bool locked_bitmap_ram_valid = false;
	size_t locked_bitmap_ram_bytes = 0;
	bool gpu_purpose_valid = false;
	size_t gpu_texture_bytes = 0;
	size_t gpu_geometry_bytes = 0;
	size_t gpu_render_target_bytes = 0;
};

// ---- Vertex data --------------------------------------------------------------------------------

struct vertex_format_data {
	enum vertex_format {
		POSITION4 = 0,
		POSITION3,
		POSITION2,
		COLOR3,
		COLOR4,
		COLOR4F,
		TEX_COORD2,
		TEX_COORD4,
		NORMAL,
		TANGENT,
		MODEL_ID,
		RADIUS,
		UVEC,
		MATRIX4,
		MOTION4,
	};

	vertex_format format_type = POSITION3;
	size_t stride = 0;
	size_t offset = 0;
	size_t divisor = 0;
	size_t buffer_number = 0;

	vertex_format_data(vertex_format format, size_t in_stride, size_t in_offset, size_t in_divisor,
	                   size_t in_buffer_number)
		: format_type(format), stride(in_stride), offset(in_offset), divisor(in_divisor),
		  buffer_number(in_buffer_number)
	{
	}

	static std::uint32_t mask(vertex_format format) { return 1u << format; }
	// Divisor and buffer number stay out: backends cache their input state by format and placement.
	bool operator==(const vertex_format_data& other) const;
	size_t hash() const;
};

class vertex_layout {
	TQX_vector<vertex_format_data> Vertex_components;
	std::uint32_t Vertex_mask = 0;
	std::unordered_map<size_t, size_t> Vertex_stride;

  public:
	vertex_layout() = default;

	size_t get_num_vertex_components() const { return Vertex_components.size(); }
	const vertex_format_data* get_vertex_component(size_t index) const { return &Vertex_components[index]; }
	bool resident_vertex_format(vertex_format_data::vertex_format format_type) const;
	// The first definition of a format wins; all components of one buffer share its stride.
	void add_vertex_component(vertex_format_data::vertex_format format_type, size_t stride, size_t offset,
	                          size_t divisor = 0, size_t buffer_number = 0);
	size_t get_vertex_stride(size_t buffer_number = 0) const;

	bool operator==(const vertex_layout& other) const;
	size_t hash() const;
};

namespace std {
template <>
struct hash<vertex_format_data> {
	size_t operator()(const vertex_format_data& data) const { return data.hash(); }
};
template <>
struct hash<vertex_layout> {
	size_t operator()(const vertex_layout& layout) const { return layout.hash(); }
};
} // namespace std

struct tsb_t {
	vec3d tangent = vmd_zero_vector;
	float scaler = 1.0f;
};

// Triangle vertices of a model, compacted to unique vertices before they go to the GPU.
class poly_list {
  public:
	poly_list() = default;
	~poly_list();
	poly_list(const poly_list&) = delete;
	poly_list& operator=(const poly_list& other);

	void allocate(int size);
	void make_index_buffer(TQX_vector<int>& vertex_list);
	void calculate_tangent();
	void generate_sorted_index_list();
	int find_index(poly_list* plist, int idx);
	int find_index_fast(poly_list* plist, int idx);

	int n_verts = 0;
	vertex* vert = nullptr;
	vec3d* norm = nullptr;
	tsb_t* tsb = nullptr;
	int* submodels = nullptr;
	std::uint32_t* sorted_indices = nullptr;

  private:
	int currently_allocated = 0;
	int find_first_vertex(int idx);
	int find_first_vertex_fast(int idx);

	// The vertex order of the sorted index; n_verts stands for the outside vertex searched for.
	struct finder {
		poly_list* search_list;
		bool compare_indices;
		const vertex* vert_to_find;
		const vec3d* norm_to_find;

		explicit finder(poly_list* list) : search_list(list), compare_indices(true), vert_to_find(nullptr),
		                                   norm_to_find(nullptr)
		{
		}
		finder(poly_list* list, const vertex* v, const vec3d* n)
			: search_list(list), compare_indices(false), vert_to_find(v), norm_to_find(n)
		{
		}
		bool operator()(std::uint32_t a, std::uint32_t b) const;
	};
};

// Where the vertex and index data of a model lives, on the CPU and the GPU.
struct indexed_vertex_source {
	std::shared_ptr<ubyte[]> Vertex_list;
	std::shared_ptr<ubyte[]> Index_list;
	gr_buffer_handle Vbuffer_handle;
	size_t Vertex_offset = 0;
	size_t Base_vertex_offset = 0;
	gr_buffer_handle Ibuffer_handle;
	size_t Index_offset = 0;
	std::uint32_t Vertex_list_size = 0;
	std::uint32_t Index_list_size = 0;
};

// Vertex buffer flags: which per-vertex arrays a model buffer carries, and the kind of an index range.
#define VB_FLAG_POSITIONS (1 << 0)
#define VB_FLAG_NORMALS (1 << 2)
#define VB_FLAG_TEXCOORDS (1 << 5)
#define VB_FLAG_TANGENTS (1 << 9)
#define VB_FLAG_WIDE_INDICES (1 << 10)
#define VB_FLAG_BATCHED (1 << 11)
#define VB_FLAG_TRANSPARENT (1 << 12)

// One index range of a vertex buffer: the triangles of one texture slot.
struct buffer_data {
	int flags = 0;
	int texture = -1;
	size_t n_verts = 0;
	size_t index_offset = 0;
	// Smallest and largest index assigned; first > last while empty.
	std::uint32_t i_first = 1;
	std::uint32_t i_last = 0;

	buffer_data() = default;
	explicit buffer_data(size_t n_vrts) : n_verts(n_vrts), index(n_vrts, 0) {}

	const std::uint32_t* get_index() const { return index.data(); }
	std::uint32_t* get_index() { return index.data(); }
	void assign(size_t i, std::uint32_t j)
	{
		index[i] = j;
		if (i_first > i_last) {
			i_first = i_last = j;
		} else {
			i_first = std::min(i_first, j);
			i_last = std::max(i_last, j);
		}
	}
	// Frees the index array; the record keeps its other fields.
	void release()
	{
		index.clear();
		index.shrink_to_fit();
	}
	// Indices above 16 bits' 65534 take 32 bits (65535 is the strip restart value).
	bool needs_wide_indices() const { return i_first <= i_last && i_last > 65534; }

  private:
	TQX_vector<std::uint32_t> index;
};

// The vertices and index ranges of one submodel, transparent set or detail level of a model.
struct vertex_buffer {
	int flags = 0;
	size_t stride = 0;
	size_t vertex_offset = 0;
	size_t vertex_num_offset = 0;
	std::shared_ptr<poly_list> model_list;
	TQX_vector<buffer_data> tex_buf;
	vertex_layout layout;

	// Drops the polygon list and every group's indices; the groups stay.
	void release()
	{
		model_list.reset();
		for (auto& group : tex_buf) {
			group.release();
		}
	}
	void clear()
	{
		release();
		tex_buf.clear();
	}
};

// The renderer's shared model heaps: every model's vertices and indices live in one buffer each.
enum class GpuHeap { ModelVertex = 0, ModelIndex = 1, NUM_VALUES };
// Creates the two heaps at start-up and frees them at shutdown; none in stub mode.
void gpu_heap_init();
void gpu_heap_deinit();
// Copies size bytes into the heap; offset_out is where they start in the heap's buffer handle_out.
void gr_heap_allocate(GpuHeap heap_type, size_t size, const void* data, size_t& offset_out,
                      gr_buffer_handle& handle_out);
void gr_heap_deallocate(GpuHeap heap_type, size_t data_offset);
// The frame's per-draw transform matrices for batched submodels, 64 bytes each.
void gr_update_transform_buffer(void* data, size_t size);
// Sets the alpha-mask state of later draws (0 off).
int gr_alpha_mask_set(int mode, float alpha);

// ---- The screen record --------------------------------------------------------------------------

class material;
class model_material;
class particle_material;
class distortion_material;
class shield_material;
class movie_material;
class batched_bitmap_material;
class nanovg_material;
class decal_material;
class interface_material;
struct bitmap;
struct bitmap_slot;
struct vertex_buffer;

struct screen {
	// Geometry: render pixels, the design resolution and the zoomed design space.
	int max_w = 0, max_h = 0;
	int max_w_unscaled = 0, max_h_unscaled = 0;
	int max_w_unscaled_zoomed = 0, max_h_unscaled_zoomed = 0;
	int center_w = 0, center_h = 0;
	int center_offset_x = 0, center_offset_y = 0;
	int save_max_w = 0, save_max_h = 0;
	int save_max_w_unscaled = 0, save_max_h_unscaled = 0;
	int save_max_w_unscaled_zoomed = 0, save_max_h_unscaled_zoomed = 0;
	int save_center_w = 0, save_center_h = 0;
	int save_center_offset_x = 0, save_center_offset_y = 0;
	int res = GR_640;
	GraphicsAPI mode = GraphicsAPI::Default;
	float aspect = 0.0f;
	float clip_aspect = 0.0f;
	int rowsize = 0;
	int bits_per_pixel = 0;
	int bytes_per_pixel = 0;
	int offset_x = 0, offset_y = 0;
	int offset_x_unscaled = 0, offset_y_unscaled = 0;
	int clip_width = 0, clip_height = 0;
	int clip_width_unscaled = 0, clip_height_unscaled = 0;
	float clip_center_x = 0.0f, clip_center_y = 0.0f;
	float fog_near = 0.0f, fog_far = 0.0f;
	int clip_left = 0, clip_right = 0, clip_top = 0, clip_bottom = 0;
	int clip_left_unscaled = 0, clip_right_unscaled = 0, clip_top_unscaled = 0, clip_bottom_unscaled = 0;

	// Drawing state.
	int current_alphablend_mode = 0;
	int current_bitblt_mode = 0;
	int current_bitmap = 0;
	color current_color;
	color current_fog_color;
	color current_clear_color;
	shader current_shader;
	float current_alpha = 0.0f;
	bool custom_size = false;
	// -1 from the start: a fresh record draws to the screen, not into bitmap 0.
	int rendering_to_texture = -1;
	int rendering_to_face = 0;
	int envmap_render_target = 0;
	int irrmap_render_target = -1;
	float line_width = 0.0f;

	// The operation slots a backend fills; an empty slot is not called.
	std::function<void()> gf_flip;
	std::function<void()> gf_setup_frame;
	std::function<void(int x, int y, int w, int h, int resize_mode)> gf_set_clip;
	std::function<void()> gf_reset_clip;
	std::function<void()> gf_clear;
	std::function<void(const char* filename)> gf_print_screen;
	std::function<TQX_string()> gf_blob_screen;
	std::function<void(const char* filename)> gf_dump_envmap;
	std::function<void()> gf_calculate_irrmap;
	std::function<int()> gf_zbuffer_get;
	std::function<int(int mode)> gf_zbuffer_set;
	std::function<void(int use_zbuffer)> gf_zbuffer_clear;
	std::function<int(int mode)> gf_stencil_set;
	std::function<void()> gf_stencil_clear;
	std::function<int(int mode, float alpha)> gf_alpha_mask_set;
	std::function<int()> gf_save_screen;
	std::function<void(int id)> gf_restore_screen;
	std::function<void(int id)> gf_free_screen;
	std::function<void(int front, int w, int h, ubyte* data)> gf_get_region;
	std::function<int(int cull)> gf_set_cull;
	std::function<int(int mode)> gf_set_color_buffer;
	std::function<int(int bitmap_num, int is_aabitmap)> gf_preload;
	std::function<void(int r, int g, int b)> gf_set_clear_color;
	std::function<void(bitmap_slot* slot, bool release)> gf_bm_free_data;
	std::function<void(bitmap_slot* slot)> gf_bm_create;
	std::function<void(bitmap_slot* slot)> gf_bm_init;
	std::function<void()> gf_bm_page_in_start;
	std::function<void()> gf_bm_page_in_prepare;
	std::function<bool(int handle, bitmap* bm)> gf_bm_data;
	std::function<int(int handle, int* width, int* height, int* bpp, int* mm_lvl, int flags)> gf_bm_make_render_target;
	std::function<int(int handle, int face)> gf_bm_set_render_target;
	std::function<void(int mode)> gf_set_texture_addressing;
	std::function<gr_buffer_handle(BufferType type, BufferUsageHint usage, bool raytracing)> gf_create_buffer;
	std::function<void(gr_buffer_handle handle)> gf_delete_buffer;
	std::function<void(int model_num)> gf_model_loaded = [](int) {};
	std::function<void(int model_num)> gf_model_unloaded = [](int) {};
	std::function<void(gr_buffer_handle handle, size_t size, const void* data)> gf_update_buffer_data;
	std::function<void(gr_buffer_handle handle, size_t offset, size_t size, const void* data)>
		gf_update_buffer_data_offset;
	std::function<void*(gr_buffer_handle handle)> gf_map_buffer;
	std::function<void(gr_buffer_handle handle, size_t offset, size_t size)> gf_flush_mapped_buffer;
	std::function<void(void* data, size_t size)> gf_update_transform_buffer;
	std::function<void(const char* name, int value, const vec3d* rgb)> gf_post_process_set_effect;
	std::function<void()> gf_post_process_set_defaults;
	std::function<void()> gf_post_process_begin;
	std::function<void()> gf_post_process_end;
	std::function<void()> gf_post_process_save_zbuffer;
	std::function<void()> gf_post_process_restore_zbuffer;
	std::function<void(bool clear_non_color_bufs)> gf_deferred_lighting_begin;
	std::function<void()> gf_deferred_lighting_msaa;
	std::function<void()> gf_deferred_lighting_end;
	std::function<void()> gf_deferred_lighting_finish;
	std::function<void()> gf_scene_texture_begin;
	std::function<void()> gf_scene_texture_end;
	std::function<void()> gf_copy_effect_texture;
	std::function<void(int bias)> gf_zbias;
	std::function<void(int mode)> gf_set_fill_mode;
	std::function<void(float width)> gf_set_line_width;
	std::function<void(material* material_def, float rad)> gf_sphere;
	std::function<int(shader_type type, unsigned int flags)> gf_maybe_create_shader;
	std::function<void(const std::function<void(size_t, size_t)>& progress)> gf_recompile_all_shaders;
	std::function<void()> gf_clear_states;
	std::function<void(int bitmap_handle, int bpp, const ubyte* data, int width, int height)> gf_update_texture;
	std::function<void*(int bitmap_num, int* width, int* height)> gf_get_bitmap_from_texture;
	std::function<void(matrix4* shadow_view_matrix, const matrix* light_matrix, vec3d* eye_pos, bool flag)>
		gf_shadow_map_start;
	std::function<void()> gf_shadow_map_end;
	std::function<void()> gf_start_decal_pass;
	std::function<void()> gf_stop_decal_pass;
	std::function<void(model_material* material_info, indexed_vertex_source* vert_source, vertex_buffer* bufferp,
	                   size_t texi)>
		gf_render_model;
	std::function<void(gr_buffer_handle uniform_buffer, size_t offset, size_t size, vertex_buffer* bufferp,
	                   indexed_vertex_source* vert_source, size_t texi)>
		gf_render_shadow_draw;
	std::function<void(shield_material* material_info, primitive_type prim_type, vertex_layout* layout,
	                   gr_buffer_handle buffer_handle, int n_verts)>
		gf_render_shield_impact;
	std::function<void(material* material_info, primitive_type prim_type, vertex_layout* layout, int offset,
	                   int n_verts, gr_buffer_handle buffer_handle, size_t buffer_offset)>
		gf_render_primitives;
	std::function<void(particle_material* material_info, primitive_type prim_type, vertex_layout* layout, int offset,
	                   int n_verts, gr_buffer_handle buffer_handle)>
		gf_render_primitives_particle;
	std::function<void(distortion_material* material_info, primitive_type prim_type, vertex_layout* layout,
	                   int offset, int n_verts, gr_buffer_handle buffer_handle)>
		gf_render_primitives_distortion;
	std::function<void(movie_material* material_info, primitive_type prim_type, vertex_layout* layout, int n_verts,
	                   gr_buffer_handle buffer, size_t buffer_offset)>
		gf_render_movie;
	std::function<void(batched_bitmap_material* material_info, primitive_type prim_type, vertex_layout* layout,
	                   int offset, int n_verts, gr_buffer_handle buffer_handle)>
		gf_render_primitives_batched;
	std::function<void(nanovg_material* material_info, primitive_type prim_type, vertex_layout* layout, int offset,
	                   int n_verts, gr_buffer_handle buffer_handle)>
		gf_render_nanovg;
	std::function<void(decal_material* material_info, primitive_type prim_type, vertex_layout* layout,
	                   int num_elements, const indexed_vertex_source& buffers, const gr_buffer_handle& instance_buffer,
	                   int num_instances)>
		gf_render_decals;
	void (*gf_render_rocket_primitives)(interface_material* material_info, primitive_type prim_type,
	                                    vertex_layout* layout, int n_indices, gr_buffer_handle vertex_buffer,
	                                    gr_buffer_handle index_buffer) = nullptr;
	std::function<bool(gr_capability capability)> gf_is_capable;
	std::function<bool(gr_property property, void* destination)> gf_get_property;
	std::function<void(const char* name)> gf_push_debug_group;
	std::function<void()> gf_pop_debug_group;
	std::function<void(gr_debug_stats& stats)> gf_get_debug_stats = [](gr_debug_stats&) {};
	std::function<void(gr_memory_stats& stats)> gf_get_memory_stats = [](gr_memory_stats&) {};
	std::function<int()> gf_create_query_object;
	std::function<void(int obj, QueryType type)> gf_query_value;
	std::function<bool(int obj)> gf_query_value_available;
	std::function<std::uint64_t(int obj)> gf_get_query_value;
	std::function<void(int obj)> gf_delete_query_object;
	std::unique_ptr<os::Viewport> (*gf_create_viewport)(const os::ViewPortProperties& props) = nullptr;
	std::function<void(os::Viewport* view)> gf_use_viewport;
	std::function<void(uniform_block_type bind_point, size_t offset, size_t size, gr_buffer_handle buffer)>
		gf_bind_uniform_buffer;
	std::function<gr_sync()> gf_sync_fence;
	std::function<bool(gr_sync sync, std::uint64_t timeoutns)> gf_sync_wait;
	std::function<void(gr_sync sync)> gf_sync_delete;
	std::function<void(int x, int y, int width, int height)> gf_set_viewport;
	std::function<bool(int bitmap_handle)> gf_screen_layer_begin;
	std::function<void()> gf_screen_layer_end;
	std::function<void(bool set_override)> gf_override_fog;
	std::function<void()> gf_imgui_new_frame;
	std::function<void()> gf_imgui_render_draw_data;
	std::function<TQX_vector<const char*>()> gf_openxr_get_extensions;
	std::function<bool()> gf_openxr_test_capabilities;
	std::function<bool()> gf_openxr_create_session;
	std::function<std::int64_t(const TQX_vector<std::int64_t>& allowed)> gf_openxr_get_swapchain_format;
	std::function<bool()> gf_openxr_acquire_swapchain_buffers;
	std::function<bool()> gf_openxr_flip;
};

extern screen gr_screen;

namespace io {
namespace mouse {
class Cursor;
}
} // namespace io
// The mouse pointer "cursorweb", loaded at graphics start; null when it was not loaded.
extern io::mouse::Cursor* Web_cursor;

// The drawing state scripts use; while active its colour and line width stand in for the record's.
struct lua_screen {
	bool active = false;
	bool force_vno_context = false;
	color current_color;
	float line_width = 1.0f;
	int current_font_index = 0;
};
extern lua_screen gr_lua_screen;
bool gr_lua_context_active();

// ---- Wrappers of the slots ----------------------------------------------------------------------

void gr_setup_frame();
int gr_bm_set_render_target(int n, int face = -1);
gr_buffer_handle gr_create_buffer(BufferType type, BufferUsageHint usage, bool raytracing = false);
void* gr_map_buffer(gr_buffer_handle handle);
void gr_flush_mapped_buffer(gr_buffer_handle handle, size_t offset, size_t size);
void gr_model_loaded(int model_num);
void gr_model_unloaded(int model_num);
void gr_render_model(model_material* material_info, indexed_vertex_source* vert_source, vertex_buffer* bufferp,
                     size_t texi);
void gr_render_shadow_draw(gr_buffer_handle uniform_buffer, size_t offset, size_t size, vertex_buffer* bufferp,
                           indexed_vertex_source* vert_source, size_t texi);
void gr_render_primitives(material* material_info, primitive_type prim_type, vertex_layout* layout, int offset,
                          int n_verts, gr_buffer_handle buffer_handle = gr_buffer_handle::invalid(),
                          size_t buffer_offset = 0);
void gr_render_primitives_particle(particle_material* material_info, primitive_type prim_type, vertex_layout* layout,
                                   int offset, int n_verts, gr_buffer_handle buffer_handle = gr_buffer_handle::invalid());
void gr_render_primitives_distortion(distortion_material* material_info, primitive_type prim_type,
                                     vertex_layout* layout, int offset, int n_verts,
                                     gr_buffer_handle buffer_handle = gr_buffer_handle::invalid());
// Replaces the pixels of a texture from bpp-bit data of width x height.
void gr_update_texture(int bitmap_handle, int bpp, const ubyte* data, int width, int height);
void gr_render_movie(movie_material* material_info, primitive_type prim_type, vertex_layout* layout, int n_verts,
                     gr_buffer_handle buffer, size_t buffer_offset = 0);
void gr_render_primitives_batched(batched_bitmap_material* material_info, primitive_type prim_type,
                                  vertex_layout* layout, int offset, int n_verts, gr_buffer_handle buffer_handle);
void gr_render_nanovg(nanovg_material* material_info, primitive_type prim_type, vertex_layout* layout, int offset,
                      int n_verts, gr_buffer_handle buffer_handle);
void gr_render_rocket_primitives(interface_material* material_info, primitive_type prim_type, vertex_layout* layout,
                                 int n_indices, gr_buffer_handle vertex_buffer, gr_buffer_handle index_buffer);
bool gr_is_capable(gr_capability capability);
bool gr_get_property(gr_property prop, void* destination);
void gr_push_debug_group(const char* name);
void gr_pop_debug_group();
int gr_create_query_object();
void gr_query_value(int obj, QueryType type);
bool gr_query_value_available(int obj);
std::uint64_t gr_get_query_value(int obj);
void gr_delete_query_object(int obj);
std::unique_ptr<os::Viewport> gr_create_viewport(const os::ViewPortProperties& props);
void gr_use_viewport(os::Viewport* view);
void gr_bind_uniform_buffer(uniform_block_type bind_point, size_t offset, size_t size, gr_buffer_handle buffer);
gr_sync gr_sync_fence();
bool gr_sync_wait(gr_sync sync, std::uint64_t timeoutns);
void gr_sync_delete(gr_sync sync);
void gr_set_viewport(int x, int y, int width, int height);
void gr_post_process_restore_zbuffer();

// Clip region in the coordinates of the resize mode, clamped to the screen unless raw (mode 6).
void gr_set_clip(int x, int y, int w, int h, int resize_mode = GR_RESIZE_FULL);
// Clip region back to the whole screen.
void gr_reset_clip();

// Render-state calls the frame code makes directly on the record.
void gr_clear();
void gr_zbuffer_clear(int use_zbuffer);
int gr_zbuffer_set(int mode);
int gr_zbuffer_get();
void gr_zbias(int bias);
int gr_set_cull(int cull);
// 1 wireframe, 2 solid.
void gr_set_fill_mode(int mode);
void gr_clear_states();
void gr_deferred_lighting_begin(bool clear_non_color_bufs);
void gr_deferred_lighting_msaa();
void gr_deferred_lighting_end();
void gr_deferred_lighting_finish();
void gr_scene_texture_begin();
void gr_scene_texture_end();
void gr_copy_effect_texture();
void gr_override_fog(bool set_override);
void gr_post_process_set_defaults();
void gr_set_line_width(float width);

namespace graphics {
// A named debug group for graphics debuggers while the object lives.
class DebugScope {
  public:
	explicit DebugScope(const char* name);
	~DebugScope();
	DebugScope(const DebugScope&) = delete;
	DebugScope& operator=(const DebugScope&) = delete;
};
} // namespace graphics

// ---- Start-up and shutdown ----------------------------------------------------------------------

// The headless server runs on the stub backend, every other run on the OpenGL ES backend. Width,
// height and depth of -1 come from the configuration and the command line.
bool gr_init(std::unique_ptr<os::GraphicsOperations>&& graphicsOps, GraphicsAPI requested_api = GraphicsAPI::Default,
             int width = -1, int height = -1, int depth = -1);
void gr_close();
// Empties the record and lets the backend of api fill its slots; an unknown api is fatal.
void gr_init_function_pointers(GraphicsAPI api);

void gr_activate(bool active);
bool gr_is_active();
// Whether the game runs in a window rather than exclusive full screen.
bool gr_is_viewport_window();
extern float Gr_gamma;
void gr_set_gamma(float gamma);
const char* gr_render_api_name(GraphicsAPI api);

extern char Gr_current_palette_name[128];
extern ubyte Gr_current_palette[768];
extern ubyte Gr_original_palette[768];
// Without palette data the fixed 6x6x6 cube and its greys become the palette.
void gr_set_palette_internal(const char* name, ubyte* palette);

// Displays the machine offers, with their modes.
struct VideoModeData {
	std::uint32_t width = 0;
	std::uint32_t height = 0;
	std::uint32_t bit_depth = 0;
};
struct DisplayData {
	std::uint32_t index = 0;
	TQX_string name;
	std::int32_t x = 0;
	std::int32_t y = 0;
	std::int32_t width = 0;
	std::int32_t height = 0;
	TQX_vector<VideoModeData> video_modes;
};
TQX_vector<DisplayData> gr_enumerate_displays();

// Registers the configured TrueType font with the immediate-mode UI.
void gr_init_imgui_font();

// The 3D-shockwave graphics switch; cleared on a headless server.
extern bool Use_3D_shockwaves;

// ---- Frame flip and screenshots ------------------------------------------------------------------

void gr_flip(bool execute_scripting = true);
// Saves the next flipped frame as an image named filename (no extension) in the screenshot folder.
// Ignored while another request is pending.
void gr_request_screenshot(const char* filename);
bool gr_is_screenshot_requested();
// Draws the hours (mod 10), minutes and seconds of a 16.16 fixed-point time.
void gr_print_timestamp(int x, int y, fix timestamp, int resize_mode);

// The screen layer: an off-screen target for 2D drawing at its own scale.
extern float Gr_composition_scale;
extern int Gr_max_output_size;
void gr_screen_layer_init(float relative_scale);
void gr_screen_layer_resize();
// The layer's bitmap handle, or -1 when there is no layer or the backend refuses it.
int gr_screen_layer_begin();
void gr_screen_layer_end();

// Names of the post-processing effects in table order; empty without the effects manager.
void gr_get_post_process_effect_names(TQX_vector<TQX_string>& names);

// The display the window opens on, as an id: the display's index plus one, so 0 means none.
std::uint32_t gr_get_preferred_display();
// Stores the display as the "Video"/"Display" setting; an id not connected changes nothing.
void set_preferred_display(std::uint32_t display_id);

// Starts the immediate-mode UI frame when none is active and the backend supports it.
void gr_imgui_begin_frame();
void gr_imgui_end_frame();
bool gr_imgui_frame_active();

// Filled only with the graphics debug switch "-gr_debug"; the draw part comes from the backend.
gr_debug_stats gr_get_debug_stats();
gr_memory_stats gr_get_memory_stats();

// ---- Screen scaling -----------------------------------------------------------------------------

void gr_screen_resize(int width, int height);
void gr_window_to_render_pos(float& x, float& y);
void gr_render_to_window_pos(float& x, float& y);
// Design spaces: 1 when the size holds the 1024x768 layout (at least 1024 wide and 600 high), else 0.
int gr_get_resolution_class(int width, int height);
// Factor between the render resolution and the output (window) resolution; 1 when none or too large.
float output_scale_factor();
float gr_wanted_composition_scale(bool upscaling);
// Makes w x h the design space of the following 2D drawing, mapped onto the centred area.
void gr_set_screen_scale(int w, int h, int zoom_w = -1, int zoom_h = -1, int max_w = gr_screen.max_w,
                         int max_h = gr_screen.max_h, int center_w = gr_screen.center_w,
                         int center_h = gr_screen.center_h, bool force_stretch = false);
// Restores the design space set at start-up.
void gr_reset_screen_scale();
// The start-up geometry of a width x height render target: centred area of the aspect ratio (not
// positive: the screen's own), resolution class, the initial scale (kept for gr_reset_screen_scale)
// and the whole screen as clip rectangle.
void gr_init_screen_geometry(int width, int height, int depth, float center_aspect_ratio);
// Real pixels per design unit over the whole screen, the centred area and the menu area, and the
// menu area's origin.
extern float Gr_full_resize_X, Gr_full_resize_Y;
extern float Gr_full_center_resize_X, Gr_full_center_resize_Y;
extern float Gr_resize_X, Gr_resize_Y;
extern float Gr_menu_offset_X, Gr_menu_offset_Y;
extern float Gr_menu_zoomed_offset_X, Gr_menu_zoomed_offset_Y;
// Design space to render pixels in place (any pointer may be null); false when nothing changed.
bool gr_resize_screen_pos(int* x, int* y, int* w = nullptr, int* h = nullptr, int resize_mode = GR_RESIZE_FULL);
// Render pixels back to the design space of the resize mode; false when nothing changed.
bool gr_unsize_screen_pos(int* x, int* y, int* w = nullptr, int* h = nullptr, int resize_mode = GR_RESIZE_MENU);
bool gr_resize_screen_posf(float* x, float* y, float* w = nullptr, float* h = nullptr,
                           int resize_mode = GR_RESIZE_FULL);
bool gr_unsize_screen_posf(float* x, float* y, float* w = nullptr, float* h = nullptr,
                           int resize_mode = GR_RESIZE_MENU);

// ---- Colours --------------------------------------------------------------------------------------

void gr_init_color(color* c, int r, int g, int b);
void gr_init_alphacolor(color* clr, int r, int g, int b, int alpha, int type = AC_TYPE_HUD);
// Sets the screen record's colour; components must lie in 0..255.
void gr_set_color(int r, int g, int b);
// Selects a prepared colour: the script context's while that context is active, else the record's.
void gr_set_color_fast(const color* dst);
void gr_create_shader(shader* shade, ubyte r, ubyte g, ubyte b, ubyte c);
void gr_set_shader(shader* shade);

// ---- 2D drawing ----------------------------------------------------------------------------------

// Selects the bitmap the next bitmap draw uses, with its blending.
void gr_set_bitmap(int bitmap_num, int alphablend_mode = GR_ALPHABLEND_NONE,
                   int bitblt_mode = GR_BITBLT_MODE_NORMAL, float alpha = 1.0f);
// Draws the current bitmap with its top-left corner at (x, y) in the resize mode's coordinates.
void gr_bitmap(int x, int y, int resize_mode = GR_RESIZE_FULL, bool mirror = false, float scale_factor = 1.0f);
void gr_bitmap_uv(int x, int y, int w, int h, float u0, float v0, float u1, float v1,
                  int resize_mode = GR_RESIZE_FULL);
void gr_bitmap_ex(int x, int y, int w, int h, int sx, int sy, int resize_mode = GR_RESIZE_FULL, bool mirror = false,
                  float scale_factor = 1.0f);
void gr_aabitmap(int x, int y, int resize_mode = GR_RESIZE_FULL, bool mirror = false, float scale_factor = 1.0f,
                 bool use_original_size = false);
void gr_aabitmap_ex(int x, int y, int w, int h, int sx, int sy, int resize_mode = GR_RESIZE_FULL, bool mirror = false,
                    float scale_factor = 1.0f);

void gr_string(float x, float y, const char* text, int resize_mode = GR_RESIZE_FULL, float scale = 1.0f,
               size_t length = size_t(-1));
void gr_string(int x, int y, const char* text, int resize_mode = GR_RESIZE_FULL, float scale = 1.0f,
               size_t length = size_t(-1));
// Text measuring in the current font: width and height in whole pixels of the first length bytes
// (the largest size value: the whole text) at the scale factor.
void gr_get_string_size(int* w, int* h, const char* text, float scale = 1.0f, size_t length = size_t(-1));
// Text helpers of the current font (16 pixels before fonts load).
int gr_get_font_height();
int gr_get_dynamic_font_lines(int number_default_lines);
void gr_printf_args(int resize_mode, int x, int y, size_t len, const char* format, va_list args);
[[gnu::format(printf, 3, 4)]] void gr_printf(int x, int y, const char* format, ...);
[[gnu::format(printf, 4, 5)]] void gr_printf(int x, int y, size_t len, const char* format, ...);
[[gnu::format(printf, 3, 4)]] void gr_printf_menu(int x, int y, const char* format, ...);
[[gnu::format(printf, 4, 5)]] void gr_printf_menu(int x, int y, size_t len, const char* format, ...);
[[gnu::format(printf, 3, 4)]] void gr_printf_menu_zoomed(int x, int y, const char* format, ...);
[[gnu::format(printf, 4, 5)]] void gr_printf_menu_zoomed(int x, int y, size_t len, const char* format, ...);
[[gnu::format(printf, 3, 4)]] void gr_printf_no_resize(int x, int y, const char* format, ...);
[[gnu::format(printf, 4, 5)]] void gr_printf_no_resize(int x, int y, size_t len, const char* format, ...);

void gr_line(int x1, int y1, int x2, int y2, int resize_mode = GR_RESIZE_FULL);
void gr_line(float x1, float y1, float x2, float y2, int resize_mode = GR_RESIZE_FULL);
void gr_pixel(int x, int y, int resize_mode = GR_RESIZE_FULL);
void gr_gradient(int x1, int y1, int x2, int y2, int resize_mode = GR_RESIZE_FULL);
void gr_circle(int xc, int yc, int d, int resize_mode = GR_RESIZE_FULL);
void gr_unfilled_circle(int xc, int yc, int d, int resize_mode = GR_RESIZE_FULL);
void gr_arc(int xc, int yc, float r, float angle_start, float angle_end, bool fill,
            int resize_mode = GR_RESIZE_FULL);
void gr_curve(int xc, int yc, int r, int direction, int resize_mode = GR_RESIZE_FULL);
void gr_rect(int x, int y, int w, int h, int resize_mode = GR_RESIZE_FULL, float angle = 0.0f);
void gr_shade(int x, int y, int w, int h, int resize_mode = GR_RESIZE_FULL);
void gr_2d_start_buffer();
void gr_2d_stop_buffer();

void gr_flash(int r, int g, int b);
void gr_flash_alpha(int r, int g, int b, int a);

// ---- Options and renderer settings -------------------------------------------------------------------

// Whether the renderer waits for vertical sync.
extern bool Gr_enable_vsync;

// Post-process antialiasing; the numbers are those of the "Graphics.AAMode" option.
enum class AntiAliasMode { None, FXAA_Low, FXAA_Medium, FXAA_High, SMAA_Low, SMAA_Medium, SMAA_High, SMAA_Ultra };
extern AntiAliasMode Gr_aa_mode;

// Effects that distort the frame buffer.
enum class FramebufferEffects { Thrusters = 0, Shockwaves = 1, NUM_VALUES };
extern flagset<FramebufferEffects> Gr_framebuffer_effects;
// Whether the scene is being drawn into the renderer's scene framebuffer (distortion needs it).
extern bool Scene_framebuffer_in_frame;

// Upscaler mode (0 off, 1 antialiasing only, 2 upscaling) and its major version.
extern int Gr_fsr_mode;
extern int Gr_fsr_major_version;
// The HUD is drawn at window resolution rather than render resolution.
extern bool Gr_native_res_hud;
extern bool Gr_post_processing_enabled;
extern bool Gr_enable_soft_particles;

// Settings chosen through the "Graphics." options and the default-settings table.
extern GraphicsAPI Gr_configured_render_api;
extern os::ViewportState Gr_configured_window_state;
// Upscaler versions the backend offers, each beginning with its major version number.
extern TQX_vector<TQX_string> Gr_fsr_versions;
// 0 bilinear, 1 trilinear.
extern int Texture_filter;
extern bool Gr_enable_hdr;
extern float Gr_hdr_paperwhite_nits;
extern float Gr_hdr_peak_nits;

enum class FsrMode { Off = 0, AA = 1, Upscale = 2 };
// An upscaler setting: mode + 10 x major version, 0 when off.
int fsr_setting(FsrMode mode, int major_version);
void fsr_apply_setting(int setting);
// Resolves a "-fsr" mode to a setting the backend offers; run once the backend is up.
void fsr_resolve_cmdline_setting();

struct ResolutionInfo {
	std::uint32_t width = 0;
	std::uint32_t height = 0;
	bool operator==(const ResolutionInfo& other) const = default;
};

GraphicsAPI gr_get_configured_render_api();
bool gr_is_fxaa_mode(AntiAliasMode mode);
bool gr_is_smaa_mode(AntiAliasMode mode);
int gr_texture_filter_setting();
float gr_anisotropy_setting();
// Start-up keeps only the resolution option it reads.
void removeResolutionOption();
void removeResolutionVROption();
// HDR output exists only on the Vulkan backend.
void removeHdrOptions();

namespace options {
class OptionBase;
}
// Moves the window after "Graphics.Display" or "Graphics.WindowMode" was saved; returns the options
// that did not take effect (a restart is asked for them).
TQX_vector<const options::OptionBase*> apply_window_placement(const TQX_vector<const options::OptionBase*>& changed);
extern const int Window_placement_hook;
// Puts the window in full screen on the display; false when it did not settle.
bool fullscreen_on_display(os::Viewport* viewport, SDL_Window* window, std::uint32_t display_id);
// Remembers the display a full-screen window landed on as the display option.
void save_fullscreen_display(std::uint32_t display_id);
// The display the window is on as an id (0 without a window or when unknown).
std::uint32_t gr_window_display(SDL_Window* window);

// ---- Scene-state calls of level start and the loading screen -----------------------------------

void gr_set_ambient_light(int red, int green, int blue);
// Bytes per pixel of the frame buffer, for the flip's transfer figure.
int gr_bytes_per_pixel();

// ---- Head-mounted display (no headset support in this build) -------------------------------------

void openxr_prepare();
void openxr_init();
void openxr_close();
void openxr_poll();
void openxr_request_recenter();
float openxr_preinit(float req_ipd, float req_scale);
bool openxr_start_mission();
bool openxr_enabled();
bool openxr_requested();
bool openxr_in_stereo_frame();
int openxr_get_current_eye();
// One eye of a stereo frame: its offset from the view, its turn and its field of view.
struct openxr_eye {
	vec3d offset = vmd_zero_vector;
	matrix orient = vmd_identity_matrix;
	fov zoom = 0.75f;
};
std::array<openxr_eye, 2> openxr_start_stereo_frame();
// No headset exists in this build; tests stand one in to drive the stereo path.
struct openxr_stand_in {
	bool enabled = false;
	std::array<openxr_eye, 2> eyes;
};
extern openxr_stand_in Openxr_stand_in;

extern color Wireframe_color;

// Projection, view and model matrices of 2D and 3D drawing.
#include "graphics/matrix.h"
#include "graphics/material/batching.h"
