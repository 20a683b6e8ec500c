/*
 * Checks when events and goals are evaluated as mission time passes, and what a decision changes
 * in the log, the score and the objective notice. Entries made by add_event and add_goal are
 * driven by probes: a test sets the result a probe gives and reads from its calls when it was
 * evaluated. run_frames lets time pass in frames of 100 ms with an evaluation pass, while advance
 * moves the clock. Events, goals and probes are global, so tests with several cases clear them in
 * between.
 */
#include "runtime_fixture.h"

#include "test_util.h"

#include "hud/hud_status.h"
#include "stats/scoring.h"

using Goals = MissionRuntimeTest;

namespace {

// The times of a probe's evaluations relative to the first one.
std::vector<int> relative(const std::vector<int>& calls)
{
	// With no calls the loop body does not run, so front() is not used on an empty vector.
	std::vector<int> out;
	for (const int t : calls) {
		out.push_back(t - calls.front());
	}
	return out;
}

} // namespace

TEST_F(Goals, RepeatingEventIsEvaluatedAtItsIntervalAndScoresOnce)
{
	const int e = add_event("E", 3, 5);
	Mission_events[e].score = 40;
	run_frames(300);
	probe("E").result = SEXP_TRUE;
	const size_t before = probe("E").calls.size();
	run_frames(1000);
	// Whatever the later results, the repeats are used up.
	probe("E").result = SEXP_FALSE;
	run_frames(20000);

	// Looks only at the calls from the first truth on. With 3 repeats at 5 seconds these come at
	// 0, 5000 and 10000 ms, and the long run would reveal a fourth.
	const std::vector<int> since_true(probe("E").calls.begin() + static_cast<long>(before), probe("E").calls.end());
	EXPECT_EQ(relative(since_true), (std::vector<int>{0, 5000, 10000}));
	EXPECT_TRUE(Mission_events[e].flags & MEF_EVENT_IS_DONE);
	EXPECT_FALSE(Mission_events[e].flags & MEF_INTERVAL_ARMED);
	EXPECT_EQ(player_.stats.m_score, static_cast<int>(40.0f * scoring_get_scale_factor())); // scaled by skill level
}

TEST_F(Goals, TriggerCountingEventWaitsEveryFrameForItsNextTruth)
{
	// Repeats without limit every 5 seconds, is not chained, and ends after 2 truths.
	const int e = add_event("T", -1, 5, -1, MEF_COUNTS_TRIGGERS, 2);
	probe("T").result = SEXP_TRUE;
	run_frames(100);
	ASSERT_EQ(probe("T").calls.size(), 1u);
	probe("T").result = SEXP_FALSE;
	run_frames(5000);
	// The interval passed: evaluated again, false, then every frame.
	ASSERT_EQ(probe("T").calls.size(), 2u);
	EXPECT_EQ(probe("T").calls[1] - probe("T").calls[0], 5000);
	run_frames(300);
	// The false result at 5000 ms brings back evaluation in each frame: 300 ms are 3 frames, so 2
	// calls become 5. The second truth is the sixth call and ends the event, so the count then
	// stays at 6.
	EXPECT_EQ(probe("T").calls.size(), 5u);
	EXPECT_FALSE(Mission_events[e].flags & MEF_EVENT_IS_DONE);
	probe("T").result = SEXP_TRUE;
	run_frames(100);
	EXPECT_TRUE(Mission_events[e].flags & MEF_EVENT_IS_DONE);
	EXPECT_EQ(Mission_events[e].trigger_count, 0);
	run_frames(10000);
	EXPECT_EQ(probe("T").calls.size(), 6u);
}

TEST_F(Goals, EndlessRepeatKeepsItsInterval)
{
	add_event("R", -1, 2);
	probe("R").result = SEXP_TRUE;
	run_frames(100);
	probe("R").result = SEXP_FALSE;
	run_frames(10000);
	// After the first truth, false results do not bring back evaluation in each frame, as they do
	// for an event that counts triggers.
	EXPECT_EQ(relative(probe("R").calls), (std::vector<int>{0, 2000, 4000, 6000, 8000, 10000}));
}

