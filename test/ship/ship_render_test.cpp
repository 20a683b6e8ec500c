/*
 * Draws ships into a fresh draw list and judges the outcome by how many buffer draws were queued,
 * by the batch count and by changes in the ship's own state. Rendering does more than draw: it
 * ends expired shader effects, turns recorded shield hits into effects and runs the warp effect. A
 * test therefore draws a ship several times, changing flags, ammunition or the clock in between,
 * and the order of those steps matters.
 */
#include "ship_instance_fixture.h"

#include "globalincs/systemvars.h"
#include "graphics/material/batching.h"
#include "graphics/post_processing.h"
#include "model/modelrender.h"
#include "render/3d.h"
#include "ship/shipfx.h"

namespace {

class ShipRenderTest : public ShipInstanceTest {
  protected:
	static constexpr int Missile_slot = 22;

	void SetUp() override
	{
		// The base setup starts the model slots, so it has to run before a second model is
		// installed.
		ShipInstanceTest::SetUp();
		missile_pm = model_test::install_mesh_model(Missile_slot, qmf::box(0.5f));
		Eye_position = vm_vec_new(0.0f, 0.0f, -100.0f);
		Viewer_obj = nullptr;
		Viewer_mode = 0;
	}
	void TearDown() override
	{
		model_unload(Missile_slot, 1);
		Viewer_obj = nullptr;
		Viewer_mode = 0;
		ShipInstanceTest::TearDown();
	}

	// Draws the ship into a fresh list and returns how many buffer draws it queued.
	static size_t draws_of(object* objp)
	{
		model_draw_list list;
		list.init();
		ship_render(objp, &list);
		return list.num_draws();
	}

	polymodel* missile_pm = nullptr;
};

} // namespace

TEST_F(ShipRenderTest, ShipFlagsMapOntoModelAndDebugFlags)
{
	using F = Ship::Ship_Flags;
	struct Case {
		F flag;
		uint64 model;
		uint debug;
	};
	// Each flag is tried alone. Wireframe is the one that spreads over several model bits, and the
	// heightmap flag sets nothing in either word.
	const Case cases[] = {
	    {F::Glowmaps_disabled, MR_NO_GLOWMAPS, 0},
	    {F::Draw_as_wireframe, MR_NO_POLYS | MR_NO_TEXTURING | MR_SHOW_OUTLINE_WIREFRAME, 0},
	    {F::Render_full_detail, MR_FULL_DETAIL, 0},
	    {F::Render_without_light, MR_NO_LIGHTING, 0},
	    {F::No_insignias, MR_NO_INSIGNIA, 0},
	    {F::Render_without_diffuse, 0, MR_DEBUG_NO_DIFFUSE},
	    {F::Render_without_glowmap, 0, MR_DEBUG_NO_GLOW},
	    {F::Render_without_normalmap, 0, MR_DEBUG_NO_NORMAL},
	    {F::Render_without_ambientmap, 0, MR_DEBUG_NO_AMBIENT},
	    {F::Render_without_specmap, 0, MR_DEBUG_NO_SPEC},
	    {F::Render_without_reflectmap, 0, MR_DEBUG_NO_REFLECT},
	    {F::Render_without_heightmap, 0, 0},
	};
	ship s;
	s.clear();
	for (const Case& c : cases) {
		s.flags.reset();
		s.flags.set(c.flag);
		uint debug = 0;
		EXPECT_EQ(ship_render_model_flags(&s, &Ship_info[0], &debug), c.model) << static_cast<int>(c.flag);
		EXPECT_EQ(debug, c.debug) << static_cast<int>(c.flag);
	}
	// This is bit 32, the first one that a 32-bit word cannot hold, so model flags have to stay in
	// a uint64.
	EXPECT_EQ(MR_NO_INSIGNIA, 0x100000000ull);
	s.flags.reset();
	Ship_info[0].flags.set(Ship::Info_Flags::No_lighting);
	// The debug output is optional; a caller that does not want it passes null.
	EXPECT_EQ(ship_render_model_flags(&s, &Ship_info[0], nullptr), MR_NO_LIGHTING) << "the class flag counts too";
}

