// Goal and event status queries with their delays, and the actions that reset goals and events, on
// the mission runtime with a hand-driven clock.

#include "mission/runtime_fixture.h"

#include "globalincs/systemvars.h"
#include "mod_table/mod_table.h"
#include "osapi/dialogs.h"

namespace {

// Fixture for queries that depend on mission time. Tests set the answers of named probes, let
// frames run so that goals and events resolve, and then read the queries through value.
class SexpGoalEventTest : public MissionRuntimeTest {
  protected:
	void SetUp() override
	{
		MissionRuntimeTest::SetUp();
		// Set after the base set-up, so that nothing done there can replace it.
		Game_mode = GM_NORMAL | GM_IN_MISSION;
	}
	void TearDown() override
	{
		// Covers a test that ends before it detaches the recorder itself; the recorder must not
		// outlive the vector it points to.
		os::dialogs::set_warning_recorder(nullptr);
		MissionRuntimeTest::TearDown();
	}
	// The query's value as a mission would see it: known values are recorded on the node.
	static int value(int f)
	{
		const int result = eval_sexp(f);
		const int recorded = Sexp_nodes[f].value;
		return (recorded == SEXP_KNOWN_TRUE || recorded == SEXP_KNOWN_FALSE) ? recorded : result;
	}
	// Frames of 100 ms until the query's value changes, at most limit ms: the mission time in ms
	// of the first frame with the new value and that value.
	static std::pair<int, int> when_changed(int f, int limit)
	{
		// The starting value is taken before the clock moves, so any later difference comes from
		// the frames run below.
		const int start = value(f);
		for (int t = 0; t < limit; t += 100) {
			advance(100);
			// Goals and events are evaluated before the query in each step, so the query sees the
			// state of the same frame.
			mission_eval_goals();
			const int v = value(f);
			if (v != start) {
				return {now_ms(), v};
			}
		}
		return {-1, start};
	}
	std::vector<std::string> warned;
};

TEST_F(SexpGoalEventTest, EventDelaysCountFromTheEventsResolution)
{
	struct Case {
		const char* name;
		const char* query;
		int repeat;     // of the event asked about
		int interval;   // s
		bool fixed;     // Fixed_chaining_to_repeat
		int fact;       // probe answer that resolves the event
		int after_ms;   // ms after the resolution of the first frame the query changes; -1 none
		int becomes;
	};
	// Frames are 100 ms apart and the frame exactly at the end of the delay still gives the old
	// answer, so 5 s shows at 5100 ms and 1500 ms at 1600. Events that are finished settle the
	// query to a known value; a repeating event gives only a plain true. With old chaining a
	// repeating event skips the delay altogether.
	const Case cases[] = {
		{"true, done: after the delay", "( is-event-true-delay \"E\" 5 )", 1, 1, false, SEXP_TRUE, 5100, SEXP_KNOWN_TRUE},
		{"msecs form", "( is-event-true-msecs-delay \"E\" 1500 )", 1, 1, false, SEXP_TRUE, 1600, SEXP_KNOWN_TRUE},
		{"false form of a true event", "( is-event-false-delay \"E\" 2 )", 1, 1, false, SEXP_TRUE, 2100, SEXP_KNOWN_FALSE},
		{"false form of a failed event", "( is-event-false-delay \"E\" 2 )", 1, 1, false, SEXP_KNOWN_FALSE, 2100,
		 SEXP_KNOWN_TRUE},
		{"repeating, fixed chaining: from the truth", "( is-event-true-delay \"E\" 2 )", 3, 4, true, SEXP_TRUE, 2100,
		 SEXP_TRUE},
		{"repeating, old chaining: at once", "( is-event-true-delay \"E\" 2 )", 3, 4, false, SEXP_TRUE, 0, SEXP_TRUE},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		// Every case reuses the name "E", so both the event and its probe's answer and call log
		// have to go.
		Mission_events.clear();
		runtime_test::Probes.clear();
		Fixed_chaining_to_repeat = c.fixed;
		add_event("E", c.repeat, c.interval);
		const int f = parse(c.query);
		run_frames(1000);
		EXPECT_EQ(value(f), SEXP_FALSE) << "before the event";
		// Changing the answer has no effect on the event until the next evaluation of the goals,
		// two lines down.
		probe("E").result = c.fact;
		advance(100);
		mission_eval_goals();
		// Taken in the frame that resolves the event, the zero point for after_ms.
		const int resolved = now_ms();
		if (c.after_ms == 0) {
			EXPECT_EQ(value(f), c.becomes);
			// The answer has already changed, so there is no waiting phase to measure.
			continue;
		}
		EXPECT_EQ(value(f), SEXP_FALSE) << "while the delay runs";
		// Withdrawn so that the change measured next comes from the delay running out and not from
		// a repeating event coming true again.
		probe("E").result = SEXP_FALSE;
		const auto change = when_changed(f, 10000);
		EXPECT_EQ(change.first - resolved, c.after_ms);
		EXPECT_EQ(change.second, c.becomes);
	}
}

TEST_F(SexpGoalEventTest, PendingEventsAndDirectives)
{
	add_event("E");
	// While the event is pending each query is plainly false and lowers Assume_event_is_current,
	// unless the optional last argument is true. A name that matches no event behaves like a
	// pending one.
	const struct {
		const char* query;
		int result;
		bool stays_current;
	} cases[] = {
		{"( is-event-false-delay \"E\" 0 )", SEXP_FALSE, false},
		{"( is-event-true-delay \"E\" 0 )", SEXP_FALSE, false},
		{"( is-event-true-delay \"E\" 0 ( true ) )", SEXP_FALSE, true},
		{"( is-event-true-delay \"Nothing\" 0 )", SEXP_FALSE, false},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.query);
		// Raised again for each case, since the query before may have lowered it.
		Assume_event_is_current = true;
		EXPECT_EQ(value(parse(c.query)), c.result);
		EXPECT_EQ(Assume_event_is_current, c.stays_current);
	}
	probe("E").result = SEXP_TRUE;
	run_frames(100);
	Assume_event_is_current = true;
	// A delay of 0 still needs a later frame than the one that resolved the event, so the same
	// query only succeeds after the second run.
	EXPECT_EQ(value(parse("( is-event-true-delay \"E\" 0 )")), SEXP_FALSE) << "true only after the frame";
	run_frames(100);
	Assume_event_is_current = true;
	EXPECT_EQ(value(parse("( is-event-true-delay \"E\" 0 )")), SEXP_KNOWN_TRUE);
	// Once the event has resolved, the query leaves the flag as it found it.
	EXPECT_TRUE(Assume_event_is_current);
}

