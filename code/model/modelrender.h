#pragma once

// Model drawing: the render parameters of one draw request, the draw list that sorts a frame's
// buffer draws and gives them their uniform data, and the render queue that turns a model at a
// position into queued draws.

#include <array>
#include <memory>
#include <optional>

#include "globalincs/pstypes.h"
#include "graphics/2d.h"
#include "graphics/light.h"
#include "graphics/material.h"
#include "graphics/matrix.h"
#include "graphics/render_queue.h"
#include "graphics/uniforms.h"
#include "graphics/util/UniformBuffer.h"
#include "math/vecmat.h"
#include "model/model.h"

struct ship;

// Model render flags.
#define MR_NORMAL 0
#define MR_SHOW_OUTLINE (1ull << 0)
#define MR_SKYBOX (1ull << 1)
#define MR_DESATURATED (1ull << 2)
#define MR_STENCIL_WRITE (1ull << 3)
#define MR_STENCIL_READ (1ull << 4)
#define MR_SHOW_THRUSTERS (1ull << 5)
#define MR_NO_COLOR_WRITES (1ull << 6)
#define MR_NO_POLYS (1ull << 7)
#define MR_NO_LIGHTING (1ull << 8)
#define MR_NO_TEXTURING (1ull << 9)
#define MR_DISTANCE_LIGHT_FACTOR (1ull << 12)
#define MR_AUTOCENTER_BY_BOUNDS (1ull << 13)
#define MR_SHOW_OUTLINE_PLAIN (1ull << 14)
#define MR_AUTOCENTER (1ull << 16)
#define MR_ALL_TRANSPARENT (1ull << 18)
#define MR_NO_ZBUFFER (1ull << 19)
#define MR_NO_CULL (1ull << 20)
#define MR_NO_BATCH (1ull << 22)
#define MR_CENTER_ALPHA_INVERTED (1ull << 23)
#define MR_CENTER_ALPHA (1ull << 24)
#define MR_NO_FOG (1ull << 25)
#define MR_SHOW_OUTLINE_WIREFRAME (1ull << 26)
#define MR_NO_GLOWMAPS (1ull << 27)
#define MR_FULL_DETAIL (1ull << 28)
#define MR_CLAMP_TEXTURES (1ull << 29)
#define MR_NO_INSIGNIA (1ull << 32)

#define MR_NO_INSIGNIA (1ull << 32)

// Debug render flags.
#define MR_DEBUG_POINTS (1 << 0)
#define MR_DEBUG_PATHS (1 << 1)
#define MR_DEBUG_RADIUS (1 << 2)
#define MR_DEBUG_SHIELDS (1 << 3)
#define MR_DEBUG_BAY_PATHS (1 << 4)
#define MR_DEBUG_NO_DIFFUSE (1 << 5)
#define MR_DEBUG_NO_SPEC (1 << 6)
#define MR_DEBUG_NO_NORMAL (1 << 7)
#define MR_DEBUG_NO_GLOW (1 << 9)
#define MR_DEBUG_NO_HEIGHT (1 << 10)
#define MR_DEBUG_NO_AMBIENT (1 << 11)
#define MR_DEBUG_NO_MISC (1 << 12)
#define MR_DEBUG_NO_REFLECT (1 << 13)
#define MR_DEBUG_DOCK_POINTS (1 << 14)

// Passes of model_render_immediate.
#define RENDER_PASS_OPAQUE 1
#define RENDER_PASS_TRANSPARENT 2
#define RENDER_PASS_ALL 3

// Draw flags of a queued buffer draw.
#define DRAW_FLAG_TEXTURED (1 << 0)
#define DRAW_FLAG_BATCHED (1 << 9)

#define TEXTURE_REPLACE_INVISIBLE -47

// Replacement bitmaps for every texture map and kind (map * TM_NUM_TYPES + kind); -1 none.
struct model_texture_replace : std::array<int, MAX_MODEL_TEXTURES * TM_NUM_TYPES> {
	model_texture_replace() { fill(-1); }
};

