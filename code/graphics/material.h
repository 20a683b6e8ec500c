/*
 * Holds the state common to all draw families in a base class, with derived classes adding the
 * inputs of one shader type. A draw normally constructs its family's material, runs a
 * material_set_ preset on it, adjusts single fields, and then hands it over to be read through the
 * getters. The shader is not stored: get_shader_handle works it out on request from the type and
 * the virtual get_shader_flags. Changes to textures or features must therefore come before that
 * call.
 */
#pragma once

// The render state of one draw. Materials are plain values built per draw; the backend turns one
// into its pipeline state and asks the shader registry for the program of its type and flags.

#include <cstdint>

#include "graphics/2d.h"

enum gr_alpha_blend {
	ALPHA_BLEND_NONE = 0,
	ALPHA_BLEND_ADDITIVE = 1,
	ALPHA_BLEND_ALPHA_ADDITIVE = 2,
	ALPHA_BLEND_ALPHA_BLEND_ALPHA = 3,
	ALPHA_BLEND_ALPHA_BLEND_SRC_COLOR = 4,
	ALPHA_BLEND_PREMULTIPLIED = 5,
};


enum class ComparisionFunction { Never = 0, Always, Less, Greater, Equal, NotEqual, LessOrEqual, GreaterOrEqual };
enum class StencilOperation { Keep = 0, Zero, Replace, Increment, IncrementWrap, Decrement, DecrementWrap, Invert };

// Texture slots as the model shader reads them; other families use slot 0.
#define TM_BASE_TYPE 0
// Decals use this slot and the normal slot as well, through material_set_decal.
#define TM_GLOW_TYPE 1
#define TM_SPECULAR_TYPE 2
#define TM_NORMAL_TYPE 3
#define TM_HEIGHT_TYPE 4
#define TM_MISC_TYPE 5
#define TM_SPEC_GLOSS_TYPE 6
#define TM_AMBIENT_TYPE 7
// Sizes the slot array and bounds the loop in is_textured, so it must stay one above the highest
// slot number.
#define TM_NUM_TYPES 8

// Valid buffer indices run from 0 to 7, and the blend mode accessors assert this.
#define NUM_BUFFER_BLENDS 8

// Texture-cache kinds the backend keeps per bitmap (what get_texture_type reports).
#define TCACHE_TYPE_AABITMAP 0
// The numbers do not match material::texture_type, so convert with get_texture_type and do not
// cast.
#define TCACHE_TYPE_NORMAL 1
#define TCACHE_TYPE_XPARENT 2
#define TCACHE_TYPE_INTERFACE 3

// One bit for each feature, so they can be combined with OR. They have this meaning only together
// with the model shader type: particle_material and decal_material return 1u for variants of their
// own, the same value as the light flag here.
#define MODEL_SDR_FLAG_LIGHT (1u << 0)
#define MODEL_SDR_FLAG_DEFERRED (1u << 1)
#define MODEL_SDR_FLAG_HDR (1u << 2)
#define MODEL_SDR_FLAG_DIFFUSE (1u << 3)
#define MODEL_SDR_FLAG_GLOW (1u << 4)
#define MODEL_SDR_FLAG_SPEC (1u << 5)
#define MODEL_SDR_FLAG_NORMAL (1u << 6)
#define MODEL_SDR_FLAG_AMBIENT (1u << 7)
#define MODEL_SDR_FLAG_MISC (1u << 8)
#define MODEL_SDR_FLAG_TEAMCOLOR (1u << 9)
#define MODEL_SDR_FLAG_FOG (1u << 10)
#define MODEL_SDR_FLAG_TRANSFORM (1u << 11)
#define MODEL_SDR_FLAG_SHADOWS (1u << 12)
#define MODEL_SDR_FLAG_THRUSTER (1u << 13)
#define MODEL_SDR_FLAG_ALPHA_MULT (1u << 14)
#define MODEL_SDR_FLAG_THICK_OUTLINES (1u << 16)
#define MODEL_SDR_FLAG_RT_SHADOWS (1u << 17)

// Every channel starts enabled, so a default colour mask writes red, green, blue and alpha.
struct bvec4 {
	bool x = true, y = true, z = true, w = true;
};

// The setters return material&, even when called on a derived object. A chain that starts with a
// base setter therefore cannot go on to a model_material setter; call the derived setters first or
// use separate statements.
class material {
  public:
	enum texture_type { TEX_TYPE_NORMAL = 0, TEX_TYPE_XPARENT = 1, TEX_TYPE_AABITMAP = 2, TEX_TYPE_INTERFACE = 3 };

	struct clip_plane {
		bool enabled = false;
		vec3d normal = vmd_zero_vector;
		vec3d position = vmd_zero_vector;
	};

