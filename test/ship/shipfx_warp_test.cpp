/*
 * Checks how ships arrive and depart by warp, from pooled settings through the choice of effect
 * class to the stages of each effect. A test builds WarpParams, has them pooled, and creates a
 * ship whose effects are made from the pool indices. It then starts the warp and either steps
 * clock and ship together in 50 ms frames or calls the frame functions directly. Progress is read
 * from the arrival and departure flags, the position and the stage of the effect. The pool, the
 * fireball table and the bitmaps are global, so the fixtures restore or clear them in a fixed
 * order.
 */
#include "ship_instance_fixture.h"

#include <memory>
#include <string>

#include "bmpman/bitmap_fixture.h"
#include "fireball/fireballs.h"
#include "fixed_warp_plane.h"
#include "mission/missionparse.h"
#include "physics/physics.h"
#include "vantor2/vantor2.h"
#include "ship/shipfx.h"
#include "scripting/hook_test_actions.h"

namespace {

class WarpTest : public ShipInstanceTest {
  protected:
	hook_test::LuaActions lua;
	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		saved_params = Warp_params;
		// Matches the default 50 ms step of run_until.
		flFrametime = 0.05f;
		// A fireball table of one plain explosion and the warp hole, over a one-frame bitmap.
		bmpman = std::make_unique<bmtest::ScopedBmpman>();
		hole_bitmap = bm_create(32, 4, 4, hole_pixels, 0);
		Fireball_info.resize(2);
		for (fireball_info& fi : Fireball_info) {
			fireball_info_clear(&fi);
			fi.lod_count = 1;
			fi.lod[0].bitmap_id = hole_bitmap;
			fi.lod[0].num_frames = 1;
			fi.lod[0].fps = 15;
		}
	}
	void TearDown() override
	{
		// Users go before what they use: first the ships, then the fireballs and their table, then
		// the bitmap that the table refers to, and finally the bitmap manager.
		ShipInstanceTest::TearDown();
		Warp_params = saved_params;
		Fireballs.clear();
		Fireball_info.clear();
		bm_release(hole_bitmap);
		bmpman.reset();
	}
	std::unique_ptr<bmtest::ScopedBmpman> bmpman;
	// 4 x 4 pixels of 4 bytes. As a member the buffer outlives the bitmap, which is released in
	// TearDown.
	ubyte hole_pixels[4 * 4 * 4] = {};
	int hole_bitmap = -1;

	// A ship of class 0 whose warp in both directions uses params.
	object* warp_ship(const WarpParams& in, const WarpParams& out)
	{
		// The pool indices are set on the class before the ship is created, and the effects are
		// built after that. Changing the class later does not by itself rebuild the effects of an
		// existing ship.
		Ship_info[0].warpin_params_index = find_or_add_warp_params(in);
		Ship_info[0].warpout_params_index = find_or_add_warp_params(out);
		object* objp = create();
		ship_set_warp_effects(objp);
		return objp;
	}
	// Leaves the other settings at their defaults, so a test states just the values it depends on.
	static WarpParams of_type(int type, WarpDirection dir = WarpDirection::WARP_IN)
	{
		WarpParams p;
		p.direction = dir;
		p.warp_type = type;
		return p;
	}

	// Frames of step ms until cond holds or limit ms pass; the time it took.
	template <typename Cond>
	int run_until(object* objp, Cond cond, int limit = 20000, int step = 50)
	{
		// The condition is tested before the first frame, so the result is 0 if it already holds
		// and otherwise a multiple of step. Reaching the limit is not reported as a failure;
		// callers have to check the returned time or the ship's state.
		int t = 0;
		while (!cond() && t < limit) {
			advance(step);
			t += step;
			ship_process_post(objp, static_cast<float>(step) / 1000.0f);
		}
		return t;
	}

	TQX_vector<WarpParams> saved_params;
};

