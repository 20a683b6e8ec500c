// Warping out, self-destruction of crippled fighters, and the warning of a big death blast.

#include "ai/ai_fixture.h"

#include "globalincs/systemvars.h"

namespace {

// Sets up single-player mode at 100 seconds of mission time for ships that leave, die or lose
// their engines. Tests disable a ship through break_subsystem and then call the departure
// functions directly, moving the clock between calls. Game_mode is put back in TearDown because
// one test switches it to multiplayer and may stop before its end.
class AiDepartureTest : public AiShipTest {
  protected:
	void SetUp() override
	{
		AiShipTest::SetUp();
		Game_mode = GM_NORMAL;
		Missiontime = 100 << 16;
	}
	void TearDown() override
	{
		Game_mode = GM_NORMAL;
		AiShipTest::TearDown();
	}

	// Writes the ship-wide totals for one subsystem type, with a fixed maximum of 10: a current
	// value of 0 means destroyed and 10 means fully repaired. The ship needs no actual subsystem
	// of that type.
	static void break_subsystem(object* objp, int type, float current)
	{
		auto& info = Ships[objp->instance].subsys_info[type];
		info.aggregate_max_hits = 10.0f;
		info.aggregate_current_hits = current;
	}
};

TEST_F(AiDepartureTest, WarpOutWaitsForWorkingEnginesThenRunsItsStagesOnce)
{
	object* objp = create(0, "Leaving");
	ai_info& aip = ai_of(objp);
	ai_set_mode_warp_out(objp, &aip);
	ASSERT_EQ(aip.mode, AIM_WARP_OUT);
	ASSERT_EQ(aip.submode, AIS_WARP_1);

	break_subsystem(objp, SUBSYSTEM_ENGINE, 0.0f);
	// Two calls show that the ship keeps waiting in the first stage for as long as the engines are
	// out.
	ai_warp_out(objp);
	ai_warp_out(objp);
	EXPECT_EQ(aip.submode, AIS_WARP_1);
	EXPECT_TRUE(aip.ai_flags[AI::AI_Flags::Trying_unsuccessfully_to_warp]);

	break_subsystem(objp, SUBSYSTEM_ENGINE, 10.0f);
	std::vector<int> stages;
	// A call moves on by one stage at most: the first two frames reach stages 2 and 3, and the
	// third runs inside stage 3 before the clock jumps.
	for (int frame = 0; frame < 3; ++frame) {
		ai_warp_out(objp);
		stages.push_back(aip.submode);
	}
	EXPECT_FALSE(aip.ai_flags[AI::AI_Flags::Trying_unsuccessfully_to_warp]);
	EXPECT_EQ(stages[0], AIS_WARP_2);
	EXPECT_EQ(stages[1], AIS_WARP_3);
	// The speed-up gives up after 4 s even when the warp speed is never reached.
	advance(4100);
	ai_warp_out(objp);
	EXPECT_EQ(aip.submode, AIS_WARP_4);

	// 299 matches no warp stage, and an unknown stage must raise an error instead of being
	// ignored.
	aip.submode = 299;
	EXPECT_THROW(ai_warp_out(objp), os::dialogs::ErrorException);
}

TEST_F(AiDepartureTest, AWeaponlessUnsupportedWingFighterDestroysItselfAfterNinetySecondsInSinglePlayer)
{
	Ship_info[0].flags.set(Ship::Info_Flags::Fighter);
	struct Case {
		int game_mode;
		int iff_flags;
		bool dies;
	};
	// Only the first case meets every condition. The second differs just in being multiplayer, the
	// third just in that its side may call for support.
	for (const Case c : {Case{GM_NORMAL, 0, true}, Case{GM_MULTIPLAYER, 0, false}, Case{GM_NORMAL, IFFF_SUPPORT_ALLOWED, false}}) {
		SCOPED_TRACE(c.game_mode + 10 * c.iff_flags);
		Game_mode = c.game_mode;
		Iff_info[0].flags = c.iff_flags;
		object* objp = create(0, "Crippled");
		// Self-destruction is tested for ships in a wing, so the ship needs a wing number.
		Ships[objp->instance].wingnum = 0;
		ai_info& aip = ai_of(objp);
		break_subsystem(objp, SUBSYSTEM_WEAPONS, 0.0f);

		// The first call only starts the countdown, and a negative stamp means that none is
		// running.
		ai_maybe_self_destruct(objp, &aip);
		EXPECT_EQ(aip.self_destruct_timestamp >= 0, c.dies);
		// At 89 s the hull must be intact in every case. The next 1.1 s bring the total to 90.1 s,
		// just past the limit.
		advance(89000);
		ai_maybe_self_destruct(objp, &aip);
		EXPECT_FLOAT_EQ(objp->hull_strength, 100.0f);
		advance(1100);
		ai_maybe_self_destruct(objp, &aip);
		EXPECT_EQ(objp->hull_strength < 100.0f, c.dies);

		obj_delete_all();
		obj_merge_created_list();
		ship_level_init();
		ai_level_init();
	}
	// Iff_info is global, so the support flag of the last case must not leak into other tests.
	Iff_info[0].flags = 0;
}

TEST_F(AiDepartureTest, OnlyABlastOfAHundredWarnsTheUndockedShips)
{
	object* dying = create(0, "Dying");
	object* near = create(0, "Near", vm_vec_new(0.0f, 0.0f, 100.0f));
	object* mending = create(0, "Mending", vm_vec_new(0.0f, 0.0f, 200.0f));
	ai_of(mending).ai_flags.set(AI::AI_Flags::Being_repaired);
	// The order matters: 99 comes first because a ship warned by the 100 blast would still carry
	// the flag.
	for (const int damage : {99, 100}) {
		Ships[dying->instance].special_exp_damage = damage;
		ai_announce_ship_dying(dying);
		EXPECT_EQ(ai_of(near).ai_flags[AI::AI_Flags::Avoid_shockwave_ship], damage >= 100);
		// A ship under repair is left out even when the blast is big enough, as it is docked and
		// cannot simply fly off.
		EXPECT_FALSE(ai_of(mending).ai_flags[AI::AI_Flags::Avoid_shockwave_ship]);
	}
}

} // namespace