TEST_F(SexpGoalEventTest, GoalDelaysReadTheLog)
{
	// The order matters: "Win" becomes goal 0 and "Lose" goal 1, which the index checks below rely
	// on.
	add_goal("Win");
	add_goal("Lose");
	// Parsed before the goals are decided, so the same nodes are followed from open to settled.
	const int incomplete = parse("( is-goal-incomplete \"Win\" )");
	const int true_delay = parse("( is-goal-true-delay \"Win\" 5 )");
	const int false_delay = parse("( is-goal-false-delay \"Win\" 0 )");
	const int lost = parse("( is-goal-false-delay \"Lose\" 3 )");
	run_frames(1000);
	EXPECT_EQ(value(incomplete), SEXP_TRUE);
	EXPECT_EQ(value(true_delay), SEXP_FALSE);
	EXPECT_EQ(value(false_delay), SEXP_FALSE);

	probe("Win").result = SEXP_TRUE;
	probe("Lose").result = SEXP_KNOWN_FALSE;
	run_frames(100);
	ASSERT_EQ(Mission_goals[0].satisfied, GOAL_COMPLETE);
	ASSERT_EQ(Mission_goals[1].satisfied, GOAL_FAILED);
	// From here the clock is set by hand instead of by frames, which allows the limit of the delay
	// to be tested to a single tick.
	const fix decided = Missiontime;
	EXPECT_EQ(value(incomplete), SEXP_KNOWN_FALSE);
	// Winning the goal rules out its failure for good, so the false form settles at once.
	EXPECT_EQ(value(false_delay), SEXP_KNOWN_FALSE);
	// Mission time counts 65536 ticks to the second. One tick short of 5 s the first query is
	// still false, while the 3 s delay on "Lose" has passed. At exactly 5 s the first query is
	// true, unlike the event queries, which need a later frame.
	Missiontime = decided + 5 * 65536 - 1;
	EXPECT_EQ(value(true_delay), SEXP_FALSE);
	EXPECT_EQ(value(lost), SEXP_KNOWN_TRUE);
	Missiontime = decided + 5 * 65536;
	EXPECT_EQ(value(true_delay), SEXP_KNOWN_TRUE);

	// A reset goal is evaluated again, but its log entry still answers the queries.
	probe("Win").result = SEXP_FALSE;
	os::dialogs::set_warning_recorder(&warned);
	value(parse("( reset-goal \"Win\" \"Nothing\" )"));
	os::dialogs::set_warning_recorder(nullptr);
	EXPECT_EQ(Mission_goals[0].satisfied, GOAL_INCOMPLETE);
	ASSERT_EQ(warned.size(), 1u);
	EXPECT_NE(warned[0].find("Could not find goal 'Nothing'"), std::string::npos);
	// Parsed anew, because the earlier node has already recorded its settled answer and could not
	// show what the log says now.
	EXPECT_EQ(value(parse("( is-goal-true-delay \"Win\" 1 )")), SEXP_KNOWN_TRUE);
	const size_t calls = probe("Win").calls.size();
	run_frames(100);
	EXPECT_EQ(probe("Win").calls.size(), calls + 1) << "evaluated again";
}