TEST_F(WarpTest, EqualSettingsShareOnePoolEntry)
{
	// Emptied so that the expected indices count from 0.
	Warp_params.clear();
	WarpParams a;
	strcpy_s(a.anim, "Gate");
	a.time = 3000;
	WarpParams b = a;
	EXPECT_EQ(find_or_add_warp_params(a), 0);
	EXPECT_EQ(find_or_add_warp_params(b), 0) << "identical settings are pooled";
	strcpy_s(b.anim, "gate");
	EXPECT_EQ(find_or_add_warp_params(b), 1) << "the animation name compares with case";
	WarpParams c = a;
	// NaN is unequal even to itself, so the same settings get index 2 on the first call and index
	// 3 on the second.
	c.radius = std::nanf("");
	EXPECT_EQ(find_or_add_warp_params(c), 2);
	EXPECT_EQ(find_or_add_warp_params(c), 3) << "NaN never matches";

	// Unlike animation names, type names match regardless of case, and an unknown one gives -1.
	EXPECT_EQ(warptype_match("gAlAcTiCa"), 3);
	EXPECT_EQ(warptype_match("Orvath"), 1);
	EXPECT_EQ(warptype_match("Wormhole"), -1);
}

// Each row expects exactly one class, and both directions are checked. The last row adds low bits
// to the fireball type and still expects the default effect.
TEST_F(WarpTest, EachWarpTypeGetsItsEffectClass)
{
	struct Case {
		int type;
		bool is_default, is_bsg, is_homeworld, is_hyperspace;
	};
	const Case cases[] = {
		{WT_DEFAULT, true, false, false, false},
		{WT_ORVATH, true, false, false, false},
		{WT_DEFAULT_THEN_ORVATH, true, false, false, false},
		{WT_IN_PLACE_ANIM, false, true, false, false},
		{WT_SWEEPER, false, false, true, false},
		{WT_HYPERSPACE, false, false, false, true},
		{WT_DEFAULT_WITH_FIREBALL | 7, true, false, false, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.type);
		object* objp = warp_ship(of_type(c.type), of_type(c.type, WarpDirection::WARP_OUT));
		const ship& s = ship_of_obj(objp);
		for (const auto* e : {s.warpin_effect.get(), s.warpout_effect.get()}) {
			ASSERT_NE(e, nullptr);
			EXPECT_TRUE(e->isValid());
			EXPECT_EQ(dynamic_cast<const WE_Default*>(e) != nullptr, c.is_default);
			EXPECT_EQ(dynamic_cast<const WE_BSG*>(e) != nullptr, c.is_bsg);
			EXPECT_EQ(dynamic_cast<const WE_Homeworld*>(e) != nullptr, c.is_homeworld);
			EXPECT_EQ(dynamic_cast<const WE_Hyperspace*>(e) != nullptr, c.is_hyperspace);
		}
		EXPECT_EQ(s.warpin_effect->direction(), WarpDirection::WARP_IN);
		EXPECT_EQ(s.warpout_effect->direction(), WarpDirection::WARP_OUT);
		// Removes the ship before the next row creates another.
		obj_delete(OBJ_INDEX(objp));
	}
}

// Type 6 has no effect class and a weapon is no ship. Both must give an effect that reports itself
// invalid and returns 0 from its calls.
TEST_F(WarpTest, UnknownTypeAndNonShipGiveInertEffects)
{
	object* objp = warp_ship(of_type(6), of_type(6, WarpDirection::WARP_OUT));
	WarpEffect* e = ship_of_obj(objp).warpin_effect.get();
	EXPECT_FALSE(e->isValid());
	EXPECT_EQ(e->warpStart(), 0);
	EXPECT_EQ(e->warpEnd(), 0);

	const int weapon_obj = obj_create(OBJ_WEAPON, -1, 0, &vmd_identity_matrix, &vmd_zero_vector, 1.0f, {}, false);
	const WarpEffect not_a_ship(weapon_obj, WarpDirection::WARP_IN);
	EXPECT_FALSE(not_a_ship.isValid());
	// The odd starting values make a write visible: a position would replace the 7s, and an
	// identity matrix would turn the forward z from 0 to 1.
	vec3d pos = vm_vec_new(7, 7, 7);
	matrix m = vmd_zero_matrix;
	EXPECT_EQ(not_a_ship.getWarpPosition(&pos), 0);
	EXPECT_EQ(not_a_ship.getWarpOrientation(&m), 0);
	EXPECT_EQ(pos.xyz.x, 7.0f) << "output untouched";
	EXPECT_EQ(m.vec.fvec.xyz.z, 0.0f);
}