	struct StencilFunc {
		ComparisionFunction compare = ComparisionFunction::Always;
		int ref = 1;
		std::uint32_t mask = 0xFFFFFFFF;
	};

	struct StencilOp {
		StencilOperation stencilFailOperation = StencilOperation::Keep;
		StencilOperation depthFailOperation = StencilOperation::Keep;
		StencilOperation successOperation = StencilOperation::Keep;
	};

	material();

	material& set_shader_type(shader_type type);
	shader_type get_shader_type() const { return Sdr_type; }
	// Worked out anew on each call. The base version gives 0, so families without an override have
	// a single variant for their shader type.
	virtual unsigned int get_shader_flags() const;
	int get_shader_handle() const;

	material& set_texture_map(int tex_type, int texture_num);
	int get_texture_map(int tex_type) const;
	int get_specular_map(bool* is_spec_gloss) const;
	bool is_textured() const;

	material& set_texture_type(texture_type t);
	int get_texture_type() const;

	material& set_clip_plane(const vec3d& normal, const vec3d& position);
	// Without arguments this turns clipping off.
	material& set_clip_plane();
	bool is_clipped() const { return Clip_params.enabled; }
	// Refers to the member itself, so it follows later changes and must not outlive the material.
	const clip_plane& get_clip_plane() const { return Clip_params; }

	material& set_texture_addressing(int addressing);
	int get_texture_addressing() const { return Texture_addressing; }

	material& set_depth_mode(gr_zbuffer_type mode);
	gr_zbuffer_type get_depth_mode() const { return Depth_mode; }

	material& set_cull_mode(bool enabled);
	bool get_cull_mode() const { return Cull_mode; }

	material& set_fill_mode(int mode);
	int get_fill_mode() const { return Fill_mode; }

	material& set_blend_mode(gr_alpha_blend mode);
	material& set_blend_mode(int buffer, gr_alpha_blend mode);
	// The default index also serves draws without per-buffer modes, where the whole-draw mode is
	// returned for each valid index.
	gr_alpha_blend get_blend_mode(int buffer = 0) const;
	bool has_buffer_blend_modes() const { return Has_buffer_blends; }

	material& set_depth_bias(int bias);
	int get_depth_bias() const { return Depth_bias; }

	material& set_color(float red, float green, float blue, float alpha);
	material& set_color(int r, int g, int b, int a);
	// Honours the alpha of clr_in only if it is marked as an alpha colour; otherwise the result is
	// opaque.
	material& set_color(const color& clr_in);
	const vec4& get_color() const { return Clr; }

	material& set_color_scale(float scale);
	float get_color_scale() const { return Clr_scale; }

	material& set_velocity_output(bool enabled);
	bool get_velocity_output() const { return Velocity_output; }
	material& set_texture_lod_bias(bool enabled)
	{
		Texture_lod_bias = enabled;
		return *this;
	}
	bool get_texture_lod_bias() const { return Texture_lod_bias; }

	material& set_color_mask(bool red, bool green, bool blue, bool alpha);
	const bvec4& get_color_mask() const { return Color_mask; }

	material& set_stencil_test(bool enabled);
	bool is_stencil_enabled() const { return Stencil_test; }
	material& set_stencil_mask(std::uint32_t mask);
	std::uint32_t get_stencil_mask() const { return Stencil_mask; }
	material& set_stencil_func(ComparisionFunction compare, int ref, std::uint32_t mask);
	const StencilFunc& get_stencil_func() const { return Stencil_func; }
	material& set_stencil_op(StencilOperation fail, StencilOperation depth_fail, StencilOperation pass);
	material& set_front_stencil_op(StencilOperation fail, StencilOperation depth_fail, StencilOperation pass);
	material& set_back_stencil_op(StencilOperation fail, StencilOperation depth_fail, StencilOperation pass);
	const StencilOp& get_front_stencil_op() const { return Front_stencil_op; }
	const StencilOp& get_back_stencil_op() const { return Back_stencil_op; }

