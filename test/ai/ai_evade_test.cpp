// Evasion, afterburner permission, shield management, countermeasures, stealth hunting and the
// avoidance of large hulls, over live ships.

#include "ai/ai_fixture.h"

#include <cmath>
#include <set>

#include "globalincs/systemvars.h"
#include "object/objectshield.h"
#include "ship/afterburner.h"
#include "weapon/weapon_frame.h"

namespace {

// Checks single AI decisions about missiles, afterburner, shields, countermeasures and stealth
// search on live ships. A test builds its objects with missile() or fighter_with_decoys(), sets
// fields of the ship's ai_info, calls one decision function and reads back modes, counts or
// stamps. Two clocks matter: Missiontime is set by hand, while advance() moves the clock behind
// the timestamps. Second is one second of Missiontime in 16.16 fixed point.
constexpr fix Second = 65536;

class AiEvadeTest : public AiShipTest {
  protected:
	void SetUp() override
	{
		AiShipTest::SetUp();
		weapon_level_init();
		saved_missiontime_ = Missiontime;
		// Starting at 100 s leaves room for times in the past, such as a last hit ten seconds ago,
		// without going below zero.
		Missiontime = 100 * Second;
		saved_classes_ = Num_ai_classes;
		// Copied whole because set_classes() replaces the global table; TearDown() puts back table
		// and count together.
		saved_class_table_ = Ai_classes;
		// missile() creates class 1 and fighter_with_decoys() loads class 2, so these indices must
		// agree with the ones used there.
		Weapon_info.resize(3);
		set_weapon(2, "Decoy", WP_MISSILE);
		Weapon_info[1].wi_flags.set(Weapon::Info_Flags::Homing_aspect);
		Weapon_info[2].wi_flags.set(Weapon::Info_Flags::Cmeasure);
		// In milliseconds; the waits of 1500 and 2000 expected further down are built on it.
		Weapon_info[2].cmeasure_firewait = 1000;
		Ship_info[0].flags.set(Ship::Info_Flags::Fighter);
	}
	void TearDown() override
	{
		Missiontime = saved_missiontime_;
		Num_ai_classes = saved_classes_;
		Ai_classes = saved_class_table_;
		AiShipTest::TearDown();
	}

	// A missile of class 1 at pos flying at speed along dir, homing on target.
	object* missile(const vec3d& pos, const vec3d& dir, float speed, object* target)
	{
		matrix orient;
		vm_vector_2_matrix_norm(&orient, &dir);
		const int objnum = weapon_create(&pos, &orient, 1, -1);
		EXPECT_GE(objnum, 0);
		object* objp = &Objects[objnum];
		// Velocity and speed are written directly, so the shot counts as moving without a physics
		// frame. Both must agree, as code may read either one.
		objp->phys_info.vel = dir * speed;
		objp->phys_info.speed = speed;
		Weapons[objp->instance].homing_object = target;
		// New objects wait on a separate list until they are merged; walks over the live objects
		// do not meet them before that.
		obj_merge_created_list();
		return objp;
	}

	object* fighter_with_decoys(int count)
	{
		object* objp = create(0, "Evader");
		ship& s = ship_of_obj(objp);
		s.cmeasure_count = count;
		s.current_cmeasure = 2;
		s.cmeasure_fire_stamp = timestamp(0);
		s.team = 1;
		// With autoscaling off, the fire chance a test sets is not scaled by the AI class.
		ai_of(objp).ai_class_autoscale = false;
		obj_merge_created_list();
		// A stamp set to fire at once comes due only a moment later, so one millisecond must pass.
		// The other advance(1) calls after timestamp(0) serve the same purpose.
		advance(1);
		return objp;
	}

	// n AI classes, all taking part in autoscaling.
	static void set_classes(int n)
	{
		Ai_classes.assign(static_cast<size_t>(n), ai_class());
		Num_ai_classes = n;
	}