// A table time comes first, then a speed, then the size. By size the time rises from 1.5 s at a
// half length of 15 to 7 s at 1390: 702.5 gives 1.5 + 5.5 x 687.5 / 1375 = 4.25. By speed it is
// length over speed: 200 m at 100 m/s takes 2 s. The player's default case takes 5 s for 200 m,
// which is 40 m/s, and a table speed of 20 m/s makes it 10 s.
TEST_F(WarpTest, PassageTimeFollowsTheFirstRuleThatApplies)
{
	object* objp = warp_ship(of_type(0), of_type(0, WarpDirection::WARP_OUT));
	ship& s = ship_of_obj(objp);
	struct Case {
		const char* name;
		int time;
		float speed;
		float player_speed;
		bool player;
		float half_length;
		float expect;
	};
	const Case cases[] = {
		{"from size", 0, 0.0f, 0.0f, false, 702.5f, 4.25f},
		{"small ship", 0, 0.0f, 0.0f, false, 10.0f, 1.5f},
		{"huge ship", 0, 0.0f, 0.0f, false, 2000.0f, 7.0f},
		{"table time", 3000, 100.0f, 0.0f, false, 702.5f, 3.0f},
		{"table speed", 0, 100.0f, 0.0f, false, 100.0f, 2.0f},
		{"player default speed", 0, 0.0f, 0.0f, true, 100.0f, 5.0f},
		{"player table speed", 0, 0.0f, 20.0f, true, 100.0f, 10.0f},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		WarpParams p = of_type(0, WarpDirection::WARP_OUT);
		p.time = c.time;
		p.speed = c.speed;
		p.warpout_player_speed = c.player_speed;
		// The index is replaced on the ship itself, so one ship can serve all rows.
		s.warpout_params_index = find_or_add_warp_params(p);
		Player_obj = c.player ? objp : nullptr;
		EXPECT_FLOAT_EQ(shipfx_calculate_warp_time(objp, WarpDirection::WARP_OUT, c.half_length, 2 * c.half_length),
		                c.expect);
	}
	Player_obj = nullptr;
	// The last row's settings, with a player speed of 20, now serve the arrival; the result still
	// follows from size alone, about 1.84 s.
	s.warpin_params_index = s.warpout_params_index;
	EXPECT_FLOAT_EQ(shipfx_calculate_warp_time(objp, WarpDirection::WARP_IN, 100.0f, 200.0f), 1.5f + 5.5f * 85.0f / 1375.0f)
	    << "the player speed is only for the player's warp-out";
}

// Without a table value the radius is 3 x 5 = 15. A table radius of 40 is taken as it is, not
// tripled to 120.
TEST_F(WarpTest, EffectRadiusUsesTheTableRadiusUnscaled)
{
	WarpParams p = of_type(0);
	object* objp = warp_ship(p, of_type(0, WarpDirection::WARP_OUT));
	EXPECT_FLOAT_EQ(shipfx_calculate_effect_radius(objp, WarpDirection::WARP_IN), 3.0f * 5.0f) << "3 x half the box";
	p.radius = 40.0f;
	ship_of_obj(objp).warpin_params_index = find_or_add_warp_params(p);
	EXPECT_FLOAT_EQ(shipfx_calculate_effect_radius(objp, WarpDirection::WARP_IN), 40.0f);
}

