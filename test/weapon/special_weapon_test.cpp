// Flak ranges and aim, EMP pulses and their fade, countermeasure launch drift, and the values of
// each that a peer may send.

#include <cmath>
#include <limits>

#include "ship/ship_instance_fixture.h"

#include "ai/ai_profiles.h"
#include "cmeasure/cmeasure.h"
#include "globalincs/systemvars.h"
#include "mission/missionparse.h"
#include "vantor2/vantor2.h"
#include "weapon/emp.h"
#include "weapon/flak.h"
#include "weapon/weapon_frame.h"

namespace {

// These are fixed slots in the class table, which is why SetUp resizes it to 4 before filling
// them.
constexpr int Flak_class = 2;
constexpr int Cmeasure_class = 3;

// Adds a flak class and a countermeasure class to the ship fixture and resets weapons, EMP state
// and the mission clock, so each test starts without a pulse or a shot in flight.
class SpecialWeaponTest : public ShipInstanceTest {
  protected:
	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		weapon_level_init();
		emp_level_init();
		Missiontime = 0;
		The_mission.profile = ai_profile_t();
		flFrametime = 0.05f;
		Weapon_info.resize(4);
		set_weapon(Flak_class, "Flak", WP_MISSILE);
		Weapon_info[Flak_class].wi_flags.set(Weapon::Info_Flags::Flak);
		Weapon_info[Flak_class].det_range = 300.0f;
		// No scatter in the burst range, so that tests can compare it exactly.
		Weapon_info[Flak_class].flak_detonation_accuracy = 0.0f;
		Weapon_info[Flak_class].lifetime = 10.0f;
		set_weapon(Cmeasure_class, "Decoy", WP_MISSILE);
		Weapon_info[Cmeasure_class].wi_flags.set(Weapon::Info_Flags::Cmeasure);
		Weapon_info[Cmeasure_class].lifetime = 10.0f;
	}

	object* shell()
	{
		const vec3d origin = vmd_zero_vector;
		const int objnum = weapon_create(&origin, &vmd_identity_matrix, Flak_class, -1);
		EXPECT_GE(objnum, 0);
		// The expectation does not end the calling test, so callers have to check for null before
		// they use the shell.
		return objnum >= 0 ? &Objects[objnum] : nullptr;
	}
};

TEST_F(SpecialWeaponTest, FlakPicksItsBurstRange)
{
	struct Case {
		const char* name;
		float det_range;
		float arm_dist;
		float target_dist;
		float expected;
	};
	// The target distance is capped by the class range, 500 becoming 300, and raised to a floor
	// when it is too near: 4 becomes the arming distance of 50, or 10 if there is none. A class
	// range of 0 means no cap, so 5000 stays.
	const Case cases[] = {
	    {"beyond the class range", 300.0f, 0.0f, 500.0f, 300.0f},
	    {"inside the class range", 300.0f, 0.0f, 200.0f, 200.0f},
	    {"too near, no arming distance", 300.0f, 0.0f, 4.0f, 10.0f},
	    {"too near, arming distance", 300.0f, 50.0f, 4.0f, 50.0f},
	    {"no class range", 0.0f, 0.0f, 5000.0f, 5000.0f},
	};
	for (const Case& c : cases) {
		Weapon_info[Flak_class].det_range = c.det_range;
		Weapon_info[Flak_class].arm_dist = c.arm_dist;
		object* objp = shell();
		ASSERT_NE(objp, nullptr);
		const vec3d target = vm_vec_new(0, 0, c.target_dist);
		flak_pick_range(objp, &objp->pos, &target, 1.0f);
		EXPECT_FLOAT_EQ(flak_get_range(objp), c.expected) << c.name;
	}
}

TEST_F(SpecialWeaponTest, FlakAimErrorGrowsWithDamagedWeapons)
{
	Weapon_info[Flak_class].flak_targeting_accuracy = 10.0f;
	for (const float strength : {1.0f, 0.0f}) {
		// At full strength the bound is the class accuracy of 10. With the weapons subsystem at
		// zero it grows by 65 percent to 16.5.
		const float bound = strength == 1.0f ? 10.0f : 16.5f;
		// The jitter is random, so one draw would prove little. Each must keep the direction at
		// unit length and within the bound, with a small margin for rounding.
		for (int i = 0; i < 50; ++i) {
			vec3d dir = vmd_z_vector;
			flak_jitter_aim(&dir, 1000.0f, strength, &Weapon_info[Flak_class]);
			EXPECT_NEAR(vm_vec_mag(&dir), 1.0f, 1e-4f);
			// The aim point at 1000 m moves sideways by at most the bound.
			const float side = std::hypot(dir.xyz.x, dir.xyz.y) / dir.xyz.z * 1000.0f;
			EXPECT_LE(side, bound * 1.001f);
		}
	}
	Weapon_info[Flak_class].flak_targeting_accuracy = 0.0f;
	vec3d dir = vmd_z_vector;
	flak_jitter_aim(&dir, 1000.0f, 0.0f, &Weapon_info[Flak_class]);
	// 65 percent of nothing is still nothing: with accuracy 0 the direction stays exactly as it
	// was, even at strength 0.
	EXPECT_EQ(dir.xyz.z, 1.0f);
}

