// Glow point sprites and lights, thruster glows, electric arcs, insignias and outlines queued by
// the model renderer.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/material/batching.h"
#include "globalincs/systemvars.h"
#include "lighting/lighting.h"
#include "mod_table/mod_table.h"
#include "model/modelrender.h"
#include "render/3d.h"

namespace {

// A one-submodel model with one glow point bank of two points facing +z, seen from +z.
struct glow_model {
	// Submodel 1 is there only so that a bank can hang on a part that may be blown off; the bank
	// itself starts without such a parent. The viewer is moved 100 along +z, the side both points
	// face.
	glow_model()
	{
		pm.id = 12;
		pm.n_models = 2;
		pm.submodel.reset(2);
		pm.submodel[1].parent = 0;
		pm.submodel[1].flags.set(Model::Submodel_flags::Can_move);
		pm.n_glow_point_banks = 1;
		pm.glow_point_banks.reset(1);
		glow_point_bank& bank = pm.glow_point_banks[0];
		// The bitmap numbers are only keys for finding a batch again, as the quad test does with
		// 5.
		bank.glow_bitmap = 5;
		bank.glow_neb_bitmap = 6;
		bank.num_points = 2;
		bank.points.reset(2);
		for (int i = 0; i < 2; ++i) {
			bank.points[static_cast<size_t>(i)].pnt = vm_vec_new(static_cast<float>(i), 0, 0);
			bank.points[static_cast<size_t>(i)].norm = vm_vec_new(0, 0, 1);
			bank.points[static_cast<size_t>(i)].radius = 1.0f;
		}
		// Saved here and restored by the destructor. Models nested in one test unwind in reverse
		// order, so the first one made puts the original view back.
		saved_view = View_position;
		View_position = vm_vec_new(0, 0, 100);
	}
	~glow_model() { View_position = saved_view; }
	glow_point_bank& bank() { return pm.glow_point_banks[0]; }
	// Shapes one draw of the banks queues into the batches.
	size_t draw(bool depth = false, bool sprites = true, bool lights = false)
	{
		// Queued shapes pile up in the global batches from test to test, so only the difference
		// tells what one call added.
		const size_t before = batching_queued_count();
		model_render_glow_points(&pm, nullptr, nullptr, &vmd_identity_matrix, &vmd_zero_vector, depth, sprites,
		                         lights);
		return batching_queued_count() - before;
	}
	polymodel pm;
	vec3d saved_view;
};

} // namespace

TEST(GlowPoints, LitBanksDrawOneSpritePerFacingPoint)
{
	glow_model m;
	EXPECT_EQ(m.draw(), 2u);
	EXPECT_EQ(m.draw(true), 2u) << "depth-buffered sprites";
	EXPECT_EQ(m.draw(false, false, true), 0u) << "lights only without a preset that casts them";

	// Points turned away from the viewer, an unlit bank and a bank without bitmap draw nothing.
	const struct {
		const char* what;
		void (*change)(glow_point_bank&);
	} cases[] = {
	    {"facing away", [](glow_point_bank& b) { b.points[0].norm = b.points[1].norm = vm_vec_new(0, 0, -1); }},
	    {"unlit", [](glow_point_bank& b) { b.is_on = false; }},
	    {"no bitmap", [](glow_point_bank& b) { b.glow_bitmap = -1; }},
	};
	for (const auto& c : cases) {
		// Each change stays in its bank, so every case starts from a new model.
		glow_model fresh;
		c.change(fresh.bank());
		EXPECT_EQ(fresh.draw(), 0u) << c.what;
	}

	glow_model quad;
	quad.bank().type = 1;
	// The lookup uses the bank's bitmap 5 and the flat material. Two points give two quads of two
	// triangles with three vertices each: 2 * 2 * 3 = 12 more.
	const size_t flat_before = batching_find_batch(5, FLAT_EMISSIVE)->num_verts();
	EXPECT_EQ(quad.draw(), 2u) << "type 1 banks are quads";
	EXPECT_EQ(batching_find_batch(5, FLAT_EMISSIVE)->num_verts() - flat_before, 12u) << "two triangles each";
}

