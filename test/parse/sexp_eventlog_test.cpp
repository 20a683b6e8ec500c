/*
 * Traces event formulas into a real event.log in a temporary folder and checks what the log flags
 * let through. run_event does one round: it points the global buffers at the event, evaluates the
 * formula with tracing on, then lets maybe_write_to_event_log decide. The tests read the file back
 * with log_text while the log is still open. Event, buffers and flags are globals, so a test's
 * second run depends on what its first left in the event.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cfile/cfile_fixture.h"
#include "iff_defs/shell_table_fixture.h"
#include "mission/missiongoals.h"
#include "parse/generic_log.h"

#include "sexp_fixture.h"

namespace {

// "<": the first number against each of the others.
int less_than(int n, int, int)
{
	bool nan, forever;
	const int first = eval_num(n, nan, forever);
	// Walks the remaining arguments and stops at the first that is not greater. For 7, 5, 10 it
	// ends at 5 with false, and 10 is not read.
	for (int m = CDR_or_none(n); m >= 0; m = Sexp_nodes[m].rest) {
		if (first >= eval_num(m, nan, forever)) {
			return SEXP_FALSE;
		}
	}
	return SEXP_TRUE;
}

// Events traced as the mission runtime traces them, into an "event.log" of a temporary folder.
class SexpEventLog : public SexpTest {
  protected:
	// Lets this fixture own a second one for the files. The empty body makes the class concrete,
	// and the using lines open members it could not call from outside.
	struct files : CFileTest {
		void TestBody() override {}
		using CFileTest::game;
		using CFileTest::SetUp;
		using CFileTest::start;
		using CFileTest::TearDown;
		using CFileTest::user;
	};

	void SetUp() override
	{
		SexpTest::SetUp();
		fs.SetUp();
		fs.start();
		// The log is opened after the temporary folder is in place, and TearDown closes it before
		// the folder goes.
		ASSERT_TRUE(logfile_init(LOGFILE_EVENT_LOG));
		Mission_events.resize(1);
		Mission_events[0].name = "E1";
	}
	void TearDown() override
	{
		logfile_close(LOGFILE_EVENT_LOG);
		Mission_events.clear();
		Log_event = false;
		Event_index = -1;
		Snapshot_all_events = false;
		fs.TearDown();
		SexpTest::TearDown();
	}

	// Evaluates the event's formula once, traced, and lets the event log decide what to write.
	int run_event(int formula)
	{
		mission_event& e = Mission_events[0];
		Event_index = 0;
		// Tracing writes through these global pointers into the event's own buffers. They must be
		// set before evaluation starts.
		Current_event_log_buffer = &e.event_log_buffer;
		Current_event_log_variable_buffer = &e.event_log_variable_buffer;
		Current_event_log_container_buffer = &e.event_log_container_buffer;
		Current_event_log_argument_buffer = &e.event_log_argument_buffer;
		Log_event = true;
		// Drops results stored by an earlier round; a settled node would be answered from its
		// value, with no operator run to trace.
		flush_sexp_tree(formula);
		const int result = eval_sexp(formula);
		// Tracing ends before the decision to write, so it covers the formula's evaluation alone.
		Log_event = false;
		maybe_write_to_event_log(result);
		return result;
	}

	std::string log_text()
	{
		// Looks under both the game and the user folder, so the tests need not know where the log
		// is placed. The text returned when nothing is found shows up in a failed comparison.
		for (const auto& root : {fs.game(), fs.user()}) {
			for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
				if (entry.path().filename() == "event.log") {
					std::ifstream in(entry.path());
					std::stringstream s;
					s << in.rdbuf();
					return s.str();
				}
			}
		}
		return "<no event.log>";
	}

	files fs;
};

TEST_F(SexpEventLog, TracedLinesFromTheTopInward)
{
	sexp_add_variable("5", "Kills", SEXP_VARIABLE_NUMBER, 0);
	set_row(OP_LESS_THAN, less_than);
	Mission_events[0].mission_log_flags = MLF_SEXP_FALSE;
	const int formula = parse("(< (+ 3 4) @Kills[5] 10)");
	// Mission time counts 65536 to the second, so this is 2 seconds, or 2000 milliseconds in the
	// log.
	Missiontime = 2 * 65536;
	run_event(formula);
	// The outer operator comes first although + finishes before it, and the inner line is indented
	// by two more spaces. Variables used by < are listed under it.
	EXPECT_EQ(log_text(), "Event: E1 at mission time 2 seconds (2000 milliseconds)\n"
	                      "  < returned FALSE\n"
	                      "Variables:\n"
	                      "Kills[5]\n"
	                      "    + returned 7\n"
	                      "\n");
	const size_t before = log_text().size();
	set_row(OP_HAS_ARRIVED, sexp_test::probe);
	sexp_test::Probe_result = SEXP_TRUE;
	run_event(parse("(has-arrived \"Alpha 1\")"));
	EXPECT_EQ(log_text().size(), before); // true is not asked for
}

TEST_F(SexpEventLog, NumericResultsAndStateChanges)
{
	// A numeric top formula traces as true or false instead of ending the game.
	Mission_events[0].mission_log_flags = MLF_SEXP_TRUE;
	// Any number must map to one of the two flags: 7 counts as true and 0 as false.
	EXPECT_EQ(generate_event_log_flags_mask(7), MLF_SEXP_TRUE);
	EXPECT_EQ(generate_event_log_flags_mask(0), MLF_SEXP_FALSE);
	run_event(parse("(+ 3 4)"));
	EXPECT_NE(log_text().find("  + returned 7\n"), std::string::npos);

	// A changed result is written once, with the lines it replaced.
	Mission_events[0].mission_log_flags = MLF_STATE_CHANGE;
	set_row(OP_HAS_ARRIVED, sexp_test::probe);
	const int formula = parse("(has-arrived \"Alpha 1\")");
	sexp_test::Probe_result = SEXP_FALSE;
	const size_t start = log_text().size();
	// Two equal results write nothing; they give the state that a later change is compared with.
	run_event(formula);
	run_event(formula);
	EXPECT_EQ(log_text().size(), start);
	sexp_test::Probe_result = SEXP_TRUE;
	// The change to true writes the old and the new lines together. The two runs after it repeat
	// the result and add nothing.
	run_event(formula);
	run_event(formula);
	run_event(formula);
	// Cuts off what the first half of the test wrote, so the count covers just the state changes.
	const std::string written = log_text().substr(start);
	EXPECT_EQ(test::count_of(written, "Event has changed state. Old state"), 1) << written;
	EXPECT_NE(written.find("Old state\nEvent: E1 at mission time 0 seconds (0 milliseconds)\n  has-arrived returned "
	                       "FALSE\nNew state\nEvent: E1"),
	          std::string::npos)
	    << written;
}

TEST_F(SexpEventLog, FirstRepeatOnceAndSnapshots)
{
	Mission_events[0].mission_log_flags = MLF_FIRST_REPEAT_ONLY;
	Mission_events[0].repeat_count = 3;
	const int formula = parse("(true)");
	// The first run is written and uses up the flag, which then reads 0, so the second run is
	// silent.
	run_event(formula);
	run_event(formula);
	EXPECT_EQ(test::count_of(log_text(), "Event: E1"), 1);
	EXPECT_EQ(Mission_events[0].mission_log_flags, 0);
	// A snapshot writes the event even with no flags left, which brings the count to 2.
	Snapshot_all_events = true;
	run_event(formula);
	EXPECT_EQ(test::count_of(log_text(), "Event: E1"), 2);
	EXPECT_STREQ(sexp_get_result_as_text(SEXP_NAN_FOREVER), "CAN NEVER BE A NUMBER");
	// Special results have a text; a plain number gives null, so a caller must check before
	// printing.
	EXPECT_EQ(sexp_get_result_as_text(12), nullptr);
}

} // namespace
