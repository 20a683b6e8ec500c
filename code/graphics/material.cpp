/*
 * Builds the state of a single draw: shader type, textures, blending, depth, colour, masks and
 * stencil. The setters of material and model_material store their values and return the object so
 * calls can be chained, while the family constructors choose the shader type. get_shader_flags
 * turns the stored state into variant bits, and get_shader_handle passes those bits with the type
 * to gr_screen. The material_set_ functions at the end are presets written on top of the setters.
 * A preset overwrites just the fields it names, so a reused material keeps the rest, and a later
 * setter call can override what a preset chose.
 */
#include "graphics/material.h"

#include <algorithm>

#include "bmpman/bmpman.h"

// The initialisers in the class have already run, so Blend_mode holds its default when it is
// copied into the buffer slots. The body fills the members that have no initialiser there: both
// arrays and Clr.
material::material()
{
	// -1 marks an empty slot. Handle 0 counts as a texture, because the tests on slots accept
	// everything above -1.
	std::fill(std::begin(Texture_maps), std::end(Texture_maps), -1);
	std::fill(std::begin(Buffer_blend_mode), std::end(Buffer_blend_mode), Blend_mode);
	Clr = vm_vec4_new(1.0f, 1.0f, 1.0f, 1.0f);
}

material& material::set_shader_type(shader_type type)
{
	Sdr_type = type;
	return *this;
}

unsigned int material::get_shader_flags() const
{
	return 0;
}

// The flags call is virtual, so a family's own bits are used even through a material pointer. The
// result is -1 when gf_maybe_create_shader is not set.
int material::get_shader_handle() const
{
	return gr_screen.gf_maybe_create_shader ? gr_screen.gf_maybe_create_shader(Sdr_type, get_shader_flags()) : -1;
}

material& material::set_texture_map(int tex_type, int texture_num)
{
	Assertion(tex_type > -1 && tex_type < TM_NUM_TYPES, "tex_type > -1 && tex_type < TM_NUM_TYPES");
	Texture_maps[tex_type] = texture_num;
	return *this;
}

int material::get_texture_map(int tex_type) const
{
	Assertion(tex_type > -1 && tex_type < TM_NUM_TYPES, "tex_type > -1 && tex_type < TM_NUM_TYPES");
	return Texture_maps[tex_type];
}

// A spec-gloss map wins when both kinds are set. With neither set, the empty specular slot is
// returned and the flag is false, so test the handle and not the flag to learn whether there is a
// map. Pass nullptr if the kind does not matter.
int material::get_specular_map(bool* is_spec_gloss) const
{
	const bool gloss = Texture_maps[TM_SPEC_GLOSS_TYPE] >= 0;
	if (is_spec_gloss != nullptr) {
		*is_spec_gloss = gloss;
	}
	return gloss ? Texture_maps[TM_SPEC_GLOSS_TYPE] : Texture_maps[TM_SPECULAR_TYPE];
}

bool material::is_textured() const
{
	for (int i = 0; i < TM_NUM_TYPES; ++i) {
		if (i != TM_SPEC_GLOSS_TYPE && Texture_maps[i] > -1) {
			return true;
		}
	}
	return false;
}

material& material::set_texture_type(texture_type t)
{
	Tex_type = t;
	return *this;
}

// The two numberings differ, so a plain cast would pick the wrong kind: TEX_TYPE_AABITMAP is 2 but
// TCACHE_TYPE_AABITMAP is 0, and the normal type goes from 0 to 1.
int material::get_texture_type() const
{
	switch (Tex_type) {
	case TEX_TYPE_XPARENT:
		return TCACHE_TYPE_XPARENT;
	case TEX_TYPE_AABITMAP:
		return TCACHE_TYPE_AABITMAP;
	case TEX_TYPE_INTERFACE:
		return TCACHE_TYPE_INTERFACE;
	case TEX_TYPE_NORMAL:
	default:
		return TCACHE_TYPE_NORMAL;
	}
}

material& material::set_clip_plane(const vec3d& normal, const vec3d& position)
{
	Clip_params.enabled = true;
	Clip_params.normal = normal;
	Clip_params.position = position;
	return *this;
}

// Clears just the switch. The old normal and position can still be read through get_clip_plane, so
// check is_clipped first.
material& material::set_clip_plane()
{
	Clip_params.enabled = false;
	return *this;
}

material& material::set_texture_addressing(int addressing)
{
	Texture_addressing = addressing;
	return *this;
}