TEST_F(WarpTest, DefaultWarpInOpensPassesAndCompletes)
{
	std::vector<std::string> calls;
	least_calls::record(&calls);
	object* objp = warp_ship(of_type(0), of_type(0, WarpDirection::WARP_OUT));
	ship& s = ship_of_obj(objp);
	int hook_runs = 0;
	lua.action(
		*scripting::hooks::OnWarpIn,
		[&] {
			EXPECT_EQ(hookvar::object_of("Self"), objp);
			++hook_runs;
		},
		{{"Ship", s.ship_name}});
	// Starting already runs the hook, sets the first stage and creates the warp hole, before any
	// frame has passed.
	shipfx_warpin_start(objp);
	EXPECT_EQ(hook_runs, 1);
	EXPECT_TRUE(s.flags[Ship::Ship_Flags::Arriving_stage_1]);
	ASSERT_EQ(fireball_get_count(), 1);
	EXPECT_EQ(Fireballs[0].fireball_info_index, FIREBALL_WARP);
	EXPECT_FLOAT_EQ(Objects[Fireballs[0].objnum].radius, 15.0f) << "a standard warp hole of three times the half width";
	const auto* e = dynamic_cast<const WE_Default*>(s.warpin_effect.get());
	ASSERT_NE(e, nullptr);
	EXPECT_FLOAT_EQ(e->get_warping_time(), 1.5f);
	// The box is 10 m long and, being small, passes in the minimum of 1.5 s, hence about 6.67 m/s.
	EXPECT_FLOAT_EQ(e->get_warping_speed(), 10.0f / 1.5f);
	EXPECT_EQ(e->get_stage_duration(1), 2000);

	shipfx_warpin_start(objp);
	EXPECT_EQ(hook_runs, 1) << "a second start while arriving is refused";

	const int opened = run_until(objp, [&] { return s.flags[Ship::Ship_Flags::Arriving_stage_2]; });
	// 40 frames of 50 ms. The ship does not begin its passage until the hole has opened.
	EXPECT_EQ(opened, 2000);
	EXPECT_FALSE(s.flags[Ship::Ship_Flags::Arriving_stage_1]);
	EXPECT_TRUE(objp->phys_info.flags & PHYS_WARP_IN);
	EXPECT_FLOAT_EQ(objp->phys_info.vel.xyz.z, 10.0f / 1.5f);

	const int passed = run_until(objp, [&] { return !s.is_arriving(); });
	// Measured from the start of the second stage, so the whole arrival takes 3.5 s.
	EXPECT_EQ(passed, 1500);
	EXPECT_FALSE(objp->phys_info.flags & PHYS_WARP_IN);
}

TEST_F(WarpTest, DefaultWarpOutFliesThroughTheHoleAndLeaves)
{
	object* objp = warp_ship(of_type(0), of_type(0, WarpDirection::WARP_OUT));
	ship& s = ship_of_obj(objp);
	int completes = 0;
	lua.action(*scripting::hooks::OnWarpOutComplete, [&] { ++completes; });
	shipfx_warpout_start(objp);
	ASSERT_TRUE(s.flags[Ship::Ship_Flags::Depart_warp]);
	EXPECT_FLOAT_EQ(objp->phys_info.vel.xyz.z, 10.0f / 1.5f) << "an AI ship is set to the warp speed";
	vec3d hole;
	ASSERT_EQ(s.warpout_effect->getWarpPosition(&hole), 1);
	// 2 x speed + 1.5 x half length ahead of the centre.
	EXPECT_NEAR(hole.xyz.z, 2.0f * 10.0f / 1.5f + 1.5f * 5.0f, 1e-3f);
	matrix m;
	ASSERT_EQ(s.warpout_effect->getWarpOrientation(&m), 1);
	EXPECT_FLOAT_EQ(m.vec.fvec.xyz.z, -1.0f) << "the hole faces the ship";

	shipfx_warpout_start(objp);
	// Fly the ship by hand through the hole: it leaves once its centre is a radius past it.
	objp->pos.xyz.z = hole.xyz.z + objp->radius * 0.5f;
	// Half a radius past the hole is too early to leave; the next step, at one and a half radii,
	// is enough.
	shipfx_warpout_frame(objp, 0.05f);
	EXPECT_EQ(s.objnum, OBJ_INDEX(objp)) << "still in the mission";
	objp->pos.xyz.z = hole.xyz.z + objp->radius * 1.5f;
	shipfx_warpout_frame(objp, 0.05f);
	EXPECT_EQ(completes, 1);
	// Departure marks the object for removal, so it can still be inspected here.
	EXPECT_TRUE(objp->flags[Object::Object_Flags::Should_be_dead]);
}

// Two ways for a departure to end with the ship still in the mission: the ship is disabled on the
// way, or a script overrides the completion hook.
TEST_F(WarpTest, DepartureStopsWhenDisabledOrOverridden)
{
	object* objp = warp_ship(of_type(0), of_type(0, WarpDirection::WARP_OUT));
	ship& s = ship_of_obj(objp);
	shipfx_warpout_start(objp);
	s.flags.set(Ship::Ship_Flags::Disabled);
	shipfx_warpout_frame(objp, 0.05f);
	EXPECT_FALSE(s.flags[Ship::Ship_Flags::Depart_warp]);
	EXPECT_FALSE(objp->flags[Object::Object_Flags::Should_be_dead]);

	// The flag is taken off again because it would stop the second departure as it did the first.
	s.flags.remove(Ship::Ship_Flags::Disabled);
	lua.override_action(*scripting::hooks::OnWarpOutComplete, [] { return true; });
	shipfx_warpout_start(objp);
	ASSERT_TRUE(s.flags[Ship::Ship_Flags::Depart_warp]);
	// Flies until the departure flag drops. The checks below then tell a kept ship from one that
	// has left.
	run_until(objp, [&] { return !s.flags[Ship::Ship_Flags::Depart_warp]; });
	EXPECT_FALSE(s.flags[Ship::Ship_Flags::Depart_warp]);
	EXPECT_FALSE(objp->flags[Object::Object_Flags::Should_be_dead]) << "the script keeps the ship";
	EXPECT_EQ(s.objnum, OBJ_INDEX(objp));
}

