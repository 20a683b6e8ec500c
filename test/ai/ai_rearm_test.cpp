// Calling for support, the support ship's docked repair, aborts, and the rearm times of teams.

#include "ai/ai_dock_fixture.h"

#include "iff_defs/iff_defs.h"
#include "object/objectdock.h"

namespace {

// Takes a damaged fighter through asking for support, docked repair and release, and through the
// ways this can be cut short. Class 0 is the fighter with one engine and class 1 the support ship.
// Some tests go the whole way from maybe_request_support through flown docking frames. Others
// start in the middle by passing repair stages to ai_do_objects_repairing_stuff and docking the
// ships at once. The state is spread over the flags and object links of both ships, so the tests
// check both sides. Team and mission settings are global and are put back afterwards.
class AiRearmTest : public AiDockFixture {
  protected:
	void SetUp() override
	{
		AiDockFixture::SetUp();
		add_subsystem(Ship_info[0], SUBSYSTEM_ENGINE, "engine", 10.0f);
		Ship_info[0].class_type = -1;
		Ship_info[0].flags.set(Ship::Info_Flags::Fighter);
		Ship_info[0].sup_subsys_repair_rate = 1.0f;
		Ship_info[0].sup_hull_repair_rate = 1.0f;
		// Makes room for class 1, which create(1, ...) uses for the support ships.
		Ship_info.resize(2);
		fighter(Ship_info[1], "Support");
		Ship_info[1].flags.set(Ship::Info_Flags::Support);
		Ship_info[1].max_speed = 50.0f;
		// Support may be called for every team and species of these missions.
		saved_iffs = Iff_info;
		// Grows the table only when needed, so that at least two teams exist. The copy saved above
		// brings back the old size as well as the flags.
		if (Iff_info.size() < 2) {
			Iff_info.resize(2);
		}
		for (iff_info& iff : Iff_info) {
			iff.flags |= IFFF_SUPPORT_ALLOWED;
		}
		// All bits set, so that the request cannot fail on the species of the asking ship.
		The_mission.support_ships.support_available_for_species = ~0;
	}
	void TearDown() override
	{
		Iff_info = saved_iffs;
		The_mission.support_ships.support_available_for_species = 0;
		// The test of the wish for support switches hull repair on as a mission flag, which would
		// otherwise carry over into later tests.
		The_mission.flags.reset();
		AiDockFixture::TearDown();
	}