// How thrusters are drawn.
struct mst_info {
	int primary_bitmap = -1;
	int primary_glow_bitmap = -1;
	int secondary_glow_bitmap = -1;
	int tertiary_glow_bitmap = -1;
	int distortion_bitmap = -1;
	bool use_ab = false;
	float glow_noise = 1.0f;
	vec3d rotvel = vmd_zero_vector;
	vec3d length = vmd_zero_vector;
	float glow_rad_factor = 1.0f;
	float secondary_glow_rad_factor = 1.0f;
	float tertiary_glow_rad_factor = 1.0f;
	float glow_length_factor = 1.0f;
	float distortion_rad_factor = 1.0f;
	float distortion_length_factor = 1.0f;
	bool draw_distortion = true;
};

// One draw request; built on the caller's stack and read during one queue call.
class model_render_params {
  public:
	model_render_params();

	void set_flags(uint64 flags) { m_model_flags = flags; }
	uint64 get_model_flags() const { return m_model_flags; }
	void set_debug_flags(uint flags) { m_debug_flags = flags; }
	uint get_debug_flags() const { return m_debug_flags; }
	void set_object_number(int num) { m_objnum = num; }
	int get_object_number() const { return m_objnum; }
	void set_detail_level_lock(int level) { m_detail_level_locked = level; }
	int get_detail_level_lock() const { return m_detail_level_locked; }
	void set_depth_scale(float scale) { m_depth_scale = scale; }
	float get_depth_scale() const { return m_depth_scale; }
	void set_attached_model_draw_distance(float d) { m_attached_model_draw_distance = d; }
	float get_attached_model_draw_distance() const { return m_attached_model_draw_distance; }
	void set_warp_params(int bitmap, float alpha, const vec3d& scale);
	int get_warp_bitmap() const { return m_warp_bitmap; }
	float get_warp_alpha() const { return m_warp_alpha; }
	const vec3d& get_warp_scale() const { return m_warp_scale; }
	void set_color(const color& clr) { m_color = clr; }
	void set_color(int r, int g, int b);
	const color& get_color() const { return m_color; }
	void set_alpha(float alpha) { m_xparent_alpha = alpha; }
	float get_alpha() const { return m_xparent_alpha; }
	void set_forced_bitmap(int bitmap) { m_forced_bitmap = bitmap; }
	int get_forced_bitmap() const { return m_forced_bitmap; }
	void set_insignia_bitmap(int bitmap) { m_insignia_bitmap = bitmap; }
	int get_insignia_bitmap() const { return m_insignia_bitmap; }
	void set_replacement_textures(std::shared_ptr<const model_texture_replace> textures)
	{
		m_replacement_textures = std::move(textures);
	}
	const std::shared_ptr<const model_texture_replace>& get_replacement_textures() const
	{
		return m_replacement_textures;
	}
	void set_team_color(const team_color& clr);
	// Looks the team (and its fade target) up; an unknown team leaves the record without one.
	void set_team_color(const std::string& team, const std::string& secondaryteam, fix timestamp, int fadetime);
	bool is_team_color_set() const { return m_team_color_set; }
	const team_color& get_team_color() const { return m_current_team_color; }
	void set_clip_plane(const vec3d& pos, const vec3d& normal);
	bool is_clip_plane_set() const { return m_clip_plane_set; }
	const vec3d& get_clip_plane_pos() const { return m_clip_pos; }
	const vec3d& get_clip_plane_normal() const { return m_clip_normal; }
	void set_animated_effect(int effect_num, float timer);
	int get_animated_effect_num() const { return m_animated_effect; }
	float get_animated_effect_timer() const { return m_animated_timer; }
	// The forward thrust (length.z) is kept within 0.1 to 1.
	void set_thruster_info(const mst_info& info);
	const mst_info& get_thruster_info() const { return m_thruster_info; }
	void set_outline_thickness(float thick) { m_outline_thickness = thick; }
	float get_outline_thickness() const { return m_outline_thickness; }
	bool uses_thick_outlines() const { return m_outline_thickness > 0.0f; }
	void set_alpha_mult(float alpha)
	{
		m_alpha_mult = alpha;
		m_use_alpha_mult = true;
	}
	bool is_alpha_mult_set() const { return m_use_alpha_mult; }
	float get_alpha_mult() const { return m_alpha_mult; }