material& material::set_depth_mode(gr_zbuffer_type mode)
{
	Depth_mode = mode;
	return *this;
}

material& material::set_cull_mode(bool enabled)
{
	Cull_mode = enabled;
	return *this;
}

material& material::set_fill_mode(int mode)
{
	Fill_mode = mode;
	return *this;
}

// Sets the whole draw and discards earlier per-buffer choices. When both overloads are wanted,
// this one has to come first.
material& material::set_blend_mode(gr_alpha_blend mode)
{
	Blend_mode = mode;
	std::fill(std::begin(Buffer_blend_mode), std::end(Buffer_blend_mode), mode);
	Has_buffer_blends = false;
	return *this;
}

// Overrides one buffer and makes get_blend_mode read the array from now on. Buffers not overridden
// still answer with the last whole-draw mode, because that overload filled the array: additive for
// the draw, then alpha blending for buffer 1, leaves buffer 0 additive.
material& material::set_blend_mode(int buffer, gr_alpha_blend mode)
{
	Assertion(buffer >= 0 && buffer < NUM_BUFFER_BLENDS, "Invalid buffer index %d found!", buffer);
	Buffer_blend_mode[buffer] = mode;
	Has_buffer_blends = true;
	return *this;
}

gr_alpha_blend material::get_blend_mode(int buffer) const
{
	Assertion(buffer >= 0 && buffer < NUM_BUFFER_BLENDS, "Invalid buffer index %d found!", buffer);
	return Has_buffer_blends ? Buffer_blend_mode[buffer] : Blend_mode;
}

material& material::set_depth_bias(int bias)
{
	Depth_bias = bias;
	return *this;
}

// Components are stored as given, without clamping. The argument types choose the overload:
// set_color(1.0f, 1.0f, 1.0f, 1.0f) is opaque white, while set_color(1, 1, 1, 1) takes the integer
// version and stores 1/255 in each component.
material& material::set_color(float red, float green, float blue, float alpha)
{
	Clr = vm_vec4_new(red, green, blue, alpha);
	return *this;
}

material& material::set_color(int r, int g, int b, int a)
{
	// Clamping comes before the division, so 300 becomes 1.0, -5 becomes 0.0 and 128 becomes about
	// 0.502.
	const auto unit = [](int v) { return static_cast<float>(std::clamp(v, 0, 255)) / 255.0f; };
	Clr = vm_vec4_new(unit(r), unit(g), unit(b), unit(a));
	return *this;
}

material& material::set_color(const color& clr_in)
{
	// A plain colour is opaque whatever its alpha byte says.
	const float alpha = clr_in.is_alphacolor ? static_cast<float>(clr_in.alpha) / 255.0f : 1.0f;
	Clr = vm_vec4_new(static_cast<float>(clr_in.red) / 255.0f, static_cast<float>(clr_in.green) / 255.0f,
	                  static_cast<float>(clr_in.blue) / 255.0f, alpha);
	return *this;
}

material& material::set_color_scale(float scale)
{
	Clr_scale = scale;
	return *this;
}

material& material::set_velocity_output(bool enabled)
{
	Velocity_output = enabled;
	return *this;
}

material& material::set_color_mask(bool red, bool green, bool blue, bool alpha)
{
	Color_mask = {red, green, blue, alpha};
	return *this;
}

material& material::set_stencil_test(bool enabled)
{
	Stencil_test = enabled;
	return *this;
}

material& material::set_stencil_mask(std::uint32_t mask)
{
	Stencil_mask = mask;
	return *this;
}

material& material::set_stencil_func(ComparisionFunction compare, int ref, std::uint32_t mask)
{
	Stencil_func = {compare, ref, mask};
	return *this;
}

// Gives both faces the same operations. To make them differ, call this first and then replace one
// face.
material& material::set_stencil_op(StencilOperation fail, StencilOperation depth_fail, StencilOperation pass)
{
	set_front_stencil_op(fail, depth_fail, pass);
	return set_back_stencil_op(fail, depth_fail, pass);
}

material& material::set_front_stencil_op(StencilOperation fail, StencilOperation depth_fail, StencilOperation pass)
{
	Front_stencil_op = {fail, depth_fail, pass};
	return *this;
}

material& material::set_back_stencil_op(StencilOperation fail, StencilOperation depth_fail, StencilOperation pass)
{
	Back_stencil_op = {fail, depth_fail, pass};
	return *this;
}

// ---- model_material ----------------------------------------------------------------------------

model_material::model_material()
{
	set_shader_type(SDR_TYPE_MODEL);
}