TEST(GlowPoints, ABlownOffParentTakesItsBankAlong)
{
	glow_model m;
	// The bank now belongs to submodel 1, and the instance built by hand needs an entry for each
	// submodel so that this index is valid.
	m.bank().submodel_parent = 1;
	polymodel_instance pmi;
	pmi.model_num = m.pm.id;
	pmi.submodel.resize(2);
	pmi.submodel[1].blown_off = true;
	const size_t before = batching_queued_count();
	model_render_glow_points(&m.pm, &pmi, nullptr, &vmd_identity_matrix, &vmd_zero_vector, false, true, false);
	EXPECT_EQ(batching_queued_count(), before);
}

TEST(GlowPoints, PixelSizeClampGrowsSmallDiameters)
{
	const int saved_w = gr_screen.max_w;
	const vec3d saved_eye = Eye_position;
	const fov saved_fov = Eye_fov;
	// The same width of 1000 is passed to the converters below, so their pixel sizes and the
	// clamp's agree.
	gr_screen.max_w = 1000;
	Eye_position = vmd_zero_vector;
	Eye_fov = 0.5f;
	const vec3d pos = vm_vec_new(0, 0, 200);
	const float hfov = g3_get_hfov(Eye_fov);
	// The pixel size of a 1 m disc at 200 m is the unit for the cases below. Converting it back
	// must give 1 m again, which ties the two converters together.
	const float pixels = convert_distance_and_diameter_to_pixel_size(200.0f, 1.0f, hfov, 1000);
	EXPECT_FLOAT_EQ(convert_pixel_size_and_distance_to_diameter(pixels, 200.0f, hfov, 1000), 1.0f);
	EXPECT_FLOAT_EQ(model_render_get_diameter_clamped_to_min_pixel_size(&pos, 1.0f, 0.0f), 1.0f);
	// Asking for at least 2.5 times the pixels grows the diameter to 2.5. A minimum of 0, or half
	// the present size, leaves it at 1: the clamp can only enlarge.
	EXPECT_NEAR(model_render_get_diameter_clamped_to_min_pixel_size(&pos, 1.0f, pixels * 2.5f), 2.5f, 1e-4f);
	EXPECT_FLOAT_EQ(model_render_get_diameter_clamped_to_min_pixel_size(&pos, 1.0f, pixels * 0.5f), 1.0f);
	gr_screen.max_w = saved_w;
	Eye_position = saved_eye;
	Eye_fov = saved_fov;
}

TEST(Thrusters, GlowsNeedTheFlagABitmapAndAThrusterPoint)
{
	polymodel pm;
	pm.n_thrusters = 1;
	pm.thrusters.reset(1);
	pm.thrusters[0].num_points = 1;
	pm.thrusters[0].points.reset(1);
	// The engine points backwards and the viewer looks at it from behind.
	pm.thrusters[0].points[0].norm = vm_vec_new(0, 0, -1);
	pm.thrusters[0].points[0].radius = 2.0f;
	// The viewer goes to z = -50, the side the thruster normal points to, or the primary glow
	// would not face it.
	const vec3d saved_view = View_position;
	View_position = vm_vec_new(0, 0, -50);

	mst_info info;
	info.primary_glow_bitmap = 7;
	info.secondary_glow_bitmap = 8;
	// -1 means no bitmap, so the tertiary glow adds nothing to the count.
	info.tertiary_glow_bitmap = -1;
	info.length = vm_vec_new(1, 1, 1);
	model_render_params params;
	params.set_thruster_info(info);
	const size_t before = batching_queued_count();
	// The same call runs twice, with only the flag differing, so the flag alone accounts for the
	// sprites.
	model_queue_render_thrusters(&params, &pm, -1, nullptr, &vmd_identity_matrix, &vmd_zero_vector);
	EXPECT_EQ(batching_queued_count(), before) << "no MR_SHOW_THRUSTERS";
	params.set_flags(MR_SHOW_THRUSTERS);
	model_queue_render_thrusters(&params, &pm, -1, nullptr, &vmd_identity_matrix, &vmd_zero_vector);
	EXPECT_EQ(batching_queued_count() - before, 2u) << "the primary glow facing the viewer and the secondary beam";
	EXPECT_EQ(batching_find_batch(8, DISTORTION, PRIM_TYPE_TRIS, true)->num_verts(), 0u)
	    << "no scene framebuffer, no distortion";
	View_position = saved_view;
}

