#pragma once

// Shadow and ambient-occlusion settings: the player's choices as options, the words of the
// default-settings table, and the derived answers the shadow code and the backends ask.
// Shadow_quality and Shadow_render_method are game settings (mod_table.h).

#include <cstddef>
#include <cstdint>
#include <optional>

#include "globalincs/pstypes.h"
#include "graphics/2d.h"
#include "graphics/light.h"
#include "graphics/render_queue.h"
#include "graphics/util/UniformBuffer.h"
#include "math/vecmat.h"
#include "model/modelrender.h"
#include "mod_table/mod_table.h"
#include "render/3d.h"

class object;

enum class RTShadowQuality : int { Low = 0, High = 1 };

extern int Max_rt_shadow_lights;
extern RTShadowQuality Rt_shadow_quality;
extern int Max_rt_shadow_local_lights;
extern float Rt_shadow_bias_min;
extern float Rt_shadow_bias_max;
// Forced by the lab viewer when above 0.
extern int Rt_shadow_samples_override;
extern bool Shadow_contact_hardening_enabled;
// Rays per pixel of ray-traced ambient occlusion; 0 keeps baked maps only.
extern int Rtao_samples;

bool shadows_raytracing_supported();
bool rtao_supported();
bool shadow_contact_hardening_supported();
bool shadow_contact_hardening_enabled();
// Edge length of a shadow map in texels.
int shadows_map_resolution();
int shadows_rt_sample_count();
bool shadows_use_raytracing();
bool shadows_use_raytraced_local_lights();
bool rtao_enabled();
bool shadows_rt_scene_needed();

// Takes the options the running renderer cannot honour out of the registry; their variables keep
// their values.
void rtao_remove_unsupported_options();
void shadows_remove_unsupported_options();

void parse_shadow_quality_func();
void parse_shadow_render_method_func();

// ---- Cascaded shadow maps of the first sun ----------------------------------------------------
// Cockpit cascades come first in the layered map, scene cascades after them.

struct light_frustum_info {
	matrix4 proj_matrix;
	vec3d min;
	vec3d max;
	float start_dist;
};

struct shadow_ray_params {
	vec3d view_origin; // relative to Shadow_rt_tlas_origin
	std::uint8_t cull_mask;
};

constexpr std::uint8_t SHADOW_RAY_CULL_MASK_EXCLUDE_VIEWER_HULL = 0x7F;
constexpr std::uint8_t TLAS_MASK_ALL = 0xFF;
constexpr int Num_cascade_float_arrays = 3;
constexpr float SUN_ANGULAR_SIZE_SOL = 0.53f;

// The shadow part of the deferred light pass's globals.
struct shadow_deferred_globals {
	matrix4 inv_view_matrix;
	vec3d rayViewOrigin;
	int rayCullMask;
	float rayBiasMin;
	float rayBiasMax;
	int rtaoSampleCount;
	float rtaoRadius;
	float rtaoStrength;
};

extern TQX_vector<light_frustum_info> Shadow_frustums;
extern TQX_vector<matrix4> Shadow_proj_matrix;
extern TQX_vector<float> Shadow_cascade_distances;
extern TQX_vector<float> Shadow_penumbra_scale;
extern matrix4 Shadow_view_matrix_light;
extern matrix4 Shadow_view_matrix_render;
extern vec3d Shadow_rt_tlas_origin;
extern gr_buffer_handle Shadow_cascade_params_buffer;
extern size_t Shadow_cascade_params_buffer_size;
// How many cascades each following shadow draw is instanced into.
extern int Shadow_cascade_count;

// The light orientation; the identity, preparing nothing, without a sun. distances, when given,
// fills the last cascades and leaves the earlier ones empty and unbound.
matrix shadows_start_render(const matrix* eye_orient, const vec3d* eye_pos, fov scene_fov, fov cockpit_fov, float aspect,
                            const TQX_vector<float>* distances = nullptr);
void shadows_end_render();
void shadows_construct_light_frustum(light_frustum_info* info, const matrix* light_matrix, const matrix* orient,
                                     const vec3d* pos, fov view_fov, float aspect, float z_near, float z_far);