model_material& model_material::set_desaturation(bool enabled)
{
	Desaturate = enabled;
	return *this;
}
model_material& model_material::set_shadow_casting(bool enabled)
{
	Shadow_casting = enabled;
	return *this;
}
model_material& model_material::set_shadow_receiving(bool enabled)
{
	Shadow_receiving = enabled;
	return *this;
}
model_material& model_material::set_light_factor(float factor)
{
	Light_factor = factor;
	return *this;
}
model_material& model_material::set_lighting(bool mode)
{
	lighting = mode;
	return *this;
}
model_material& model_material::set_deferred_lighting(bool enabled)
{
	Deferred = enabled;
	return *this;
}
model_material& model_material::set_high_dynamic_range(bool enabled)
{
	HDR = enabled;
	return *this;
}
model_material& model_material::set_center_alpha(int center_alpha)
{
	Center_alpha = center_alpha;
	return *this;
}
model_material& model_material::set_thrust_scale(float scale)
{
	Thrust_scale = scale;
	return *this;
}
model_material& model_material::set_team_color(const team_color& team_clr)
{
	Team_color_set = true;
	Tm_color = team_clr;
	return *this;
}
// The last colour stays in Tm_color, so get_team_color means something only while
// is_team_color_set is true.
model_material& model_material::set_team_color()
{
	Team_color_set = false;
	return *this;
}
model_material& model_material::set_animated_effect(int effect, float time)
{
	Animated_effect = effect;
	Animated_timer = time;
	return *this;
}
model_material& model_material::set_animated_effect()
{
	return set_animated_effect(0, 0.0f);
}
model_material& model_material::set_batching(bool enabled)
{
	Batched = enabled;
	return *this;
}
model_material& model_material::set_fog(int r, int g, int b)
{
	Fog_params = {true, r, g, b};
	return *this;
}
model_material& model_material::set_fog()
{
	Fog_params.enabled = false;
	return *this;
}
model_material& model_material::set_outline_thickness(float thickness)
{
	Outline_thickness = thickness;
	return *this;
}
// Even a multiplier of 1.0 turns the feature on, since the shader flag follows Use_alpha_mult and
// not the value. Use reset_alpha_mult to turn it off.
model_material& model_material::set_alpha_mult(float alpha_mult)
{
	Use_alpha_mult = true;
	Alpha_mult = alpha_mult;
	return *this;
}
model_material& model_material::reset_alpha_mult()
{
	Use_alpha_mult = false;
	Alpha_mult = 1.0f;
	return *this;
}

// Kept apart from the other runtime flags because get_shader_flags needs this bit for shadow
// casting too, where it leaves the others out.
unsigned int model_material::get_shader_runtime_early_flags() const
{
	return Batched ? MODEL_SDR_FLAG_TRANSFORM : 0u;
}

// Collects one bit for each active feature. A lit material with just a base texture gives LIGHT
// (1) and DIFFUSE (8), so 9.
unsigned int model_material::get_shader_runtime_flags() const
{
	unsigned int flags = 0;
	const auto add = [&flags](bool on, unsigned int flag) {
		if (on) {
			flags |= flag;
		}
	};
	add(lighting, MODEL_SDR_FLAG_LIGHT);
	add(Deferred, MODEL_SDR_FLAG_DEFERRED);
	add(HDR, MODEL_SDR_FLAG_HDR);
	add(get_texture_map(TM_BASE_TYPE) > -1, MODEL_SDR_FLAG_DIFFUSE);
	add(get_texture_map(TM_GLOW_TYPE) > -1, MODEL_SDR_FLAG_GLOW);
	// Both kinds of specular map set this same bit. Which kind it is has to be asked from
	// get_specular_map.
	add(get_specular_map(nullptr) > -1, MODEL_SDR_FLAG_SPEC);
	add(get_texture_map(TM_NORMAL_TYPE) > -1, MODEL_SDR_FLAG_NORMAL);
	add(get_texture_map(TM_AMBIENT_TYPE) > -1, MODEL_SDR_FLAG_AMBIENT);
	add(get_texture_map(TM_MISC_TYPE) > -1, MODEL_SDR_FLAG_MISC);
	// Team colour is applied through the misc map, so a team colour without that map leaves the
	// bit clear.
	add(get_texture_map(TM_MISC_TYPE) > -1 && Team_color_set, MODEL_SDR_FLAG_TEAMCOLOR);
	add(Fog_params.enabled, MODEL_SDR_FLAG_FOG);
	add(Shadow_receiving, MODEL_SDR_FLAG_SHADOWS);
	// The default of -1 and a scale of 0 both leave the thruster variant off.
	add(Thrust_scale > 0.0f, MODEL_SDR_FLAG_THRUSTER);
	add(Use_alpha_mult, MODEL_SDR_FLAG_ALPHA_MULT);
	return flags;
}

