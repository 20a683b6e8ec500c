/*
 * These tests drive ship-to-ship collision handling through its stages: the check that decides
 * whether two objects touch, the bounce physics, and the processing that deals damage, prints
 * messages, plays sounds and runs script hooks. Everything works on global tables such as Objects,
 * Ships and Ship_info, which the fixture prepares before a test and clears after it. Some tests
 * place two ships on a crossing course and start at the check, while others build a contact record
 * by hand and enter at the physics. Tests with a table of cases rebuild the whole fixture for each
 * case where leftover state would matter. The last tests compare the path and course predictions
 * with a slow sampled sweep, then cover weapon gravity flags and the pair cache.
 */
#include "collide_fixture.h"

#include <cmath>
#include <functional>

#include "asteroid/asteroid.h"
#include "gamesnd/gamesnd.h"
#include "sound/sound_fixture.h"
#include "globalincs/systemvars.h"
#include "hud/hudmessage.h"
#include "io/timer.h"
#include "mod_table/mod_table.h"
#include "object/objectdock.h"
#include "object/objectshield.h"
#include "playerman/player.h"
#include "prop/prop.h"
#include "scripting/collision_hooks.h"
#include "ship/fixed_warp_plane.h"
#include "sound/sound.h"
#include "test_util.h"
#include "vantor2/vantor2.h"

namespace object_test {

namespace {

// Ship class 0 (the fixture's, radius 10, small) and class 1 (a big ship of the same model).
class ShipShipTest : public CollideTest {
  protected:
	void SetUp() override
	{
		CollideTest::SetUp();
		// A light ship's sphere (its model's core) must start clear of the box hull to meet it.
		model().core_radius = 6.0f;
		// With no rotation share, the bounce depends on the masses and the closing speed alone, so
		// expected impulses can be worked out by hand. It is set before the clone below, so class
		// 1 starts with the same value.
		Ship_info[0].collision_physics.rotation_factor = 0.0f;
		Ship_info.emplace_back();
		// The new class is appended first and both elements are looked up afterwards, because
		// growing the table may move its elements. Flags that a test later sets on class 0 do not
		// reach class 1, since the copy is taken here.
		Ship_info.back().clone(Ship_info[0]);
		Ship_info[1].flags.remove(Ship::Info_Flags::Escapepod);
		Ship_info[1].flags.set(Ship::Info_Flags::Cruiser);
		saved_frametime = flFrametime;
		flFrametime = 0.5f;
		Collide_friendly = 1;
		Player = &test_player;
		// Tests that loop over cases call SetUp again on the same fixture object, so the player is
		// reset here; otherwise a control mode set by one case would carry over into the next.
		test_player = player();
		collide_ship_ship_sounds_init();
	}
	void TearDown() override
	{
		flFrametime = saved_frametime;
		Collide_friendly = 1;
		Player = nullptr;
		// Script callbacks added by a test capture its local variables by reference, so they must
		// not stay registered once that test or case is over.
		scripting::hooks::OnShipCollision->clearActions();
		Asteroids_enabled = 0;
		CollideTest::TearDown();
	}

	// Two ships of different teams: the light one at x on the heavy one's +x side, having flown
	// at closing speed towards it during the last frame.
	std::pair<int, int> ram(float heavy_mass, float light_mass, float closing, float x = 15.0f)
	{
		const int h = add_ship(vm_vec_new(0, 0, 0));
		const int l = add_ship(vm_vec_new(x, 0, 0));
		Objects[h].phys_info.mass = heavy_mass;
		Objects[l].phys_info.mass = light_mass;
		Objects[l].phys_info.vel = vm_vec_new(-closing, 0, 0);
		// The last position lies one frame of flight further out. With closing speed 5 and a frame
		// of 0.5 s the light ship moves from 17.5 to 15; its core sphere of radius 6 then reaches
		// from 11.5 to 9, so it crosses the hull face at 10 within this frame.
		Objects[l].last_pos = vm_vec_new(x + closing * flFrametime, 0, 0);
		Ships[Objects[l].instance].team = 1;
		return {h, l};
	}

	// The contact record of a light object touching the heavy one at hit (relative to heavy).
	static collision_info_struct contact(int heavy, int light, const vec3d& normal, const vec3d& hit)
	{
		collision_info_struct cis;
		init_collision_info_struct(&cis);
		cis.heavy = &Objects[heavy];
		cis.light = &Objects[light];
		cis.collision_normal = normal;
		cis.hit_pos = hit;
		cis.r_heavy = hit;
		// The velocities must be set before contact() is called, since the relative velocity is
		// computed here once. The order of the next lines matters too: r_light needs the light
		// centre relative to the heavy one. With the heavy ship at 0, the light one at 15 and the
		// hit at 10, that centre is 15 and r_light is -5.
		vm_vec_sub(&cis.light_collision_cm_pos, &Objects[light].pos, &Objects[heavy].pos);
		vm_vec_sub(&cis.r_light, &hit, &cis.light_collision_cm_pos);
		vm_vec_sub(&cis.light_rel_vel, &Objects[light].phys_info.vel, &Objects[heavy].phys_info.vel);
		cis.collide_rotate = false;
		cis.submodel_move_hit = false;
		cis.edge_hit = false;
		cis.heavy_model_num = 1;
		cis.heavy_submodel_num = 0;
		return cis;
	}

	// Marks both the class and one of its subsystems as landable. The pad's submodel number is 0,
	// the same number that contact() writes as the submodel that was hit; a pad on another
	// submodel would not describe the touched part.
	static void enable_landing_pad(int ship_class)
	{
		ship_info& sip = Ship_info[ship_class];
		sip.flags.set(Ship::Info_Flags::Allow_landings);
		model_subsystem pad;
		pad.subobj_num = 0;
		pad.flags.set(Model::Subsystem_Flags::Allow_landing);
		sip.subsystems.assign(1, pad);
		sip.n_subsystems = 1;
	}