TEST_F(WarpTest, NoWarpFlagsCompleteOnTheNextFrame)
{
	object* objp = warp_ship(of_type(0), of_type(0, WarpDirection::WARP_OUT));
	ship& s = ship_of_obj(objp);
	s.flags.set(Ship::Ship_Flags::No_arrival_warp);
	shipfx_warpin_start(objp);
	EXPECT_TRUE(s.flags[Ship::Ship_Flags::Arriving_stage_1]);
	// The clock has not been advanced, so the completion does not wait for any stage time.
	ship_process_post(objp, 0.05f);
	EXPECT_FALSE(s.is_arriving());

	s.flags.set(Ship::Ship_Flags::No_departure_warp);
	shipfx_warpout_start(objp);
	ship_process_post(objp, 0.05f);
	EXPECT_TRUE(objp->flags[Object::Object_Flags::Should_be_dead]);
}

// The plane lies at z 10. A point at 9.9 is clipped, while one exactly at 10 stays visible
// whatever its x and y. Without a plane nothing is clipped.
TEST_F(WarpTest, PointOnThePlaneIsNotClipped)
{
	FixedWarpPlane plane;
	plane.pos = vm_vec_new(0, 0, 10);
	const vec3d on = vm_vec_new(3, 4, 10);
	const vec3d behind = vm_vec_new(0, 0, 9.9f);
	EXPECT_FALSE(point_is_clipped_by_warp(&on, &plane));
	EXPECT_TRUE(point_is_clipped_by_warp(&behind, &plane));
	EXPECT_FALSE(point_is_clipped_by_warp(&behind, nullptr));
}

// Adds a folder of generated images, for warp types that load an animation by name.
class WarpStyleTest : public WarpTest {
  protected:
	void SetUp() override
	{
		WarpTest::SetUp();
		// Created after the base setup, which brings up the bitmap manager, and dropped after the
		// base teardown, so the files exist for as long as ships and effects might use them.
		folder = std::make_unique<bmtest::ImageFolder>();
	}
	void TearDown() override
	{
		WarpTest::TearDown();
		folder.reset();
	}
	// Writes an animation as a small text file plus one PNG per frame, numbered from 0000. With 20
	// frames at 10 fps it lasts 2 s. An fps of 0 or less leaves the line out.
	void put_eff(const std::string& name, int frames, int fps)
	{
		std::string text = "$Type: png\n$Frames: " + std::to_string(frames) + "\n";
		if (fps > 0) {
			text += "$FPS: " + std::to_string(fps) + "\n";
		}
		folder->write_text("data/maps/" + name + ".eff", text);
		for (int i = 0; i < frames; ++i) {
			char file[64];
			// The fixed parts take 19 characters, so with four-digit frame numbers a name of up to
			// 44 fits the buffer.
			snprintf(file, sizeof(file), "data/maps/%s_%04d.png", name.c_str(), i);
			folder->write(file, imgtest::png(imgtest::image::solid(4, 4, 0xFF0000FFu)));
		}
		// Needed after writing, so that the new files are found by name.
		folder->rescan();
	}
	void put_png(const std::string& name)
	{
		folder->put("data/maps/" + name + ".png", imgtest::png(imgtest::image::solid(4, 4, 0x204060FFu)));
	}
	std::unique_ptr<bmtest::ImageFolder> folder;
};

