/*
 * Checks effects that ships cause around them over time: engine wash, electrical arcs, and the
 * shadow a ship casts between the eye and the sun. The wash and arc tests move the mission clock
 * with advance() and then call the frame function themselves, so the timing of each evaluation is
 * under the test's control. Arc state lives in the ship's arc list, where expired entries may
 * remain and are filtered by timestamp. The shadow tests replace the global static lights with one
 * sun and put the old ones back afterwards.
 */
#include "ship_instance_fixture.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "bmpman/bitmap_fixture.h"
#include "globalincs/systemvars.h"
#include "graphics/material.h"
#include "lighting/lighting.h"
#include "object/objectshield.h"
#include "ship/shipfx.h"

namespace {

// A fighter (class 0) and a cruiser (class 1) on one box model whose single nozzle at the tail
// blows backwards.
class EngineWashTest : public ShipInstanceTest {
  protected:
	void SetUp() override
	{
		// The base setup comes first because the class table and the model changed below are used
		// as it leaves them.
		ShipInstanceTest::SetUp();
		Ship_info[0].flags.set(Ship::Info_Flags::Fighter);
		Ship_info.resize(2);
		fighter(Ship_info[1], "Cruiser");
		Ship_info[1].flags.set(Ship::Info_Flags::Cruiser);
		wash.angle = 0.3f;
		wash.radius_mult = 1.0f;
		wash.length = 100.0f;
		pm->n_thrusters = 1;
		pm->thrusters.reset(1);
		thruster_bank& bank = pm->thrusters[0];
		bank.num_points = 1;
		bank.points.reset(1);
		// The nozzle sits at z -5 and blows towards -z, so a victim at z -35 is 30 m behind it,
		// within the wash length of 100 m.
		bank.points[0].pnt = vm_vec_new(0, 0, -5);
		bank.points[0].norm = vm_vec_new(0, 0, -1);
		bank.points[0].radius = 2.0f;
		bank.wash_info_pointer = &wash;
		least_calls::record(&calls);
	}
	void TearDown() override
	{
		// The thruster bank holds a raw pointer to the wash member of this fixture. With the count
		// at 0 the model offers no bank through which that pointer would be reached during the
		// base teardown.
		pm->n_thrusters = 0;
		ShipInstanceTest::TearDown();
	}
	int wash_damage_calls() const
	{
		return static_cast<int>(std::count_if(calls.begin(), calls.end(), [](const std::string& c) {
			return c.rfind("ship_apply_wash_damage", 0) == 0;
		}));
	}
	engine_wash_info wash;
	std::vector<std::string> calls;
};

// Intensity falls with the square of the distance over the 100 m reach. At z -35 the distance is
// 30, giving 1 - 900/10000 = 0.91; at z -85 it is 80, giving 0.36. A washer at 10 m/s delivers
// half of that, 30 m/s the full value, and a standing one nothing. Damage needs less than half the
// reach, so 30 m hurts and 80 m does not. The last two rows lie ahead of the nozzle and beyond the
// reach.
TEST_F(EngineWashTest, WashGrowsWithTheWashersSpeedAndHurtsOnlyNearby)
{
	object* cruiser = create(1, "Cruiser");
	object* fighter_obj = create(0, "Fighter", vm_vec_new(0, 0, -35));
	ship& f = ship_of_obj(fighter_obj);
	const float near_intensity = 1.0f - 900.0f / 10000.0f;
	struct Case {
		float washer_speed;
		float fighter_z;
		float intensity;
		bool damage;
	};
	const Case cases[] = {
		{0.0f, -35.0f, 0.0f, false},
		{10.0f, -35.0f, 0.5f * near_intensity, true},
		{30.0f, -35.0f, near_intensity, true},
		{30.0f, -85.0f, 1.0f - 6400.0f / 10000.0f, false},
		{30.0f, 20.0f, 0.0f, false},
		{30.0f, -200.0f, 0.0f, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.washer_speed << " m/s at z " << c.fighter_z);
		cruiser->phys_info.speed = c.washer_speed;
		fighter_obj->pos = vm_vec_new(0, 0, c.fighter_z);
		calls.clear();
		// Wash is evaluated once per quarter second; without this step the call would keep the
		// previous row's intensity.
		advance(250);
		// Hull and shield are summed so that damage counts whichever of the two absorbs it.
		const float before = fighter_obj->hull_strength + shield_get_strength(fighter_obj);
		engine_wash_ship_process(&f);
		const float taken = before - (fighter_obj->hull_strength + shield_get_strength(fighter_obj));
		EXPECT_NEAR(f.wash_intensity, c.intensity, 1e-4f);
		if (c.damage) {
			EXPECT_GT(taken, 0.0f) << "damage only in the inner half of the reach";
		} else {
			EXPECT_EQ(taken, 0.0f);
		}
	}
}

TEST_F(EngineWashTest, EvaluatesEveryQuarterSecondAndOnlyWhileSwitchedOn)
{
	object* cruiser = create(1, "Cruiser");
	cruiser->phys_info.speed = 30.0f;
	object* fighter_obj = create(0, "Fighter", vm_vec_new(0, 0, -35));
	ship& f = ship_of_obj(fighter_obj);
	engine_wash_ship_process(&f);
	const float first = f.wash_intensity;
	EXPECT_GT(first, 0.0f);
	// Ahead of the nozzle a fresh evaluation would give 0, so an unchanged value proves that none
	// took place.
	fighter_obj->pos = vm_vec_new(0, 0, 50);
	advance(100);
	engine_wash_ship_process(&f);
	EXPECT_EQ(f.wash_intensity, first) << "not yet due";
	const int saved = Wash_on;
	Wash_on = 0;
	// 300 ms have now passed since the first evaluation, so one is due and just the switch holds
	// it back.
	advance(200);
	engine_wash_ship_process(&f);
	EXPECT_EQ(f.wash_intensity, first) << "switched off keeps the last value";
	Wash_on = saved;
	// No time is added here. The evaluation still happens, which shows that the call made while
	// switched off did not use up the due time.
	engine_wash_ship_process(&f);
	EXPECT_EQ(f.wash_intensity, 0.0f);

	// A destroyed engine washes nothing; neither does a dying washer.
	fighter_obj->pos = vm_vec_new(0, 0, -35);
	// The fighter is back where it was washed at the start, leaving the dying flag as the reason
	// for an intensity of 0.
	ship_of_obj(cruiser).flags.set(Ship::Ship_Flags::Dying);
	advance(250);
	engine_wash_ship_process(&f);
	EXPECT_EQ(f.wash_intensity, 0.0f);
}

class ArcTest : public ShipInstanceTest {
  protected:
	// Counts arcs of one type that are alive now. Entries with an invalid or elapsed timestamp can
	// still be in the list and are skipped. The tests use type 0 for damage arcs, 1 for EMP arcs
	// and 2 for passive ones.
	int live_arcs(const ship& s, int type) const
	{
		return static_cast<int>(std::count_if(s.electrical_arcs.begin(), s.electrical_arcs.end(), [&](const auto& a) {
			return timestamp_valid(a.timestamp) && !timestamp_elapsed(a.timestamp) && a.type == type;
		}));
	}
	// Frames of 50 ms for ms; the most arcs of the type seen alive at once.
	int run(ship& s, int ms, int type)
	{
		int most = 0;
		for (int t = 0; t < ms; t += 50) {
			advance(50);
			shipfx_do_lightning_arcs_frame(&s);
			// Sampled after each frame, so the result is a peak and not a total: 20000 ms means
			// 400 samples.
			most = std::max(most, live_arcs(s, type));
		}
		return most;
	}
};

// Arcs appear by chance over time, so the test runs long stretches, 400 frames at 31 % hull and
// 600 at 20 %, and checks bounds instead of exact counts.
TEST_F(ArcTest, DamageArcsStartBelowThirtyPercentAndStayFewAtOnce)
{
	object* objp = create();
	ship& s = ship_of_obj(objp);
	objp->hull_strength = 31.0f;
	EXPECT_EQ(run(s, 20000, 0), 0) << "31 % hull makes no arcs";
	objp->hull_strength = 20.0f;
	const int most = run(s, 30000, 0);
	EXPECT_GT(most, 0);
	EXPECT_LE(most, 5);
	for (const auto& a : s.electrical_arcs) {
		EXPECT_EQ(a.segment_depth, 4);
	}
	Ship_info[0].damage_lightning_type = 0;
	// Arcs still alive from the previous run would be counted in the next one, and a pending start
	// time would carry over, so both are cleared.
	s.electrical_arcs.clear();
	s.arc_next_time = TIMESTAMP::invalid();
	EXPECT_EQ(run(s, 20000, 0), 0) << "a class without damage lightning";
}

TEST_F(ArcTest, EmpArcsOnAFullHullComeQuickly)
{
	object* objp = create();
	ship& s = ship_of_obj(objp);
	s.emp_intensity = 0.5f;
	// 700 ms is 14 frames, enough to pass the latest start of 600 ms.
	EXPECT_GT(run(s, 700, 1), 0) << "a burst within 300 to 600 ms";
	EXPECT_EQ(live_arcs(s, 0), 0);
}

TEST_F(ArcTest, PassiveArcsRepeatUntilTheirSubsystemDies)
{
	std::snprintf(pm->submodel[0].name, sizeof(pm->submodel[0].name), "%s", "Hull");
	ship_passive_arc_info def;
	def.submodel_strings = {"hull", "HULL"};
	// -1 marks submodels not looked up yet; after the first frames both indices are expected to be
	// 0.
	def.submodels = {-1, -1};
	def.pos = {vm_vec_new(1, 0, 0), vm_vec_new(-1, 0, 0)};
	def.duration = 0.2f;
	def.frequency = 1.0f;
	def.width = 0.0f;
	// The class stores a copy, so the resolved indices are later read from the class and not from
	// def.
	Ship_info[0].ship_passive_arcs.push_back(def);
	// Added before the ship is created, so that the ship's own subsystem list contains the engine.
	add_subsystem(Ship_info[0], SUBSYSTEM_ENGINE, "engine", 10.0f);
	object* objp = create();
	ship& s = ship_of_obj(objp);

	struct Step {
		int after_ms;
		int live;
	};
	// One arc at once, gone after 200 ms, the next a second after the first.
	const Step steps[] = {{0, 1}, {150, 1}, {100, 0}, {700, 0}, {100, 1}};
	for (const Step& st : steps) {
		advance(st.after_ms);
		shipfx_do_lightning_arcs_frame(&s);
		EXPECT_EQ(live_arcs(s, 2), st.live) << st.after_ms;
	}
	EXPECT_EQ(Ship_info[0].ship_passive_arcs[0].submodels, std::make_pair(0, 0)) << "names matched without case";
	const auto& arc = s.electrical_arcs[0];
	EXPECT_EQ(arc.segment_depth, 4);
	EXPECT_GT(arc.width, 0.0f) << "no width of its own takes the damage default";
	// The ends lie at x 1 and x -1 on the same submodel, hence a length of 2.
	EXPECT_FLOAT_EQ(vm_vec_dist(&arc.endpoint_1, &arc.endpoint_2), 2.0f);
	EXPECT_EQ(live_arcs(s, 0), 0) << "a whole hull makes no damage arcs";

	// The engine now sits on the arc's submodel; destroyed, it ends the arcs.
	ship_subsys& engine = *s.subsys_list.begin();
	engine.system_info->subobj_num = 0;
	engine.max_hits = 10.0f;
	engine.current_hits = 0.0f;
	// Long enough for the last arc to expire and for another to fall due, so a count of 0 means
	// that no new one was started.
	advance(1500);
	shipfx_do_lightning_arcs_frame(&s);
	EXPECT_EQ(live_arcs(s, 2), 0);
}

class EyeShadowTest : public ShipInstanceTest {
  protected:
	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		saved_lights = Static_light;
		Static_light.clear();
		light sun;
		sun.vec = vm_vec_new(0, 0, -1); // travelling away from the sun at +z
		sun.sun_index = 0;
		Static_light.push_back(sun);
	}
	void TearDown() override
	{
		// The viewer belongs to the test's objects, so the global lets go of it before the base
		// teardown.
		Viewer_obj = nullptr;
		Static_light = saved_lights;
		ShipInstanceTest::TearDown();
	}
	TQX_vector<light> saved_lights;
};