TEST_F(SpecialWeaponTest, PeerFlakRangesAreChecked)
{
	object* objp = shell();
	ASSERT_NE(objp, nullptr);
	flak_set_range(objp, 123.0f);
	const float nan = std::numeric_limits<float>::quiet_NaN();
	// NaN fails each comparison and infinity passes a plain check for above zero, so both need
	// their own rejection. A refused value must leave the stored range of 123 untouched.
	for (const float bad : {0.0f, -5.0f, nan, std::numeric_limits<float>::infinity()}) {
		EXPECT_FALSE(flak_range_received(objp, bad, true)) << bad;
	}
	// The value itself is good here; it is refused because of the last argument.
	EXPECT_FALSE(flak_range_received(objp, 200.0f, false));
	EXPECT_FLOAT_EQ(flak_get_range(objp), 123.0f);
	EXPECT_TRUE(flak_range_received(objp, 200.0f, true));
	EXPECT_FLOAT_EQ(flak_get_range(objp), 200.0f);
}

TEST_F(SpecialWeaponTest, EmpInsideTheInnerRadiusAddsUpToItsCap)
{
	object* objp = create();
	obj_merge_created_list();
	const vec3d centre = objp->pos;
	emp_apply(&centre, 100.0f, 500.0f, 375.0f, 20.0f, false);
	ship& s = ship_of_obj(objp);
	// Intensity is stored as a share of 500, so 375 gives 0.75, and the loss per second is that
	// share over the 20 seconds. A second pulse would make 1.5, and the sum is held at 499/500.
	EXPECT_FLOAT_EQ(s.emp_intensity, 0.75f);
	EXPECT_FLOAT_EQ(s.emp_decr, 0.75f / 20.0f);
	emp_apply(&centre, 100.0f, 500.0f, 375.0f, 20.0f, false);
	EXPECT_FLOAT_EQ(s.emp_intensity, 499.0f / 500.0f);
	// A long pulse fades over at most 29.9 s.
	emp_start_ship(objp, 100.0f, 45.0f);
	EXPECT_FLOAT_EQ(s.emp_decr, s.emp_intensity / 29.9f);
}

TEST_F(SpecialWeaponTest, EmpOfNoTimeIsNoEmp)
{
	object* objp = create();
	obj_merge_created_list();
	emp_start_ship(objp, 300.0f, 0.0f);
	// A negative intensity is the mark for no EMP. Dividing by a time of zero would make the decay
	// infinite, so such a pulse must not start.
	EXPECT_LT(ship_of_obj(objp).emp_intensity, 0.0f);
	EXPECT_TRUE(std::isfinite(ship_of_obj(objp).emp_decr));
	emp_start_local(300.0f, 0.0f);
	EXPECT_FALSE(emp_active_local());
}

TEST_F(SpecialWeaponTest, EmpHoldTimeRangeNeverInverts)
{
	// 499 is the strongest pulse the cap allows. The hold time is drawn at random, hence the
	// hundred draws, and must not fall under 100 ms.
	emp_start_local(499.0f, 10.0f);
	ASSERT_TRUE(emp_active_local());
	for (int i = 0; i < 100; ++i) {
		EXPECT_GE(emp_random_hold_ms(), 100);
	}
	// The local pulse is global state, so it is ended here instead of being left to run into later
	// tests.
	emp_stop_local();
	EXPECT_FALSE(emp_active_local());
}

TEST_F(SpecialWeaponTest, PeerEmpValuesAreChecked)
{
	object* objp = create();
	obj_merge_created_list();
	const float nan = std::numeric_limits<float>::quiet_NaN();
	struct Case {
		float intensity, time;
		bool from_server, accepted;
	};
	// The first row is accepted and the rest are refused: zero, negative or NaN times, NaN,
	// negative or oversized intensities, and a good pair that does not come from the server. The
	// finite decay checked at the end shows that no bad value was stored.
	const Case cases[] = {{300, 10, true, true},  {300, 0, true, false},    {300, -1, true, false},
	                      {nan, 10, true, false}, {300, nan, true, false},  {-5, 10, true, false},
	                      {9000, 10, true, false}, {300, 10, false, false}};
	for (const Case& c : cases) {
		EXPECT_EQ(emp_received(objp, c.intensity, c.time, c.from_server), c.accepted) << c.intensity << " " << c.time;
	}
	EXPECT_TRUE(std::isfinite(ship_of_obj(objp).emp_decr));
}

TEST_F(SpecialWeaponTest, CountermeasureDriftsWithItsShip)
{
	object* parent = create();
	obj_merge_created_list();
	parent->phys_info.vel = vm_vec_new(3, 4, 5);
	auto launch = [&](int seed) {
		const int objnum = weapon_create(&parent->pos, &vmd_identity_matrix, Cmeasure_class, OBJ_INDEX(parent));
		EXPECT_GE(objnum, 0);
		cmeasure_set_ship_launch_vel(&Objects[objnum], parent, seed);
		// Returns a copy of the velocity, so the launches can be compared with each other later.
		return Objects[objnum].phys_info.vel;
	};
	// With no launch variance the decoy takes over the ship's velocity exactly, whatever the seed.
	const vec3d still = launch(7);
	EXPECT_TRUE((still == parent->phys_info.vel));
	Weapon_info[Cmeasure_class].cm_launch_variance = 2.0f;
	const vec3d a = launch(11);
	const vec3d b = launch(11);
	// The drift comes from the seed alone, so machines that share the seed get the same path
	// without sending the velocity.
	EXPECT_TRUE((a == b));
	EXPECT_FALSE((a == parent->phys_info.vel));
}

} // namespace
