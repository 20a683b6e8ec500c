// The AI record pool, a ship's AI set-up, the per-frame driver, steering and aim over live ships.

#include "ai/ai_fixture.h"

#include <cmath>

#include "ai/ai.h"
#include "iff_defs/iff_defs.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "vantor2/vantor2.h"

namespace {

TEST_F(AiShipTest, SlotsAreTakenLowestFirstAndAFullPoolIsFatal)
{
	// A slot counts as taken when its shipnum is not negative, so marking 0 and 1 by hand makes
	// the next ship land in slot 2.
	Ai_info[0].shipnum = 40;
	Ai_info[1].shipnum = 41;
	object* first = create(0, "First");
	EXPECT_EQ(Ships[first->instance].ai_index, 2);
	// No ship made here owns slot 0, so freeing it disturbs nobody. Slot 3 is free as well, which
	// is what makes the next result of 0 prove that the search starts from the bottom.
	ai_free_slot(0);
	object* second = create(0, "Second");
	EXPECT_EQ(Ships[second->instance].ai_index, 0) << "a freed slot is reused before higher ones";

	// The slots still free are filled by writing shipnum directly, which exhausts the pool without
	// building hundreds of ships.
	for (auto& a : Ai_info) {
		if (a.shipnum < 0) {
			a.shipnum = 499;
		}
	}
	try {
		ai_get_slot(7);
		// FAIL returns from the test at once, so the index check below runs only when the full
		// pool has raised its error.
		FAIL() << "the 501st slot must not be handed out";
	} catch (const os::dialogs::ErrorException& e) {
		EXPECT_NE(std::string(e.what()).find("Couldn't get AI slot, please tell a coder!"), std::string::npos);
	}
	// MAX_AI_INFO is one past the last valid index. A bad index trips an assertion, a different
	// exception type from the error raised by a full pool.
	EXPECT_THROW(ai_free_slot(MAX_AI_INFO), os::dialogs::AssertException);
}

TEST_F(AiShipTest, GoalTargetNamesArePooledOnceIgnoringCase)
{
	int a = -1;
	int b = -1;
	int c = -1;
	const char* alpha = ai_get_goal_target_name("Pool Alpha", &a);
	const char* again = ai_get_goal_target_name("POOL ALPHA", &b);
	const char* beta = ai_get_goal_target_name("Pool Beta", &c);
	// This compares the two pointers, not their text: both spellings must yield the same stored
	// string.
	EXPECT_EQ(alpha, again);
	EXPECT_EQ(a, b);
	// The second lookup must not have used up an index, or Beta would get a + 2. The check is
	// relative, so names pooled earlier do not matter.
	EXPECT_EQ(c, a + 1);
	EXPECT_STREQ(beta, "Pool Beta");
}

TEST_F(AiShipTest, SetUpLeavesAKnownStateAndPacesTheFirstEnemyChoiceBySkill)
{
	// The windows follow 1500 ms * (5 - skill), with the maximum at twice the minimum: skill 0
	// gives 7500 to 15000, skill 4 gives 1500 to 3000.
	struct Case {
		int skill;
		int min_ms, max_ms;
	};
	for (const Case c : {Case{0, 7500, 15000}, Case{2, 4500, 9000}, Case{4, 1500, 3000}}) {
		Game_skill_level = c.skill;
		// The delay may fall anywhere in its window, so eight ships sample it at each skill level.
		for (int i = 0; i < 8; ++i) {
			object* objp = create();
			const ai_info& aip = ai_of(objp);
			const int until = timestamp_until(aip.choose_enemy_timestamp);
			EXPECT_GE(until, c.min_ms) << c.skill;
			EXPECT_LE(until, c.max_ms) << c.skill;
			EXPECT_EQ(aip.wp_index, 2147483647);
			EXPECT_FLOAT_EQ(aip.nearest_locked_distance, 99999.0f);
			EXPECT_EQ(aip.target_objnum, -1);
			EXPECT_EQ(aip.ignore_new_objnums[6], UNUSED_OBJNUM);
			EXPECT_EQ(aip.active_goal, AI_ACTIVE_GOAL_NONE);
			// Each ship is removed before the next is made, so the 24 set-ups do not pile up in
			// the object, ship and AI pools.
			obj_delete(OBJ_INDEX(objp));
			obj_merge_created_list();
		}
	}
}

TEST_F(AiShipTest, ModesOutsideTheTableAreFatal)
{
	object* objp = create();
	for (const int mode : {AIM_AVOID, AIM_BE_REARMED, AIM_PLAY_DEAD, 23, -1}) {
		ai_info& aip = ai_of(objp);
		aip.mode = mode;
		// ai_execute_behavior is called here without ai_process around it, so the test has to
		// provide the current ship and enemy globals itself. A null En_objp means there is no
		// enemy.
		Pl_objp = objp;
		En_objp = nullptr;
		try {
			ai_execute_behavior(&aip);
			FAIL() << mode;
		} catch (const os::dialogs::ErrorException& e) {
			// The offending number must appear in the message, so that a report tells which mode
			// was reached.
			EXPECT_NE(std::string(e.what()).find("Unknown AI Mode " + std::to_string(mode) + "! Get a coder!"),
			          std::string::npos);
		}
	}
}

TEST_F(AiShipTest, ControlsReachThePhysicsExceptInLockedStages)
{
	struct Case {
		int mode, submode;
		bool read;
	};
	// A docking without a partner is broken off within the frame and ends in the last, locked stage.
	const Case cases[] = {{AIM_EVADE, 0, true},          {AIM_DOCK, AIS_DOCK_1, false}, {AIM_DOCK, AIS_DOCK_2, false},
	                      {AIM_DOCK, AIS_UNDOCK_3, false}, {AIM_WARP_OUT, AIS_WARP_1, true},
	                      {AIM_WARP_OUT, AIS_WARP_5, false}};
	for (const Case& c : cases) {
		object* objp = create();
		ai_info& aip = ai_of(objp);
		aip.mode = c.mode;
		aip.submode = c.submode;
		// The 7 is a marker. If the frame hands its controls to the physics, desired_vel is
		// overwritten; in a locked stage the marker must survive untouched.
		objp->phys_info.desired_vel = vm_vec_new(0.0f, 0.0f, 7.0f);
		ai_process(objp, Ships[objp->instance].ai_index, 0.05f);
		if (c.read) {
			EXPECT_NE(objp->phys_info.desired_vel.xyz.z, 7.0f) << c.mode << " " << c.submode;
		} else {
			EXPECT_FLOAT_EQ(objp->phys_info.desired_vel.xyz.z, 7.0f) << c.mode << " " << c.submode;
		}
		if (c.mode == AIM_EVADE) {
			EXPECT_FLOAT_EQ(AI_ci.forward, 0.5f) << "without an enemy an evading ship turns aside at half throttle";
		}
		obj_delete(OBJ_INDEX(objp));
		obj_merge_created_list();
	}
}

TEST_F(AiShipTest, SmallDyingShipsGetNoFrameAndEnemiesAtTheSamePlaceAreDropped)
{
	object* a = create(0, "A");
	object* b = create(0, "B", vm_vec_new(0.0f, 0.0f, 300.0f));
	Ships[b->instance].team = 1;
	ai_info& aip = ai_of(a);
	// A new ship starts with a brief target lock. Without these 5 ms set_target_objnum could be
	// refused, and the assertion below would end the test.
	advance(5);
	aip.mode = AIM_CHASE;
	aip.submode = SM_ATTACK;
	set_target_objnum(&aip, OBJ_INDEX(b));
	ASSERT_EQ(aip.target_objnum, OBJ_INDEX(b));

	Ships[a->instance].flags.set(Ship::Ship_Flags::Dying);
	// target_time serves as the probe for whether a frame ran: a full frame adds its length, so 0
	// after the call means the dying ship was turned away early.
	aip.target_time = 0.0f;
	ai_process(a, Ships[a->instance].ai_index, 0.05f);
	EXPECT_FLOAT_EQ(aip.target_time, 0.0f);
	Ships[a->instance].flags.remove(Ship::Ship_Flags::Dying);

	ai_process(a, Ships[a->instance].ai_index, 0.05f);
	// Exactly one frame of 0.05 s has been counted, which also confirms that the dying frame added
	// nothing.
	EXPECT_FLOAT_EQ(aip.target_time, 0.05f);
	EXPECT_EQ(En_objp, b);

	// With both ships at one point there is no direction from one to the other, so the enemy has
	// to be dropped before any steering or aiming uses it.
	b->pos = a->pos;
	ai_process(a, Ships[a->instance].ai_index, 0.05f);
	EXPECT_EQ(En_objp, nullptr);
	EXPECT_EQ(aip.active_goal, AI_ACTIVE_GOAL_NONE);
}

TEST_F(AiShipTest, ManeuverOverridesLapseUnlessMarkedNeverToExpire)
{
	using MOF = AI::Maneuver_Override_Flags;
	object* objp = create();
	ai_info& aip = ai_of(objp);
	aip.mode = AIM_NONE;
	// Forward is paired with the never-expire flag of the lateral group, while Heading belongs to
	// the rotational group and gets no such flag.
	aip.ai_override_flags.set(MOF::Forward).set(MOF::Lateral_never_expire).set(MOF::Heading);
	aip.ai_override_ci.forward = 0.75f;
	aip.ai_override_ci.heading = 0.3f;
	// Both stamps lie 10 ms ahead and the clock then moves 20 ms, so both have passed. Only the
	// never-expire flag can account for the different outcomes.
	aip.ai_override_lat_timestamp = timestamp(10);
	aip.ai_override_rot_timestamp = timestamp(10);
	advance(20);
	ai_process(objp, Ships[objp->instance].ai_index, 0.05f);
	EXPECT_TRUE(aip.ai_override_flags[MOF::Forward]);
	EXPECT_FALSE(aip.ai_override_flags[MOF::Heading]);
	EXPECT_FLOAT_EQ(AI_ci.forward, 0.75f);
	// Once the override has lapsed its 0.3 must no longer reach the controls. AIM_NONE matters
	// here, since a mode that steers could set a heading of its own.
	EXPECT_FLOAT_EQ(AI_ci.heading, 0.0f);
}

TEST_F(AiShipTest, ThrottleSettersFollowTheirRules)
{
	object* objp = create();
	ai_info& aip = ai_of(objp);
	flFrametime = 0.1f;
	// The old throttle is positive and the change negative, so the sum restarts from zero: 0 - 0.5
	// * 0.1 = -0.05. Without that reset the result would be 0.8 - 0.05 = 0.75.
	aip.prev_accel = 0.8f;
	change_acceleration(&aip, -0.5f);
	EXPECT_FLOAT_EQ(aip.prev_accel, -0.05f) << "a reversal first drops to zero";
	EXPECT_FLOAT_EQ(AI_ci.forward, -0.05f);

	objp->phys_info.max_vel.xyz.z = 50.0f;
	set_accel_for_target_speed(objp, 75.0f);
	// The throttle is target speed over maximum speed, 75 / 50 = 1.5.
	EXPECT_FLOAT_EQ(AI_ci.forward, 1.5f) << "no clamp";
	// A ship that cannot move must get zero throttle instead of a division by zero.
	objp->phys_info.max_vel.xyz.z = 0.0f;
	set_accel_for_target_speed(objp, 75.0f);
	EXPECT_FLOAT_EQ(AI_ci.forward, 0.0f);

	// A quarter of the fuel is not enough to light the afterburner here, yet the call still pushes
	// the throttle fully forward.
	Ships[objp->instance].afterburner_fuel = 25.0f;
	Ship_info[0].afterburner_fuel_capacity = 100.0f;
	ai_afterburn_hard(objp, &aip);
	EXPECT_FALSE(objp->phys_info.flags & PHYS_AFTERBURNER_ON);
	EXPECT_FLOAT_EQ(AI_ci.forward, 1.0f);
}

TEST_F(AiShipTest, HostileShipsTurnSlowerByTheirTurnTimeScale)
{
	object* player = create(0, "Player");
	Player_ship = &Ships[player->instance];
	Player_obj = player;
	object* hostile = create(0, "Hostile", vm_vec_new(500.0f, 0.0f, 0.0f));
	object* friendly = create(0, "Friendly", vm_vec_new(-500.0f, 0.0f, 0.0f));
	Ships[hostile->instance].team = 1;
	// Both ships get the same scale, so a difference in turning can only come from their side
	// relative to the player.
	ai_of(hostile).ai_turn_time_scale = 2.0f;
	ai_of(friendly).ai_turn_time_scale = 2.0f;

	// Orientation and spin are reset on each use, so the runs start alike and the same ship can be
	// measured twice. The result is the angle in radians turned away from +z after ten steps.
	auto turned = [](object* objp, int flags) {
		objp->orient = vmd_identity_matrix;
		objp->phys_info.rotvel = vmd_zero_vector;
		// The aim point is relative to the ship, 90 degrees to its side, so the ships' different
		// positions do not affect the comparison.
		const vec3d side = objp->pos + vm_vec_new(100.0f, 0.0f, 0.0f);
		for (int i = 0; i < 10; ++i) {
			ai_turn_towards_vector(&side, objp, nullptr, nullptr, 0.0f, flags);
		}
		// Rounding can push the dot product of two unit vectors slightly above 1, where acos would
		// return NaN.
		return std::acos(std::min(1.0f, vm_vec_dot(&objp->orient.vec.fvec, &vmd_z_vector)));
	};
	const float hostile_angle = turned(hostile, 0);
	const float friendly_angle = turned(friendly, 0);
	const float unscaled = turned(hostile, TURN_NO_SKILL_SCALE);
	// The margin is 1.5 and not the full scale of 2, because the angle reached need not be
	// proportional to the scale.
	EXPECT_GT(friendly_angle, hostile_angle * 1.5f);
	EXPECT_NEAR(unscaled, friendly_angle, 1e-4f);
}

TEST_F(AiShipTest, CollisionTimeAndPredictionRules)
{
	struct Case {
		vec3d target, velocity;
		float speed, expected;
	};
	// The head-on case solves |P + V*t| = speed * t, which reduces to 2t² + t - 1 = 0 with roots
	// 0.5 and -1; only the positive one lies in the future. A shot at 50 cannot catch a target
	// leaving at 80, and that is reported as 0.
	const Case cases[] = {
	    {{{{0.0f, 0.0f, 100.0f}}}, {{{0.0f, 0.0f, -50.0f}}}, 150.0f, 0.5f},  // head-on: the positive root
	    {{{{0.0f, 0.0f, 100.0f}}}, {{{0.0f, 0.0f, 80.0f}}}, 50.0f, 0.0f},    // a receding faster target
	    {{{{0.0f, 0.0f, 100.0f}}}, {{{0.0f, 0.0f, 0.0f}}}, 100.0f, 1.0f},    // a still target
	};
	for (const Case& c : cases) {
		EXPECT_NEAR(compute_collision_time(&c.target, &c.velocity, &vmd_zero_vector, c.speed), c.expected, 1e-4f);
	}

	object* a = create(0, "A");
	object* b = create(0, "B", vm_vec_new(0.0f, 0.0f, 200.0f));
	ai_info& aip = ai_of(a);
	aip.ai_predict_position_delay = 0;
	vec3d own, enemy;
	ai_set_positions(a, b, &aip, &own, &enemy);
	b->pos.xyz.z = 300.0f;
	ai_set_positions(a, b, &aip, &own, &enemy);
	EXPECT_FLOAT_EQ(enemy.xyz.z, 300.0f) << "no delay: the true position every time";
	// With a delay set, the next call can still record 300 and start the wait. Mission time does
	// not move before the call after it, so that one returns the stored 300 although the ship is
	// already at 400.
	aip.ai_predict_position_delay = 65536;
	ai_set_positions(a, b, &aip, &own, &enemy);
	b->pos.xyz.z = 400.0f;
	ai_set_positions(a, b, &aip, &own, &enemy);
	EXPECT_FLOAT_EQ(enemy.xyz.z, 300.0f) << "held until the next prediction time";
}

TEST_F(AiShipTest, StealthShipsArePerceivedWithinASkillScaledCone)
{
	object* viewer = create(0, "Viewer");
	object* sneak = create(0, "Sneak");
	Ships[sneak->instance].team = 1;
	Ships[sneak->instance].flags.set(Ship::Ship_Flags::Stealth);
	struct Case {
		int skill;
		vec3d pos;
		int seen;
	};
	// The pairs 259/261 and 519/521 bracket a forward range of 260 at skill 0 and 520 at skill 4.
	// A ship at (98.9, 1) is almost abeam and still seen at both skills, while one only 50 behind
	// is not. The last case is about 50 degrees off the nose and some 390 away.
	const Case cases[] = {
	    {0, {{{0.0f, 0.0f, 259.0f}}}, 1},  {0, {{{0.0f, 0.0f, 261.0f}}}, 0},  {4, {{{0.0f, 0.0f, 519.0f}}}, 1},
	    {4, {{{0.0f, 0.0f, 521.0f}}}, 0},  {0, {{{98.9f, 0.0f, 1.0f}}}, 1},   {4, {{{98.9f, 0.0f, 1.0f}}}, 1},
	    {2, {{{0.0f, 0.0f, -50.0f}}}, 0},  {2, {{{300.0f, 0.0f, 250.0f}}}, 0},
	};
	for (const Case& c : cases) {
		Game_skill_level = c.skill;
		sneak->pos = c.pos;
		EXPECT_EQ(ai_is_stealth_visible(viewer, sneak), c.seen) << c.skill << " at " << c.pos.xyz.x << "," << c.pos.xyz.z;
	}
}

} // namespace