TEST_F(Goals, ChainingInBothModes)
{
	struct Case {
		const char* name;
		bool alternate;
		int delay;
		int first_wait; // ms of frames before the chained event's first evaluation is checked
		size_t evaluated;
	};
	const Case cases[] = {
		{"default, no delay: same pass", false, 0, 0, 1},
		{"default, delay waits", false, 3, 2000, 0},
		{"default, delay passed", false, 3, 3000, 1},
		{"alternate, delay waits", true, 3, 2000, 0},
		{"alternate, delay passed", true, 3, 3000, 1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		Mission_events.clear();
		runtime_test::Probes.clear();
		Alternate_chaining_behavior = c.alternate;
		add_event("First");
		add_event("Chained", 1, 1, c.delay);
		probe("Chained").result = SEXP_TRUE;
		run_frames(200);
		EXPECT_TRUE(probe("Chained").calls.empty()) << "evaluated before its predecessor was true";
		probe("First").result = SEXP_TRUE;
		// The 100 ms are the frame in which First becomes true. With a delay of 3 seconds, 2000 ms
		// more are too few and 3000 ms more are enough; without a delay the chained event is
		// evaluated in that very frame.
		run_frames(100 + c.first_wait);
		EXPECT_EQ(probe("Chained").calls.size(), c.evaluated);
	}
}

TEST_F(Goals, DefaultChainingToARepeatingEvent)
{
	struct Case {
		bool fixed;
		size_t evaluated_at_once;
	};
	for (const Case c : {Case{false, 1}, Case{true, 0}}) {
		SCOPED_TRACE(c.fixed);
		Mission_events.clear();
		runtime_test::Probes.clear();
		Fixed_chaining_to_repeat = c.fixed;
		add_event("Repeating", 5, 4);
		add_event("Chained", 1, 1, 2);
		probe("Repeating").result = SEXP_TRUE;
		probe("Chained").result = SEXP_TRUE;
		run_frames(200);
		// Only 200 ms have passed, less than the delay of 2 seconds. By default the chained event
		// is evaluated all the same; with Fixed_chaining_to_repeat set it waits.
		EXPECT_EQ(probe("Chained").calls.size(), c.evaluated_at_once);
	}
}

TEST_F(Goals, AChainedTrueSuccessorStopsItsChainedPredecessor)
{
	add_event("Start");
	add_event("A", -1, 1, 0);
	add_event("B", 1, 1, 0);
	probe("Start").result = SEXP_TRUE;
	probe("A").result = SEXP_TRUE;
	probe("B").result = SEXP_TRUE;
	run_frames(100);
	ASSERT_EQ(Mission_events[2].result, 1);
	const size_t a_calls = probe("A").calls.size();
	ASSERT_EQ(a_calls, 1u);
	run_frames(5000);
	// A would repeat every second without end, but once its successor B is true, 5 more seconds
	// bring no further call.
	EXPECT_EQ(probe("A").calls.size(), a_calls);
}

TEST_F(Goals, TrainingMissionsEvaluateGoalsEvery500Ms)
{
	struct Case {
		int game_type;
		size_t calls_per_second;
	};
	// One second is ten frames, so a single-player mission gives 10 calls, while one evaluation
	// every 500 ms gives 2 in training.
	for (const Case c : {Case{MISSION_TYPE_SINGLE, 10}, Case{MISSION_TYPE_TRAINING, 2}}) {
		Mission_goals.clear();
		Mission_events.clear();
		runtime_test::Probes.clear();
		The_mission.game_type = c.game_type;
		mission_goals_and_events_init();
		add_goal("G");
		add_event("N");
		run_frames(1000);
		EXPECT_EQ(probe("G").calls.size(), c.calls_per_second) << c.game_type;
		EXPECT_EQ(probe("N").calls.size(), c.calls_per_second) << c.game_type;
	}
}

TEST_F(Goals, KnownFalseDecidesAtOnce)
{
	const int g = add_goal("G");
	const int e = add_event("E", 3, 5);
	Mission_events[e].score = 10;
	probe("G").result = SEXP_KNOWN_FALSE;
	probe("E").result = SEXP_KNOWN_FALSE;
	run_frames(100);
	EXPECT_EQ(Mission_goals[g].satisfied, GOAL_FAILED);
	EXPECT_TRUE(mission_log_get_time(LOG_GOAL_FAILED, "G", nullptr, nullptr));
	EXPECT_TRUE(Mission_events[e].flags & MEF_EVENT_IS_DONE);
	// Known false ends the event on its first evaluation: the 3 repeats drop to 0 and none of the
	// 10 points are given. A plain false would leave the event waiting for its first truth.
	EXPECT_EQ(Mission_events[e].repeat_count, 0);
	EXPECT_EQ(player_.stats.m_score, 0);
	run_frames(1000);
	EXPECT_EQ(probe("G").calls.size(), 1u);
	EXPECT_EQ(probe("E").calls.size(), 1u);
}

TEST_F(Goals, StatusChangeLogsMessagesMusicHookAndScore)
{
	const int g = add_goal("Destroy Base", GOAL_PRIMARY, 25);
	Mission_goals[g].message = "Take out the base";
	std::vector<std::string> seen;
	lua.action(*scripting::hooks::OnMissionGoalStatusChanged, [&seen] {
		seen.push_back(hookvar::text_of("Name"));
		seen.push_back(hookvar::text_of("Description"));
		seen.push_back(std::to_string(static_cast<int>(hookvar::number_of("Type"))));
		seen.push_back(hookvar::has_value("State") ? (hookvar::bool_of("State") ? "true" : "false") : "-");
	});
	advance(65000);
	probe("Destroy Base").result = SEXP_TRUE;
	runtime_test::MissionLogCapture debug_log;
	mission_eval_goals();

	EXPECT_EQ(Mission_goals[g].satisfied, GOAL_COMPLETE);
	EXPECT_TRUE(debug_log.contains("MISSION LOG: Goal Destroy Base satisfied at 01:05"));
	EXPECT_EQ(seen, (std::vector<std::string>{"Destroy Base", "Take out the base", "1", "true"}));
	EXPECT_EQ(Objective_display.goal_type, 0);
	// The same primary goal has type 0 in the notice but type 1 in the hook, so the two numbers
	// cannot be compared directly.
	EXPECT_EQ(Objective_display.goal_status, 1);
	EXPECT_FALSE(timestamp_elapsed(Objective_display.display_timer)) << "the notice is up";
	EXPECT_EQ(player_.stats.m_score, static_cast<int>(25.0f * scoring_get_scale_factor())); // scaled by skill level
	fix when = 0;
	// The log is searched without regard to case. The time comes back in fixed point, and f2i
	// turns it into the 65 seconds that were advanced.
	ASSERT_TRUE(mission_log_get_time(LOG_GOAL_SATISFIED, "destroy base", nullptr, &when));
	EXPECT_EQ(f2i(when), 65);

	// Bad changes, as a packet could carry them, change nothing.
	mission_goal_status_change(5, GOAL_FAILED);
	// A decided goal is not set back to incomplete. The other two calls use the indices 5 and -1,
	// which are out of range as there is only one goal.
	mission_goal_status_change(g, GOAL_INCOMPLETE);
	mission_goal_validation_change(-1, false);
	EXPECT_EQ(Mission_goals[g].satisfied, GOAL_COMPLETE);
}

TEST_F(Goals, OverriddenHookKeepsTheMessageButStillLogs)
{
	const int g = add_goal("G", GOAL_SECONDARY);
	lua.override_action(*scripting::hooks::OnMissionGoalStatusChanged, [] { return true; });
	Objective_display = objective_display_info{};
	// A marker that a new notice would overwrite, so finding it unchanged shows that none was put
	// up.
	Objective_display.goal_type = -1;
	mission_goal_status_change(g, GOAL_FAILED);
	EXPECT_EQ(Objective_display.goal_type, -1) << "no objective notice";
	EXPECT_TRUE(mission_log_get_time(LOG_GOAL_FAILED, "G", nullptr, nullptr));
}

TEST_F(Goals, GoalSummaries)
{
	// Without goals the primary result counts as complete. The values are 1 when all valid primary
	// goals are complete, 0 while they are undecided and -1 when one has failed and the rest are
	// decided.
	EXPECT_EQ(mission_evaluate_primary_goals(), 1);
	EXPECT_TRUE(mission_goals_met());
	const int p1 = add_goal("P1");
	const int p2 = add_goal("P2");
	const int s = add_goal("S", GOAL_SECONDARY);
	add_goal("B", GOAL_BONUS);
	const int invalid = add_goal("Hidden", GOAL_PRIMARY | GOAL_INVALID_BIT);
	EXPECT_EQ(mission_evaluate_primary_goals(), 0);
	Mission_goals[p1].satisfied = GOAL_COMPLETE;
	Mission_goals[p2].satisfied = GOAL_FAILED;
	EXPECT_EQ(mission_evaluate_primary_goals(), -1);
	Mission_goals[p2].satisfied = GOAL_COMPLETE;
	EXPECT_EQ(mission_evaluate_primary_goals(), 1);
	EXPECT_FALSE(mission_goals_met());
	Mission_goals[s].satisfied = GOAL_COMPLETE;
	EXPECT_TRUE(mission_goals_met()) << "bonus and invalid goals do not count";

	int resolved = -1;
	int total = -1;
	mission_goal_fetch_num_resolved(GOAL_PRIMARY, &resolved, &total);
	EXPECT_EQ(total, 2);
	EXPECT_EQ(resolved, 2);
	EXPECT_TRUE(mission_goals_incomplete(GOAL_BONUS));

	mission_goal_validation_change(invalid, true);
	EXPECT_FALSE(Mission_goals[invalid].type & GOAL_INVALID_BIT);
	mission_goal_mark_valid("p1", false);
	EXPECT_FALSE(Mission_goals[p1].type & GOAL_INVALID_BIT) << "a decided goal keeps its validity";
	EXPECT_EQ(mission_goal_lookup("hidden"), invalid);
	EXPECT_EQ(mission_goal_lookup("nothing"), -1);
}

TEST_F(Goals, BulkOperations)
{
	const int done = add_goal("Done");
	add_goal("Open");
	add_event("Running", -1, 5);
	Mission_goals[done].satisfied = GOAL_COMPLETE;

	mission_goal_fail_incomplete();
	EXPECT_EQ(Mission_goals[done].satisfied, GOAL_COMPLETE);
	EXPECT_EQ(Mission_goals[1].satisfied, GOAL_FAILED);
	EXPECT_TRUE(Mission_events[0].flags & MEF_EVENT_IS_DONE);
	EXPECT_EQ(mission_log_get_count(LOG_GOAL_FAILED, "Open", nullptr), 1);
	EXPECT_EQ(mission_log_get_count(LOG_GOAL_FAILED, "Done", nullptr), 0);

	// Unlike mission_goal_fail_incomplete, this also turns a completed goal into a failed one and
	// logs it.
	mission_goal_fail_all();
	EXPECT_EQ(Mission_goals[done].satisfied, GOAL_FAILED);
	EXPECT_EQ(mission_log_get_count(LOG_GOAL_FAILED, "Done", nullptr), 1);

	// The skip operator's actions run even for an event that has ended.
	const int skip = static_cast<int>(Mission_events.size());
	mission_event e;
	e.formula = parse("(on-mission-skip (debug (true) \"skipped\"))");
	e.flags = MEF_EVENT_IS_DONE;
	Mission_events.push_back(std::move(e));
	sexp_test::Recorded.clear();
	mission_goal_mark_events_complete();
	EXPECT_EQ(Mission_events[skip].result, 1);
}

TEST_F(Goals, SpecialDirectiveShowsSatisfiedAfterSevenSeconds)
{
	const int a = add_event("A");
	const int b = add_event("B");
	Mission_events[a].flags |= MEF_CURRENT;
	Mission_events[b].flags |= MEF_CURRENT;
	mission_event_set_directive_special(a);
	advance(5000);
	EXPECT_EQ(mission_get_event_status(a), EventStatus::CURRENT);
	mission_event_set_directive_special(b); // restarts the one timer
	advance(5000);
	EXPECT_EQ(mission_get_event_status(a), EventStatus::CURRENT);
	advance(2000);
	// Two equal queries give different answers. The timer restarted at 5 seconds ends at 5 + 7 =
	// 12; the first query after that still returns CURRENT, and the next one returns SATISFIED.
	// Asking for the status thus changes state, and the number of calls matters.
	EXPECT_EQ(mission_get_event_status(a), EventStatus::CURRENT);
	EXPECT_EQ(mission_get_event_status(a), EventStatus::SATISFIED);
	mission_event_unset_directive_special(a);
	EXPECT_EQ(mission_get_event_status(a), EventStatus::CURRENT);
	// An index beyond the list gives UNBORN and is not an error.
	EXPECT_EQ(mission_get_event_status(99), EventStatus::UNBORN);
}

TEST_F(Goals, ConsoleCommands)
{
	add_goal("Alpha");
	add_goal("Beta", GOAL_BONUS);
	EXPECT_NE(test::run_console_command("change_mission_goal 5").find(" Error: Invalid value for <goal_num>. Valid values: 0 - 1"),
	          std::string::npos);
	struct Case {
		const char* line;
		int status;
	};
	// Each line changes the status left by the one before, so a command without effect would be
	// noticed. With no word after the number the goal becomes incomplete again.
	const Case cases[] = {{"change_mission_goal 1 satisfied", GOAL_COMPLETE},
	                      {"change_mission_goal 1 false", GOAL_FAILED},
	                      {"change_mission_goal 1 true", GOAL_COMPLETE},
	                      {"change_mission_goal 1", GOAL_INCOMPLETE}};
	for (const Case& c : cases) {
		test::run_console_command(c.line);
		EXPECT_EQ(Mission_goals[1].satisfied, c.status) << c.line;
	}
	EXPECT_TRUE(Log_entries.empty()) << "the console writes the status directly";
	const std::string listing = test::run_console_command("show_mission_goals");
	char expected[128];
	snprintf(expected, sizeof(expected), "%2d. %32s(%10s) -- unsatisfied", 1, "Beta", "Bonus");
	EXPECT_NE(listing.find(expected), std::string::npos) << listing;
}