  private:
	uint64 m_model_flags = 0;
	uint m_debug_flags = 0;
	int m_objnum = -1;
	int m_detail_level_locked = -1;
	float m_depth_scale = 1500.0f;
	float m_attached_model_draw_distance = -1.0f;
	int m_warp_bitmap = -1;
	float m_warp_alpha = -1.0f;
	vec3d m_warp_scale = {{{1.0f, 1.0f, 1.0f}}};
	color m_color;
	float m_xparent_alpha = 1.0f;
	int m_forced_bitmap = -1;
	int m_insignia_bitmap = -1;
	std::shared_ptr<const model_texture_replace> m_replacement_textures;
	bool m_team_color_set = false;
	team_color m_current_team_color;
	bool m_clip_plane_set = false;
	vec3d m_clip_normal = vmd_zero_vector;
	vec3d m_clip_pos = vmd_zero_vector;
	int m_animated_effect = -1;
	float m_animated_timer = 0.0f;
	mst_info m_thruster_info;
	float m_outline_thickness = -1.0f;
	bool m_use_alpha_mult = false;
	float m_alpha_mult = 1.0f;
};

// One draw of one index range of a vertex buffer.
struct queued_buffer_draw {
	size_t transform_buffer_offset = 0;
	size_t uniform_buffer_offset = 0;
	model_material render_material;
	matrix4 transform = vmd_zero_matrix4;
	matrix4 prev_transform = vmd_zero_matrix4;
	int prev_transform_stride = 0;
	vec3d scale = {{{1.0f, 1.0f, 1.0f}}};
	indexed_vertex_source* vert_src = nullptr;
	vertex_buffer* buffer = nullptr;
	size_t texi = 0;
	int flags = 0;
	int sdr_flags = 0;
	light_indexing_info lights;
};

// The per-submodel transforms of batched models, shared by every draw list.
class model_batch_buffer {
  public:
	void reset();
	void set_num_models(int n_models);
	void set_model_transform(const matrix4& transform, int model_id);
	void set_prev_model_transform(const matrix4& transform, int model_id);
	void add_matrix(const matrix4& mat) { Submodel_matrices.push_back(mat); }
	size_t get_buffer_offset() const { return Current_offset; }
	int get_prev_stride() const { return Prev_stride; }
	size_t size() const { return Submodel_matrices.size(); }
	const matrix4& matrix_at(size_t i) const { return Submodel_matrices[i]; }
	void submit_buffer_data();

  private:
	TQX_vector<matrix4> Submodel_matrices;
	size_t Current_offset = 0;
	int Prev_stride = 0;
};

// An electric arc queued with the transform in effect.
struct arc_effect {
	matrix4 transform;
	vec3d v1;
	vec3d v2;
	color primary;
	color secondary;
	float width;
	ubyte segment_depth;
	const TQX_vector<vec3d>* persistent_arc_points;
};

struct insignia_draw_data {
	matrix4 transform;
	const polymodel* pm;
	int detail_level;
	int bitmap_num;
	bool clip;
	vec3d clip_normal;
	vec3d clip_position;
};

struct outline_draw {
	const vertex* vert_array;
	int n_verts;
	matrix4 transform;
	color clr;
};

class model_draw_list;
using model_render_queue_base = render_queue<model_draw_list, queued_buffer_draw, scene_lights,
                                             std::optional<graphics::util::UniformBuffer>, model_batch_buffer>;

class model_draw_list : public model_render_queue_base {
  public:
	model_draw_list();
	~model_draw_list();