// The sun stands towards +z, so the blocker at z 50 covers an eye at the origin. An eye 40 m to
// the side looks past it.
TEST_F(EyeShadowTest, ShipsBetweenEyeAndSunShadowIt)
{
	object* blocker = create(0, "Blocker", vm_vec_new(0, 0, 50));
	obj_merge_created_list();
	const vec3d eye = vmd_zero_vector;
	const vec3d beside = vm_vec_new(40, 0, 0);
	EXPECT_TRUE(shipfx_eye_in_shadow(&eye, nullptr, 0));
	EXPECT_FALSE(shipfx_eye_in_shadow(&beside, nullptr, 0));
	EXPECT_FALSE(shipfx_eye_in_shadow(&eye, blocker, 0)) << "the source object is ignored";
	EXPECT_FALSE(shipfx_eye_in_shadow(&eye, nullptr, 3)) << "a light that does not exist";
	blocker->pos.xyz.z = -50.0f;
	EXPECT_FALSE(shipfx_eye_in_shadow(&eye, nullptr, 0)) << "behind the eye";
}

TEST_F(EyeShadowTest, CockpitGlassLetsTheSunThrough)
{
	bmtest::ImageFolder folder;
	// The image data is 64 bytes: 4 x 4 pixels of 32 bits.
	folder.put("data/maps/glass.dds", imgtest::dds(4, 4, 1, "", 32, imgtest::bytes(64, 0x80)));
	folder.put("data/maps/hull.png", imgtest::png(imgtest::image::solid(4, 4, 0x808080FFu)));
	const int glass = bm_load("glass.dds");
	const int hull = bm_load("hull");
	ASSERT_GE(glass, 0);
	ASSERT_GE(hull, 0);

	object* viewer = create(0, "Viewer");
	Ship_info[0].cockpit_model_num = pm->id;
	// The cockpit reuses the box model, whose half depth is 5, so it spans 7 to 17 m ahead of the
	// viewer and the eye is outside it.
	Ship_info[0].cockpit_offset = vm_vec_new(0, 0, 12);
	Viewer_obj = viewer;
	Viewer_mode = 0;
	// The ray from the eye towards the sun enters the cockpit model through its rear face.
	const vec3d eye = viewer->pos;
	struct Case {
		const char* name;
		int bitmap;
		bool transparent;
		bool shadow;
	};
	// Either the glass bitmap or the transparent flag is enough to let the sun through: the second
	// row has the flag off, the third keeps the plain texture.
	const Case cases[] = {
		{"plain hull texture", hull, false, true},
		{"glass.dds", glass, false, false},
		{"transparent texture", hull, true, false},
	};
	// The viewer's own hull is the source object, so only the cockpit can shadow.
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		pm->maps[0].textures[TM_BASE_TYPE].SetTexture(c.bitmap);
		pm->maps[0].is_transparent = c.transparent;
		EXPECT_EQ(shipfx_eye_in_shadow(&eye, viewer, 0), c.shadow);
	}
	// Class and model were changed in place, so the cockpit, texture and flag are put back before
	// the bitmaps' folder goes away.
	Ship_info[0].cockpit_model_num = -1;
	pm->maps[0].textures[TM_BASE_TYPE].SetTexture(-1);
	pm->maps[0].is_transparent = false;
}

} // namespace