	// Each landing limit is given the same value as its reorient counterpart, so a touch gentle
	// enough to count as a landing also lies within the range for turning the ship level.
	static void set_landing_limits(ship_info& sip)
	{
		ship_collision_physics& cp = sip.collision_physics;
		cp.landing_max_z = cp.reorient_max_z = 5.0f;
		cp.landing_min_z = cp.reorient_min_z = -5.0f;
		cp.landing_min_y = cp.reorient_min_y = -5.0f;
		cp.landing_max_x = cp.reorient_max_x = 5.0f;
		cp.landing_max_angle = cp.reorient_max_angle = 0.5f;
		cp.landing_min_angle = cp.reorient_min_angle = -0.5f;
		cp.landing_max_rot_angle = cp.reorient_max_rot_angle = 0.5f;
	}

	// A ship sinking at 1 m/s onto the top of a ship of a class with a landing pad (allowed or not).
	collision_info_struct drop_onto_pad(bool landings_allowed, float x)
	{
		enable_landing_pad(0);
		// Must follow enable_landing_pad(), which switches the class flag on. Passing false leaves
		// the pad subsystem in place and takes away the class flag alone, so the case shows that a
		// pad is not enough without it.
		Ship_info[0].flags.set(Ship::Info_Flags::Allow_landings, landings_allowed);
		set_landing_limits(Ship_info[0]);
		const int h = add_ship(vm_vec_new(0, 0, 0));
		// A nonzero x puts the light ship's centre beside the contact point. With x = 2 the lever
		// arm from its centre to the hit is (-2, -5, 0), so an upward impulse there would normally
		// also make it spin.
		const int l = add_ship(vm_vec_new(x, 15, 0));
		Objects[l].phys_info.vel = vm_vec_new(0, -1, 0);
		return contact(h, l, vm_vec_new(0, 1, 0), vm_vec_new(0, 10, 0));
	}

	// Runs the check and unpacks its record. If nothing was hit, it notes a test failure and
	// returns an empty record, because std::any_cast on an empty value would throw and end the
	// test early.
	static collision_info_struct checked_hit(object* a, object* b)
	{
		obj_pair pair{a, b, 0};
		const collision_result r = collide_ship_ship_check(&pair);
		EXPECT_TRUE(r.collision_data.has_value());
		return r.collision_data.has_value() ? std::any_cast<collision_info_struct>(r.collision_data)
		                                    : collision_info_struct{};
	}