  private:
	shader_type Sdr_type = SDR_TYPE_DEFAULT_MATERIAL;
	// Has no initialiser here. The constructor fills it with -1, so a new material has no
	// textures.
	int Texture_maps[TM_NUM_TYPES];
	texture_type Tex_type = TEX_TYPE_NORMAL;
	clip_plane Clip_params;
	int Texture_addressing = 1;
	gr_zbuffer_type Depth_mode = ZBUFFER_TYPE_NONE;
	gr_alpha_blend Blend_mode = ALPHA_BLEND_ALPHA_BLEND_ALPHA;
	// Decides which member get_blend_mode trusts: Blend_mode while false, the array below while
	// true. Only the two set_blend_mode overloads may change it, since they keep the three members
	// in step.
	bool Has_buffer_blends = false;
	gr_alpha_blend Buffer_blend_mode[NUM_BUFFER_BLENDS];
	bool Cull_mode = true;
	int Fill_mode = 2;
	vec4 Clr;
	float Clr_scale = 1.0f;
	int Depth_bias = 0;
	bool Velocity_output = false;
	bool Texture_lod_bias = true;
	bvec4 Color_mask;
	// Independent of the members below. Function, mask and operations can be set while this is
	// false, and setting them does not turn it on.
	bool Stencil_test = false;
	std::uint32_t Stencil_mask = 255;
	StencilFunc Stencil_func;
	StencilOp Front_stencil_op;
	StencilOp Back_stencil_op;
};

// Adds lighting, shadow, fog, team colour and similar features. Most of them are plain values read
// back through getters, while some also choose shader bits in get_shader_runtime_flags.
class model_material : public material {
  public:
	struct fog {
		bool enabled = false;
		int r = 0, g = 0, b = 0;
	};

	model_material();

	model_material& set_desaturation(bool enabled);
	bool is_desaturated() const { return Desaturate; }
	model_material& set_shadow_casting(bool enabled);
	bool is_shadow_casting() const { return Shadow_casting; }
	model_material& set_shadow_receiving(bool enabled);
	bool is_shadow_receiving() const { return Shadow_receiving; }
	model_material& set_light_factor(float factor);
	float get_light_factor() const { return Light_factor; }
	model_material& set_lighting(bool mode);
	bool is_lit() const { return lighting; }
	model_material& set_deferred_lighting(bool enabled);
	bool is_deferred() const { return Deferred; }
	model_material& set_high_dynamic_range(bool enabled);
	bool is_hdr() const { return HDR; }
	model_material& set_center_alpha(int center_alpha);
	int get_center_alpha() const { return Center_alpha; }
	// Calling this without an argument restores the default of -1, which removes the thruster
	// flag.
	model_material& set_thrust_scale(float scale = -1.0f);
	float get_thrust_scale() const { return Thrust_scale; }
	model_material& set_team_color(const team_color& team_clr);
	model_material& set_team_color();
	bool is_team_color_set() const { return Team_color_set; }
	const team_color& get_team_color() const { return Tm_color; }
	model_material& set_animated_effect(int effect, float time);
	model_material& set_animated_effect();
	int get_animated_effect() const { return Animated_effect; }
	float get_animated_effect_time() const { return Animated_timer; }
	model_material& set_batching(bool enabled);
	bool is_batched() const { return Batched; }
	model_material& set_fog(int r, int g, int b);
	// Turns fog off but leaves the last colour in place, so check is_fogged before using get_fog.
	model_material& set_fog();
	bool is_fogged() const { return Fog_params.enabled; }
	const fog& get_fog() const { return Fog_params; }
	model_material& set_outline_thickness(float thickness);
	float get_outline_thickness() const { return Outline_thickness; }
	// The default of -1 and a thickness of 0 both mean no thick outlines. The shader flag also
	// requires the matching graphics capability.
	bool uses_thick_outlines() const { return Outline_thickness > 0.0f; }
	model_material& set_alpha_mult(float alpha_mult);
	model_material& reset_alpha_mult();
	bool is_alpha_mult_active() const { return Use_alpha_mult; }
	float get_alpha_mult() const { return Alpha_mult; }

	unsigned int get_shader_runtime_early_flags() const;
	// Needed on its own when large shaders are in use, because get_shader_flags then leaves these
	// bits out.
	unsigned int get_shader_runtime_flags() const;
	unsigned int get_shader_flags() const override;

  private:
	bool Desaturate = false;
	bool Shadow_casting = false;
	bool Shadow_receiving = false;
	bool Batched = false;
	bool Deferred = false;
	bool HDR = false;
	bool lighting = false;
	float Light_factor = 1.0f;
	int Center_alpha = 0;
	int Animated_effect = -1;
	float Animated_timer = 0.0f;
	float Thrust_scale = -1.0f;
	bool Team_color_set = false;
	team_color Tm_color;
	fog Fog_params;
	float Outline_thickness = -1.0f;
	bool Use_alpha_mult = false;
	float Alpha_mult = 1.0f;
};

// Point sprites use a separate shader variant, so set the mode before asking for the shader
// handle.
class particle_material : public material {
	bool Point_sprite = false;

  public:
	particle_material();
	void set_point_sprite_mode(bool enabled) { Point_sprite = enabled; }
	bool get_point_sprite_mode() const { return Point_sprite; }
	unsigned int get_shader_flags() const override;
};