TEST_F(SexpGoalEventTest, ResetEventRearmsWithItsRepeatCount)
{
	const int done = add_event("Done");
	const int repeating = add_event("Repeating", 3, 1);
	// Switches the interval to milliseconds, so the 1000 set next is one second. The flag also
	// serves as a lasting property that the reset must not clear.
	Mission_events[repeating].flags |= MEF_MILLISECONDS;
	Mission_events[repeating].interval = 1000;
	probe("Done").result = SEXP_TRUE;
	probe("Repeating").result = SEXP_TRUE;
	run_frames(100);
	// Both answers are withdrawn after one frame, so that the events do not come true again
	// straight after the reset.
	probe("Done").result = SEXP_FALSE;
	probe("Repeating").result = SEXP_FALSE;
	ASSERT_TRUE(Mission_events[done].flags & MEF_EVENT_IS_DONE);
	ASSERT_TRUE(Mission_events[repeating].flags & MEF_INTERVAL_ARMED);
	// The first truth used one of the three repeats and armed the interval before the next.
	ASSERT_EQ(Mission_events[repeating].repeat_count, 2);
	const int true_query = parse("( is-event-true \"Done\" )");
	EXPECT_EQ(value(true_query), SEXP_KNOWN_TRUE);

	os::dialogs::set_warning_recorder(&warned);
	// Several names fit in one action. The unknown one is reported once and the other two are
	// still reset.
	value(parse("( reset-event \"Done\" \"Repeating\" \"Nothing\" )"));
	os::dialogs::set_warning_recorder(nullptr);
	ASSERT_EQ(warned.size(), 1u);
	EXPECT_NE(warned[0].find("Could not find event 'Nothing'"), std::string::npos);
	for (const int e : {done, repeating}) {
		const mission_event& ev = Mission_events[e];
		EXPECT_EQ(ev.result, 0);
		EXPECT_FALSE(ev.timestamp.isValid());
		EXPECT_FALSE(ev.satisfied_time.isValid());
		// Only the flags for progress are cleared; the whole group has to be gone for the event to
		// be evaluated in the next frame.
		EXPECT_EQ(ev.flags & (MEF_EVENT_IS_DONE | MEF_INTERVAL_ARMED | MEF_CURRENT), 0);
	}
	EXPECT_TRUE(Mission_events[repeating].flags & MEF_MILLISECONDS) << "what the event is stays";
	EXPECT_EQ(Mission_events[repeating].repeat_count, 2) << "repeats are not given back";
	// A count of 0 does not stop the reset event from being evaluated again, as the call count
	// below shows.
	EXPECT_EQ(Mission_events[done].repeat_count, 0);

	// Both are evaluated again in the next frame.
	const size_t done_calls = probe("Done").calls.size();
	const size_t repeating_calls = probe("Repeating").calls.size();
	// A new node is used, since the one in true_query has recorded SEXP_KNOWN_TRUE.
	EXPECT_EQ(value(parse("( is-event-true \"Done\" )")), SEXP_FALSE);
	run_frames(100);
	EXPECT_EQ(probe("Done").calls.size(), done_calls + 1);
	EXPECT_EQ(probe("Repeating").calls.size(), repeating_calls + 1);
	EXPECT_FALSE(Mission_events[done].flags & MEF_EVENT_IS_DONE);
	// Re-armed, the event becomes true again and uses up the repeats it had left.
	probe("Repeating").result = SEXP_TRUE;
	// Long enough for both remaining repeats, which lie 1000 ms apart.
	run_frames(3000);
	EXPECT_TRUE(Mission_events[repeating].flags & MEF_EVENT_IS_DONE);
	// One call came from the frame after the reset and two from the remaining repeats. The armed
	// interval and then the done flag keep the other frames from calling the probe.
	EXPECT_EQ(probe("Repeating").calls.size(), repeating_calls + 1 + 2);
}

} // namespace