	float saved_frametime = 0.0f;
	player test_player;
};

} // namespace

// The impulse of a rigid-body bounce with e = 0.1, friction, landing pads, props and big ships
// meeting asteroids.
TEST_F(ShipShipTest, ResponsePhysics)
{
	// The setup is a function rather than a finished record because a record points into the
	// object table, which is rebuilt before each case. The light_vel field is the light object's
	// expected velocity after the bounce.
	struct Case {
		const char* name;
		std::function<collision_info_struct()> setup;
		float impulse;
		bool landing;
		vec3d light_vel;
	};
	const vec3d x = vm_vec_new(1, 0, 0);
	const Case cases[] = {
	    {"head-on equal masses: 1.1 * 10 / (2 / mass)",
	     [this, x]() {
		     const int h = add_ship(vm_vec_new(0, 0, 0));
		     const int l = add_ship(vm_vec_new(15, 0, 0));
		     Objects[l].phys_info.vel = vm_vec_new(-10, 0, 0);
		     return contact(h, l, x, vm_vec_new(10, 0, 0));
	     },
	     55.0f, false, vm_vec_new(-4.5f, 0, 0)},
	    {"heavy against light",
	     [this, x]() {
		     // The impulse is 1.1 * 10 / (1/90 + 1/10) = 99. Divided by the light ship's mass of
		     // 10 it changes the speed by 9.9, from -10 to -0.1, so the light ship is nearly
		     // stopped rather than thrown back.
		     const int h = add_ship(vm_vec_new(0, 0, 0));
		     const int l = add_ship(vm_vec_new(15, 0, 0));
		     Objects[h].phys_info.mass = 90.0f;
		     Objects[l].phys_info.vel = vm_vec_new(-10, 0, 0);
		     return contact(h, l, x, vm_vec_new(10, 0, 0));
	     },
	     99.0f, false, vm_vec_new(-0.1f, 0, 0)},
	    {"glancing with friction 0.2 slows the sliding part",
	     [this, x]() {
		     // The speed along the normal is still 10, so the impulse stays 55. Friction takes 0.2
		     // of the 5.5 speed change, scaled by the sliding share 5 / sqrt(125) of the relative
		     // speed: about 0.49, which leaves a sideways speed of about 4.51.
		     Ship_info[0].collision_physics.friction = 0.2f;
		     const int h = add_ship(vm_vec_new(0, 0, 0));
		     const int l = add_ship(vm_vec_new(15, 0, 0));
		     Objects[l].phys_info.vel = vm_vec_new(-10, 5, 0);
		     return contact(h, l, x, vm_vec_new(10, 0, 0));
	     },
	     55.0f, false, vm_vec_new(-4.5f, 5.0f - 5.5f * 0.2f * 5.0f / std::sqrt(125.0f), 0)},
	    {"landing on a pad",
	     [this]() {
		     // Rotation is turned back on so that the off-centre touch could spin the ship. The
		     // expected impulse still has only the two mass terms, and the loop below requires
		     // zero spin, which shows that a landing leaves rotation out.
		     Ship_info[0].collision_physics.rotation_factor = 1.0f;
		     return drop_onto_pad(true, 2.0f);
	     },
	     1.1f / 0.2f, true, vm_vec_new(0, -1.0f + 0.55f, 0)},
	    {"a class without landings never lands", [this]() { return drop_onto_pad(false, 0.0f); }, 1.1f / 0.2f, false,
	     vm_vec_new(0, -1.0f + 0.55f, 0)},
	    {"a heavy prop has no 1/mass share",
	     [this, x]() {
		     // With the prop adding nothing to the divisor, the impulse is 1.1 * 10 / (1/10) =
		     // 110. That changes the ship's speed by 11, so it leaves at +1, a tenth of its
		     // approach speed, as if it had struck something immovable.
		     const int p = add(OBJ_PROP, vm_vec_new(0, 0, 0), 10.0f, -1);
		     const int l = add_ship(vm_vec_new(15, 0, 0));
		     Objects[l].phys_info.vel = vm_vec_new(-10, 0, 0);
		     return contact(p, l, x, vm_vec_new(10, 0, 0));
	     },
	     110.0f, false, vm_vec_new(1.0f, 0, 0)},
	    {"a big ship meets a type-0 asteroid as ten times its mass",
	     [this, x]() {
		     // The ship, whose own mass is 10, counts as ten times the asteroid's mass of 5, so
		     // its share is 1/50. The impulse is 11 / (0.02 + 0.2) = 50, which changes the
		     // asteroid's speed by 10 and stops it dead.
		     Asteroids[0] = asteroid();
		     Asteroids[0].asteroid_type = 0;
		     const int h = add_ship(vm_vec_new(0, 0, 0));
		     Ships[Objects[h].instance].ship_info_index = 1;
		     const int a = add(OBJ_ASTEROID, vm_vec_new(15, 0, 0), 5.0f, 0);
		     Objects[a].phys_info.mass = 5.0f;
		     Objects[a].phys_info.vel = vm_vec_new(-10, 0, 0);
		     return contact(h, a, x, vm_vec_new(10, 0, 0));
	     },
	     // The asteroid's rotation factor is 0.2, but r x direction is 0 head-on.
	     1.1f * 10.0f / (1.0f / 50.0f + 1.0f / 5.0f), false, vm_vec_new(-10.0f + 50.0f / 5.0f, 0, 0)},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		// The test framework has already called SetUp once and will call TearDown once more at the
		// end, so each pass tears down first and then sets up. This keeps the calls paired and
		// gives each case fresh tables.
		TearDown();
		SetUp();
		collision_info_struct hit = c.setup();
		const float heavy_mass = hit.heavy->phys_info.mass;
		calculate_ship_ship_collision_physics(&hit);
		EXPECT_NEAR(hit.impulse, c.impulse, 1e-3f * c.impulse);
		EXPECT_EQ(hit.is_landing, c.landing);
		EXPECT_NEAR(hit.light->phys_info.vel.xyz.x, c.light_vel.xyz.x, 1e-3f);
		EXPECT_NEAR(hit.light->phys_info.vel.xyz.y, c.light_vel.xyz.y, 1e-3f);
		EXPECT_EQ(hit.heavy->phys_info.mass, heavy_mass);
		if (c.landing) {
			// No spin from the impulse; lifted off the pad instead of pushed back.
			EXPECT_EQ(vm_vec_mag(&hit.light->phys_info.rotvel), 0.0f);
			EXPECT_NEAR(hit.light->pos.xyz.y, 15.05f, 1e-4f);
		}
	}
}

// Pads turn a settling ship level: the pitch follows the normal's forward component.
TEST_F(ShipShipTest, LandingPadReorients)
{
	enable_landing_pad(0);
	set_landing_limits(Ship_info[0]);
	Ship_info[0].collision_physics.reorient_mult = 2.0f;
	Ship_info[0].collision_physics.landing_rest_angle = 0.1f;
	const int h = add_ship(vm_vec_new(0, 0, 0));
	const int l = add_ship(vm_vec_new(0, 15, 0));
	Objects[l].phys_info.vel = vm_vec_new(3, -1, 0);
	// The normal leans forward but not sideways. After normalising, its z part is about 0.196, so
	// the expected pitch rate is 0.196 * 2 - 0.1, about 0.292, and no bank is expected. The yaw
	// comes from the sideways speed of 3 instead.
	vec3d n = vm_vec_new(0, 1, 0.2f);
	vm_vec_normalize(&n);
	collision_info_struct hit = contact(h, l, n, vm_vec_new(0, 10, 0));
	calculate_ship_ship_collision_physics(&hit);
	ASSERT_TRUE(hit.is_landing);
	const vec3d& rot = Objects[l].phys_info.rotvel;
	EXPECT_NEAR(rot.xyz.x, n.xyz.z * 2.0f - 0.1f, 1e-4f);
	// |l.x / s| is 1 with s = 3 > 2, clamped to 0.5.
	EXPECT_NEAR(rot.xyz.y, 0.5f * 2.0f, 1e-4f);
	EXPECT_NEAR(rot.xyz.z, 0.0f, 1e-4f);
}

// Works out the answer the long way, by turning the vector into body axes, applying the tensor and
// turning it back, and compares get_I_inv() with it. With the setting on the two must agree; with
// it off the result must clearly differ, so the setting still has an effect.
TEST_F(ShipShipTest, InertiaIntoWorldAxes)
{
	matrix orient;
	const angles a{0.3f, 0.7f, -0.4f}; // pitch, bank, heading
	vm_angles_2_matrix(&orient, &a);
	// The three diagonal entries become 1, 2 and 3. If they were equal, the tensor would look the
	// same in any orientation and a wrong rotation would go unnoticed.
	matrix body = vmd_identity_matrix;
	body.vec.uvec.xyz.y = 2.0f;
	body.vec.fvec.xyz.z = 3.0f;
	const vec3d w = vm_vec_new(0.2f, -1.0f, 0.5f);
	// World to body, the body tensor, back to world.
	vec3d local, scaled, expected;
	vm_vec_rotate(&local, &w, &orient);
	vm_vec_rotate(&scaled, &local, &body);
	vm_vec_unrotate(&expected, &scaled, &orient);

	const bool saved = Fix_collision_moment_of_inertia;
	matrix i_inv;
	vec3d got;
	Fix_collision_moment_of_inertia = true;
	get_I_inv(&i_inv, &body, &orient);
	vm_vec_rotate(&got, &w, &i_inv);
	EXPECT_NEAR(vm_vec_dist(&got, &expected), 0.0f, 1e-5f);
	Fix_collision_moment_of_inertia = false;
	get_I_inv(&i_inv, &body, &orient);
	vm_vec_rotate(&got, &w, &i_inv);
	EXPECT_GT(vm_vec_dist(&got, &expected), 0.1f);
	Fix_collision_moment_of_inertia = saved;
}

// No fixture is needed, as the test passes in an impulse and compares a number of milliseconds.
// The delay is not proportional to the impulse: going from 100 to 5100 adds just 22 ms, while
// 20000 gives 200.
TEST(CollisionResponse, ClientCollisionDelay)
{
	const std::pair<float, int> cases[] = {{50.0f, 0}, {100.0f, 25}, {5100.0f, 47}, {20000.0f, 200}};
	for (const auto& [impulse, ms] : cases) {
		EXPECT_EQ(calculate_next_multiplayer_client_collision_time(impulse), ms) << impulse;
	}
}

// Masses within 1 of each other: the higher object number is heavy, in either pair order.
TEST_F(ShipShipTest, HeavyAndLight)
{
	// The masses differ by 0.5, so the object numbers decide and the slightly heavier ship need
	// not be the heavy one. Raising it to 12 further down makes the difference 2, and then the
	// mass decides, even with the light ship passed first.
	const auto [h, l] = ram(10.5f, 10.0f, 5.0f);
	Ships[Objects[h].instance].team = 0;
	Ships[Objects[l].instance].team = 1;
	for (const bool swapped : {false, true}) {
		object* a = &Objects[swapped ? l : h];
		object* b = &Objects[swapped ? h : l];
		EXPECT_EQ(checked_hit(a, b).heavy, &Objects[std::max(h, l)]);
	}
	Objects[h].phys_info.mass = 12.0f;
	EXPECT_EQ(checked_hit(&Objects[l], &Objects[h]).heavy, &Objects[h]);
}

// Which touching pairs are exempt.
TEST_F(ShipShipTest, Exemptions)
{
	struct Case {
		const char* name;
		std::function<void(int h, int l)> setup;
		bool hit;
	};
	const Case cases[] = {
	    {"enemies always collide", [](int, int) {}, true},
	    {"friends out of view pass through", [](int, int l) { Ships[Objects[l].instance].team = 0; }, false},
	    {"friends collide once one is in view",
	     [](int h, int l) {
		     Ships[Objects[l].instance].team = 0;
		     Objects[h].flags.set(Object::Object_Flags::Was_rendered);
	     },
	     true},
	    {"a ship leaving the carrier's bay",
	     [](int h, int l) {
		     // A ship reaches its AI data through ai_index, so the mode, the goal and that index
		     // must all be set. The exemption depends on the goal being the other ship of the
		     // pair.
		     Ai_info[0].mode = AIM_BAY_EMERGE;
		     Ai_info[0].goal_objnum = h;
		     Ships[Objects[l].instance].ai_index = 0;
	     },
	     false},
	    {"a ship leaving another carrier's bay",
	     [](int, int l) {
		     // The goal is set to the ship's own number, which is not the other ship, so the bay
		     // rule does not cover this pair and the hit stands.
		     Ai_info[0].mode = AIM_BAY_DEPART;
		     Ai_info[0].goal_objnum = l;
		     Ships[Objects[l].instance].ai_index = 0;
	     },
	     true},
	    {"arriving in stage 1",
	     [](int h, int) { Ships[Objects[h].instance].flags.set(Ship::Ship_Flags::Arriving_stage_1); }, false},
	    {"dying object", [](int, int l) { Objects[l].flags.set(Object::Object_Flags::Should_be_dead); }, false},
	    {"one collision group bit", [](int h, int l) { Objects[h].collision_group_id = Objects[l].collision_group_id = 3; },
	     false},
	    {"docked partners",
	     [](int h, int l) {
		     dock_dock_objects(&Objects[h], 0, &Objects[l], 0);
	     },
	     false},
	    {"player in warp-out stage 2",
	     [this](int h, int) {
		     Player_obj = &Objects[h];
		     test_player.control_mode = 2;
	     },
	     false},
	    {"a hit behind a departing ship's warp portal",
	     [](int h, int) {
		     // The portal stands at x = 20 and faces +x, while the contact is near x = 10.
		     // Measured along the portal's forward direction the hit is 10 metres behind it, on
		     // the side that has already left.
		     ship& s = Ships[Objects[h].instance];
		     s.flags.set(Ship::Ship_Flags::Depart_warp);
		     auto plane = std::make_shared<FixedWarpPlane>();
		     plane->pos = vm_vec_new(20, 0, 0);
		     plane->orient.vec.fvec = vm_vec_new(1, 0, 0);
		     s.warpout_effect = plane;
	     },
	     false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		TearDown();
		SetUp();
		const auto [h, l] = ram(20.0f, 10.0f, 5.0f);
		c.setup(h, l);
		obj_pair pair{&Objects[h], &Objects[l], 0};
		EXPECT_EQ(collide_ship_ship_check(&pair).collision_data.has_value(), c.hit);
		// The docked case is undone while both objects still exist, before the next TearDown
		// clears them, so no dock link outlives its partners.
		if (object_is_docked(&Objects[h])) {
			dock_undock_objects(&Objects[h], &Objects[l]);
		}
	}
}

// Apart: the next test waits until the two could first touch at their top speeds, less 200 ms.
TEST_F(ShipShipTest, NextCheckWhenApart)
{
	// The centres are 1020 apart and each radius is 10, which leaves a gap of 1000. At 50 each the
	// ships close at 100, so they need 10000 ms, less 200. With no top speed the wait is still
	// finite, as if they closed at 20: 50000 ms less 200.
	const std::pair<float, int> cases[] = {{50.0f, 9800}, {0.0f, 1000 * 1000 / 20 - 200}};
	for (const auto& [top_speed, ms] : cases) {
		Ship_info[0].max_vel.xyz.z = top_speed;
		const int a = add_ship(vm_vec_new(0, 0, 0));
		const int b = add_ship(vm_vec_new(1020, 0, 0));
		obj_pair pair{&Objects[a], &Objects[b], 0};
		EXPECT_FALSE(collide_ship_ship_check(&pair).collision_data.has_value());
		EXPECT_EQ(pair.next_check_time, timestamp(ms)) << top_speed;
	}
}

// An impulse of 2000 between enemies of mass 100: damage 5 + (10 - 5) / 2 = 7.5, times 100 / mass.
TEST_F(ShipShipTest, RamDamage)
{
	// For two masses of 100 the impulse is 1.1 * speed / (2/100), which is 55 times the closing
	// speed. Dividing 2000 by 55 therefore gives exactly the impulse the damage figure is based
	// on.
	const auto [h, l] = ram(100.0f, 100.0f, 2000.0f / 55.0f);
	obj_pair pair{&Objects[h], &Objects[l], 0};
	const collision_result r = collide_ship_ship_check(&pair);
	ASSERT_TRUE(r.collision_data.has_value());
	collide_ship_ship_process(&pair, r.collision_data);
	EXPECT_NEAR(Objects[h].hull_strength, 100.0f - 7.5f, 1e-2f);
	EXPECT_NEAR(Objects[l].hull_strength, 100.0f - 7.5f, 1e-2f);
}

// With Collide_friendly off, the player still meets friends, but is only nudged apart.
TEST_F(ShipShipTest, CollideFriendlyOffNudges)
{
	test::run_console_command("collide_friendly 0");
	ASSERT_EQ(Collide_friendly, 0);
	const auto [h, l] = ram(20.0f, 10.0f, 5.0f);
	Ships[Objects[l].instance].team = 0;
	Player_obj = &Objects[l];
	Objects[l].flags.set(Object::Object_Flags::Player_ship);
	Objects[l].flags.set(Object::Object_Flags::Was_rendered);
	obj_pair pair{&Objects[h], &Objects[l], 0};
	const collision_result r = collide_ship_ship_check(&pair);
	ASSERT_TRUE(r.collision_data.has_value());
	// A copy, not a reference, because processing writes the velocity in place. Only the change in
	// z is compared, so the bounce along x does not disturb the result.
	const vec3d hv = Objects[h].phys_info.vel;
	collide_ship_ship_process(&pair, r.collision_data);
	EXPECT_EQ(Objects[h].hull_strength, 100.0f);
	EXPECT_EQ(Objects[l].hull_strength, 100.0f);
	// A's forward is +z and the hit lies along +x: the push is up x n = (0, 0, -1), two metres a second.
	EXPECT_NEAR(Objects[h].phys_info.vel.xyz.z - hv.xyz.z, -2.0f, 1e-4f);

	// The pair stays friendly and the light ship stays marked as rendered, which would be enough
	// for a hit while the setting is on. With the player gone the pair passes through, so here the
	// setting is what decides.
	Objects[l].flags.remove(Object::Object_Flags::Player_ship);
	Player_obj = nullptr;
	EXPECT_FALSE(collide_ship_ship_check(&pair).collision_data.has_value());
}

// In control mode 1 the player still collides: the other ship loses hull and the warp-out is
// called off, whereas mode 2 in the Exemptions test prevents the hit. Clearing the last message
// first ensures that the text comes from this collision.
TEST_F(ShipShipTest, WarpOutStage1IsAborted)
{
	const auto [h, l] = ram(20.0f, 10.0f, 5.0f);
	Player_obj = &Objects[l];
	test_player.control_mode = 1;
	hud_clear_last_message();
	obj_pair pair{&Objects[h], &Objects[l], 0};
	EXPECT_FALSE(collide_ship_ship(&pair));
	EXPECT_LT(Objects[h].hull_strength, 100.0f);
	EXPECT_EQ(hud_last_message(), "Warpout sequence aborted.");
}

// A player near a ship named "planet..." takes growing damage within 3 radii, the message at most
// once a second.
TEST_F(ShipShipTest, PlanetProximity)
{
	Ship_info[0].flags.set(Ship::Info_Flags::Player_ship);
	const int p = add_ship(vm_vec_new(0, 0, 0), 100.0f);
	const int s = add_ship(vm_vec_new(250, 0, 0));
	// The mixed case shows that the name is matched without regard to case, and the extra word
	// shows that only its beginning counts.
	std::strcpy(Ships[Objects[p].instance].ship_name, "PlaNet Earth");
	Ships[Objects[p].instance].ship_info_index = 1;
	obj_pair pair{&Objects[s], &Objects[p], 0};
	const collision_result r = collide_ship_ship_check(&pair);
	// The check hands back a different processing function for a planet, and its data is a bool
	// instead of a contact record. The two must be used together, since casting the data to the
	// wrong type would throw.
	ASSERT_EQ(r.process_collision, &mcp_1);
	EXPECT_TRUE(std::any_cast<bool>(r.collision_data));

	Missiontime = i2f(10);
	Last_planet_damage_time = 0;
	hud_clear_last_message();
	mcp_1(&pair, r.collision_data);
	// The frame lasts 0.5 s and the ship is at 250 of the 300 metre range, so the damage is 4 *
	// 0.5 * 1.2^3, about 3.46. The cube makes it climb quickly as the ship gets closer.
	const float expected = 4.0f * flFrametime * std::pow(300.0f / 250.0f, 3.0f);
	EXPECT_NEAR(100.0f - Objects[s].hull_strength, expected, 1e-3f);
	EXPECT_EQ(hud_last_message(), "Too close to planet.  Taking damage!");
	hud_clear_last_message();
	// Mission time is fixed point with 65536 units to the second. Half a second after the first
	// message nothing is printed; one more second makes it 1.5 s, and the message returns.
	Missiontime += i2f(1) / 2;
	mcp_1(&pair, r.collision_data);
	EXPECT_EQ(hud_last_message(), "");
	Missiontime += i2f(1);
	mcp_1(&pair, r.collision_data);
	EXPECT_EQ(hud_last_message(), "Too close to planet.  Taking damage!");
	// Just past three radii of 100. The result of the earlier check is passed in again and still
	// says true, so the unchanged hull shows that the distance is measured anew during processing.
	Objects[s].pos = vm_vec_new(301, 0, 0);
	const float hull = Objects[s].hull_strength;
	mcp_1(&pair, r.collision_data);
	EXPECT_EQ(Objects[s].hull_strength, hull);
	Missiontime = 0;
}

// Both sides are asked for an override first; an override replaces the engine's handling and
// decides whose scripts still run.
TEST_F(ShipShipTest, HookOverrideProtocol)
{
	struct Case {
		bool a_overrides, b_overrides;
		bool damage;
		TQX_vector<int> runs; // "Self" of each run, 0 for A and 1 for B
	};
	const Case cases[] = {
	    {false, false, true, {0, 1}},
	    {true, false, false, {0}},
	    {false, true, false, {1}},
	    {true, true, false, {0}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.a_overrides << c.b_overrides);
		TearDown();
		SetUp();
		const auto [h, l] = ram(20.0f, 10.0f, 5.0f);
		object* A = &Objects[h];
		// Picks out which ship a callback is running for. The two ships share one hook, so this is
		// how the test tells A's turn from B's, both when answering the override question and when
		// recording the runs.
		auto self_of = [](const scripting::HookVariableList& vars) {
			for (const auto& v : vars) {
				if (v.name == "Self") {
					return std::get<object*>(v.value);
				}
			}
			return static_cast<object*>(nullptr);
		};
		TQX_vector<int> runs;
		bool heavy_submodel_on_a = false;
		auto& hook = *scripting::hooks::OnShipCollision;
		hook.addOverride([&](const scripting::hooks::CollisionConditions&, const scripting::HookVariableList& vars) {
			return self_of(vars) == A ? c.a_overrides : c.b_overrides;
		});
		hook.addAction([&](const scripting::hooks::CollisionConditions& cond, const scripting::HookVariableList& vars) {
			EXPECT_EQ(cond.participating_objects.objp_a, A);
			runs.push_back(self_of(vars) == A ? 0 : 1);
			for (const auto& v : vars) {
				if (v.name == "ShipSubmodel" && self_of(vars) == A) {
					heavy_submodel_on_a = std::get<scripting::api::submodel_h>(v.value).isValid();
				}
			}
		});
		obj_pair pair{A, &Objects[l], 0};
		collide_ship_ship(&pair);
		EXPECT_EQ(Objects[h].hull_strength < 100.0f, c.damage);
		EXPECT_EQ(runs, c.runs);
		// A is the heavier ship, 20 against 10, so its run carries a valid submodel. Where only B
		// runs, A's callback never sets the flag and it stays false, which matches a first entry
		// of 1.
		EXPECT_EQ(heavy_submodel_on_a, c.runs.front() == 0);
	}
}

TEST_F(ShipShipTest, CollisionSounds)
{
	const sound_test::ScopedSoundFiles files({{"tick.wav", sound_test::tone()}});
	Snds.assign(60, game_snd());
	for (auto& gs : Snds) {
		gs.sound_entries.push_back({"tick.wav", {}, -1});
		gs.max = 1000;
		gs.enhanced_sound_data = EnhancedSoundData(0, 8); // room for the player's and the AI's instances
	}
	// Just class 1 has its own light-collision sound. The choices below show that it wins
	// whichever side the ship is on, that two ships without one use the default 52, and that a
	// heavy collision ignores it and uses 51.
	Ship_info[1].collision_physics.collision_sound_light_idx = gamesnd_id{7};
	const int a = add_ship(vm_vec_new(0, 0, 0));
	const int b = add_ship(vm_vec_new(15, 0, 0));
	struct Case {
		int a_class, b_class;
		GameSounds which;
		int expected;
	};
	const Case choices[] = {
	    {1, 0, GameSounds::SHIP_SHIP_LIGHT, 7},
	    {0, 1, GameSounds::SHIP_SHIP_LIGHT, 7},
	    {0, 0, GameSounds::SHIP_SHIP_LIGHT, 52},
	    {1, 1, GameSounds::SHIP_SHIP_HEAVY, 51},
	};
	for (const Case& c : choices) {
		Ships[Objects[a].instance].ship_info_index = c.a_class;
		Ships[Objects[b].instance].ship_info_index = c.b_class;
		EXPECT_EQ(choose_collision_sound(c.which, &Objects[a], &Objects[b]).value, c.expected);
	}

	// A light bump on a channel still playing starts nothing new.
	const vec3d at = vm_vec_new(10, 0, 0);
	collide_ship_ship_do_sound(&at, &Objects[a], &Objects[b], true);
	const sound_handle first = Player_collide_sound;
	ASSERT_TRUE(snd_is_playing(first));
	collide_ship_ship_do_sound(&at, &Objects[a], &Objects[b], true);
	EXPECT_EQ(Player_collide_sound, first);
	EXPECT_FALSE(Player_collide_shield_sound.isValid());

	// Shielded: an AI shield sound is not held back by the player's channel.
	Objects[a].shield_quadrant.assign(4, 10.0f);
	// The last argument says whether the player is involved and so selects the player's or the
	// AI's handles. The player's earlier bump is still playing, yet the AI's shield sound starts,
	// and so does the player's own shield sound after it.
	collide_ship_ship_do_sound(&at, &Objects[a], &Objects[b], false);
	EXPECT_TRUE(snd_is_playing(AI_collide_shield_sound));
	collide_ship_ship_do_sound(&at, &Objects[a], &Objects[b], true);
	EXPECT_TRUE(snd_is_playing(Player_collide_shield_sound));
	Snds.clear();
}

TEST_F(ShipShipTest, KamikazeAndWarpPush)
{
	const auto [h, l] = ram(20.0f, 10.0f, 5.0f);
	Ships[Objects[h].instance].ship_info_index = 1;
	Ships[Objects[l].instance].ai_index = 0;
	Ai_info[0].ai_flags.set(AI::AI_Flags::Kamikaze);
	Objects[l].shield_quadrant.assign(4, 10.0f);
	// The ramming ship loses its hull and all its shields at once, while the ship it hit is left
	// untouched by this call.
	do_kamikaze_crash(&Objects[h], &Objects[l]);
	EXPECT_EQ(Objects[l].hull_strength, -1000.0f);
	EXPECT_EQ(shield_get_strength(&Objects[l]), 0.0f);
	EXPECT_EQ(Objects[h].hull_strength, 100.0f);

	Ship_types.assign(2, ship_type_info());
	// The type numbers run opposite to the class numbers: type 0 pushes and belongs to class 1,
	// the big ship, while type 1 can be pushed and belongs to class 0.
	Ship_types[0].flags.set(Ship::Type_Info_Flags::Warp_pushes);
	Ship_types[1].flags.set(Ship::Type_Info_Flags::Warp_pushable);
	Ship_info[1].class_type = 0;
	Ship_info[0].class_type = 1;
	Objects[h].phys_info.max_vel.xyz.z = 10.0f;
	const vec3d normal = vm_vec_new(1, 0, 0);
	// The big ship's top speed is 10, so 30 is exactly three times that and does not push, while
	// 31 does. The push of 50 divided by the small ship's mass of 10 gives a speed of 5 along the
	// normal.
	for (const float speed : {30.0f, 31.0f}) {
		Objects[l].phys_info.vel = vmd_zero_vector;
		Objects[h].phys_info.speed = speed;
		maybe_push_little_ship_from_fast_big_ship(&Objects[h], &Objects[l], 50.0f, &normal);
		EXPECT_FLOAT_EQ(Objects[l].phys_info.vel.xyz.x, speed > 30.0f ? 5.0f : 0.0f);
	}
	Ship_types.clear();
}

// pp_collide against a sampled sweep of the sphere along the path.
// Distance from p to the fixture's box hull (half extent 10) around centre c.
float box_distance(const vec3d& p, const vec3d& c)
{
	float sq = 0.0f;
	for (int a = 0; a < 3; ++a) {
		// An axis on which the point lies within the box adds nothing, so the distance is 0
		// anywhere inside. A point at (13, 14, 0) from the centre is 3 and 4 outside on two axes,
		// which makes 5.
		const float d = std::max(0.0f, std::fabs(p.a1d[a] - c.a1d[a]) - 10.0f);
		sq += d * d;
	}
	return std::sqrt(sq);
}

// Nearest approach of the segment p0-p1 to the box and to its centre, by sampling.
std::pair<float, float> nearest_approach(const vec3d& p0, const vec3d& p1, const vec3d& c)
{
	float box = FLT_MAX, centre = FLT_MAX;
	// Sampling can only overestimate the nearest distance. The longest random path is about 139
	// metres, so samples are at most about 0.07 apart and the error stays far below the margins
	// the callers leave out.
	for (int k = 0; k <= 2000; ++k) {
		vec3d p;
		vm_vec_sub(&p, &p1, &p0);
		vm_vec_scale_add(&p, &p0, &p, k / 2000.0f);
		box = std::min(box, box_distance(p, c));
		centre = std::min(centre, vm_vec_dist(&p, &c));
	}
	return {box, centre};
}

// A sphere moving along a path meets the hull where the path passes within its radius of the box,
// once the path enters the model's bounding sphere grown by that radius. Paths starting in
// contact, and near misses (the edge test and the sphere prefilter allow a fifth of the radius),
// are left out.
TEST_F(ShipShipTest, PathCollideMatchesBruteForce)
{
	// The ship sits away from the origin so that an error in moving the path into the model's own
	// coordinates would show.
	const int s = add_ship(vm_vec_new(40, -20, 10));
	std::mt19937 rng(11);
	std::uniform_real_distribution<float> coord(-40.0f, 40.0f);
	int hits = 0;
	for (int i = 0; i < 400; ++i) {
		const vec3d& c = Objects[s].pos;
		const vec3d p0 = vm_vec_new(c.xyz.x + coord(rng), c.xyz.y + coord(rng), c.xyz.z + coord(rng));
		const vec3d p1 = vm_vec_new(c.xyz.x + coord(rng), c.xyz.y + coord(rng), c.xyz.z + coord(rng));
		const float radius = 5.0f;
		const auto [box, centre] = nearest_approach(p0, p1, c);
		if (box_distance(p0, c) < radius + 0.2f || std::fabs(box - radius) < 0.2f * radius ||
		    std::fabs(centre - (model().rad + radius)) < 0.2f * radius) {
			continue;
		}
		const bool expected = box < radius && centre < model().rad + radius;
		hits += expected;
		EXPECT_EQ(pp_collide(&p0, &p1, &Objects[s], radius) != 0, expected) << i;
	}
	// Guards against a test that proves nothing: if the random paths almost never hit, agreement
	// would mean little. The bounds are loose because standard libraries may turn the same random
	// numbers into different coordinates.
	EXPECT_GT(hits, 30);
	EXPECT_LT(hits, 350);
}

// A straight course ahead runs into big ships (not docked partners, not small ships) and asteroids.
TEST_F(ShipShipTest, PredictLargeShip)
{
	const int me = add_ship(vm_vec_new(0, 0, 0), 4.0f);
	const int big = add_ship(vm_vec_new(0, 0, 100));
	Ships[Objects[big].instance].ship_info_index = 1;
	// New objects wait in a separate list until this call, and the prediction walks the list of
	// objects in use, so without the merge it would not see the big ship.
	obj_merge_created_list();
	std::mt19937 rng(5);
	std::uniform_real_distribution<float> coord(-40.0f, 160.0f);
	for (int i = 0; i < 200; ++i) {
		Objects[big].pos = vm_vec_new(coord(rng) / 4.0f, coord(rng) / 4.0f, coord(rng));
		const float distance = 120.0f;
		// The moving ship's radius of 4 is widened by half to 6, well under the cap of 70, so the
		// sampled sweep has to use the same widened sphere as the prediction.
		const float reach = std::min(1.5f * 4.0f, 70.0f);
		const auto [box, centre] = nearest_approach(vmd_zero_vector, vm_vec_new(0, 0, distance), Objects[big].pos);
		if (box_distance(vmd_zero_vector, Objects[big].pos) < reach + 0.1f || std::fabs(box - reach) < 0.1f ||
		    std::fabs(centre - (model().rad + reach)) < 0.1f) {
			continue;
		}
		EXPECT_EQ(collide_predict_large_ship(&Objects[me], distance), box < reach && centre < model().rad + reach)
		    << i;
	}
	Objects[big].pos = vm_vec_new(0, 0, 60);
	EXPECT_EQ(collide_predict_large_ship(&Objects[me], 100.0f), 1);
	Ships[Objects[big].instance].ship_info_index = 0;
	EXPECT_EQ(collide_predict_large_ship(&Objects[me], 100.0f), 0);

	// The small ship still on the course is ignored, so the result comes from the rock, even
	// though it lies beyond the distance of 100. Its sideways offset of 5 is within the summed
	// radii of 4 + 6 = 10; the later 11 is not.
	const int rock = add(OBJ_ASTEROID, vm_vec_new(0, 5, 200), 6.0f, 0);
	obj_merge_created_list();
	EXPECT_EQ(collide_predict_large_ship(&Objects[me], 100.0f), 1);
	Objects[rock].pos = vm_vec_new(0, 11, 200);
	EXPECT_EQ(collide_predict_large_ship(&Objects[me], 100.0f), 0);
}

// Weapons under mission gravity fly ballistic; homing and still-accelerating weapons are left alone.
TEST_F(ShipShipTest, GravityFlags)
{
	Weapon_info[1].wi_flags.set(Weapon::Info_Flags::Homing_heat);
	Weapon_info[0].acceleration_time = 2.0f;
	struct Case {
		const char* name;
		int wclass;
		bool no_homing;
		float age;
		vec3d gravity;
		int expected;
	};
	const vec3d down = vm_vec_new(0, -9.8f, 0);
	const Case cases[] = {
	    {"accelerated, gravity", 0, false, 3.0f, down, PHYS_BALLISTIC},
	    {"accelerated, no gravity", 0, false, 3.0f, vmd_zero_vector, PHYS_CONST_VEL},
	    {"still accelerating", 0, false, 1.0f, down, 0},
	    {"homing", 1, false, 3.0f, down, 0},
	    {"homing switched off", 1, true, 3.0f, down, PHYS_BALLISTIC},
	};
	Missiontime = i2f(100);
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		const int w = add_weapon(vm_vec_new(0, 0, 0), vm_vec_new(0, 0, 1), c.wclass);
		obj_merge_created_list();
		weapon& wp = Weapons[Objects[w].instance];
		// The age is subtracted in fixed-point units. Mission time is set to 100 s above so that
		// even a weapon 3 s old has a positive creation time. Class 0 accelerates for 2 s, so 3 s
		// is past that phase and 1 s is still within it.
		wp.creation_time = Missiontime - static_cast<fix>(c.age * 65536.0f);
		wp.weapon_flags.set(Weapon::Weapon_Flags::No_homing, c.no_homing);
		Objects[w].phys_info.gravity_const = 1.0f;
		// Both flags start cleared, so an expected 0 means that the function left the weapon
		// alone, and any other value must have been set by it.
		Objects[w].phys_info.flags &= ~(PHYS_CONST_VEL | PHYS_BALLISTIC);
		The_mission.gravity = c.gravity;
		collide_apply_gravity_flags_weapons();
		EXPECT_EQ(Objects[w].phys_info.flags & (PHYS_CONST_VEL | PHYS_BALLISTIC), static_cast<uint>(c.expected));
		// The function takes no argument and goes through the weapons in play, so each case
		// removes its weapon before the next one is added.
		obj_delete(w);
	}
	Missiontime = 0;
}

// A weapon that one of its pairs can still hit survives the clean-up, whatever the cache order.
TEST_F(ShipShipTest, RemoveWeaponsKeepsWeaponsThatCanHit)
{
	const int s1 = add_ship(vm_vec_new(0, 0, 0));
	const int s2 = add_ship(vm_vec_new(500, 0, 0));
	const int kept = add_weapon(vm_vec_new(100, 0, 0), vm_vec_new(101, 0, 0));
	const int doomed = add_weapon(vm_vec_new(300, 0, 0), vm_vec_new(301, 0, 0));
	// Writes a pair straight into the cache under a key made of the ship's number shifted up plus
	// the weapon's number. A next time of -1 means never test again. The test keeps the returned
	// pointers while adding more entries, so the cache must not move its elements.
	auto cache = [](int a, int b, int next) {
		collider_pair& e = Collision_cached_pairs[(static_cast<uint>(a) << collision_cache_bitshift) + b];
		e = collider_pair{&Objects[a], &Objects[b], Objects[a].signature, Objects[b].signature, next, true};
		return &e;
	};
	// The kept weapon has one pair still due and one that can never hit; the doomed weapon has
	// just the second kind. A single live pair must be enough to save a weapon.
	const collider_pair* live = cache(s1, kept, timestamp(0));
	const collider_pair* never = cache(s2, kept, -1);
	const collider_pair* d1 = cache(s1, doomed, -1);
	const collider_pair* d2 = cache(s2, doomed, -1);
	EXPECT_EQ(collide_remove_weapons(), 1);
	EXPECT_FALSE(Objects[kept].flags[Object::Object_Flags::Should_be_dead]);
	EXPECT_TRUE(Objects[doomed].flags[Object::Object_Flags::Should_be_dead] || Objects[doomed].type == OBJ_NONE);
	// Even the kept weapon's finished pair stays in the cache, since that weapon still exists.
	// Both entries of the removed weapon are reset, so nothing in the cache refers to it any
	// longer.
	EXPECT_TRUE(live->initialized);
	EXPECT_TRUE(never->initialized);
	EXPECT_FALSE(d1->initialized);
	EXPECT_FALSE(d2->initialized);
}

} // namespace object_test