// For a batched, lit material without textures, the small-shader path gives TRANSFORM (2048) and
// LIGHT (1), so 2049. The large-shader path gives 0 for the same material, and the features must
// then be read through the two runtime flag methods.
unsigned int model_material::get_shader_flags() const
{
	// One large shader branches on the runtime flags itself; small ones are compiled per variant.
	const bool large_shader = gr_is_capable(gr_capability::CAPABILITY_LARGE_SHADER);
	unsigned int flags = large_shader ? 0u : get_shader_runtime_early_flags();
	// Leaving here keeps lighting, texture and outline bits out, so shadow draws that differ just
	// in those share one shader variant.
	if (Shadow_casting) {
		return flags;
	}
	// This bit is part of the variant on the large-shader path as well, unlike the runtime flags
	// below.
	if (uses_thick_outlines() && gr_is_capable(gr_capability::CAPABILITY_THICK_OUTLINE)) {
		flags |= MODEL_SDR_FLAG_THICK_OUTLINES;
	}
	if (!large_shader) {
		flags |= get_shader_runtime_flags();
	}
	return flags;
}

// ---- Other families ----------------------------------------------------------------------------

particle_material::particle_material()
{
	set_shader_type(SDR_TYPE_EFFECT_PARTICLE);
}

// Bit 0 has its own meaning for this shader type and is unrelated to the model flag of the same
// value.
unsigned int particle_material::get_shader_flags() const
{
	return Point_sprite ? 1u : 0u;
}

distortion_material::distortion_material()
{
	set_shader_type(SDR_TYPE_EFFECT_DISTORTION);
}

shield_material::shield_material()
{
	set_shader_type(SDR_TYPE_SHIELD_DECAL);
}

// Orientation and position change together. The radius has its own setter and keeps its earlier
// value.
void shield_material::set_impact_transform(const matrix& orient, const vec3d& pos)
{
	Impact_orient = orient;
	Impact_pos = pos;
}

movie_material::movie_material()
{
	set_shader_type(SDR_TYPE_VIDEO_PROCESS);
}

batched_bitmap_material::batched_bitmap_material()
{
	set_shader_type(SDR_TYPE_BATCHED_BITMAP);
}

nanovg_material::nanovg_material()
{
	set_shader_type(SDR_TYPE_NANOVG);
}

decal_material::decal_material()
{
	set_shader_type(SDR_TYPE_DECAL);
}

// The answer follows the normal slot at the time of the call: a new decal material gives 1, and 0
// once a normal map is stored. Ask for the shader handle after the textures are set.
unsigned int decal_material::get_shader_flags() const
{
	// Without its own normal map a decal reads the scene's normals.
	return get_texture_map(TM_NORMAL_TYPE) < 0 ? 1u : 0u;
}

interface_material::interface_material()
{
	set_shader_type(SDR_TYPE_ROCKET_UI);
}

// ---- Presets -----------------------------------------------------------------------------------

gr_alpha_blend material_determine_blend_mode(int base_bitmap, bool blending)
{
	// Without blending the bitmap is not examined, and the result is still an alpha blend.
	// ALPHA_BLEND_NONE comes from material_set_unlit_opaque instead.
	if (!blending) {
		return ALPHA_BLEND_ALPHA_BLEND_ALPHA;
	}
	// A bitmap without an alpha channel has no coverage to blend by, so it is added to the target,
	// where its black parts change nothing.
	return bm_has_alpha_channel(base_bitmap) ? ALPHA_BLEND_ALPHA_BLEND_ALPHA : ALPHA_BLEND_ADDITIVE;
}

// Blended draws test depth without writing it, so a translucent surface does not hide what is
// drawn behind it later. Tested but unblended draws give ZBUFFER_TYPE_FULL.
gr_zbuffer_type material_determine_depth_mode(bool depth_testing, bool blending)
{
	if (!depth_testing) {
		return ZBUFFER_TYPE_NONE;
	}
	return blending ? ZBUFFER_TYPE_READ : ZBUFFER_TYPE_FULL;
}

