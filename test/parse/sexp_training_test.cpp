// The training context operators and scrambled communications.

#include "ship_ops_fixture.h"

#include "mission/missiongoals.h"
#include "object/waypoint.h"

namespace shipops {
namespace {

class SexpTrainingTest : public ShipOpsTest {
  protected:
	void TearDown() override
	{
		Training_context = 0;
		Training_context_waypoint_path = -1;
		Waypoint_lists.clear();
		ShipOpsTest::TearDown();
	}
};

TEST_F(SexpTrainingTest, ContextOperatorsSetWhatTheFlightFrameChecks)
{
	Training_context_speed_set = 1;
	run("( set-training-context-speed 20 40 )");
	EXPECT_TRUE(Training_context & TRAINING_CONTEXT_SPEED);
	EXPECT_EQ(Training_context_speed_min, 20);
	EXPECT_EQ(Training_context_speed_max, 40);
	EXPECT_EQ(Training_context_speed_set, 0) << "the range is not entered yet";

	run("( set-training-context-fly-path \"Nowhere\" 50 )");
	EXPECT_FALSE(Training_context & TRAINING_CONTEXT_FLY_PATH);
	waypoint_add_list("Path 1", {vm_vec_new(0.0f, 0.0f, 100.0f), vm_vec_new(0.0f, 0.0f, 200.0f)});
	run("( set-training-context-fly-path \"Path 1\" 50 )");
	EXPECT_TRUE(Training_context & TRAINING_CONTEXT_FLY_PATH);
	EXPECT_EQ(Training_context_waypoint_path, find_matching_waypoint_list_index("Path 1"));
	EXPECT_FLOAT_EQ(Training_context_distance, 50.0f);
	EXPECT_EQ(Training_context_goal_waypoint, 0);
	EXPECT_EQ(Training_context_at_waypoint, -1);
}

TEST_F(SexpTrainingTest, ScrambleWithoutShipsIsThePlayersOwn)
{
	ASSERT_NE(Player_ship, nullptr);
	run("( scramble-messages )");
	EXPECT_TRUE(Player_ship->flags[Ship::Ship_Flags::Scramble_messages]);
	EXPECT_FALSE(live("Alpha 2")->flags[Ship::Ship_Flags::Scramble_messages]);
	run("( scramble-messages \"Alpha 2\" \"Later\" )");
	EXPECT_TRUE(live("Alpha 2")->flags[Ship::Ship_Flags::Scramble_messages]);
	EXPECT_TRUE(pending("Later")->flags[Mission::Parse_Object_Flags::SF_Scramble_messages]);
	run("( unscramble-messages )");
	EXPECT_FALSE(Player_ship->flags[Ship::Ship_Flags::Scramble_messages]);
}

} // namespace
} // namespace shipops
