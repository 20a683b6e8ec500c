// Reactions to hits: friendly fire and treason, the dynamic pursuit of an attacker, lethality, the
// recovery after ramming a large ship, and forgetting a ship that is gone.

#include "ai/ai_fixture.h"

#include "mission/missiongoals.h"

#include "globalincs/systemvars.h"
#include "osapi/outwnd.h"
#include "playerman/player.h"

namespace {

// Prepares a single-player mission in which weapon class 0 does 100 damage and team 1 is the
// traitor side. A test usually creates its ships, fires with shot_from and passes that weapon to
// the damage reactions, then reads the AI records or the pilot's counters. The mission flags and
// the player globals are shared state, so they are reset around each test.
class AiDamageTest : public AiShipTest {
  protected:
	void SetUp() override
	{
		AiShipTest::SetUp();
		// Mission time is 16.16 fixed point, so this is 1000 seconds.
		Missiontime = 1000 << 16;
		Game_mode = GM_NORMAL;
		Iff_traitor = 1;
		Weapon_info[0].damage = 100.0f;
		The_mission.flags.reset();
		outwnd_clear_log_history();
		// Recorded calls are collected in the member vector, where called() looks for a piece of
		// text.
		least_calls::record(&calls);
	}
	void TearDown() override
	{
		// Player may point at the pilot member, which dies with this fixture, so the global must
		// not outlive it.
		Player = nullptr;
		Player_ai = nullptr;
		The_mission.flags.reset();
		outwnd_clear_log_history();
		AiShipTest::TearDown();
	}

	// Creates a ship and points the player globals at it. Blame for friendly fire goes through
	// these globals and the Player_ship flag, so a test about treason has to call this before the
	// first hit.
	object* make_player()
	{
		object* p = create(0, "Player");
		Player_obj = p;
		Player_ship = &Ships[p->instance];
		Player_ai = &ai_of(p);
		Player = &pilot;
		p->flags.set(Object::Object_Flags::Player_ship);
		return p;
	}

	// Creates a real weapon object whose parent is the firer. The parent link is how the hit code
	// finds out who is to blame.
	object* shot_from(const object* firer)
	{
		const int w = weapon_create(&firer->pos, &vmd_identity_matrix, 0, OBJ_INDEX(firer));
		EXPECT_GE(w, 0);
		return &Objects[w];
	}

	bool called(const std::string& text) const
	{
		for (const auto& c : calls) {
			if (c.find(text) != std::string::npos) {
				return true;
			}
		}
		return false;
	}