namespace {

// Additive blending has no alpha to fade with, so it fades through the colour.
void set_faded_color(material* mat_info, float alpha)
{
	// Reads the mode already stored, so callers must set the blend mode before the colour. An
	// alpha of 0.25 gives (0.25, 0.25, 0.25, 1) for additive and (1, 1, 1, 0.25) otherwise.
	if (mat_info->get_blend_mode() == ALPHA_BLEND_ADDITIVE) {
		mat_info->set_color(alpha, alpha, alpha, 1.0f);
	} else {
		mat_info->set_color(1.0f, 1.0f, 1.0f, alpha);
	}
}

// Switches the type to transparent but does not switch it back. A material reused with a bitmap
// that has no alpha channel keeps the type it had.
void set_base_texture(material* mat_info, int texture)
{
	mat_info->set_texture_map(TM_BASE_TYPE, texture);
	if (texture >= 0 && bm_has_alpha_channel(texture)) {
		mat_info->set_texture_type(material::TEX_TYPE_XPARENT);
	}
}

} // namespace

void material_set_unlit(material* mat_info, int texture, float alpha, bool blending, bool depth_testing)
{
	set_base_texture(mat_info, texture);
	mat_info->set_blend_mode(material_determine_blend_mode(texture, blending));
	mat_info->set_depth_mode(material_determine_depth_mode(depth_testing, blending));
	mat_info->set_cull_mode(false);
	set_faded_color(mat_info, alpha);
}

void material_set_unlit_opaque(material* mat_info, int texture, bool depth_testing)
{
	set_base_texture(mat_info, texture);
	mat_info->set_blend_mode(ALPHA_BLEND_NONE);
	mat_info->set_depth_mode(material_determine_depth_mode(depth_testing, false));
	mat_info->set_cull_mode(false);
	mat_info->set_color(1.0f, 1.0f, 1.0f, 1.0f);
}

void material_set_unlit_emissive(material* mat_info, int texture, float alpha, float color_scale)
{
	material_set_unlit(mat_info, texture, alpha, true, true);
	mat_info->set_color_scale(color_scale);
}

// The colour is copied during the call, so clr must be valid here but need not outlive it. Its
// alpha counts only if it is an alpha colour.
void material_set_unlit_color(material* mat_info, int texture, color* clr, bool blending, bool depth_testing)
{
	mat_info->set_texture_map(TM_BASE_TYPE, texture);
	mat_info->set_blend_mode(material_determine_blend_mode(texture, blending));
	mat_info->set_depth_mode(material_determine_depth_mode(depth_testing, blending));
	mat_info->set_cull_mode(false);
	mat_info->set_color(*clr);
}

void material_set_unlit_color(material* mat_info, int texture, color* clr, float alpha, bool blending,
                              bool depth_testing)
{
	color clr_with_alpha;
	// The alpha parameter replaces the one in clr. An alpha colour is needed because set_color
	// treats a plain one as opaque. The cast truncates, so 0.5 becomes 127.
	gr_init_alphacolor(&clr_with_alpha, clr->red, clr->green, clr->blue, static_cast<int>(alpha * 255.0f));
	material_set_unlit_color(mat_info, texture, &clr_with_alpha, blending, depth_testing);
}

void material_set_interface(material* mat_info, int texture, bool blended, float alpha)
{
	mat_info->set_texture_map(TM_BASE_TYPE, texture);
	mat_info->set_texture_type(material::TEX_TYPE_INTERFACE);
	mat_info->set_blend_mode(material_determine_blend_mode(texture, blended));
	mat_info->set_depth_mode(ZBUFFER_TYPE_NONE);
	mat_info->set_cull_mode(false);
	set_faded_color(mat_info, alpha);
}

void material_set_unlit_volume(particle_material* mat_info, int texture, bool point_sprites)
{
	mat_info->set_point_sprite_mode(point_sprites);
	mat_info->set_texture_map(TM_BASE_TYPE, texture);
	mat_info->set_blend_mode(material_determine_blend_mode(texture, true));
	mat_info->set_depth_mode(ZBUFFER_TYPE_NONE);
	mat_info->set_cull_mode(false);
	mat_info->set_color(1.0f, 1.0f, 1.0f, 1.0f);
}

// The blend mode is fixed and not derived from the texture, so a bitmap without an alpha channel
// does not turn the draw additive.
void material_set_distortion(distortion_material* mat_info, int texture, bool thruster)
{
	mat_info->set_thruster_rendering(thruster);
	mat_info->set_texture_map(TM_BASE_TYPE, texture);
	mat_info->set_blend_mode(ALPHA_BLEND_ALPHA_BLEND_ALPHA);
	mat_info->set_depth_mode(ZBUFFER_TYPE_READ);
	mat_info->set_cull_mode(false);
	mat_info->set_color(1.0f, 1.0f, 1.0f, 1.0f);
}