	// Returns the first engine subsystem in the ship's list, or null if it has none.
	static ship_subsys* engine_of(object* objp)
	{
		for (ship_subsys& ss : Ships[objp->instance].subsys_list) {
			if (ss.system_info->type == SUBSYSTEM_ENGINE) {
				return &ss;
			}
		}
		return nullptr;
	}
	// Damage is kept in two places, the single subsystem and the ship's total for its engines.
	// Both get the same fraction, since a ship with only one changed would look intact to code
	// that reads the other. A failed ASSERT here leaves this helper only, not the test that called
	// it.
	static void set_engine(object* objp, float fraction)
	{
		ship_subsys* ss = engine_of(objp);
		ASSERT_NE(ss, nullptr);
		ss->current_hits = ss->max_hits * fraction;
		ship_subsys_info& info = Ships[objp->instance].subsys_info[SUBSYSTEM_ENGINE];
		info.aggregate_current_hits = info.aggregate_max_hits * fraction;
	}
	TQX_vector<iff_info> saved_iffs;
};

TEST_F(AiRearmTest, TheWishForSupportAddsUpDamageAndAmmunition)
{
	// The scores in the names place the limit between 2 and 4: half engines give 2 and no request,
	// while a hull at 40 % gives 4 and a request. The first case has a worse hull, but with the
	// mission flag off it adds nothing.
	const struct {
		const char* name;
		float engine;
		float hull;
		bool repairs_hull;
		bool asks;
	} cases[] = {
	    {"intact, low hull, hull not counted", 1.0f, 0.1f, false, false},
	    {"engines at half: 2 is too little", 0.5f, 1.0f, false, false},
	    {"engines destroyed: 6 with no threat near", 0.0f, 1.0f, false, true},
	    {"hull at 40 % counted: 4", 1.0f, 0.4f, true, true},
	};
	int n = 0;
	for (const auto& c : cases) {
		// A new ship for each case, since the one-minute wait after a request would otherwise
		// block the next case.
		object* objp = create(0, ("Fighter " + std::to_string(n++)).c_str());
		advance(10);
		set_engine(objp, c.engine);
		objp->hull_strength = 100.0f * c.hull;
		The_mission.flags.set(Mission::Mission_Flags::Support_repairs_hull, c.repairs_hull);
		EXPECT_EQ(maybe_request_support(objp) == 1, c.asks) << c.name;
		EXPECT_EQ(ai_of(objp).ai_flags[AI::AI_Flags::Awaiting_repair], c.asks) << c.name;
		if (c.asks) {
			// A ship that asked cannot ask again for a minute, even after calling it off.
			ai_abort_rearm_request(objp);
			EXPECT_FALSE(ai_of(objp).ai_flags[AI::AI_Flags::Awaiting_repair]);
			EXPECT_EQ(maybe_request_support(objp), 0) << c.name;
		}
	}
}

TEST_F(AiRearmTest, ACrippledFighterIsServedByTheSupportShipAndLeftWhenDone)
{
	object* fighter_objp = create(0, "Alpha 1");
	object* support = create(1, "Support 1", vm_vec_new(0.0f, 0.0f, 200.0f));
	face(support, vm_vec_new(0.0f, 0.0f, -1.0f));
	set_engine(fighter_objp, 0.0f);
	advance(10);

	// Returns 1 when a request was made, and 0 when none is wanted or allowed yet.
	ASSERT_EQ(maybe_request_support(fighter_objp), 1);
	ai_info& fighter_ai = ai_of(fighter_objp);
	ai_info& support_ai = ai_of(support);
	EXPECT_TRUE(fighter_ai.ai_flags[AI::AI_Flags::Awaiting_repair]);
	EXPECT_EQ(support_ai.goals[0].ai_mode, AI_GOAL_REARM_REPAIR) << "the request is queued as a goal";
	// The goal starts at once: the support ship sets off.
	EXPECT_EQ(support_ai.mode, AIM_DOCK);
	EXPECT_TRUE(support_ai.ai_flags[AI::AI_Flags::Repairing]);
	EXPECT_EQ(fighter_ai.support_ship_objnum, OBJ_INDEX(support));
	EXPECT_EQ(support_ai.warp_out_timestamp, 0) << "no departure while busy";

	fly_docker(support, [&] { return fighter_ai.ai_flags[AI::AI_Flags::Being_repaired]; });
	// fly_docker may also stop without its condition being met, so the flag is asserted before the
	// docked stage is examined.
	ASSERT_TRUE(fighter_ai.ai_flags[AI::AI_Flags::Being_repaired]);
	EXPECT_EQ(support_ai.submode, AIS_DOCK_4);
	EXPECT_EQ(log_count(LOG_SHIP_DOCKED), 1);

	// The repair waits three seconds in the docked stage, then runs until the engines are back.
	ai_do_repair_frame(fighter_objp, &fighter_ai, Frame);
	// One repair frame straight after docking must change nothing, as the wait is not over yet.
	EXPECT_FLOAT_EQ(engine_of(fighter_objp)->current_hits, 0.0f);
	// The support ship's docking stage and the fighter's repair are separate calls, so each frame
	// runs both. The limit of 2000 frames turns a repair that never ends into a failed assertion
	// below instead of a hang.
	for (int f = 0; f < 2000 && support_ai.submode == AIS_DOCK_4; ++f) {
		step(support);
		ai_do_repair_frame(fighter_objp, &fighter_ai, Frame);
	}
	ASSERT_EQ(support_ai.submode, AIS_UNDOCK_0);
	EXPECT_GT(engine_of(fighter_objp)->current_hits, 0.0f);

	// Undocking is over when the support ship leaves AIM_DOCK. Only then are the dock link and the
	// flags on both sides expected to be gone.
	fly_docker(support, [&] { return support_ai.mode != AIM_DOCK; });
	EXPECT_FALSE(dock_check_find_direct_docked_object(support, fighter_objp));
	EXPECT_FALSE(fighter_ai.ai_flags[AI::AI_Flags::Being_repaired]);
	EXPECT_FALSE(support_ai.ai_flags[AI::AI_Flags::Repairing]);
	EXPECT_EQ(fighter_ai.support_ship_objnum, -1);
	// The value was 0 while the ship was busy, so a value above 0 shows that a departure has now
	// been scheduled.
	EXPECT_GT(support_ai.warp_out_timestamp, 0) << "the support ship may leave 30 to 40 s later";
}

TEST_F(AiRearmTest, AbortingAfterTheSupportShipIsGoneClearsTheRequest)
{
	object* fighter_objp = create(0, "Alpha 1");
	object* support = create(1, "Support 1", vm_vec_new(0.0f, 0.0f, 500.0f));
	ai_info& fighter_ai = ai_of(fighter_objp);
	// The stages are passed in the order of a real request, first queued and then on its way.
	// After the second the fighter is linked to its support ship.
	ai_do_objects_repairing_stuff(fighter_objp, support, REPAIR_INFO_QUEUE);
	ai_do_objects_repairing_stuff(fighter_objp, support, REPAIR_INFO_ONWAY);
	ASSERT_EQ(fighter_ai.support_ship_objnum, OBJ_INDEX(support));

	// The stored signature no longer matches the object in that slot, which is how a support ship
	// that has gone looks to the fighter.
	fighter_ai.support_ship_signature = support->signature + 1;
	EXPECT_EQ(ai_abort_rearm_request(fighter_objp), 1);
	EXPECT_FALSE(fighter_ai.ai_flags[AI::AI_Flags::Awaiting_repair]);
	EXPECT_EQ(fighter_ai.support_ship_objnum, -1);
	// With the link at -1 the repair frame has no support ship to look at and must cope with that.
	EXPECT_NO_THROW(ai_do_repair_frame(fighter_objp, &fighter_ai, Frame));
	EXPECT_EQ(ai_abort_rearm_request(fighter_objp), 0) << "nothing left to call off";
}

TEST_F(AiRearmTest, AnAbortedDockedRearmUndocksAtOnce)
{
	object* fighter_objp = create(0, "Alpha 1");
	object* support = create(1, "Support 1", vm_vec_new(0.0f, 0.0f, 60.0f));
	ai_info& fighter_ai = ai_of(fighter_objp);
	ai_info& support_ai = ai_of(support);
	ai_do_objects_repairing_stuff(fighter_objp, support, REPAIR_INFO_ONWAY);
	// AIDT_DOCK_NOW joins the ships without any flight. The submode is then set by hand to
	// AIS_DOCK_4, the stage in which docked repair runs.
	ai_dock_with_object(support, 0, fighter_objp, 0, AIDT_DOCK_NOW);
	support_ai.submode = AIS_DOCK_4;
	fighter_ai.ai_flags.set(AI::AI_Flags::Awaiting_repair);
	ai_do_objects_repairing_stuff(fighter_objp, support, REPAIR_INFO_BEGIN);
	ASSERT_TRUE(fighter_ai.ai_flags[AI::AI_Flags::Being_repaired]);

	EXPECT_EQ(ai_abort_rearm_request(fighter_objp), 1);
	EXPECT_EQ(support_ai.submode, AIS_UNDOCK_0);
	EXPECT_FALSE(dock_check_find_direct_docked_object(support, fighter_objp));
	EXPECT_FALSE(support_ai.ai_flags[AI::AI_Flags::Repairing]);
	EXPECT_EQ(support_ai.goal_objnum, -1);
	// Once undocking has begun a second abort changes nothing.
	fighter_ai.ai_flags.set(AI::AI_Flags::Awaiting_repair);
	// The fighter's link is set by hand, so the second abort finds the same support ship, which is
	// still in AIS_UNDOCK_0.
	fighter_ai.support_ship_objnum = OBJ_INDEX(support);
	fighter_ai.support_ship_signature = support->signature;
	support_ai.mode = AIM_DOCK;
	// Returns 1 even though the waiting flag stays set, so the return value alone does not prove
	// that the request is gone.
	EXPECT_EQ(ai_abort_rearm_request(fighter_objp), 1);
	EXPECT_TRUE(fighter_ai.ai_flags[AI::AI_Flags::Awaiting_repair]);
}

TEST_F(AiRearmTest, TheDeathOfEitherPartnerEndsTheRearmOnBoth)
{
	// Both directions run, as the cleanup starts from whichever ship dies and has to reach the
	// other through the links. The names differ because the first pair still exists during the
	// second pass.
	for (const bool support_dies : {true, false}) {
		object* fighter_objp = create(0, support_dies ? "Alpha 1" : "Alpha 2");
		object* support = create(1, support_dies ? "Support 1" : "Support 2", vm_vec_new(0.0f, 0.0f, 60.0f));
		ai_info& fighter_ai = ai_of(fighter_objp);
		ai_info& support_ai = ai_of(support);
		ai_do_objects_repairing_stuff(fighter_objp, support, REPAIR_INFO_ONWAY);
		ai_dock_with_object(support, 0, fighter_objp, 0, AIDT_DOCK_NOW);
		fighter_ai.ai_flags.set(AI::AI_Flags::Awaiting_repair);
		ai_do_objects_repairing_stuff(fighter_objp, support, REPAIR_INFO_BEGIN);

		// The ships are still docked at this point, so the cleanup has to break the dock link as
		// well as clear the repair state.
		ai_cleanup_rearm_mode(support_dies ? support : fighter_objp, true);
		EXPECT_FALSE(fighter_ai.ai_flags[AI::AI_Flags::Being_repaired]) << support_dies;
		EXPECT_FALSE(support_ai.ai_flags[AI::AI_Flags::Repairing]) << support_dies;
		EXPECT_EQ(fighter_ai.support_ship_objnum, -1) << support_dies;
		EXPECT_FALSE(dock_check_find_direct_docked_object(support, fighter_objp)) << support_dies;
	}
}

TEST_F(AiRearmTest, AWaitingShipHoldsUnderItsSupportShip)
{
	object* fighter_objp = create(0, "Alpha 1");
	// A point 50 below the support ship is (0, 0, 1000), level with the fighter and 1000 away, so
	// distance alone sets the throttle.
	object* support = create(1, "Support 1", vm_vec_new(0.0f, 50.0f, 1000.0f));
	ai_info& fighter_ai = ai_of(fighter_objp);
	ai_do_objects_repairing_stuff(fighter_objp, support, REPAIR_INFO_ONWAY);
	fighter_ai.ai_flags.set(AI::AI_Flags::Awaiting_repair);

	AI_ci = control_info();
	EXPECT_EQ(ai_await_repair_frame(fighter_objp, &fighter_ai), 1);
	// 1.9 * 1000 / 1500 is about 1.267, so the function itself does not cap the throttle at 1.
	EXPECT_NEAR(AI_ci.forward, 1.9f * 1000.0f / 1500.0f, 1e-3f) << "flying straight at the point 50 below it";

	support->pos = vm_vec_new(0.0f, 50.0f, 150.0f);
	EXPECT_EQ(ai_await_repair_frame(fighter_objp, &fighter_ai), 1);
	// At 150 the same formula would give 0.19, so 0 shows that the ship holds its place once it is
	// near. The controls were not reset in between, so the call has to overwrite the earlier
	// throttle.
	EXPECT_FLOAT_EQ(AI_ci.forward, 0.0f);

	// REPAIR_INFO_UPDATE is not accepted as a stage here and raises an error.
	EXPECT_THROW(ai_do_objects_repairing_stuff(fighter_objp, support, REPAIR_INFO_UPDATE),
	             os::dialogs::ErrorException);
}

TEST_F(AiRearmTest, GoodAndBadRearmTimesFollowTheProfileFix)
{
	object* objp = create(0, "Alpha 1");
	ai_set_good_rearm_time(0, 10);
	EXPECT_TRUE(ai_good_time_to_rearm(objp));
	// One minute is well beyond the 10 seconds given above, so the good time has run out.
	advance(60000);
	EXPECT_TRUE(ai_good_time_to_rearm(objp)) << "without the fix a good time stays good";
	The_mission.profile.flags.set(AI::Profile_Flags::Fix_good_rearm_time_bug);
	// Nothing was stored anew since the last check. The flag alone changes the answer, so the end
	// time is compared when the question is asked.
	EXPECT_FALSE(ai_good_time_to_rearm(objp));

	ai_set_bad_rearm_time(0, 10);
	EXPECT_TRUE(ai_bad_time_to_rearm(objp));
	EXPECT_FALSE(ai_good_time_to_rearm(objp));
	The_mission.profile.flags.remove(AI::Profile_Flags::Fix_good_rearm_time_bug);
	// Without the flag a good time never ran out earlier in this test, so a false result here
	// means that setting the bad time removed it.
	EXPECT_FALSE(ai_good_time_to_rearm(objp)) << "a bad time clears the good one";
}

} // namespace
