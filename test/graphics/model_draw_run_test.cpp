// Materials a run of model draws may share: any difference in what the renderer sets from a
// material must keep the second draw from reusing the first one's state.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "graphics/material.h"
#include "graphics/model_draw_run.h"

namespace {

// The baseline from which each case departs by one setting. A case proves something only if its
// value differs from the one set here or from the material's default, so changing this function
// can empty a case of meaning: with batching false here, the "batching" case would compare two
// equal materials.
model_material typical()
{
	model_material m;
	m.set_texture_map(TM_BASE_TYPE, 12);
	m.set_texture_map(TM_GLOW_TYPE, 13);
	m.set_depth_mode(ZBUFFER_TYPE_FULL);
	m.set_blend_mode(ALPHA_BLEND_NONE);
	m.set_lighting(true);
	m.set_batching(true);
	return m;
}

} // namespace

// Two separately built but equal materials must compare alike, so the comparison goes by value and
// not by address. After that, each case makes one change and must break the likeness.
TEST(ModelDrawRun, OnlyMaterialsAlikeInEverySettingShareADrawState)
{
	const model_material base = typical();
	model_material copy = typical();
	EXPECT_TRUE(gr_model_materials_alike(base, copy));
	EXPECT_TRUE(gr_model_materials_alike(base, base));

	// The lambdas below capture up and tc by value. The later write to tc.base.r therefore cannot
	// reach the "team colour" case.
	const vec3d up = {{{0.0f, 1.0f, 0.0f}}};
	team_color tc;
	tc.stripe.g = 0.5f;
	struct Case {
		const char* name;
		std::function<void(model_material&)> change;
	};
	const std::vector<Case> cases = {
	    {"base map", [](model_material& m) { m.set_texture_map(TM_BASE_TYPE, 14); }},
	    {"normal map", [](model_material& m) { m.set_texture_map(TM_NORMAL_TYPE, 3); }},
	    {"misc map", [](model_material& m) { m.set_texture_map(TM_MISC_TYPE, 3); }},
	    {"texture type", [](model_material& m) { m.set_texture_type(material::TEX_TYPE_XPARENT); }},
	    {"addressing", [](model_material& m) { m.set_texture_addressing(3); }},
	    {"depth mode", [](model_material& m) { m.set_depth_mode(ZBUFFER_TYPE_READ); }},
	    {"blend mode", [](model_material& m) { m.set_blend_mode(ALPHA_BLEND_ADDITIVE); }},
	    {"one target's blend", [](model_material& m) { m.set_blend_mode(3, ALPHA_BLEND_ADDITIVE); }},
	    {"cull", [](model_material& m) { m.set_cull_mode(false); }},
	    {"fill", [](model_material& m) { m.set_fill_mode(1); }},
	    {"depth bias", [](model_material& m) { m.set_depth_bias(2); }},
	    {"colour", [](model_material& m) { m.set_color(1.0f, 0.5f, 1.0f, 1.0f); }},
	    {"colour scale", [](model_material& m) { m.set_color_scale(2.0f); }},
	    {"colour mask", [](model_material& m) { m.set_color_mask(true, true, true, false); }},
	    {"clip plane", [up](model_material& m) { m.set_clip_plane(up, up); }},
	    {"stencil test", [](model_material& m) { m.set_stencil_test(true); }},
	    {"stencil mask", [](model_material& m) { m.set_stencil_mask(0x0F); }},
	    {"stencil func", [](model_material& m) { m.set_stencil_func(ComparisionFunction::NotEqual, 1, 0xFFFF); }},
	    {"back stencil op",
	     [](model_material& m) {
		     // The operations for back faces are set through their own call, so they need a case
		     // apart from the other stencil settings.
		     m.set_back_stencil_op(StencilOperation::Keep, StencilOperation::Keep, StencilOperation::Replace);
	     }},
	    {"velocity output", [](model_material& m) { m.set_velocity_output(true); }},
	    {"desaturation", [](model_material& m) { m.set_desaturation(true); }},
	    {"shadow casting", [](model_material& m) { m.set_shadow_casting(true); }},
	    {"shadow receiving", [](model_material& m) { m.set_shadow_receiving(true); }},
	    {"batching", [](model_material& m) { m.set_batching(false); }},
	    {"deferred", [](model_material& m) { m.set_deferred_lighting(true); }},
	    {"lighting", [](model_material& m) { m.set_lighting(false); }},
	    {"light factor", [](model_material& m) { m.set_light_factor(0.5f); }},
	    {"centre alpha", [](model_material& m) { m.set_center_alpha(1); }},
	    {"animated effect", [](model_material& m) { m.set_animated_effect(2, 0.5f); }},
	    {"thrust", [](model_material& m) { m.set_thrust_scale(0.7f); }},
	    {"team colour", [tc](model_material& m) { m.set_team_color(tc); }},
	    {"fog", [](model_material& m) { m.set_fog(10, 20, 30); }},
	    {"outline", [](model_material& m) { m.set_outline_thickness(2.0f); }},
	    {"alpha multiplier", [](model_material& m) { m.set_alpha_mult(0.5f); }},
	};
	// A fresh material for each case keeps the changes from piling up; otherwise the first
	// difference would hide a setting that the comparison forgets.
	for (const Case& c : cases) {
		model_material changed = typical();
		c.change(changed);
		EXPECT_FALSE(gr_model_materials_alike(base, changed)) << c.name;
		// Asked both ways round, since a comparison that looks at a setting only when the first
		// material has it would pass one order and fail the other.
		EXPECT_FALSE(gr_model_materials_alike(changed, base)) << c.name;
	}

	// Both materials carry a team colour with the same stripe, so neither its presence nor the
	// stripe tells them apart. Only base.r differs, changed to 0.25 between the two calls.
	model_material team_a = typical();
	model_material team_b = typical();
	team_a.set_team_color(tc);
	tc.base.r = 0.25f;
	team_b.set_team_color(tc);
	EXPECT_FALSE(gr_model_materials_alike(team_a, team_b)) << "team colours differing in the base";
}