TEST(ElectricArcs, WidthsFromTheGameSettings)
{
	// The widths are global game settings; they are kept here and written back at the end of the
	// test.
	const float saved[4] = {Arc_width_default_damage, Arc_width_radius_multiplier_damage,
	                        Arc_width_no_multiply_over_radius_damage, Arc_width_minimum_damage};
	Arc_width_default_damage = 0.9f;
	Arc_width_radius_multiplier_damage = 0.01f;
	Arc_width_no_multiply_over_radius_damage = 150.0f;
	Arc_width_minimum_damage = 0.2f;
	model_render_params params;
	submodel_instance smi;
	smi.electrical_arcs.resize(1);
	smi.electrical_arcs[0].type = 0;
	// Radius 10 gives 0.9 * 10 * 0.01 = 0.09, which the minimum raises to 0.2. Radius 100 gives a
	// factor of exactly 1 and so 0.9. Radius 200 is over the limit of 150, so the default is used
	// without the multiplier.
	const struct {
		float radius;
		float width;
	} cases[] = {{10.0f, 0.2f}, {200.0f, 0.9f}, {100.0f, 0.9f}};
	for (const auto& c : cases) {
		polymodel pm;
		pm.rad = c.radius;
		// A new list for each case keeps the arc under test at index 0.
		model_draw_list list;
		list.init();
		model_render_add_lightning(&list, &params, &pm, &smi);
		ASSERT_EQ(list.num_arcs(), 1u) << c.radius;
		EXPECT_FLOAT_EQ(list.arc_at(0).width, c.width) << c.radius;
	}

	// Own-coloured arcs keep their width; a width of 0 is not queued, nor anything with the
	// plain outline or the switch off.
	smi.electrical_arcs[0].type = 2;
	// Type 2 takes its width from the arc itself instead of the settings.
	smi.electrical_arcs[0].width = 0.0f;
	polymodel pm;
	// One list serves all the checks below: it has to stay empty through the refused arcs and hold
	// exactly one after the last call.
	model_draw_list list;
	list.init();
	model_render_add_lightning(&list, &params, &pm, &smi);
	EXPECT_EQ(list.num_arcs(), 0u);
	smi.electrical_arcs[0].width = 1.0f;
	params.set_flags(MR_SHOW_OUTLINE_PLAIN);
	model_render_add_lightning(&list, &params, &pm, &smi);
	EXPECT_EQ(list.num_arcs(), 0u);
	// The flags are cleared first, so that the switch alone stops the next arc.
	params.set_flags(0);
	Interp_lightning = 0;
	model_render_add_lightning(&list, &params, &pm, &smi);
	EXPECT_EQ(list.num_arcs(), 0u);
	// The switch is global, so it also has to be on again for whatever runs later.
	Interp_lightning = 1;
	model_render_add_lightning(&list, &params, &pm, &smi);
	EXPECT_EQ(list.num_arcs(), 1u);

	// An arc type the renderer doesn't know raises an error rather than getting some default
	// width.
	smi.electrical_arcs[0].type = 9;
	EXPECT_THROW(model_render_add_lightning(&list, &params, &pm, &smi), os::dialogs::ErrorException);

	Arc_width_default_damage = saved[0];
	Arc_width_radius_multiplier_damage = saved[1];
	Arc_width_no_multiply_over_radius_damage = saved[2];
	Arc_width_minimum_damage = saved[3];
}
