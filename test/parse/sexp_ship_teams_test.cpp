// Team, species, class and AI class tests and changes, IFF colours and AI goals.

#include "ship_ops_fixture.h"

#include "ai/aigoals.h"
#include "iff_defs/iff_defs.h"

namespace shipops {
namespace {

// Asks about and changes team, class, type, AI class and goals for live ships, whole wings and
// ships still to come. `SetUp` looks up two team indices once, and the cases compare ships' teams
// and colour keys against them. Queries are judged by the value `run` returns, changes by the
// fields they leave behind. Network cases record with `as_host`, roll the fields back and replay
// with `as_client`. Cases that swap the global type or AI class tables save them first and put
// them back at the end.
class SexpShipTeamsTest : public ShipOpsTest {
  protected:
	void SetUp() override
	{
		// The base setup runs first, so the lookups see the teams the tests will use.
		ShipOpsTest::SetUp();
		friendly_ = iff_lookup("Friendly");
		hostile_ = iff_lookup("Hostile");
		// A failure here keeps the test body from running, so no case compares a ship's team with
		// -1.
		ASSERT_GE(friendly_, 0);
		ASSERT_GE(hostile_, 0);
	}
	int friendly_ = -1;
	int hostile_ = -1;
};

TEST_F(SexpShipTeamsTest, TeamAndClassTests)
{
	ship_registry_add("Nobody here", ShipStatus::EXITED);
	// All the named ships must match: Alpha 1 is friendly but Beta 1 is not, so the mixed row is
	// false. An unknown team is plainly false, whereas an unknown ship gives SEXP_NAN.
	const struct {
		const char* text;
		int result;
	} cases[] = {
		{"( is-iff \"Friendly\" \"Alpha 1\" \"Alpha 2\" )", SEXP_TRUE},
		{"( is-iff \"Hostile\" \"Beta\" \"Later\" \"Gamma\" )", SEXP_TRUE},
		{"( is-iff \"Friendly\" \"Alpha 1\" \"Beta 1\" )", SEXP_FALSE},
		{"( is-iff \"Martians\" \"Alpha 1\" )", SEXP_FALSE},
		{"( is-species \"Terran\" \"Alpha 1\" )", SEXP_FALSE},
		{"( is-ship-class \"Fighter\" \"Alpha 1\" \"Later\" )", SEXP_TRUE},
		{"( is-ship-class \"Freighter\" \"Alpha 1\" )", SEXP_FALSE},
		{"( is-ship-class \"Fighter\" \"Nobody\" )", SEXP_NAN},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.text);
		EXPECT_EQ(run(c.text), c.result);
	}
}

TEST_F(SexpShipTeamsTest, ShipTypeTestsTheClassType)
{
	const auto saved_types = Ship_types;
	Ship_types.resize(2);
	strcpy_s(Ship_types[0].name, "cargo");
	strcpy_s(Ship_types[1].name, "fighter");
	// Type is read through the class: index 1 is "fighter", and this one assignment covers both
	// Alpha 1 and the pending ship, which share class 0.
	Ship_info[0].class_type = 1;
	EXPECT_EQ(run("( is-ship-type \"fighter\" \"Alpha 1\" \"Later\" )"), SEXP_TRUE);
	EXPECT_EQ(run("( is-ship-type \"cargo\" \"Alpha 1\" )"), SEXP_FALSE);
	EXPECT_EQ(run("( is-ship-type \"no such type\" \"Alpha 1\" )"), SEXP_FALSE);
	// Index 1 refers to the test's own table, so it is dropped before the saved table returns.
	Ship_info[0].class_type = -1;
	Ship_types = saved_types;
}

TEST_F(SexpShipTeamsTest, ChangeIffReachesWingsTeamsAndShipsToCome)
{
	run("( change-iff \"Hostile\" \"Alpha 2\" \"Gamma\" )");
	EXPECT_EQ(live("Alpha 2")->team, hostile_);
	EXPECT_EQ(pending("Gamma 1")->team, hostile_);

	// The target here is a team name, which stands for its present members. Alpha 2 and Gamma 1
	// joined Hostile only through the run above, so they come back along with the Beta ships and
	// Later.
	run("( change-iff \"Friendly\" \"Hostile\" )");
	for (const char* n : {"Alpha 2", "Beta 1", "Beta 2"}) {
		EXPECT_EQ(live(n)->team, friendly_) << n;
	}
	EXPECT_EQ(pending("Later")->team, friendly_);
	EXPECT_EQ(pending("Gamma 1")->team, friendly_);
}

TEST_F(SexpShipTeamsTest, ChangeIffToAnUnknownTeamChangesNothing)
{
	run_warned("( change-iff \"Martians\" \"Alpha 2\" \"Later\" )");
	// One warning for two targets: the team is checked once, ahead of the ships.
	EXPECT_EQ(warnings_containing("'Martians' is not a known IFF"), 1);
	EXPECT_EQ(live("Alpha 2")->team, friendly_);
	EXPECT_EQ(pending("Later")->team, hostile_);
}

TEST_F(SexpShipTeamsTest, ChangeIffColorChecksItsArguments)
{
	run_warned("( change-iff-color \"Friendly\" )");
	EXPECT_EQ(warnings_containing("Detected missing observed team parameter in sexp-change_iff_color"), 1);
	// Two of the three colour parts are not enough; the operator gives up without guessing the
	// third.
	run_warned("( change-iff-color \"Friendly\" \"Hostile\" 10 20 )");
	EXPECT_EQ(warnings_containing("Detected incomplete color parameter list in sexp-change_iff_color"), 1);
	EXPECT_TRUE(live("Beta 1")->ship_iff_color.empty());

	// A part out of range is not refused: 300 is reported, cut to 255 and the colour still
	// applied.
	run_warned("( change-iff-color \"Friendly\" \"Hostile\" 10 300 30 \"Beta\" )");
	EXPECT_EQ(warnings_containing("Invalid argument for iff color in sexp-change-iff-color. Valid range is 0 to 255."), 1);
	// The key follows the order of the arguments: observing team first, observed team second.
	const auto key = std::make_pair(friendly_, hostile_);
	// Counting first matters because `[]` on the next line would itself insert a missing entry.
	ASSERT_EQ(live("Beta 2")->ship_iff_color.count(key), 1u);
	EXPECT_EQ(live("Beta 2")->ship_iff_color[key], iff_init_color(10, 255, 30));
}

TEST_F(SexpShipTeamsTest, TeamChangesReplayByNameAndForgedTeamsAreDropped)
{
	const auto packet = as_host({"( change-iff \"Hostile\" \"Alpha 2\" )",
	                             "( change-iff-color \"Friendly\" \"Hostile\" 1 2 3 \"Alpha 2\" )"});
	// The host's colour is read before the map is cleared, to have something to compare the replay
	// with.
	const int color = live("Alpha 2")->ship_iff_color[std::make_pair(friendly_, hostile_)];
	live("Alpha 2")->team = friendly_;
	live("Alpha 2")->ship_iff_color.clear();
	as_client(packet);
	EXPECT_TRUE(warnings.empty());
	EXPECT_EQ(live("Alpha 2")->team, hostile_);
	EXPECT_EQ(live("Alpha 2")->ship_iff_color[std::make_pair(friendly_, hostile_)], color);

	// A hand-made entry: team 99, which does not exist, then 7 and 0 ahead of the seven characters
	// of "Alpha 2". The ship is real, so only the team can be the reason for dropping it.
	std::vector<ubyte> v;
	put_int(v, 99);
	v.push_back(7);
	v.push_back(0);
	for (const char c : std::string("Alpha 2")) {
		v.push_back(static_cast<ubyte>(c));
	}
	as_client(entry(OP_CHANGE_IFF, v));
	EXPECT_EQ(warnings_containing("invalid team in multi_sexp_change_iff"), 1);
	EXPECT_EQ(live("Alpha 2")->team, hostile_);
}

TEST_F(SexpShipTeamsTest, AiClassOfShipsAndTurrets)
{
	// Classes, names and count describe the same table and have to be saved, replaced and restored
	// together.
	const auto saved_classes = Ai_classes;
	const auto saved_names = Ai_class_names;
	const int saved_count = Num_ai_classes;
	Ai_classes.resize(2);
	Ai_class_names = {"Coward", "Ace"};
	Num_ai_classes = 2;

	// With a ship alone its own AI class changes; with subsystems after it, the class of those
	// turrets' weapons does. "ACE" finds "Ace", so case does not matter.
	const auto packet = as_host({"( change-ai-class \"Ace\" \"Alpha 2\" )",
	                             "( change-ai-class \"ACE\" \"Beta 1\" \"<all turrets>\" )"});
	EXPECT_EQ(Ai_info[live("Alpha 2")->ai_index].ai_class, 1);
	EXPECT_EQ(run("( is-ai-class \"Ace\" \"Alpha 2\" )"), SEXP_TRUE);
	EXPECT_EQ(run("( is-ai-class \"Ace\" \"Beta 1\" \"turret01\" \"turret02\" )"), SEXP_TRUE);
	EXPECT_EQ(run("( is-ai-class \"Ace\" \"Beta 1\" \"engine\" )"), SEXP_FALSE);
	// A ship that has not arrived gives SEXP_NAN, not false.
	EXPECT_EQ(run("( is-ai-class \"Ace\" \"Later\" )"), SEXP_NAN);

	// One ship and one turret are set back, so the replay is tested for both forms of the
	// operator.
	Ai_info[live("Alpha 2")->ai_index].ai_class = 0;
	subsys("Beta 1", "turret01")->weapons.ai_class = 0;
	as_client(packet);
	EXPECT_EQ(Ai_info[live("Alpha 2")->ai_index].ai_class, 1);
	EXPECT_EQ(subsys("Beta 1", "turret01")->weapons.ai_class, 1);

	run_warned("( change-ai-class \"Ace\" \"Alpha 2\" \"Hull\" )");
	run_warned("( change-ai-class \"Hero\" \"Alpha 2\" )");
	EXPECT_EQ(warnings_containing("change-ai-class does not support Hull!"), 1);
	EXPECT_EQ(warnings_containing("change-ai-class called with nonexistent AI class [Hero]."), 1);

	Ai_classes = saved_classes;
	Ai_class_names = saved_names;
	Num_ai_classes = saved_count;
}

TEST_F(SexpShipTeamsTest, GoalsAreAddedAndCleared)
{
	const ai_info& aip = Ai_info[live("Alpha 2")->ai_index];
	// The lambda holds a reference and scans the goal slots anew on each call, so it serves both
	// before and after clearing.
	const auto has_goal = [&aip] {
		return std::any_of(std::begin(aip.goals), std::end(aip.goals),
		                   [](const ai_goal& g) { return g.ai_mode != AI_GOAL_NONE; });
	};
	run("( add-goal \"Alpha 2\" ( ai-chase \"Beta 1\" 50 ) )");
	EXPECT_TRUE(has_goal());
	// The unknown ship in the list does not keep Alpha 2's goals from being cleared.
	run("( clear-goals \"Alpha 2\" \"Nobody\" )");
	EXPECT_FALSE(has_goal());
}

} // namespace
} // namespace shipops