// The thruster switch does not change the shader flags. It reaches the draw only through its
// getter.
class distortion_material : public material {
	bool Thruster_render = false;

  public:
	distortion_material();
	void set_thruster_rendering(bool enabled) { Thruster_render = enabled; }
	bool get_thruster_rendering() const { return Thruster_render; }
};

// Starts with an identity orientation, a position at the origin and a radius of 1.
class shield_material : public material {
	matrix Impact_orient = vmd_identity_matrix;
	vec3d Impact_pos = vmd_zero_vector;
	float Impact_radius = 1.0f;

  public:
	shield_material();
	void set_impact_transform(const matrix& orient, const vec3d& pos);
	void set_impact_radius(float radius) { Impact_radius = radius; }
	const matrix& get_impact_orient() const { return Impact_orient; }
	const vec3d& get_impact_pos() const { return Impact_pos; }
	float get_impact_radius() const { return Impact_radius; }
};

// Each plane is a separate bitmap handle, with -1 for none. These fields are not seen by
// get_texture_map or is_textured.
class movie_material : public material {
	int Ytex = -1;
	int Utex = -1;
	int Vtex = -1;

  public:
	movie_material();
	void setYtex(int tex) { Ytex = tex; }
	void setUtex(int tex) { Utex = tex; }
	void setVtex(int tex) { Vtex = tex; }
	int getYtex() const { return Ytex; }
	int getUtex() const { return Utex; }
	int getVtex() const { return Vtex; }
};

// Has no state of its own. The separate type fixes the shader and lets the batched presets accept
// only this family.
class batched_bitmap_material : public material {
  public:
	batched_bitmap_material();
};

class nanovg_material : public material {
  public:
	nanovg_material();
};

// Picks its variant from the normal slot of the base class, so no extra field has to be kept in
// step with the textures.
class decal_material : public material {
  public:
	decal_material();
	unsigned int get_shader_flags() const override;
};

class interface_material : public material {
	vec2d offset = {0.0f, 0.0f};
	float horizontalSwipeOff = -1.0f;

  public:
	interface_material();
	void set_offset(const vec2d& new_offset) { offset = new_offset; }
	vec2d get_offset() const { return offset; }
	void set_horizontal_swipe(float hoff) { horizontalSwipeOff = hoff; }
	float get_horizontal_swipe() const { return horizontalSwipeOff; }
};

// Presets: every draw family chooses blend and depth the same way. A texture goes into slot 0.
gr_alpha_blend material_determine_blend_mode(int base_bitmap, bool blending);
// Blending matters only when depth testing is on; otherwise the result is ZBUFFER_TYPE_NONE.
gr_zbuffer_type material_determine_depth_mode(bool depth_testing, bool blending);

void material_set_unlit(material* mat_info, int texture, float alpha, bool blending, bool depth_testing);
// Like material_set_unlit with full alpha, but it writes ALPHA_BLEND_NONE, so the bitmap's alpha
// channel does not affect blending.
void material_set_unlit_opaque(material* mat_info, int texture, bool depth_testing);
void material_set_unlit_emissive(material* mat_info, int texture, float alpha, float color_scale);
void material_set_unlit_color(material* mat_info, int texture, color* clr, bool blending, bool depth_testing);
// Here alpha is a fraction from 0 to 1 that replaces the alpha stored in clr. The caller's colour
// is not modified.
void material_set_unlit_color(material* mat_info, int texture, color* clr, float alpha, bool blending,
                              bool depth_testing);
void material_set_interface(material* mat_info, int texture, bool blended, float alpha);
void material_set_unlit_volume(particle_material* mat_info, int texture, bool point_sprites);
void material_set_distortion(distortion_material* mat_info, int texture, bool thruster);
void material_set_rocket_interface(interface_material* mat_info, int texture, const vec2d& offset,
                                   float horizontal_swipe);
void material_set_movie(movie_material* mat_info, int y_bm, int u_bm, int v_bm, float alpha = 1.0f);
// Blending and depth testing are both on, so depth is read but not written. The opaque version
// below writes depth.
void material_set_batched_bitmap(batched_bitmap_material* mat_info, int base_tex, float alpha, float color_scale);
void material_set_batched_opaque_bitmap(batched_bitmap_material* mat_info, int base_tex, float color_scale);
void material_set_nanovg(nanovg_material* mat_info, int base_tex);
// Takes the base type, yet a decal_material passed here still gets its own variant, because the
// flags are looked up virtually. A negative normal_tex selects the variant that reads the scene's
// normals.
void material_set_decal(material* mat_info, int diffuse_tex, int glow_tex, int normal_tex);