void shadows_construct_light_proj(light_frustum_info* info);

size_t shadow_cascade_params_size(int n_cascades);
void shadow_cascade_params_init();
void shadow_cascade_params_shutdown();
void shadow_cascade_params_bind(int offset, int count, const shadow_ray_params& ray);
void shadow_cascade_params_bind(int offset, int count);
void shadow_cascade_params_bind_deferred();
// The block shadow_cascade_params_bind writes, for the given cascades and ray.
TQX_vector<std::uint8_t> shadow_cascade_params_block(int offset, int count, const shadow_ray_params& ray);
float shadow_smoothness_scale();
void shadows_fill_deferred_global_data(shadow_deferred_globals* data);

shadow_ray_params shadow_ray_params_cockpit(const object* viewer);
shadow_ray_params shadow_ray_params_deferred();
vec3d shadow_rt_relative(const vec3d& world_pos);

// For screens that draw one model with shadows; disable is that screen's override flag.
bool shadow_maybe_start_frame(bool disable);
void shadow_end_frame();
void shadows_debug_show_frustum(const matrix* orient, const vec3d* pos, float fov, float aspect, float z_near,
                                float z_far);

// ---- Shadow casters ------------------------------------------------------------------------------
// Depth-only draws of every caster into the bound cascades at once: one draw per texture group of
// a model's detail buffer, its submodels moved by the model's matrix batch.

struct polymodel;
struct polymodel_instance;
class ship_info;

struct shadow_batch_entry {
	size_t uniform_buffer_offset = 0;
	size_t transform_buffer_offset = 0;
	bool has_clip_plane = false;
	vec4 clip_equation = {};
	matrix4 model_matrix = vmd_zero_matrix4;
	vec3d scale = {{{1.0f, 1.0f, 1.0f}}};
	int flags = 0;
	indexed_vertex_source* vert_src = nullptr;
	vertex_buffer* buffer = nullptr;
	size_t texi = 0;
};

class shadow_render_list;
using shadow_render_queue_base = render_queue<shadow_render_list, shadow_batch_entry, scene_lights,
                                              std::optional<graphics::util::UniformBuffer>, model_batch_buffer>;

class shadow_render_list : public shadow_render_queue_base {
  public:
	struct clip_plane_info {
		vec3d normal;
		vec3d position; // a point on the plane
	};

	// pmi and clip may be null; detail_level_lock < 0 picks the level by distance; view_pos (the view
	// in model space) enables the detail-box tests.
	void add_model_draws(polymodel* pm, polymodel_instance* pmi, int obj_num, const vec3d* pos, const matrix* orient,
	                     const clip_plane_info* clip, int detail_level_lock, const vec3d* view_pos);
	void render_submodel_children(polymodel* pm, polymodel_instance* pmi, int submodel, const clip_plane_info* clip,
	                              const vec3d* view_pos);
	void add_draw(indexed_vertex_source* vert_src, vertex_buffer* buffer, size_t texi, const matrix4& model_matrix,
	              const vec3d& scale, const clip_plane_info* clip);
	// Shadow draws keep their queuing order.
	void sort_draws() {}
	bool sort_draw_pair(int a, int b) const;

  private:
	friend shadow_render_queue_base;
	void build_uniform_buffer();
	void render_buffer(shadow_batch_entry& entry);
};

// The frame's pass, shadows_render_all, is declared with the scene passes in render/3d.h.
// Whether the object's bounding sphere can reach the box [min, max] in light space; nothing is cut
// on the sun's side, so a caster in front of the box still reaches it.
bool shadows_obj_in_frustum(const object* objp, const matrix* light_orient, const vec3d* min, const vec3d* max);
// The warp clip plane of a ship (its own or a warping docked partner's).
bool shadow_obj_clip_plane(const object* objp, shadow_render_list::clip_plane_info* clip);
void render_viewer_shadow(object* viewer, const matrix* light_orient, const vec3d* cam_offset,
                          const matrix* rot_offset);
bool shadows_cockpit_casts_shadow(const ship_info* sip);
