// Guarding, the cap on a player's attackers and the default behaviour of ships without orders.

#include "ai/ai_fixture.h"

#include <cmath>

#include "globalincs/systemvars.h"
#include "weapon/weapon_frame.h"

namespace {

// One second in the fixed-point format of Missiontime, with 16 fraction bits. Second / 20
// truncates from 3276.8 to 3276, so a frame step is a hair under 50 ms.
constexpr fix Second = 65536;

// Extends the base fixture with the tables that guarding reads: class 0 is a fighter, class 1 a
// freighter and weapon 1 a bomb. Tests place ships with ship_at, then either step whole AI frames
// with run_frames or call one AI function directly.
class AiGuardTest : public AiShipTest {
  protected:
	void SetUp() override
	{
		AiShipTest::SetUp();
		weapon_level_init();
		// Saved before it is overwritten and put back in TearDown, so the clock set here does not
		// leak into other tests.
		saved_missiontime_ = Missiontime;
		Missiontime = 100 * Second;
		Ship_info[0].flags.set(Ship::Info_Flags::Fighter);
		// A slow freighter of class 1 on team 0, below the big-orbit radius.
		Ship_info.resize(2);
		fighter(Ship_info[1], "Freighter");
		Ship_info[1].flags.set(Ship::Info_Flags::Freighter);
		// The single entry carries both flags, and class 0 is tied to it through class_type below.
		Ship_types.assign(1, ship_type_info());
		Ship_types[0].flags.set(Ship::Type_Info_Flags::AI_guards_attack);
		Ship_types[0].flags.set(Ship::Type_Info_Flags::AI_auto_attacks);
		Ship_info[0].class_type = 0;
		Weapon_info[1].wi_flags.set(Weapon::Info_Flags::Bomb);
		The_mission.profile.guard_big_orbit_above_target_radius = 500.0f;
		// Every entry gets the same cap, so the result does not depend on which one the AI code
		// picks.
		for (int& m : The_mission.profile.max_attackers) {
			m = 2;
		}
	}
	void TearDown() override
	{
		Missiontime = saved_missiontime_;
		Ship_types.clear();
		Player_obj = nullptr;
		AiShipTest::TearDown();
	}

	// The new object is merged into the used list before returning, so code that walks that list
	// already sees the ship.
	object* ship_at(int cls, const char* name, int team, const vec3d& pos)
	{
		object* objp = create(cls, name, pos);
		ship_of_obj(objp).team = team;
		obj_merge_created_list();
		return objp;
	}

	// Makes a weapon of class 1 with no parent (-1). Its homing target and team 1 are set by hand,
	// which makes it hostile to the team 0 ships.
	object* bomb_on(object* target, const vec3d& pos)
	{
		const int objnum = weapon_create(&pos, &vmd_identity_matrix, 1, -1);
		EXPECT_GE(objnum, 0);
		object* objp = &Objects[objnum];
		Weapons[objp->instance].homing_object = target;
		Weapons[objp->instance].team = 1;
		obj_merge_created_list();
		return objp;
	}

	// AI frames of one ship; the driver counts a new AI frame each time it comes back to it.
	void run_frames(object* objp, int frames)
	{
		// Missiontime, the timestamps and the frame time passed to ai_process must advance
		// together; each pass stands for about 50 ms, so 8 frames cover 0.4 s.
		for (int i = 0; i < frames; ++i) {
			Missiontime += Second / 20;
			advance(50);
			ai_process(objp, Ships[objp->instance].ai_index, 0.05f);
		}
	}