TEST_F(ShipRenderTest, LoadedMissileSlotsDrawSlidBackByTheirReload)
{
	set_banks(pm->missile_banks, pm->n_missiles, {4});
	Weapon_info[1].model_num = Missile_slot;
	object* objp = create();
	ship& s = ship_of_obj(objp);
	// Measured before weapon models are switched on, as the baseline for the counts below.
	const size_t hull_only = draws_of(objp);
	ASSERT_GT(hull_only, 0u);

	Ship_info[0].flags.set(Ship::Info_Flags::Draw_weapon_models);
	Ship_info[0].draw_secondary_models[0] = true;
	s.weapons.secondary_bank_ammo[0] = 3;
	// Missile and hull are both plain boxes, so each missile adds as many draws as the hull.
	const size_t per_model = hull_only;
	EXPECT_EQ(draws_of(objp), hull_only + 3 * per_model) << "three missiles left in four slots draw three";

	// With slot 0 empty, the three missiles left fill slots 1, 2 and 3, so the total does not
	// change.
	s.secondary_point_reload_pct.set(0, 0, 0.0f);
	EXPECT_EQ(draws_of(objp), hull_only + 3 * per_model) << "an empty slot is skipped, the next loaded one drawn";
	s.weapons.secondary_bank_ammo[0] = 0;
	EXPECT_EQ(draws_of(objp), hull_only);

	vec3d pos;
	matrix orient;
	s.secondary_point_reload_pct.set(0, 1, 0.5f);
	const float slide = 0.5f * model_get_radius(Missile_slot);
	// The slot's normal points along +z, so sliding back takes the distance off z alone.
	ship_get_weapon_model_slot_transform(&pm->missile_banks[0], 1, slide, &pos, &orient);
	EXPECT_NEAR(pos.xyz.z, pm->missile_banks[0].pnt[1].xyz.z - slide, 1e-4f) << "half loaded: half a radius back";

	// Ammunition is restored so that only the flag can explain the missiles going away.
	s.weapons.secondary_bank_ammo[0] = 3;
	s.flags.set(Ship::Ship_Flags::Render_without_weapons);
	EXPECT_EQ(draws_of(objp), hull_only);
}

TEST_F(ShipRenderTest, CloakedOrViewerShipsQueueOnlyWhatTheyShow)
{
	object* objp = create();
	ship& s = ship_of_obj(objp);
	Ship_info[0].rcs_thrusters.resize(1);
	Ship_info[0].rcs_thrusters[0].tex_id = 7;
	Ship_info[0].rcs_thrusters[0].radius = 1.0f;
	Ship_info[0].rcs_thrusters[0].length = 2.0f;
	Ship_info[0].rcs_thrusters[0].norm = vmd_z_vector;
	// One activity entry for the one thruster, started now.
	s.rcs_activity.assign(1, {TIMESTAMP::immediate(), -1, 1.0f});

	std::vector<std::string> calls;
	least_calls::record(&calls);
	s.flags.set(Ship::Ship_Flags::Cloaked);
	s.flags.set(Ship::Ship_Flags::Disabled);
	// The count is a running total, so the checks compare it before and after the draw.
	size_t queued = batching_queued_count();
	EXPECT_EQ(draws_of(objp), 0u) << "a cloaked ship queues no model";
	EXPECT_EQ(batching_queued_count() - queued, 1u) << "but a disabled ship's firing manoeuvring thrusters still show";

	s.flags.remove(Ship::Ship_Flags::Cloaked);
	calls.clear();
	Viewer_obj = objp;
	queued = batching_queued_count();
	EXPECT_EQ(draws_of(objp), 0u) << "from its own cockpit only the glow lights";
	EXPECT_EQ(batching_queued_count(), queued);
	Viewer_mode = VM_TOPDOWN | VM_EXTERNAL;
	EXPECT_GT(draws_of(objp), 0u) << "any top-down view draws the ship whole";
	least_calls::record(nullptr);
}