	player pilot;
	std::vector<std::string> calls;
};

TEST_F(AiDamageTest, FriendlyFireCountsInBurstsAndTurnsThePlayerTraitor)
{
	Game_skill_level = 4;
	object* p = make_player();
	object* wingman = create(0, "Wingman", vm_vec_new(0.0f, 0.0f, 100.0f));
	Player_ai->target_objnum = OBJ_INDEX(wingman);

	// Each burst counts at most 20 of the 100 points; five bursts pass the threshold of 83.33.
	for (int burst = 1; burst <= 4; ++burst) {
		// Clearing the burst total starts a new burst. Otherwise the allowance of 20 would already
		// be used up and the following hits would add nothing.
		pilot.damage_this_burst = 0.0f;
		ai_ship_hit(wingman, shot_from(p), nullptr);
		EXPECT_FLOAT_EQ(pilot.friendly_damage, 20.0f * static_cast<float>(burst));
		EXPECT_EQ(Player_ship->team, 0);
	}
	EXPECT_EQ(pilot.friendly_hits, 4);
	// Four bursts make 80, just below 83.33, so the player is still loyal; the fifth brings 100
	// and crosses the line.
	EXPECT_NEAR(ai_friendly_treason_threshold(4), 83.33f, 0.01f);

	// One goal is needed so that there is something to fail. The list is global and is emptied
	// again at the end.
	Mission_goals.assign(1, mission_goal());
	pilot.damage_this_burst = 0.0f;
	ai_ship_hit(wingman, shot_from(p), nullptr);
	EXPECT_EQ(Player_ship->team, Iff_traitor);
	EXPECT_EQ(Mission_goals[0].satisfied, GOAL_FAILED) << "a traitor fails every goal";
	Mission_goals.clear();
}

TEST_F(AiDamageTest, FriendlyFireIsForgivenOverTimeAndOffWithoutTraitors)
{
	object* p = make_player();
	object* wingman = create(0, "Wingman", vm_vec_new(0.0f, 0.0f, 100.0f));
	Player_ai->target_objnum = OBJ_INDEX(wingman);

	ai_ship_hit(wingman, shot_from(p), nullptr);
	EXPECT_EQ(pilot.friendly_hits, 1);
	// 61 seconds is just past the minute after which old hits are forgiven, so the next hit leaves
	// the count at 1 and the damage at 20, not 2 and 40.
	Missiontime += 61 << 16;
	pilot.damage_this_burst = 0.0f;
	ai_ship_hit(wingman, shot_from(p), nullptr);
	EXPECT_EQ(pilot.friendly_hits, 1) << "after a minute of peace the count starts again";
	EXPECT_FLOAT_EQ(pilot.friendly_damage, 20.0f);

	// Assigning a fresh player clears the counters in place, and the Player global stays valid
	// because the address of pilot does not change.
	pilot = player();
	The_mission.flags.set(Mission::Mission_Flags::No_traitor);
	ai_ship_hit(wingman, shot_from(p), nullptr);
	EXPECT_EQ(pilot.friendly_hits, 0);
	EXPECT_FLOAT_EQ(pilot.friendly_damage, 0.0f);
	// The threshold shrinks with skill: 150 at level 0 against 83.33 at level 4.
	EXPECT_NEAR(ai_friendly_treason_threshold(0), 150.0f, 1e-3f);
}

TEST_F(AiDamageTest, AFighterHitByAnEnemyTurnsOnItForTwentySecondsDependingOnItsMode)
{
	struct Case {
		int mode;
		int submode;
		bool turns;
		int expected_submode;
	};
	// Ships on waypoints or staying near another turn to attack. Warping and docking ships carry
	// on, and a ship heading for a safe spot keeps its mode but goes back to picking a new spot.
	const Case cases[] = {
	    {AIM_WAYPOINTS, 0, true, SM_ATTACK},
	    {AIM_STAY_NEAR, 0, true, SM_ATTACK},
	    {AIM_WARP_OUT, AIS_WARP_1, false, AIS_WARP_1},
	    {AIM_DOCK, 0, false, 0},
	    {AIM_SAFETY, AIS_SAFETY_GOTO_SPOT, false, AIS_SAFETY_PICK_SPOT},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.mode);
		object* a = create(0, "Hit");
		object* enemy = create(0, "Enemy", vm_vec_new(0.0f, 0.0f, 300.0f));
		Ships[enemy->instance].team = 1;
		// Both ships share class 0, so this makes the hit ship a fighter, the kind whose reaction
		// is tested.
		Ship_info[0].flags.set(Ship::Info_Flags::Fighter);
		ai_info& aip = ai_of(a);
		aip.mode = c.mode;
		aip.submode = c.submode;
		advance(5); // the new ship's first target lock lapses

		ai_ship_hit(a, shot_from(enemy), nullptr);
		EXPECT_EQ(aip.target_objnum == OBJ_INDEX(enemy), c.turns);
		EXPECT_EQ(aip.mode, c.turns ? AIM_CHASE : c.mode);
		EXPECT_EQ(aip.submode, c.expected_submode);
		if (c.turns) {
			EXPECT_EQ(aip.active_goal, AI_ACTIVE_GOAL_DYNAMIC);
			// The pursuit is temporary: 20 << 16 is twenty seconds in fixed point, after which the
			// former goal may resume.
			EXPECT_EQ(aip.resume_goal_time, Missiontime + (20 << 16));
			EXPECT_EQ(aip.hitter_objnum, OBJ_INDEX(enemy));
		}
		// Objects, ships and AI records are all reset, so each case starts with empty pools and no
		// target or goal is carried over. The aip reference must not be used beyond this point.
		obj_delete_all();
		obj_merge_created_list();
		ship_level_init();
		ai_level_init();
	}
}

TEST_F(AiDamageTest, ModesThatCannotBeHitAreFatal)
{
	object* a = create(0, "Hit");
	object* enemy = create(0, "Enemy", vm_vec_new(0.0f, 0.0f, 300.0f));
	Ships[enemy->instance].team = 1;
	Ship_info[0].flags.set(Ship::Info_Flags::Fighter);
	// Apart from the mode this is the same situation as a hit that makes a fighter turn, so the
	// mode alone causes the error.
	ai_of(a).mode = AIM_BE_REARMED;
	EXPECT_THROW(ai_ship_hit(a, shot_from(enemy), nullptr), os::dialogs::ErrorException);
}

TEST_F(AiDamageTest, LethalityGrowsWithDamageToEnemiesWithinItsBounds)
{
	object* a = create(0, "Target");
	object* enemy = create(0, "Shooter", vm_vec_new(0.0f, 0.0f, 300.0f));
	object* friendly = create(0, "Friend", vm_vec_new(0.0f, 0.0f, -300.0f));
	Ships[enemy->instance].team = 1;

	ai_update_lethality(a, shot_from(enemy), 400.0f);
	// 400 points of damage add 10. At that rate a million points would add 25000, but the next
	// check shows the value stopping at 110.
	EXPECT_FLOAT_EQ(ai_of(enemy).lethality, 10.0f);
	ai_update_lethality(a, shot_from(enemy), 1e6f);
	EXPECT_FLOAT_EQ(ai_of(enemy).lethality, 110.0f);
	ai_update_lethality(a, shot_from(friendly), 400.0f);
	EXPECT_FLOAT_EQ(ai_of(friendly).lethality, 0.0f) << "hitting a friend adds no lethality";
}