// The table time does not change the unfolding, which takes 2800 ms, or 56 frames, in both rows.
// The rest differs: 6200 ms for a total of 9000 and 5200 ms for a total of 8000. The ship's second
// arrival flag appears as the effect enters stage 3.
TEST_F(WarpStyleTest, GateRunsItsFiveStages)
{
	put_png("gate");
	struct Case {
		int table_time;
		int total;
	};
	for (const Case c : {Case{4000, 9000}, Case{8000, 8000}}) {
		SCOPED_TRACE(c.table_time);
		WarpParams p = of_type(WT_SWEEPER);
		strcpy_s(p.anim, "gate");
		p.time = c.table_time;
		object* objp = warp_ship(p, of_type(0, WarpDirection::WARP_OUT));
		ship& s = ship_of_obj(objp);
		shipfx_warpin_start(objp);
		const auto* e = dynamic_cast<const WE_Homeworld*>(s.warpin_effect.get());
		ASSERT_NE(e, nullptr);
		EXPECT_EQ(e->get_total_duration(), c.total);
		EXPECT_EQ(e->get_stage(), 1);
		const int to_stage3 = run_until(objp, [&] { return s.flags[Ship::Ship_Flags::Arriving_stage_2]; });
		EXPECT_EQ(to_stage3, 2800) << "unfold across and up";
		EXPECT_EQ(e->get_stage(), 3);
		const int rest = run_until(objp, [&] { return !s.is_arriving(); });
		EXPECT_EQ(to_stage3 + rest, c.total);
		obj_delete(OBJ_INDEX(objp));
	}
}

// The table radius of 30 replaces just the width. Height 10 and the depth offsets of 5 and -5
// still come from the box.
TEST_F(WarpStyleTest, GateWithTableRadiusTakesItsOtherSizesFromTheModel)
{
	put_png("gate");
	WarpParams p = of_type(WT_SWEEPER);
	strcpy_s(p.anim, "gate");
	p.radius = 30.0f;
	object* objp = warp_ship(p, of_type(0, WarpDirection::WARP_OUT));
	const auto* e = dynamic_cast<const WE_Homeworld*>(ship_of_obj(objp).warpin_effect.get());
	ASSERT_NE(e, nullptr);
	EXPECT_FLOAT_EQ(e->get_width(), 30.0f);
	EXPECT_FLOAT_EQ(e->get_height_full(), 10.0f);
	EXPECT_FLOAT_EQ(e->get_z_offset_max(), 5.0f);
	EXPECT_FLOAT_EQ(e->get_z_offset_min(), -5.0f);
}

// The flash lasts 20 frames / 10 fps = 2000 ms and its shockwave 10 / 5 = 2000 ms. A still picture
// has no running time, and no shockwave exists under its name, so those durations are 0.
TEST_F(WarpStyleTest, FlashAndShockwaveStages)
{
	put_eff("flash", 20, 10);
	put_eff("flash-shockwave", 10, 5);
	put_png("still");
	struct Case {
		const char* anim;
		int time;
		int anim_total, shock_total, stage1;
	};
	const Case cases[] = {
		{"Flash", 500, 2000, 2000, 2000},
		{"Flash", 1000, 2000, 2000, 2000},
		{"still", 700, 0, 0, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.anim);
		WarpParams p = of_type(WT_IN_PLACE_ANIM);
		strcpy_s(p.anim, c.anim);
		p.time = c.time;
		object* objp = warp_ship(p, of_type(0, WarpDirection::WARP_OUT));
		ship& s = ship_of_obj(objp);
		const auto* e = dynamic_cast<const WE_BSG*>(s.warpin_effect.get());
		ASSERT_NE(e, nullptr);
		EXPECT_EQ(e->get_anim_total_time(), c.anim_total) << "a still image runs no time";
		EXPECT_EQ(e->get_shockwave_total_time(), c.shock_total);
		EXPECT_EQ(e->get_stage_duration(1), c.stage1);
		shipfx_warpin_start(objp);
		const int flash = run_until(objp, [&] { return !s.flags[Ship::Ship_Flags::Arriving_stage_1]; });
		// The ship leaves the first stage after the table time, not after the length of the
		// animation: 500 ms is 10 frames.
		EXPECT_EQ(flash, c.time);
		const int rest = run_until(objp, [&] { return !s.is_arriving(); });
		// For the still image this is 0, since the arrival is already over when run_until first
		// looks.
		EXPECT_EQ(rest, c.stage1);
		obj_delete(OBJ_INDEX(objp));
	}
}

