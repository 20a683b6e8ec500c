/*
 * Checks how the mission's goals are laid out as lines of text on the objectives screen. Tests
 * fill the global Mission_goals and then build the embedded list, which sorts the goals into one
 * list per type and writes headings and wrapped text into Goal_text. The results are read back
 * from these globals, where a goal list holds the first line and the number of lines of each goal.
 * The last test runs the full screen instead.
 */
#include <gtest/gtest.h>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/image_writers.h"
#include "graphics/fixed_font.h"
#include "mission/missiongoals_screen.h"
#include "osapi/dialogs.h"
#include "runtime_fixture.h"

#include <string>
#include <vector>

namespace {

class ObjectivesScreenTest : public MissionRuntimeTest {
  protected:
	void SetUp() override
	{
		MissionRuntimeTest::SetUp();
		os::dialogs::set_warning_recorder(&warnings);
	}
	void TearDown() override
	{
		ML_objectives_close();
		os::dialogs::set_warning_recorder(nullptr);
		MissionRuntimeTest::TearDown();
	}
	static void goal(int type, const std::string& message, int satisfied = GOAL_INCOMPLETE)
	{
		mission_goal g;
		g.name = message;
		g.type = type;
		g.message = message;
		g.satisfied = satisfied;
		Mission_goals.push_back(std::move(g));
	}
	// The embedded list in the full screen's own 640-class rectangle: lines 21 characters wide.
	static int build() { return ML_objectives_init(45, 95, 385, 299); }
	// The text is cut to the line's stored size and not read up to a null character. A line
	// without text comes back as an empty string.
	static std::string line(int n)
	{
		if (Goal_text.m_lines[n] == nullptr) {
			return "";
		}
		return std::string(Goal_text.m_lines[n], static_cast<size_t>(Goal_text.m_line_sizes[n]));
	}

	bmtest::ScopedBmpman bitmaps;
	graphicstest::ScopedFixedFont font;
	std::vector<std::string> warnings;
};

TEST_F(ObjectivesScreenTest, HeadingsAppearForThePrimaryListAlwaysAndForOthersWithGoals)
{
	EXPECT_EQ(build(), 2) << "no goals: the primary heading and its empty line";
	EXPECT_EQ(line(0), "*Primary Objectives");

	goal(GOAL_SECONDARY, "Scan the freighter");
	goal(GOAL_BONUS, "Find the cache");
	goal(GOAL_PRIMARY | GOAL_INVALID_BIT, "Hidden");
	ASSERT_EQ(build(), 7);
	EXPECT_EQ(line(4), "*Secondary Objectives");
	EXPECT_EQ(line(6), "Scan the freighter");
	EXPECT_EQ(Bonus_goal_list.count, 0) << "a bonus stays secret until earned";
	EXPECT_EQ(Primary_goal_list.count, 0);

	Mission_goals[1].satisfied = GOAL_COMPLETE;
	build();
	EXPECT_EQ(Bonus_goal_list.count, 1);
}

TEST_F(ObjectivesScreenTest, AWrappedGoalSpansItsLinesAndGoalsAreSeparated)
{
	goal(GOAL_PRIMARY, "Destroy the cruiser Ardent before it jumps out");
	goal(GOAL_PRIMARY, "Survive");
	build();
	ASSERT_EQ(Primary_goal_list.count, 2);
	EXPECT_EQ(Primary_goal_list.line_offsets[0], 2);
	EXPECT_EQ(Primary_goal_list.line_spans[0], 3);
	EXPECT_EQ(line(2), "Destroy the cruiser");
	EXPECT_EQ(Primary_goal_list.line_offsets[1], 6) << "one empty line between two goals";
	EXPECT_EQ(Goal_text.m_num_lines, 7);
}

TEST_F(ObjectivesScreenTest, AListTakesFifteenGoalsAndTheLinesStopAtTwoHundredWithAWarning)
{
	for (int i = 0; i < 20; ++i) {
		goal(GOAL_PRIMARY, "Goal");
	}
	build();
	EXPECT_EQ(Primary_goal_list.count, MAX_GOALS_PER_LIST);
	EXPECT_TRUE(warnings.empty());

	Mission_goals.clear();
	std::string longer;
	for (int i = 0; i < 30; ++i) {
		longer += "word word word ";
	}
	for (int i = 0; i < 10; ++i) {
		goal(GOAL_SECONDARY, longer);
	}
	// Each goal has 90 words, four to a line, so about 23 lines, and ten goals need more than 200.
	// The build stops at the limit and warns once, not once per goal.
	EXPECT_EQ(build(), MAX_GOAL_LINES);
	EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(ObjectivesScreenTest, TheFullScreenRunsWithoutItsArtAndSpeaksForTeamZero)
{
	// Only the mask is needed: without it the screen cannot tell its buttons apart, which is fatal.
	bmtest::ImageFolder art;
	art.put("data/interface/Objectives-m.png", imgtest::png(imgtest::image::solid(640, 480, 0xffffffff), 1));
	goal(GOAL_PRIMARY, "Goal of team 0");
	goal(GOAL_PRIMARY, "Goal of team 1");
	Mission_goals[1].team = 1;
	Game_mode = GM_MULTIPLAYER;
	The_mission.game_type = MISSION_TYPE_MULTI | MISSION_TYPE_MULTI_TEAMS;
	mission_show_goals_init();
	// Both goals are primary, but in a team game the one of team 1 is left out.
	EXPECT_EQ(Primary_goal_list.count, 1);
	EXPECT_EQ(line(2), "Goal of team 0");
	for (int i = 0; i < 3; ++i) {
		goal_screen_scroll_down();
		goal_screen_scroll_up();
	}
	mission_show_goals_close();
	EXPECT_EQ(warnings.size(), 1u) << "the missing background is warned about once";
}

} // namespace