  private:
	fix saved_missiontime_ = 0;
};

TEST_F(AiGuardTest, GuardEngagesABombOnItsChargeAndReturnsWhenTheFightDriftsAway)
{
	object* freighter = ship_at(1, "Freighter", 0, vm_vec_new(0.0f, 0.0f, 0.0f));
	object* guard = ship_at(0, "Guard", 0, vm_vec_new(0.0f, 100.0f, 0.0f));
	ai_set_guard_object(guard, freighter);
	ai_info& aip = ai_of(guard);
	EXPECT_EQ(aip.mode, AIM_GUARD);
	EXPECT_EQ(aip.submode, SM_GUARD_START);

	// One frame passes before the bomb exists, so the guard is already at work when the threat
	// appears.
	run_frames(guard, 1);
	object* bomb = bomb_on(freighter, vm_vec_new(0.0f, 0.0f, 400.0f));
	run_frames(guard, 8);
	EXPECT_EQ(aip.mode, AIM_CHASE);
	// The interrupted mode is kept here, and this is what maybe_resume_previous_mode goes back to
	// further down.
	EXPECT_EQ(aip.previous_mode, AIM_GUARD);
	EXPECT_EQ(aip.active_goal, AI_ACTIVE_GOAL_DYNAMIC);
	EXPECT_EQ(aip.target_objnum, OBJ_INDEX(bomb));

	// Chasing a ship: back to the station once both are beyond 6 x (250 + R) of the freighter.
	obj_delete(OBJ_INDEX(bomb));
	obj_merge_created_list();
	// With a radius of 10, for example, this is 6 x 260 = 1560.
	const float range = 6.0f * (250.0f + freighter->radius);
	// The enemy stays 500 beyond the limit in both checks, so the guard's own position alone
	// decides the outcome.
	object* enemy = ship_at(0, "Raider", 1, vm_vec_new(0.0f, 0.0f, range + 500.0f));
	// Number and signature go together: object slots are reused, and the signature tells whether
	// the slot still holds the same object.
	aip.target_objnum = OBJ_INDEX(enemy);
	aip.target_signature = enemy->signature;
	En_objp = enemy; // the chase frame's enemy
	// The freighter is at the origin, so z is the guard's distance. The two positions, 10 inside
	// and 10 outside, bracket the limit.
	guard->pos = vm_vec_new(0.0f, 0.0f, range - 10.0f);
	EXPECT_EQ(maybe_resume_previous_mode(guard, &aip), 0) << "the guard is still within range";
	guard->pos = vm_vec_new(0.0f, 0.0f, range + 10.0f);
	EXPECT_EQ(maybe_resume_previous_mode(guard, &aip), 1);
	EXPECT_EQ(aip.mode, AIM_GUARD);
	EXPECT_EQ(aip.submode, SM_GUARD_ORBIT);
	EXPECT_EQ(aip.active_goal, AI_ACTIVE_GOAL_NONE);
}

TEST_F(AiGuardTest, HittersOfTheGuardsOwnTeamAndItselfAreNeverEngaged)
{
	object* freighter = ship_at(1, "Freighter", 0, vmd_zero_vector);
	object* guard = ship_at(0, "Guard", 0, vm_vec_new(0.0f, 100.0f, 0.0f));
	object* friendly = ship_at(0, "Friend", 0, vm_vec_new(0.0f, 200.0f, 0.0f));
	ai_set_guard_object(guard, freighter);
	ai_info& aip = ai_of(guard);
	// Called directly for this guard, once with a hitter of its own team and once with itself;
	// neither may change its mode or give it a target.
	guard_object_was_hit(guard, friendly);
	guard_object_was_hit(guard, guard);
	EXPECT_EQ(aip.mode, AIM_GUARD);
	EXPECT_EQ(aip.target_objnum, -1);

	object* raider = ship_at(0, "Raider", 1, vm_vec_new(0.0f, 300.0f, 0.0f));
	// This entry gets the ship that was hit and the hitter but no guard, so it also shows that the
	// guard is found from its charge.
	maybe_update_guard_object(freighter, raider);
	EXPECT_EQ(aip.mode, AIM_CHASE);
	EXPECT_EQ(aip.target_objnum, OBJ_INDEX(raider));
}

TEST_F(AiGuardTest, StationRadiusAndDegenerateGeometryStayFinite)
{
	object* freighter = ship_at(1, "Freighter", 0, vmd_zero_vector);
	// Both radii are the fixture box's; the station radius is 5 x (sum) + 50 unless over 300.
	object* guard = ship_at(0, "Guard", 0, vm_vec_new(0.0f, 0.0f, 100.0f));
	ai_set_guard_vec(guard, freighter);
	const float sum = guard->radius + freighter->radius;
	// A sum of 20 gives 150 and is used as it is; a sum of 60 gives 350, over 300, so 1.25 x the
	// freighter's radius applies instead.
	const float expected = 5.0f * sum + 50.0f > 300.0f ? 1.25f * freighter->radius : 5.0f * sum + 50.0f;
	EXPECT_NEAR(vm_vec_mag(&ai_of(guard).guard_vec), expected, 1.0e-3f);

	// A guard on the guarded ship's axis still gets a radial direction.
	vec3d axis_pt;
	vec3d r_vec;
	float radius = 0.0f;
	// The guard is straight ahead at z = 100, so its offset from the axis is zero and has no
	// direction to normalise. The result must still be a unit vector.
	const float z = get_cylinder_points(guard, freighter, &axis_pt, &r_vec, &radius);
	EXPECT_NEAR(z, 100.0f, 1.0e-3f);
	EXPECT_NEAR(vm_vec_mag(&r_vec), 1.0f, 1.0e-4f);

	// Orbit of a zero-length ship: no NaN reaches the controls.
	The_mission.profile.guard_big_orbit_above_target_radius = 0.0f;
	// The box collapses to a point, so a division by the ship's length would be a division by
	// zero. The big-orbit threshold of 0 above lets any positive radius count as big.
	pm->mins = vmd_zero_vector;
	pm->maxs = vmd_zero_vector;
	ai_set_guard_object(guard, freighter);
	ai_info& aip = ai_of(guard);
	aip.submode = SM_GUARD_ORBIT;
	// ai_guard takes no arguments: it reads the ship from Pl_objp and leaves its steering in
	// AI_ci, so these globals are set first.
	Pl_objp = guard;
	En_objp = nullptr;
	AI_ci = control_info();
	ai_guard();
	EXPECT_TRUE(std::isfinite(AI_ci.heading) && std::isfinite(AI_ci.pitch) && std::isfinite(AI_ci.forward));

	// A submode that ai_guard does not handle must raise an error instead of passing silently.
	aip.submode = 103;
	EXPECT_THROW(ai_guard(), os::dialogs::ErrorException);
}

TEST_F(AiGuardTest, AWingWithoutShipsEndsTheGuardAndALeaderNeverGuardsItself)
{
	object* guard = ship_at(0, "Guard", 0, vmd_zero_vector);
	ai_info& aip = ai_of(guard);
	Wings[3].current_count = 0;
	// Set by hand so that the fall back to AIM_NONE is visible.
	aip.mode = AIM_GUARD;
	ai_set_guard_wing(guard, 3);
	EXPECT_EQ(aip.mode, AIM_NONE);
	EXPECT_EQ(aip.guard_wingnum, -1);

	Wings[3].current_count = 1;
	Wings[3].ship_index[0] = guard->instance;
	// Waypoints serve as a marker here: if the call touched the leader's state, the mode would
	// differ afterwards.
	aip.mode = AIM_WAYPOINTS;
	ai_set_guard_wing(guard, 3);
	EXPECT_EQ(aip.mode, AIM_WAYPOINTS) << "the leader keeps its state";
	// Wings is global, so the entry is cleared to keep this ship's index from reaching later
	// tests.
	Wings[3] = wing();
}

TEST_F(AiGuardTest, AttackerCapSendsTheNearestAwayAndRefusesBeyondIt)
{
	object* player = ship_at(0, "Player", 0, vmd_zero_vector);
	// The cap applies to player ships; the AI target near the end of this test gets -1 instead.
	player->flags.set(Object::Object_Flags::Player_ship);
	const int player_objnum = OBJ_INDEX(player);
	object* near = ship_at(0, "Near", 1, vm_vec_new(0.0f, 0.0f, 200.0f));
	object* far = ship_at(0, "Far", 1, vm_vec_new(0.0f, 0.0f, 800.0f));
	for (object* a : {near, far}) {
		ai_of(a).mode = AIM_CHASE;
		ai_of(a).target_objnum = player_objnum;
	}
	EXPECT_EQ(num_ships_attacking(player_objnum), 2);
	// Two attackers just fill the cap of two: the call returns 0 and sends away the nearer one, at
	// 200 rather than 800.
	EXPECT_EQ(ai_maybe_limit_attackers(player_objnum), 0);
	ai_info& sent = ai_of(near);
	EXPECT_EQ(sent.ignore_objnum, player_objnum);
	EXPECT_TRUE(sent.ai_flags[AI::AI_Flags::Temporary_ignore]);
	const int ignore_ms = timestamp_until(sent.ignore_expire_timestamp);
	EXPECT_GE(ignore_ms, 20000);
	EXPECT_LE(ignore_ms, 29000);
	EXPECT_EQ(sent.mode, AIM_CHASE) << "a fighter's default behaviour hunts";
	EXPECT_NE(sent.target_objnum, player_objnum);
	EXPECT_EQ(ai_of(far).target_objnum, player_objnum);

	object* third = ship_at(0, "Third", 1, vm_vec_new(0.0f, 0.0f, 900.0f));
	ai_of(third).mode = AIM_CHASE;
	ai_of(third).target_objnum = player_objnum;
	// Near is aimed at the player again by hand, which with Far and Third makes three.
	ai_of(near).target_objnum = player_objnum;
	EXPECT_EQ(ai_maybe_limit_attackers(player_objnum), 1) << "three attackers over a cap of two";
	EXPECT_EQ(ai_maybe_limit_attackers(OBJ_INDEX(third)), -1) << "AI targets have no cap";

	// A permanent ignore of something else stays when the ship is sent away.
	ai_of(third).target_objnum = -1;
	ai_info& keeper = ai_of(far);
	keeper.ignore_objnum = OBJ_INDEX(third);
	keeper.ai_flags.remove(AI::AI_Flags::Temporary_ignore);
	// With Near out of chase mode and Third without a target, Far is the one left to be sent away.
	ai_of(near).mode = AIM_NONE;
	remove_farthest_attacker(player_objnum);
	EXPECT_EQ(keeper.ignore_objnum, OBJ_INDEX(third));
}

TEST_F(AiGuardTest, DefaultBehaviourByClass)
{
	Ship_info.resize(4);
	fighter(Ship_info[2], "Support");
	Ship_info[2].flags.set(Ship::Info_Flags::Support);
	fighter(Ship_info[3], "Sentry");
	Ship_info[3].flags.set(Ship::Info_Flags::Sentrygun);
	struct Case {
		int cls;
		int mode, submode;
	};
	// A submode of -1 means that it is not checked.
	for (const Case c : {Case{0, AIM_CHASE, SM_ATTACK}, Case{2, AIM_SAFETY, 41}, Case{3, AIM_SENTRYGUN, -1},
	                     Case{1, AIM_NONE, -1}}) {
		object* objp = ship_at(c.cls, nullptr, 0, vmd_zero_vector);
		ai_info& aip = ai_of(objp);
		// Any value other than none would do; it makes the reset checked below visible.
		aip.active_goal = 2;
		ai_do_default_behavior(objp);
		EXPECT_EQ(aip.mode, c.mode) << c.cls;
		if (c.submode >= 0) {
			EXPECT_EQ(aip.submode, c.submode) << c.cls;
		}
		EXPECT_EQ(aip.active_goal, AI_ACTIVE_GOAL_NONE);
	}
}

} // namespace
