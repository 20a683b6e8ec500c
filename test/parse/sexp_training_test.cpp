// The training context operators and scrambled communications.

#include "ship_ops_fixture.h"

#include "ai/ai.h"
#include "io/timer.h"
#include "mission/missiongoals.h"
#include "mission/missiontraining_directives.h"
#include "object/objectshield.h"
#include "object/waypoint.h"

namespace shipops {
namespace {

// The training context lives in globals that outlast a test, so they are put back by hand.
class SexpTrainingTest : public ShipOpsTest {
  protected:
	// Clears the context and its path before the lists go, as the path is an index into
	// Waypoint_lists. The base class tears down last.
	void TearDown() override
	{
		Training_context = 0;
		Training_context_waypoint_path = -1;
		Waypoint_lists.clear();
		ShipOpsTest::TearDown();
	}
};

// The operators only arm a check by setting its flag and limits; progress starts from scratch each
// time.
TEST_F(SexpTrainingTest, ContextOperatorsSetWhatTheFlightFrameChecks)
{
	// Starts as if the speed range had already been entered, so the reset to 0 can be seen.
	Training_context_speed_set = 1;
	run("( set-training-context-speed 20 40 )");
	EXPECT_TRUE(Training_context & TRAINING_CONTEXT_SPEED);
	EXPECT_EQ(Training_context_speed_min, 20);
	EXPECT_EQ(Training_context_speed_max, 40);
	EXPECT_EQ(Training_context_speed_set, 0) << "the range is not entered yet";

	// A path that does not exist leaves the flag off, so nothing is armed with an index that
	// points nowhere.
	run("( set-training-context-fly-path \"Nowhere\" 50 )");
	EXPECT_FALSE(Training_context & TRAINING_CONTEXT_FLY_PATH);
	waypoint_add_list("Path 1", {vm_vec_new(0.0f, 0.0f, 100.0f), vm_vec_new(0.0f, 0.0f, 200.0f)});
	run("( set-training-context-fly-path \"Path 1\" 50 )");
	EXPECT_TRUE(Training_context & TRAINING_CONTEXT_FLY_PATH);
	EXPECT_EQ(Training_context_waypoint_path, find_matching_waypoint_list_index("Path 1"));
	EXPECT_FLOAT_EQ(Training_context_distance, 50.0f);
	// The first waypoint, number 0, is the goal, and -1 says that none has been reached yet.
	EXPECT_EQ(Training_context_goal_waypoint, 0);
	EXPECT_EQ(Training_context_at_waypoint, -1);
}

TEST_F(SexpTrainingTest, ScrambleWithoutShipsIsThePlayersOwn)
{
	ASSERT_NE(Player_ship, nullptr);
	run("( scramble-messages )");
	EXPECT_TRUE(Player_ship->flags[Ship::Ship_Flags::Scramble_messages]);
	EXPECT_FALSE(live("Alpha 2")->flags[Ship::Ship_Flags::Scramble_messages]);
	// A ship in the mission takes the flag itself. One still to arrive takes it on its parse
	// object instead, to be found there under a flag of another type.
	run("( scramble-messages \"Alpha 2\" \"Later\" )");
	EXPECT_TRUE(live("Alpha 2")->flags[Ship::Ship_Flags::Scramble_messages]);
	EXPECT_TRUE(pending("Later")->flags[Mission::Parse_Object_Flags::SF_Scramble_messages]);
	run("( unscramble-messages )");
	EXPECT_FALSE(Player_ship->flags[Ship::Ship_Flags::Scramble_messages]);
}

// A clock in microseconds that moves only when a test adds to it, so lock times can be exact.
uint64 Fake_us = 0;
uint64 fake_counter()
{
	return Fake_us;
}

// Gives the player known shields and restores the globals the checks read.
class SexpSpecialCheckTest : public SexpTrainingTest {
  protected:
	void SetUp() override
	{
		SexpTrainingTest::SetUp();
		ASSERT_NE(Player_obj, nullptr);
		// The base setup must have made the player object first. The total of 400 is spread over
		// four quadrants of 100, each starting at 30.
		Player_obj->shield_quadrant.assign(4, 30.0f);
		shield_set_max_strength(Player_obj, 400.0f);
	}
	void TearDown() override
	{
		Training_failure = 0;
		// These go back to their uninitialized markers, not to null or 0, so that the next test
		// does not see a target or lock as already recorded.
		Players_target = reinterpret_cast<object*>(TRAINING_CONTEXT_UNINITIALIZED);
		Players_mlocked = TRAINING_CONTEXT_UNINITIALIZED;
		Players_mlocked_timestamp = TIMESTAMP::invalid();
		SexpTrainingTest::TearDown();
	}
	float front() const { return Player_obj->shield_quadrant[1]; }
};

// Some checks change the shields as they are evaluated, so the order of the calls below matters
// and a repeated call is not the same as one call.
TEST_F(SexpSpecialCheckTest, ShieldChecks)
{
	ASSERT_FLOAT_EQ(shield_get_max_quad(Player_obj), 100.0f);
	struct near_case {
		float front;
		int expected;
	};
	for (const near_case c : {near_case{95.0f, SEXP_FALSE}, near_case{96.0f, SEXP_TRUE}}) {
		Player_obj->shield_quadrant[1] = c.front;
		EXPECT_EQ(run("( special-check 7 )"), c.expected) << c.front;
	}

	// Each evaluation drains 10 until less than 2 is left.
	Player_obj->shield_quadrant[1] = 25.0f;
	// 25 drops to 15 and then to 5, both times false. The third call takes the last 5 and is
	// therefore true.
	EXPECT_EQ(run("( special-check 4 )"), SEXP_FALSE);
	EXPECT_EQ(run("( special-check 4 )"), SEXP_FALSE);
	EXPECT_FLOAT_EQ(front(), 5.0f);
	EXPECT_EQ(run("( special-check 4 )"), SEXP_TRUE);

	// One call empties the quadrants read below, which still held 30. Check 8 depends on that and
	// would have to follow it.
	EXPECT_EQ(run("( special-check 9 )"), SEXP_TRUE);
	EXPECT_FLOAT_EQ(Player_obj->shield_quadrant[0], 0.0f);
	EXPECT_FLOAT_EQ(Player_obj->shield_quadrant[3], 0.0f);
	EXPECT_EQ(run("( special-check 8 )"), SEXP_TRUE) << "the other quadrants hold less than 2";
}

// The table must run before Training_failure is set, because check 2000 answers with that flag:
// false in the table, true afterwards.
TEST_F(SexpSpecialCheckTest, NumberedChecks)
{
	Player_ship->cmeasure_count = 0;
	Player_ship->weapons.secondary_bank_ammo[0] = 4;
	Player_ship->weapons.secondary_bank_ammo[1] = 4;
	struct check_case {
		const char* formula;
		int expected;
	};
	const check_case cases[] = {
	    {"( special-check 100 )", SEXP_TRUE}, {"( special-check 10 )", SEXP_FALSE},
	    {"( special-check 11 )", SEXP_TRUE},  {"( special-check 12 )", SEXP_FALSE},
	    {"( special-check 2000 )", SEXP_FALSE}, {"( special-check 0 )", SEXP_FALSE},
	    {"( special-check 1 )", SEXP_FALSE},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(run(c.formula), c.expected) << c.formula;
	}
	Training_failure = 1;
	EXPECT_EQ(run("( special-check 2000 )"), SEXP_TRUE);

	// An unsupported number is reported and counts as false instead of stopping the mission.
	EXPECT_EQ(run_warned("( special-check 42 )"), SEXP_FALSE);
	EXPECT_EQ(warnings_containing("special-check SEXP was given an unsupported check number (42)!"), 1);
}

TEST_F(SexpSpecialCheckTest, MissileLockCountsFromWhenItWasGained)
{
	EXPECT_EQ(run("( missile-locked 0 )"), SEXP_FALSE) << "no lock yet";

	Fake_us = 10000000;
	timer_set_counter_source(fake_counter, 1000000);
	// The timer has to be closed and started again to run on the new source, here with 1000000
	// ticks to the second.
	timer_close();
	timer_init();
	timer_start_frame();
	Fake_us += 1000 * 1000;
	// Lets a second pass before the lock, so that time counted from the start of the timer would
	// give 3500 ms and wrongly satisfy the 3 second check.
	timer_start_frame();
	Players_target = obj("Alpha 2");
	Players_mlocked = 1;
	Players_mlocked_timestamp = _timestamp();
	Fake_us += 2500 * 1000;
	timer_start_frame();
	// Results are kept and compared after the real clock is back. At 2500 ms a 3 second lock is
	// not reached, but a 2 second one is, and the target's name matches in any letter case.
	const int at_2500 = run("( missile-locked 3 )");
	const int named = run(R"(( missile-locked 2 "alpha 2" ))");
	const int other = run(R"(( missile-locked 2 "Beta 1" ))");
	Fake_us += 500 * 1000;
	timer_start_frame();
	// 2500 + 500 = 3000 ms meets the 3 seconds exactly, so the limit is inclusive.
	const int at_3000 = run("( missile-locked 3 )");
	// Restores the normal counter; otherwise later tests would run on a clock that stands still.
	timer_close();
	timer_set_counter_source(nullptr, 0);
	timer_init();

	EXPECT_EQ(at_2500, SEXP_FALSE);
	EXPECT_EQ(at_3000, SEXP_TRUE);
	EXPECT_EQ(named, SEXP_TRUE);
	EXPECT_EQ(other, SEXP_FALSE);
}

} // namespace
} // namespace shipops