TEST_F(AiDamageTest, RammingALargeShipFliesOutAlongTheNormalThenClear)
{
	struct Case {
		bool better;
		int stage_ms;
		bool second_stage;
	};
	// The profile flag shortens the first stage from 5 s to 2 s and leaves out the second stage.
	for (const Case c : {Case{false, 5000, true}, Case{true, 2000, false}}) {
		SCOPED_TRACE(c.better);
		object* a = create(0, "Rammer");
		object* big = create(0, "Capital", vm_vec_new(0.0f, 0.0f, 1000.0f));
		The_mission.profile.flags.set(AI::Profile_Flags::Better_combat_collision_avoidance, c.better);
		ai_info& aip = ai_of(a);
		aip.mode = AIM_CHASE;
		aip.ai_flags.set(AI::AI_Flags::Target_collision);
		const vec3d normal = vm_vec_new(1.0f, 0.0f, 0.0f);

		big_ship_collide_recover_start(a, big, &normal);
		EXPECT_TRUE(aip.ai_flags[AI::AI_Flags::Big_ship_collide_recover_1]);
		// The unit normal comes out as 100 in x, not as 1.
		EXPECT_FLOAT_EQ(aip.big_recover_1_direction.xyz.x, 100.0f);
		a->phys_info.speed = 0.0f;
		EXPECT_EQ(maybe_big_ship_collide_recover_frame(a, &aip), 1);
		EXPECT_TRUE(aip.ai_flags[AI::AI_Flags::Big_ship_collide_recover_1]);

		// The stage is timed from the end of the 2 s recovery stamp.
		advance(2000 + c.stage_ms + 10);
		// The frame that ends a stage still returns 1, meaning that recovery had control; 0 comes
		// only on a later call.
		EXPECT_EQ(maybe_big_ship_collide_recover_frame(a, &aip), 1);
		EXPECT_FALSE(aip.ai_flags[AI::AI_Flags::Big_ship_collide_recover_1]);
		EXPECT_EQ(aip.ai_flags[AI::AI_Flags::Big_ship_collide_recover_2], c.second_stage);
		// Target_collision lasts as long as the recovery does, so without a second stage it is
		// already gone here.
		EXPECT_EQ(aip.ai_flags[AI::AI_Flags::Target_collision], c.second_stage);
		if (c.second_stage) {
			// The second stage runs for 30 s, and the extra 10 ms puts the clock past its end.
			advance(30010);
			EXPECT_EQ(maybe_big_ship_collide_recover_frame(a, &aip), 1);
		}
		EXPECT_EQ(maybe_big_ship_collide_recover_frame(a, &aip), 0);
		EXPECT_FALSE(aip.ai_flags[AI::AI_Flags::Target_collision]);
		obj_delete_all();
		obj_merge_created_list();
		ship_level_init();
		ai_level_init();
	}
}

TEST_F(AiDamageTest, ADestroyedShipIsForgottenEvenUnderAnAttackOrdersLock)
{
	object* hunter = create(0, "Hunter");
	object* guard = create(0, "Guard", vm_vec_new(100.0f, 0.0f, 0.0f));
	object* prey = create(0, "Prey", vm_vec_new(0.0f, 0.0f, 500.0f));
	Ships[prey->instance].team = 1;
	ai_attack_object(hunter, prey);
	ASSERT_EQ(ai_of(hunter).target_objnum, OBJ_INDEX(prey));
	ai_info& g = ai_of(guard);
	// The guard refers to the prey in several independent ways, and each link has to be cut.
	// guard_objnum and guard_signature belong together and must be cleared as a pair.
	g.guard_objnum = OBJ_INDEX(prey);
	g.guard_signature = prey->signature;
	g.goal_objnum = OBJ_INDEX(prey);
	g.hitter_objnum = OBJ_INDEX(prey);

	// The prey object itself is not deleted in this test, so the cleared links are the work of
	// this call alone.
	ai_ship_destroy(prey->instance);
	EXPECT_EQ(ai_of(hunter).target_objnum, -1) << "the 12 s lock of the attack order must not keep it";
	EXPECT_EQ(ai_of(hunter).target_signature, -1);
	EXPECT_EQ(g.guard_objnum, -1);
	EXPECT_EQ(g.guard_signature, -1);
	EXPECT_EQ(g.goal_objnum, -1);
	EXPECT_EQ(g.hitter_objnum, -1);
}

} // namespace
