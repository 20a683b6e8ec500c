/*
 * Compares two model materials value by value, so that a draw list can tell whether a draw may
 * keep the render state its predecessor set up. gr_model_materials_alike tests the values that
 * only model materials have, then hands both to same_base_state for those every material has. Each
 * comparison is exact and the first difference ends the search with false. The run flag is defined
 * here as well, but nothing here reads or writes it.
 */
#include "graphics/model_draw_run.h"

#include "graphics/material.h"

bool Gr_model_draw_run_continues = false;

namespace {

// Exact float comparison on purpose: a tiny difference, or a NaN, counts as different and costs
// only a repeated state setup.
bool same_vec(const vec3d& a, const vec3d& b)
{
	return a.xyz.x == b.xyz.x && a.xyz.y == b.xyz.y && a.xyz.z == b.xyz.z;
}

// A setting left out of this list would let a draw inherit the previous draw's value, so a setting
// added to material and used by the renderer needs a line here too.
bool same_base_state(const material& a, const material& b)
{
	if (a.get_shader_type() != b.get_shader_type() || a.get_texture_type() != b.get_texture_type() ||
	    a.get_texture_addressing() != b.get_texture_addressing() || a.get_depth_mode() != b.get_depth_mode() ||
	    a.get_cull_mode() != b.get_cull_mode() || a.get_fill_mode() != b.get_fill_mode() ||
	    a.get_depth_bias() != b.get_depth_bias() || a.get_color_scale() != b.get_color_scale() ||
	    a.get_velocity_output() != b.get_velocity_output() || a.get_texture_lod_bias() != b.get_texture_lod_bias() ||
	    a.has_buffer_blend_modes() != b.has_buffer_blend_modes()) {
		return false;
	}
	for (int kind = 0; kind < TM_NUM_TYPES; ++kind) {
		if (a.get_texture_map(kind) != b.get_texture_map(kind)) {
			return false;
		}
	}
	// Without modes per target every target reads the one mode.
	const int targets = a.has_buffer_blend_modes() ? NUM_BUFFER_BLENDS : 1;
	// Both materials gave the same answer about per-target modes above, so asking only the first
	// for the count is enough.
	for (int buffer = 0; buffer < targets; ++buffer) {
		if (a.get_blend_mode(buffer) != b.get_blend_mode(buffer)) {
			return false;
		}
	}
	const vec4& ca = a.get_color();
	const vec4& cb = b.get_color();
	if (ca.xyzw.x != cb.xyzw.x || ca.xyzw.y != cb.xyzw.y || ca.xyzw.z != cb.xyzw.z || ca.xyzw.w != cb.xyzw.w) {
		return false;
	}
	const auto& pa = a.get_clip_plane();
	const auto& pb = b.get_clip_plane();
	// The plane's normal and position count only while it is enabled; two disabled planes with
	// different leftover values are still alike.
	if (pa.enabled != pb.enabled || (pa.enabled && (!same_vec(pa.normal, pb.normal) || !same_vec(pa.position, pb.position)))) {
		return false;
	}
	const bvec4& ma = a.get_color_mask();
	const bvec4& mb = b.get_color_mask();
	if (ma.x != mb.x || ma.y != mb.y || ma.z != mb.z || ma.w != mb.w) {
		return false;
	}
	const auto& fa = a.get_stencil_func();
	const auto& fb = b.get_stencil_func();
	const auto same_op = [](const material::StencilOp& x, const material::StencilOp& y) {
		return x.stencilFailOperation == y.stencilFailOperation && x.depthFailOperation == y.depthFailOperation &&
		       x.successOperation == y.successOperation;
	};
	// Stencil function, mask and operations are compared even when the stencil test is off in
	// both, so leftovers can make two materials differ. That errs towards setting state again.
	return a.is_stencil_enabled() == b.is_stencil_enabled() && a.get_stencil_mask() == b.get_stencil_mask() &&
	       fa.compare == fb.compare && fa.ref == fb.ref && fa.mask == fb.mask &&
	       same_op(a.get_front_stencil_op(), b.get_front_stencil_op()) &&
	       same_op(a.get_back_stencil_op(), b.get_back_stencil_op());
}

} // namespace

bool gr_model_materials_alike(const model_material& a, const model_material& b)
{
	// A material is alike itself, which skips the whole comparison when a list draws repeatedly
	// with one object.
	if (&a == &b) {
		return true;
	}
	const team_color& ta = a.get_team_color();
	const team_color& tb = b.get_team_color();
	const auto& fa = a.get_fog();
	const auto& fb = b.get_fog();
	// Team colours and fog colours are compared even when unset or disabled, again erring towards
	// "different". The base state, with its loops over textures and blend targets, comes last so
	// that a cheap mismatch ends the test early.
	return a.is_desaturated() == b.is_desaturated() && a.is_shadow_casting() == b.is_shadow_casting() &&
	       a.is_shadow_receiving() == b.is_shadow_receiving() && a.is_batched() == b.is_batched() &&
	       a.is_deferred() == b.is_deferred() && a.is_hdr() == b.is_hdr() && a.is_lit() == b.is_lit() &&
	       a.get_light_factor() == b.get_light_factor() && a.get_center_alpha() == b.get_center_alpha() &&
	       a.get_animated_effect() == b.get_animated_effect() &&
	       a.get_animated_effect_time() == b.get_animated_effect_time() &&
	       a.get_thrust_scale() == b.get_thrust_scale() && a.is_team_color_set() == b.is_team_color_set() &&
	       ta.base.r == tb.base.r && ta.base.g == tb.base.g && ta.base.b == tb.base.b && ta.stripe.r == tb.stripe.r &&
	       ta.stripe.g == tb.stripe.g && ta.stripe.b == tb.stripe.b && fa.enabled == fb.enabled && fa.r == fb.r &&
	       fa.g == fb.g && fa.b == fb.b && a.get_outline_thickness() == b.get_outline_thickness() &&
	       a.is_alpha_mult_active() == b.is_alpha_mult_active() && a.get_alpha_mult() == b.get_alpha_mult() &&
	       same_base_state(a, b);
}