TEST_F(ShipRenderTest, ShaderEffectsRunEndAndRejectUnknownNumbers)
{
	object* objp = create();
	ship& s = ship_of_obj(objp);
	const auto saved = Ship_effects;
	// The test reaches this effect as number 1, so the table must hold exactly one effect
	// beforehand.
	Ship_effects.push_back(ship_effect{"Cloak", true, true, 3});

	s.shader_effect_num = 1;
	s.shader_effect_duration = 1000;
	s.shader_effect_timestamp = _timestamp(1000);
	// A quarter of the 1000 ms has gone, and the inverted timer shows the remaining 0.75.
	advance(250);
	model_render_params params;
	ship_render_set_animated_effect(&params, &s, nullptr);
	EXPECT_EQ(params.get_animated_effect_num(), 3);
	EXPECT_NEAR(params.get_animated_effect_timer(), 0.75f, 0.01f) << "the inverted timer runs down";
	EXPECT_FALSE(s.flags[Ship::Ship_Flags::Cloaked]);

	// 250 + 800 = 1050 ms is past the end. The effect is closed by the next draw, not by the
	// clock, so the cloak flag and timestamp are checked after it.
	advance(800);
	EXPECT_EQ(draws_of(objp), 0u) << "an effect that disables rendering leaves the ship unqueued when it ends";
	EXPECT_TRUE(s.flags[Ship::Ship_Flags::Cloaked]);
	EXPECT_FALSE(s.shader_effect_timestamp.isValid());

	// A ship left cloaked would queue nothing, and the draw checks below would fail.
	s.flags.remove(Ship::Ship_Flags::Cloaked);
	// One number below the table and one beyond it. Both fall back to effect 0 with no timer, and
	// the ship is drawn as usual.
	for (const int bad : {-1, 99}) {
		s.shader_effect_num = bad;
		s.shader_effect_timestamp = _timestamp(1000);
		EXPECT_GT(draws_of(objp), 0u);
		EXPECT_EQ(s.shader_effect_num, 0) << bad;
		EXPECT_FALSE(s.shader_effect_timestamp.isValid());
	}
	Ship_effects = saved;
}

TEST_F(ShipRenderTest, ArrivingThroughThePortalHidesTheShipUntilStageTwo)
{
	object* objp = create();
	ship& s = ship_of_obj(objp);
	// Counts the portal's own draws.
	struct counting_warp : WarpEffect {
		int renders = 0;
		int warpShipRender() override
		{
			++renders;
			return 0;
		}
	};
	// Held by the test as well as the ship, so its counter can be read after each draw.
	auto warp = std::make_shared<counting_warp>();
	s.warpin_effect = warp;
	std::vector<std::string> calls;
	least_calls::record(&calls);

	s.flags.set(Ship::Ship_Flags::Arriving_stage_1);
	EXPECT_EQ(draws_of(objp), 0u);
	EXPECT_EQ(warp->renders, 1) << "only the portal shows";

	// In stage two the hull is drawn along with the portal, whose counter goes on from 1 to 2.
	s.flags.remove(Ship::Ship_Flags::Arriving_stage_1);
	s.flags.set(Ship::Ship_Flags::Arriving_stage_2);
	calls.clear();
	EXPECT_GT(draws_of(objp), 0u);
	EXPECT_EQ(warp->renders, 2);

	// Without an arrival flag the ship takes the normal path, where one draw uses up both hits.
	s.flags.remove(Ship::Ship_Flags::Arriving_stage_2);
	s.shield_hits = 2;
	calls.clear();
	draws_of(objp);
	EXPECT_EQ(s.shield_hits, 0) << "recorded hits become effects on the first draw";
	least_calls::record(nullptr);
}
