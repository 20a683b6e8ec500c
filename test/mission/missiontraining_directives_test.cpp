/*
 * Checks how mission events become the lines of the training directive list. Each test adds
 * current events, moves the hand-driven clock and may mark events as decided, then
 * training_check_objectives rebuilds Training_obj_lines from Mission_events. Time has to move
 * before that call, because an event is listed only after its wait time has passed. The list can
 * be longer than the part on display, which is its last Max_directives lines, so tests compare
 * either the whole list or that tail.
 */
#include <gtest/gtest.h>

#include "mission/missiontraining.h"
#include "mission/missiontraining_directives.h"
#include "runtime_fixture.h"

#include <vector>

namespace {

class DirectivesTest : public MissionRuntimeTest {
  protected:
	void SetUp() override
	{
		// The base class sets up the clock and empties the events, so it runs before the training
		// state is started. TearDown goes the opposite way.
		MissionRuntimeTest::SetUp();
		// The ages and list lengths in the tests below are chosen around this wait of 3 seconds
		// and a display of five lines.
		Directive_wait_time = 3000;
		Max_directives = 5;
		training_mission_init();
	}
	void TearDown() override
	{
		training_mission_shutdown();
		MissionRuntimeTest::TearDown();
	}

	// A current directive born now.
	static int directive(const char* text, const char* key = "")
	{
		mission_event e;
		e.name = text;
		e.objective_text = text;
		e.objective_key_text = key;
		e.flags = MEF_CURRENT;
		Mission_events.push_back(std::move(e));
		const int n = static_cast<int>(Mission_events.size()) - 1;
		mission_get_event_status(n); // stamps the birth
		return n;
	}
	static void satisfy(int event)
	{
		// Decides the event directly, without evaluating a formula. The time matters as much as
		// the result, since a directive decided a short while ago is treated differently from an
		// old one.
		Mission_events[static_cast<size_t>(event)].result = 1;
		Mission_events[static_cast<size_t>(event)].satisfied_time = _timestamp();
	}
	static std::vector<int> lines()
	{
		return std::vector<int>(Training_obj_lines, Training_obj_lines + Training_obj_num_lines);
	}
	static std::vector<int> shown()
	{
		const int first = std::max(0, Training_obj_num_lines - Max_directives);
		return std::vector<int>(Training_obj_lines + first, Training_obj_lines + Training_obj_num_lines);
	}
};

TEST_F(DirectivesTest, ADirectiveWaitsForTheWaitTimeAndItsKeyLineFollowsWhileCurrent)
{
	const int e = directive("Destroy Alpha", "Press $T$");
	directive(""); // no objective text: never a directive
	advance(3000);
	training_check_objectives();
	EXPECT_EQ(Training_obj_num_lines, 0) << "exactly the wait time is not yet more than it";
	advance(1);
	training_check_objectives();
	// A key line is the event's own number with a flag bit added, placed right after its text
	// line.
	EXPECT_EQ(lines(), (std::vector<int>{e, e | TRAINING_OBJ_LINES_KEY_LINE}));

	satisfy(e);
	training_check_objectives();
	EXPECT_EQ(lines(), std::vector<int>{e}) << "the key line goes once the event is decided";
}

TEST_F(DirectivesTest, ThePendingHiddenDirectiveTakesTheOldestDecidedPlace)
{
	// Seven directives born a second apart; the first is still current, the rest decided long ago.
	std::vector<int> ev;
	for (int i = 0; i < 7; ++i) {
		ev.push_back(directive(("D" + std::to_string(i)).c_str()));
		advance(1000);
	}
	for (int i = 1; i < 7; ++i) {
		satisfy(ev[static_cast<size_t>(i)]);
	}
	// Puts every decision more than 5 seconds back, so those directives no longer count as recent.
	advance(10000);
	training_check_objectives();
	ASSERT_EQ(Training_obj_num_lines, 7);
	// Hidden: D0 (current, pending) and D1 (known). Shown D2..D6 are all known: D0 takes the first
	// shown place and D2 drops into D0's old place.
	EXPECT_EQ(shown(), (std::vector<int>{ev[0], ev[3], ev[4], ev[5], ev[6]}));
	// The whole list is now D2, D1, D0, D3, D4, D5, D6: one exchange, with the rest in order.
	EXPECT_EQ(Training_obj_lines[0], ev[2]);
	for (int line : lines()) {
		EXPECT_EQ(line & TRAINING_OBJ_LINES_EVENT_STATUS_MASK, 0) << "the marks are cleared";
	}
}

TEST_F(DirectivesTest, RecentlyDecidedDirectivesAreNotPushedOut)
{
	std::vector<int> ev;
	for (int i = 0; i < 7; ++i) {
		ev.push_back(directive(("D" + std::to_string(i)).c_str()));
		advance(1000);
	}
	// D6, the youngest, reaches an age of 5 seconds here, past the wait, before all are decided.
	advance(4000);
	for (int i = 0; i < 7; ++i) {
		satisfy(ev[static_cast<size_t>(i)]);
	}
	// All decided under 5 s ago: every line is pending, nothing shown is known, nothing moves.
	advance(1000);
	training_check_objectives();
	EXPECT_EQ(shown(), (std::vector<int>{ev[2], ev[3], ev[4], ev[5], ev[6]}));
}

TEST_F(DirectivesTest, AFailedTrainingListsOnlyItsFailureEventsAndStopsInstruction)
{
	directive("Fly to the buoy");
	// The failure event is told by its text, which the helper stores as both name and objective
	// text.
	const int failed = directive("Training failed: you strayed");
	advance(3001);
	training_fail();
	training_check_objectives();
	EXPECT_EQ(lines(), std::vector<int>{failed});

	training_mission_init();
	EXPECT_EQ(Training_failure, 0) << "a new mission starts unfailed";
}

TEST_F(DirectivesTest, TheListKeepsTheNewestFiftyLines)
{
	std::vector<int> ev;
	// All 60 are born at the same moment, so event order decides: 60 - 50 = 10 are dropped from
	// the front, leaving D10 to D59.
	for (int i = 0; i < 60; ++i) {
		ev.push_back(directive(("D" + std::to_string(i)).c_str()));
	}
	advance(3001);
	training_check_objectives();
	ASSERT_EQ(Training_obj_num_lines, TRAINING_OBJ_LINES_MAX);
	EXPECT_EQ(Training_obj_lines[0], ev[10]);
	EXPECT_EQ(Training_obj_lines[TRAINING_OBJ_LINES_MAX - 1], ev[59]);
}

TEST_F(DirectivesTest, ATrainingMissionStartsWithoutThePilotsConvenienceFlags)
{
	player_.flags = TRAINING_CLEARED_PLAYER_FLAGS | PLAYER_FLAGS_IS_MULTI;
	// The type must be set before the init call, which reads it. SetUp already ran that call for a
	// single mission, so it is repeated here.
	The_mission.game_type = MISSION_TYPE_TRAINING;
	training_mission_init();
	EXPECT_EQ(player_.flags, PLAYER_FLAGS_IS_MULTI);
	EXPECT_EQ(Players_mlocked, TRAINING_CONTEXT_UNINITIALIZED);
	EXPECT_EQ(Training_context_waypoint_path, -1);
}

} // namespace