  private:
	fix saved_missiontime_ = 0;
	int saved_classes_ = 0;
	TQX_vector<ai_class> saved_class_table_;
};

TEST_F(AiEvadeTest, AfterburnerWindowsFollowClassAndUseFactor)
{
	Ship_info[0].flags.set(Ship::Info_Flags::Afterburner);
	object* objp = create();
	ai_info& aip = ai_of(objp);
	set_classes(5);

	aip.ai_aburn_use_factor = 1;
	EXPECT_EQ(static_rand_timed(7, 1), 1);
	EXPECT_EQ(ai_maybe_fire_afterburner(objp, &aip), 1) << "a use factor of 1 allows every window";

	// With the factor unset the weakest class never burns and the two strongest always may.
	aip.ai_aburn_use_factor = AI_CLASS_UNSET_INT;
	struct Case {
		int ai_class;
		int min_windows, max_windows;
	};
	// Equal bounds make the counts exact. Of the five classes 0 to 4, class 0 burns in no window,
	// 3 and 4 in all 20, and class 1 in 5 of 20, one window in four.
	for (const Case c : {Case{0, 0, 0}, Case{3, 20, 20}, Case{4, 20, 20}, Case{1, 5, 5}}) {
		aip.ai_class = c.ai_class;
		int burns = 0;
		for (int w = 0; w < 20; ++w) {
			// One step of 1 << 18 is 4 seconds in fixed point, so each turn of the loop falls into
			// a new window.
			Missiontime = static_cast<fix>(w) << 18;
			burns += ai_maybe_fire_afterburner(objp, &aip);
		}
		EXPECT_GE(burns, c.min_windows) << "class " << c.ai_class;
		EXPECT_LE(burns, c.max_windows) << "class " << c.ai_class;
	}

	Ship_info[0].flags.remove(Ship::Info_Flags::Afterburner);
	aip.ai_class = 4;
	EXPECT_EQ(ai_maybe_fire_afterburner(objp, &aip), 0) << "no afterburner, no burn";
}

TEST_F(AiEvadeTest, EndangeredTimeIsTheFlightTimeOfAShotHeadingClose)
{
	object* target = create(0, "Target");
	struct Case {
		float dist, speed;
		vec3d dir;
		float expected;
	};
	const vec3d at_ship = vm_vec_new(0.0f, 0.0f, 1.0f);
	const vec3d away = vm_vec_new(0.0f, 0.0f, -1.0f);
	// Time is distance over speed: 60 / 100 = 0.6 and 150 / 100 = 1.5. A shot flying away gives
	// -1. At speed 0.5 the result is 61, the distance plus one, not the 120 that dividing would
	// give.
	for (const Case c : {Case{60.0f, 100.0f, at_ship, 0.6f}, Case{150.0f, 100.0f, at_ship, 1.5f},
	                     Case{60.0f, 100.0f, away, -1.0f}, Case{60.0f, 0.5f, at_ship, 61.0f}}) {
		object* shot = missile(vm_vec_new(0.0f, 0.0f, -c.dist), c.dir, c.speed, nullptr);
		EXPECT_NEAR(ai_endangered_time(target, shot), c.expected, 1.0e-3f) << c.dist << " " << c.speed;
		obj_delete(OBJ_INDEX(shot));
		obj_merge_created_list();
	}
}

TEST_F(AiEvadeTest, DumbfireWithinASecondMakesAHurtShipEvadeAndAHealthyOnePressOn)
{
	object* objp = create(0, "Dodger");
	obj_merge_created_list();
	ai_info& aip = ai_of(objp);
	for (const bool healthy : {false, true}) {
		objp->hull_strength = healthy ? 100.0f : 10.0f;
		// 60 units away at speed 100 is 0.6 s of flight, inside the second that calls for a
		// reaction. Only the hull strength differs between the two passes.
		object* shot = missile(vm_vec_new(0.0f, 0.0f, 60.0f), vm_vec_new(0.0f, 0.0f, -1.0f), 100.0f, nullptr);
		aip.mode = AIM_CHASE;
		aip.submode = SM_ATTACK;
		aip.danger_weapon_objnum = OBJ_INDEX(shot);
		// The signature goes with the object number, since object slots are reused and the number
		// alone could name a different object later.
		aip.danger_weapon_signature = shot->signature;
		maybe_evade_dumbfire_weapon(&aip);
		EXPECT_EQ(aip.submode, healthy ? SM_SUPER_ATTACK : SM_EVADE_WEAPON);
		obj_delete(OBJ_INDEX(shot));
		obj_merge_created_list();
	}

	// Waiting for a support ship is a real mode: the shot is let be, the game goes on.
	object* shot = missile(vm_vec_new(0.0f, 0.0f, 60.0f), vm_vec_new(0.0f, 0.0f, -1.0f), 100.0f, nullptr);
	aip.mode = AIM_BE_REARMED;
	aip.danger_weapon_objnum = OBJ_INDEX(shot);
	aip.danger_weapon_signature = shot->signature;
	EXPECT_NO_THROW(maybe_evade_dumbfire_weapon(&aip));
	EXPECT_EQ(aip.mode, AIM_BE_REARMED);

	// In a chase only the submode changed. From waypoints the mode itself changes, so the old mode
	// is kept in previous_mode and the active goal becomes the dynamic one.
	aip.mode = AIM_WAYPOINTS;
	maybe_evade_dumbfire_weapon(&aip);
	EXPECT_EQ(aip.mode, AIM_EVADE_WEAPON);
	EXPECT_EQ(aip.previous_mode, AIM_WAYPOINTS);
	EXPECT_EQ(aip.active_goal, AI_ACTIVE_GOAL_DYNAMIC);
}

TEST_F(AiEvadeTest, LockedMissileRangeDependsOnImprovedAvoidance)
{
	object* objp = fighter_with_decoys(0);
	ai_info& aip = ai_of(objp);
	// 500 units away at speed 200 leaves 2.5 s of flight, which is near enough to evade by default
	// but not with improved avoidance.
	object* m = missile(vm_vec_new(0.0f, 0.0f, -500.0f), vm_vec_new(0.0f, 0.0f, 1.0f), 200.0f, objp);
	for (const bool improved : {false, true}) {
		The_mission.profile.flags.set(AI::Profile_Flags::Improved_missile_avoidance, improved);
		// Set again on each pass, because evading in the first one changes the mode.
		aip.mode = AIM_WAYPOINTS;
		aip.nearest_locked_object = OBJ_INDEX(m);
		ai_maybe_evade_locked_missile(objp, &aip);
		EXPECT_EQ(aip.mode, improved ? AIM_WAYPOINTS : AIM_EVADE_WEAPON) << improved;
	}

	// A missile that homes on someone else is forgotten.
	Weapons[m->instance].homing_object = nullptr;
	aip.mode = AIM_WAYPOINTS;
	ai_maybe_evade_locked_missile(objp, &aip);
	EXPECT_EQ(aip.nearest_locked_object, -1);
}

TEST_F(AiEvadeTest, CountermeasureLaunchesInRangeAndPacesItsTries)
{
	object* objp = fighter_with_decoys(10);
	ship& s = ship_of_obj(objp);
	ai_info& aip = ai_of(objp);
	aip.ai_cmeasure_fire_chance = 1.0f;
	Weapon_info[2].cmeasure_success_delay_multiplier_ai = 2.0f;

	object* far = missile(vm_vec_new(0.0f, 0.0f, -170.0f), vm_vec_new(0.0f, 0.0f, 1.0f), 80.0f, objp);
	aip.nearest_locked_object = OBJ_INDEX(far);
	ai_maybe_launch_cmeasure(objp, &aip);
	EXPECT_EQ(s.cmeasure_count, 10) << "170 m is beyond the 160 m a missile at 80 m/s covers in 2 s";

	object* near = missile(vm_vec_new(0.0f, 0.0f, -150.0f), vm_vec_new(0.0f, 0.0f, 1.0f), 80.0f, objp);
	aip.nearest_locked_object = OBJ_INDEX(near);
	ai_maybe_launch_cmeasure(objp, &aip);
	EXPECT_EQ(s.cmeasure_count, 9);
	// The firewait of 1000 ms times the success multiplier of 2.
	EXPECT_EQ(timestamp_until(s.cmeasure_fire_stamp), 2000);
	EXPECT_FLOAT_EQ(aip.nearest_locked_distance, 150.0f);
	ai_maybe_launch_cmeasure(objp, &aip);
	EXPECT_EQ(s.cmeasure_count, 9) << "the next try waits for its stamp";

	// A quarter chance: failures wait firewait + 2000 * chance, successes firewait * 2.
	aip.ai_cmeasure_fire_chance = 0.25f;
	// With this multiplier at -1 the failure wait follows the formula above: 1000 + 2000 * 0.25 =
	// 1500 ms.
	Weapon_info[2].cmeasure_failure_delay_multiplier_ai = -1.0f;
	std::set<int> waits;
	// At a quarter chance, 64 tries make a run without one failure practically impossible. Only
	// the failure wait has to appear; a success may show as 2000 but is not required.
	for (int i = 0; i < 64; ++i) {
		s.cmeasure_fire_stamp = timestamp(0);
		// Refilled on each pass, so the decoys cannot run out during the 64 tries.
		s.cmeasure_count = 10;
		advance(1);
		ai_maybe_launch_cmeasure(objp, &aip);
		waits.insert(timestamp_until(s.cmeasure_fire_stamp));
	}
	EXPECT_TRUE(waits.count(1500)) << "a failed try waits 1500 ms";
	for (const int w : waits) {
		EXPECT_TRUE(w == 1500 || w == 2000) << w;
	}
}

TEST_F(AiEvadeTest, CountermeasuresOnlyForSmallUndockedShipsPastTheSkillGate)
{
	object* objp = fighter_with_decoys(10);
	ai_info& aip = ai_of(objp);
	aip.ai_cmeasure_fire_chance = 1.0f;
	object* m = missile(vm_vec_new(0.0f, 0.0f, -100.0f), vm_vec_new(0.0f, 0.0f, 1.0f), 80.0f, objp);
	aip.nearest_locked_object = OBJ_INDEX(m);

	// The player's enemies of a low class hold back at lower skill levels.
	object* player = create(0, "Player");
	ship_of_obj(player).team = 0;
	Player_ship = &ship_of_obj(player);
	aip.ai_class_autoscale = true;
	// The gate adds skill level and class and needs 4, so class 1 is held back at skill 2 and let
	// through at skill 3.
	aip.ai_class = 1;
	set_classes(2);
	Game_skill_level = 2;
	// The class scales the chance to a half, so a try shows as a paced stamp, launch or not.
	const int untried = ship_of_obj(objp).cmeasure_fire_stamp;
	ai_maybe_launch_cmeasure(objp, &aip);
	EXPECT_EQ(ship_of_obj(objp).cmeasure_fire_stamp, untried) << "2 + 1 < 4";
	Game_skill_level = 3;
	ai_maybe_launch_cmeasure(objp, &aip);
	EXPECT_GT(timestamp_until(ship_of_obj(objp).cmeasure_fire_stamp), 0) << "3 + 1 = 4";
	Player_ship = nullptr;

	Ship_info[0].flags.remove(Ship::Info_Flags::Fighter);
	ship_of_obj(objp).cmeasure_fire_stamp = timestamp(0);
	// Read only now, because the try at skill 3 may have used up a decoy.
	const int count = ship_of_obj(objp).cmeasure_count;
	advance(1);
	// The stamp is already due here, so an unchanged value means that no try was made, not that
	// one was still waiting.
	const int stamp = ship_of_obj(objp).cmeasure_fire_stamp;
	ai_maybe_launch_cmeasure(objp, &aip);
	EXPECT_EQ(ship_of_obj(objp).cmeasure_count, count) << "a class that is not small keeps its decoys";
	EXPECT_EQ(ship_of_obj(objp).cmeasure_fire_stamp, stamp);
}

TEST_F(AiEvadeTest, ShieldStepsScaleWithClassAndEvenOutAfterTenQuietSeconds)
{
	object* objp = create();
	obj_merge_created_list();
	ai_info& aip = ai_of(objp);
	aip.ai_class_autoscale = true;
	aip.ai_shield_manage_delay = 1.0f;
	The_mission.profile.flags.set(AI::Profile_Flags::Unify_usage_ai_shield_manage_delay);
	set_classes(9);
	// The delay of 1 s holds for the strongest of the nine classes; the middle one waits twice as
	// long and the weakest four times.
	for (const auto& [cls, ms] : {std::pair{0, 4000}, std::pair{4, 2000}, std::pair{8, 1000}}) {
		aip.ai_class = cls;
		aip.shield_manage_timestamp = timestamp(0);
		advance(1);
		ai_manage_shield(objp, &aip);
		EXPECT_EQ(timestamp_until(aip.shield_manage_timestamp), ms) << "class " << cls;
	}

	// All the shield sits in quadrant 0, which holds 40, a quarter of the maximum of 160.
	// Balancing must therefore take from it to fill the others.
	objp->shield_quadrant = {40.0f, 0.0f, 0.0f, 0.0f};
	ship_of_obj(objp).ship_max_shield_strength = 160.0f;
	aip.danger_shield_quadrant = 1;
	aip.last_hit_time = Missiontime - 10 * Second;
	aip.shield_manage_timestamp = timestamp(0);
	advance(1);
	ai_manage_shield(objp, &aip);
	EXPECT_GT(objp->shield_quadrant[1], 0.0f) << "balanced ten seconds after the last hit";
	EXPECT_LT(objp->shield_quadrant[0], 40.0f);
}

TEST_F(AiEvadeTest, InstructorIsAnyNameStartingWithIt)
{
	// Case is ignored and no word break is needed after the name, but a shorter name such as
	// "Instruct" does not match.
	for (const auto& [name, expected] : {std::pair{"Instructor", true}, std::pair{"INSTRUCTOR 2", true},
	                                     std::pair{"instructorx", true}, std::pair{"Instruct", false},
	                                     std::pair{"Alpha 1", false}}) {
		object* objp = create(0, name);
		EXPECT_EQ(is_instructor(objp), expected) << name;
	}
}

TEST_F(AiEvadeTest, StealthSweepBoxIsBoundedAndFacesSomewhere)
{
	object* objp = create(0, "Hunter");
	object* target = create(0, "Ghost", vm_vec_new(0.0f, 0.0f, 3000.0f));
	obj_merge_created_list();
	ai_info& aip = ai_of(objp);
	// The sweep takes hunter and target from these globals, not from parameters.
	Pl_objp = objp;
	En_objp = target;
	struct Case {
		vec3d vel;
		int lost_ms;
		float box;
	};
	// The box is speed times the time since the last sighting, kept between 200 and 500: 100 * 3 =
	// 300 stands, 100 * 20 = 2000 becomes 500, and a target that stood still gets 200.
	for (const Case c : {Case{vmd_zero_vector, 3000, 200.0f}, Case{vm_vec_new(0.0f, 0.0f, 100.0f), 20000, 500.0f},
	                     Case{vm_vec_new(0.0f, 0.0f, 100.0f), 3000, 300.0f}}) {
		aip.stealth_velocity = c.vel;
		aip.stealth_last_pos = target->pos;
		aip.stealth_last_visible_stamp = timestamp();
		advance(c.lost_ms);
		// Reset for each case, so that the sweep starts over with a new box.
		aip.submode_parm0 = -1;
		ai_stealth_sweep();
		EXPECT_NEAR(aip.stealth_sweep_box_size, c.box, 1.0f);
		// A remembered velocity of zero comes back with length 1, so the sweep has a direction to
		// face; 100 stays as it is.
		EXPECT_NEAR(vm_vec_mag(&aip.stealth_velocity), vm_vec_mag(&c.vel) < 1.0f ? 1.0f : vm_vec_mag(&c.vel), 1.0e-3f);
		EXPECT_TRUE(std::isfinite(AI_ci.heading) && std::isfinite(AI_ci.pitch));
	}
	aip.submode_parm0 = 9;
	EXPECT_THROW(ai_stealth_sweep(), os::dialogs::ErrorException);
}

TEST_F(AiEvadeTest, DesiredRightVectorIsLevelAndFallsBackStraightUp)
{
	const vec3d origin = vmd_zero_vector;
	struct Case {
		vec3d goal, expected;
	};
	// The right vector is world up crossed with the direction to the goal, at unit length: a goal
	// along z gives x, a goal along x gives -z. For a goal straight above or below that product is
	// zero, so (0, 1, 0) is expected for both.
	for (const Case c : {Case{vm_vec_new(0.0f, 0.0f, 10.0f), vm_vec_new(1.0f, 0.0f, 0.0f)},
	                     Case{vm_vec_new(10.0f, 0.0f, 0.0f), vm_vec_new(0.0f, 0.0f, -1.0f)},
	                     Case{vm_vec_new(0.0f, 50.0f, 0.0f), vm_vec_new(0.0f, 1.0f, 0.0f)},
	                     Case{vm_vec_new(0.0f, -5.0f, 0.0f), vm_vec_new(0.0f, 1.0f, 0.0f)}}) {
		vec3d r;
		compute_desired_rvec(&r, &c.goal, &origin);
		EXPECT_NEAR(r.xyz.x, c.expected.xyz.x, 1.0e-5f);
		EXPECT_NEAR(r.xyz.y, c.expected.xyz.y, 1.0e-5f);
		EXPECT_NEAR(r.xyz.z, c.expected.xyz.z, 1.0e-5f);
	}
}

} // namespace