namespace {

TEST_F(AiDepartureTest, SmallShipsFleeABigDeathBlastAndOthersDropTheWarning)
{
	Ship_info.resize(2);
	fighter(Ship_info[1], "Cruiser");
	Ship_info[0].flags.set(Ship::Info_Flags::Fighter);
	Ship_info[1].flags.set(Ship::Info_Flags::Cruiser);
	object* dying = create(0, "Dying");
	object* small = create(0, "Small", vm_vec_new(0.0f, 0.0f, 100.0f));
	object* big = create(1, "Big", vm_vec_new(0.0f, 0.0f, -100.0f));
	// 200 is above the 100 needed for a warning. The outer radius of 500 sets the distance at
	// which the danger ends.
	Ships[dying->instance].special_exp_damage = 200;
	Ships[dying->instance].special_exp_outer = 500;
	Ships[dying->instance].flags.set(Ship::Ship_Flags::Dying);
	The_mission.profile.flags.set(AI::Profile_Flags::Fix_avoid_shockwave_bugs);
	ai_announce_ship_dying(dying);
	// A frame of a whole second together with an evade chance of 2 lets the small ship decide to
	// flee within a single call, which the checks below rely on.
	flFrametime = 1.0f;
	ai_of(small).ai_shockwave_evade_chance = 2.0f;

	EXPECT_EQ(ai_avoid_shockwave(big, &ai_of(big)), 0);
	EXPECT_FALSE(ai_of(big).ai_flags[AI::AI_Flags::Avoid_shockwave_ship]) << "only small ships flee";

	// The controls are global, so anything left by the call for the big ship is cleared first.
	AI_ci = control_info();
	EXPECT_EQ(ai_avoid_shockwave(small, &ai_of(small)), 1);
	EXPECT_EQ(ai_of(small).shockwave_object, OBJ_INDEX(dying));
	EXPECT_TRUE(ai_of(small).ai_flags[AI::AI_Flags::Avoid_shockwave_started]);
	vec3d safe;
	ASSERT_EQ(aas_1(small, &ai_of(small), &safe), 1);
	// The blast is at z = 0 and the small ship at z = 100, so the escape point lies far out on the
	// same +z line.
	EXPECT_GT(safe.xyz.z, 40000.0f) << "away from the blast, through the fleeing ship";

	// The limit is 1.5 * 500 = 750, and 800 is beyond it.
	small->pos.xyz.z = 800.0f;
	EXPECT_EQ(ai_avoid_shockwave(small, &ai_of(small)), 0) << "beyond 1.5 outer radii the danger is over";
	EXPECT_FALSE(ai_of(small).ai_flags[AI::AI_Flags::Avoid_shockwave_ship]);
	// The frame time is global too and goes back to a normal length.
	flFrametime = 0.05f;
}

TEST_F(AiDepartureTest, AFighterWithoutEnginesAttacksForeverUntilRepaired)
{
	Ship_info[0].flags.set(Ship::Info_Flags::Fighter);
	object* objp = create(0, "Drifting");
	object* enemy = create(0, "Enemy", vm_vec_new(0.0f, 0.0f, 400.0f));
	Ships[enemy->instance].team = 1;
	ai_info& aip = ai_of(objp);
	break_subsystem(objp, SUBSYSTEM_ENGINE, 0.0f);
	// This call both finds the enemy 400 units away and puts the ship into the chase; the test
	// never sets a target itself.
	ai_process_subobjects(OBJ_INDEX(objp));
	EXPECT_EQ(aip.mode, AIM_CHASE);
	EXPECT_EQ(aip.submode, 12);
	EXPECT_EQ(aip.target_objnum, OBJ_INDEX(enemy));

	// The repair is tried first without the profile flag and then with it, on the same ship, so
	// the flag alone explains the return to SM_ATTACK.
	break_subsystem(objp, SUBSYSTEM_ENGINE, 10.0f);
	ai_process_subobjects(OBJ_INDEX(objp));
	EXPECT_EQ(aip.submode, 12) << "without the profile fix it keeps attacking forever";
	The_mission.profile.flags.set(AI::Profile_Flags::Fix_small_ai_recover_after_engines_repaired);
	ai_process_subobjects(OBJ_INDEX(objp));
	EXPECT_EQ(aip.submode, SM_ATTACK);
}

} // namespace