	void init();
	void add_buffer_draw(const model_material* render_material, indexed_vertex_source* vert_src,
	                     vertex_buffer* buffer, size_t texi, uint tmap_flags);
	void set_light_filter(const vec3d* pos, float rad);
	vec3d get_view_position() const;
	void init_render(bool sort = true) { model_render_queue_base::init_render(sort); }
	void sort_draws();
	void render_all(int depth_mode = ZBUFFER_TYPE_DEFAULT);
	void add_arc(const vec3d* v1, const vec3d* v2, const TQX_vector<vec3d>* persistent_arc_points,
	             const color* primary, const color* secondary, float arc_width, ubyte segment_depth);
	void add_insignia(const model_render_params* params, const polymodel* pm, int detail_level, int bitmap_num);
	void add_outline(const vertex* vert_array, int n_verts, const color* clr);
	void render_outlines();
	void render_insignias();
	void render_arcs();
	size_t num_arcs() const { return m_arcs.size(); }
	const arc_effect& arc_at(size_t i) const { return m_arcs[i]; }
	size_t num_insignias() const { return m_insignias.size(); }
	size_t num_outlines() const { return m_outlines.size(); }

  private:
	friend model_render_queue_base;
	void reset();
	void build_uniform_buffer();
	// What the draw order compares, gathered once per draw so the sort reads no materials.
	struct sort_key {
		int sdr_flags;
		int vertex_buffer;
		int index_buffer;
		int textures[8];
		size_t lights_start;
	};
	static sort_key sort_key_of(const queued_buffer_draw& draw);
	static bool sort_key_less(const sort_key& a, const sort_key& b);
	bool sort_draw_pair(int a, int b) const;

	TQX_vector<arc_effect> m_arcs;
	TQX_vector<insignia_draw_data> m_insignias;
	TQX_vector<outline_draw> m_outlines;
	light_indexing_info Current_lights_set;
	TQX_vector<sort_key> m_sort_keys;
	// Per draw in drawing order: its material is alike the one drawn before it.
	TQX_vector<std::uint8_t> m_alike_previous;
};

// The detail level drawn at depth (metres) with the game's detail offset; lock >= 0 picks it.
int model_render_determine_detail(float depth, int model_num, int detail_level_locked);
// Distance from the eye (the frame's eye by default) to the model's nearest point.
float model_render_determine_depth(int objnum, int model_num, const matrix* orient, const vec3d* pos,
                                   int detail_level_locked, const vec3d* eye_pos = nullptr);

// The scale of detail boxes and spheres at the detail distance setting.
float model_render_determine_box_scale();
// 1, or with MR_DISTANCE_LIGHT_FACTOR the fade beyond the depth scale.
float model_render_determine_light_factor(const model_render_params* params, const vec3d* pos, uint64 flags);
// The shift that centres the model with MR_AUTOCENTER; false when none applies.
bool model_render_determine_autocenter(vec3d* out, const polymodel* pm, int detail_level, uint64 flags);

void model_render_queue(const model_render_params* render_info, model_draw_list* scene, int model_num,
                        const matrix* orient, const vec3d* pos);
void model_render_queue(const model_render_params* render_info, model_draw_list* scene, int model_num,
                        int model_instance_num, const matrix* orient, const vec3d* pos);
// Draws one model at once through a draw list of its own.
void model_render_immediate(const model_render_params* render_info, int model_num, const matrix* orient,
                            const vec3d* pos, int render = RENDER_PASS_ALL, bool sort = true);
void model_render_immediate(const model_render_params* render_info, int model_num, int model_instance_num,
                            const matrix* orient, const vec3d* pos, int render = RENDER_PASS_ALL, bool sort = true);

// One submodel on its own (debris pieces, the halves of a breaking ship).
void submodel_render_queue(const model_render_params* render_info, model_draw_list* scene, const polymodel* pm,
                           const polymodel_instance* pmi, int submodel_num, const matrix* orient, const vec3d* pos);