void material_set_rocket_interface(interface_material* mat_info, int texture, const vec2d& offset,
                                   float horizontal_swipe)
{
	mat_info->set_texture_map(TM_BASE_TYPE, texture);
	mat_info->set_texture_type(material::TEX_TYPE_INTERFACE);
	mat_info->set_offset(offset);
	mat_info->set_horizontal_swipe(horizontal_swipe);
	mat_info->set_blend_mode(ALPHA_BLEND_ALPHA_BLEND_ALPHA);
	mat_info->set_depth_mode(ZBUFFER_TYPE_NONE);
	mat_info->set_cull_mode(false);
	mat_info->set_color(1.0f, 1.0f, 1.0f, 1.0f);
}

// The three planes go into fields of movie_material and not into texture slots, so is_textured
// stays false for a new material set up here.
void material_set_movie(movie_material* mat_info, int y_bm, int u_bm, int v_bm, float alpha)
{
	mat_info->setYtex(y_bm);
	mat_info->setUtex(u_bm);
	mat_info->setVtex(v_bm);
	mat_info->set_texture_type(material::TEX_TYPE_AABITMAP);
	mat_info->set_blend_mode(ALPHA_BLEND_ALPHA_BLEND_ALPHA);
	mat_info->set_depth_mode(ZBUFFER_TYPE_NONE);
	mat_info->set_cull_mode(false);
	mat_info->set_color(1.0f, 1.0f, 1.0f, alpha);
}

void material_set_batched_bitmap(batched_bitmap_material* mat_info, int base_tex, float alpha, float color_scale)
{
	material_set_unlit(mat_info, base_tex, alpha, true, true);
	mat_info->set_color_scale(color_scale);
	// Additive blending into a texture would otherwise write the glow into its alpha.
	if (gr_screen.rendering_to_texture != -1 && mat_info->get_blend_mode() == ALPHA_BLEND_ADDITIVE) {
		// Colour is still added. The mask is not set back in the other case, so a material reused
		// for another target keeps it until set_color_mask is called.
		mat_info->set_color_mask(true, true, true, false);
	}
}

void material_set_batched_opaque_bitmap(batched_bitmap_material* mat_info, int base_tex, float color_scale)
{
	material_set_unlit_opaque(mat_info, base_tex, true);
	mat_info->set_color_scale(color_scale);
}

void material_set_nanovg(nanovg_material* mat_info, int base_tex)
{
	// Sets texture and colour; the blend mode is replaced just below. The colour needs no second
	// pass, because an alpha of 1 gives opaque white under either kind of blending.
	material_set_unlit(mat_info, base_tex, 1.0f, true, false);
	mat_info->set_blend_mode(ALPHA_BLEND_PREMULTIPLIED);
	mat_info->set_depth_mode(ZBUFFER_TYPE_NONE);
	mat_info->set_cull_mode(false);
	mat_info->set_color_mask(true, true, true, true);
	mat_info->set_stencil_mask(0xFFFFFFFF);
	// A neutral stencil setup: the comparison passes every time and the contents are kept. It does
	// not enable the test, which is left to set_stencil_test.
	mat_info->set_stencil_func(ComparisionFunction::Always, 0, 0xFFFFFFFF);
	mat_info->set_stencil_op(StencilOperation::Keep, StencilOperation::Keep, StencilOperation::Keep);
}

void material_set_decal(material* mat_info, int diffuse_tex, int glow_tex, int normal_tex)
{
	mat_info->set_depth_mode(ZBUFFER_TYPE_READ);
	// Each of the first three buffers gets its own mode, and the others keep the last whole-draw
	// mode. Calling the single-argument set_blend_mode afterwards would wipe out these choices.
	mat_info->set_blend_mode(0, material_determine_blend_mode(diffuse_tex, true));
	mat_info->set_blend_mode(1, ALPHA_BLEND_ADDITIVE);
	mat_info->set_blend_mode(2, material_determine_blend_mode(glow_tex, true));
	mat_info->set_texture_map(TM_BASE_TYPE, diffuse_tex);
	mat_info->set_texture_map(TM_GLOW_TYPE, glow_tex);
	mat_info->set_texture_map(TM_NORMAL_TYPE, normal_tex);
	mat_info->set_cull_mode(false);
	mat_info->set_color_mask(true, true, true, false);
}