TEST_F(WarpStyleTest, MissingAnimationCompletesAtOnce)
{
	for (const int type : {WT_IN_PLACE_ANIM, WT_SWEEPER}) {
		WarpParams p = of_type(type);
		strcpy_s(p.anim, "nothing_here");
		object* objp = warp_ship(p, of_type(0, WarpDirection::WARP_OUT));
		shipfx_warpin_start(objp);
		// Checked straight after the start with no frame in between: an effect without its
		// animation must not leave the ship stuck in arrival.
		EXPECT_FALSE(ship_of_obj(objp).is_arriving()) << type;
		obj_delete(OBJ_INDEX(objp));
	}
}

TEST_F(WarpTest, HyperspaceStreaksInFromBehind)
{
	WarpParams p = of_type(WT_HYPERSPACE);
	p.time = 1500;
	object* objp = warp_ship(p, of_type(WT_HYPERSPACE, WarpDirection::WARP_OUT));
	objp->pos = vm_vec_new(0, 0, 100);
	ship& s = ship_of_obj(objp);
	shipfx_warpin_start(objp);
	// The streak begins 750 radii behind the arrival point and ends exactly on it.
	EXPECT_FLOAT_EQ(objp->pos.xyz.z, 100.0f - 750.0f * objp->radius);
	// Physics is off during the streak, so that the effect alone sets the position; it comes back
	// on completion.
	EXPECT_FALSE(objp->flags[Object::Object_Flags::Physics]);
	advance(750);
	shipfx_warpin_frame(objp, 0.75f);
	EXPECT_LT(objp->pos.xyz.z, 100.0f);
	EXPECT_GT(objp->pos.xyz.z, 100.0f - 750.0f * objp->radius);
	// 1550 ms in total, just past the 1500 ms of the streak, so this frame must finish it.
	advance(800);
	shipfx_warpin_frame(objp, 0.8f);
	EXPECT_FLOAT_EQ(objp->pos.xyz.z, 100.0f);
	EXPECT_TRUE(objp->flags[Object::Object_Flags::Physics]);
	EXPECT_FALSE(s.is_arriving());

	shipfx_warpout_start(objp);
	// A frame of zero length shows the starting point before any movement.
	shipfx_warpout_frame(objp, 0.0f);
	EXPECT_FLOAT_EQ(objp->pos.xyz.z, 100.0f) << "the departure starts where the ship is";
}

// The speed a parse object arrives at overtakes the streak curve when it is the faster of the two.
TEST_F(WarpTest, HyperspaceArrivalCruisesAtTheParseObjectsSpeed)
{
	WarpParams p = of_type(WT_HYPERSPACE);
	p.time = 1500;
	// An exponent of 1 makes the approach linear, so half the distance is left at half the time.
	p.accel_exp = 1.0f;
	Ship_info[0].max_speed = 20000.0f;
	object* objp = warp_ship(p, of_type(WT_HYPERSPACE, WarpDirection::WARP_OUT));
	objp->pos = vm_vec_new(0, 0, 100);
	const float streak = 750.0f * objp->radius;
	// The distance from the parse object's speed is 10000 m. The normal streak must be shorter, or
	// it would decide the position instead.
	ASSERT_LT(streak, 10000.0f);
	Parse_objects.clear();
	Parse_objects.emplace_back();
	// A percentage of the class's top speed: 50 % of 20000 is 10000 m/s.
	Parse_objects[0].initial_velocity = 50;
	const int entry = ship_registry_get_index(ship_of_obj(objp).ship_name);
	ASSERT_GE(entry, 0);
	// Links the ship to the parse object above, through which the arrival finds its speed.
	Ship_registry[static_cast<size_t>(entry)].pobj_num = 0;
	shipfx_warpin_start(objp);
	advance(750);
	shipfx_warpin_frame(objp, 0.75f);
	// 750 of 1500 ms have passed, so half of the 10000 m remains and the ship is 5000 m short of z
	// 100.
	EXPECT_NEAR(objp->pos.xyz.z, 100.0f - 10000.0f * 0.5f, 1.0f) << "50% of 20000 m/s over one whole second";
	// The link is cut before the list is emptied, so the registry does not keep an index to a
	// removed entry.
	Ship_registry[static_cast<size_t>(entry)].pobj_num = -1;
	Parse_objects.clear();
}

} // namespace
