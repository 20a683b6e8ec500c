// Operators on the local player: AI control, target, and order sets.

#include "ship_ops_fixture.h"

#include "hud/hud.h"
#include "hud/hudsquadmsg.h"
#include "playerman/playercontrol.h"

namespace shipops {
namespace {

// Runs operators that act on the local player and reads the outcome from Player_ai, Player_use_ai
// and a ship's set of allowed orders. Formulas that are meant to warn go through run_warned, the
// others through run. The orders and the AI switch are globals, so TearDown resets them before the
// base fixture cleans up.
class SexpPlayerTest : public ShipOpsTest {
  protected:
	void TearDown() override
	{
		Player_use_ai = 0;
		Player_orders.clear();
		Num_player_orders = 0;
		ShipOpsTest::TearDown();
	}
};

TEST_F(SexpPlayerTest, TargetWithAndWithoutSubsystem)
{
	ASSERT_NE(Player_ai, nullptr);
	const int beta = live("Beta 1")->objnum;
	run("( set-player-target \"Beta 1\" \"engine\" )");
	EXPECT_EQ(Player_ai->target_objnum, beta);
	EXPECT_EQ(Player_ai->targeted_subsys, subsys("Beta 1", "engine"));
	// An unknown subsystem still targets the ship, but the engine chosen before is cleared rather
	// than kept.
	run("( set-player-target \"Beta 1\" \"warpdrive\" )");
	EXPECT_EQ(Player_ai->target_objnum, beta);
	EXPECT_EQ(Player_ai->targeted_subsys, nullptr);
	run("( set-player-target \"Later\" )");
	EXPECT_EQ(Player_ai->target_objnum, beta) << "a ship not yet arrived cannot be targeted";
	run("( clear-player-target )");
	EXPECT_EQ(Player_ai->target_objnum, -1);
}

TEST_F(SexpPlayerTest, HandingTheShipBackClearsWhatTheAiWasDoing)
{
	ASSERT_NE(Player_ai, nullptr);
	run("( player-use-ai )");
	EXPECT_EQ(Player_use_ai, 1);
	// A target and a goal are given first, so that handing back control has something to clear.
	set_target_objnum(Player_ai, live("Beta 1")->objnum);
	run("( add-goal \"Alpha 1\" ( ai-chase \"Beta 1\" 50 ) )");
	run("( player-not-use-ai )");
	EXPECT_EQ(Player_use_ai, 0);
	EXPECT_EQ(Player_ai->target_objnum, -1);
	EXPECT_EQ(Player_ai->mode, AIM_NONE);
	EXPECT_TRUE(std::all_of(std::begin(Player_ai->goals), std::end(Player_ai->goals),
	                        [](const ai_goal& g) { return g.ai_mode == AI_GOAL_NONE; }));
}

TEST_F(SexpPlayerTest, OrderSetsByNameWarnOnUnknownNames)
{
	Player_orders = {{"attack", "Destroy my target", -1, -1, 1}, {"form", "Form on my wing", -1, -1, 6}};
	Num_player_orders = 2;
	ship* a = live("Alpha 2");
	a->orders_allowed_against = ship_get_default_orders_against();
	run_warned("( set-order-allowed-for-target \"Alpha 2\" ( false ) \"destroy my target\" \"Destory my target\" )");
	// The set holds positions in Player_orders: 0 is the attack order and 1 the form order. The
	// misspelt name only warns, while the valid one beside it, matched without regard to case, is
	// still removed.
	EXPECT_EQ(a->orders_allowed_against.count(0), 0u);
	EXPECT_EQ(a->orders_allowed_against.count(1), 1u);
	EXPECT_EQ(warnings_containing("Invalid order name Destory my target found in sexp!"), 1);
	run("( set-order-allowed-for-target \"Alpha 2\" ( true ) \"Destroy my target\" )");
	EXPECT_EQ(a->orders_allowed_against.count(0), 1u);
}

} // namespace
} // namespace shipops