void submodel_render_immediate(const model_render_params* render_info, const polymodel* pm,
                               const polymodel_instance* pmi, int submodel_num, const matrix* orient,
                               const vec3d* pos);

// ---- Glow points and thrusters ----------------------------------------------------------------

// Updates every bank's blink state; once per queued model.
void model_render_set_glow_points(const polymodel* pm, int objnum);
void model_render_glow_points(const polymodel* pm, const polymodel_instance* pmi, const ship* shipp,
                              const matrix* orient, const vec3d* pos, bool use_depth_buffer, bool render_sprites,
                              bool add_lights);
void model_render_glowpoint_bitmap(int point_num, const vec3d* pos, const matrix* orient,
                                   const glow_point_bank* bank, const glow_point_bank_override* gpo,
                                   const polymodel* pm, const polymodel_instance* pmi, const ship* shipp,
                                   bool use_depth_buffer);
void model_render_glowpoint_add_light(int point_num, const vec3d* pos, const matrix* orient,
                                      const glow_point_bank* bank, const glow_point_bank_override* gpo,
                                      const polymodel* pm, const polymodel_instance* pmi, const ship* shipp);
// Glow point lights without queuing anything else.
void model_render_only_glowpoint_lights(const model_render_params* render_info, int model_num,
                                        int model_instance_num, const matrix* orient, const vec3d* pos);
void model_queue_render_thrusters(const model_render_params* render_info, const polymodel* pm, int objnum,
                                  const ship* shipp, const matrix* orient, const vec3d* pos);
// False when the engine subsystem a thruster bank belongs to is destroyed or disrupted.
bool model_should_render_engine_glow(int objnum, int bank_obj);
float convert_pixel_size_and_distance_to_diameter(float pixel_size, float distance, float field_of_view,
                                                  int screen_width);
float model_render_get_diameter_clamped_to_min_pixel_size(const vec3d* pos, float diameter, float min_pixel_size);
// The preset that applies to a bank of the object's model; null for none.
const glow_point_bank_override* model_render_glow_bank_preset(int objnum, int bank_num);

// ---- Insignias, electric arcs and outlines ----------------------------------------------------

// Stores the colour wireframe views read (Wireframe_color).
void model_render_set_wireframe_color(const color* clr);
// Queues the electric arcs of one submodel instance.
void model_render_add_lightning(model_draw_list* scene, const model_render_params* params, const polymodel* pm,
                                const submodel_instance* smi);
// Draws one arc in the current 3D frame.
void model_render_arc(const vec3d* v1, const vec3d* v2, const TQX_vector<vec3d>* persistent_arc_points,
                      const color* primary, const color* secondary, float arc_width, ubyte depth_limit);
void model_render_insignias(const insignia_draw_data* insignia_data);

// ---- Debug drawing ----------------------------------------------------------------------------

void model_draw_debug_points(const polymodel* pm, const bsp_info* submodel, uint64 flags);
void model_draw_paths_htl(int model_num, uint64 flags);
void model_draw_bay_paths_htl(int model_num);
void model_draw_dock_points_htl(int model_num);
void model_render_shields(const polymodel* pm, uint64 flags);
void model_render_debug(int model_num, const matrix* orient, const vec3d* pos, uint64 flags, uint debug_flags,
                        int objnum, int detail_level_locked);
void model_render_debug_children(const polymodel* pm, int mn, int detail_level, uint64 flags);
// 1 wholly on screen (or left shift held), 2 partly, 0 wholly beyond one clip plane.
int interp_box_offscreen(const vec3d* min, const vec3d* max);
// The four corners of a turned square around a view-space point; 1 when all lie off one edge.
int model_get_rotated_bitmap_points(vertex* pnt, float angle, float rad, vertex* v);

// Points one texture of a live instance at another bitmap ("invisible" hides it).
void modelinstance_replace_active_texture(polymodel_instance* pmi, const char* old_name, const char* new_name);
