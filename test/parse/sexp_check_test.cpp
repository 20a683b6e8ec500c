/*
 * Runs the syntax checker over small formulas and compares the error code and the text of the node
 * it blames. Most tests parse a formula and check it against the return type of its own top
 * operator; one builds its nodes by hand to reach argument positions of the operators directly.
 * Names are looked up in global tables, such as wings, events and containers, so a test has to
 * fill these before it checks anything. Tables changed for a test are emptied or restored
 * afterwards, or later tests would accept names they should not know. The remaining tests cover
 * the message texts, the recoverable codes, coordinate literals and the search for top-level
 * nodes.
 */
#include <algorithm>
#include <set>

#include "hud/hudgauges.h"
#include "iff_defs/iff_defs.h"
#include "mission/missiongoals.h"
#include "mission/missionmessage.h"
#include "ship/ship.h"

#include "sexp_fixture.h"

namespace {

// Formulas checked as the mission loader checks them: recursively, against their own top type.
class SexpCheck : public SexpTest {
  protected:
	// The two names look like ship names but belong to wings only. Arguments that take a ship or a
	// wing accept them, while has-primary-weapon, which needs a ship, rejects "Alpha 1".
	void SetUp() override
	{
		SexpTest::SetUp();
		Iff_info.resize(2);
		strcpy_s(Iff_info[0].iff_name, "Friendly");
		strcpy_s(Iff_info[1].iff_name, "Hostile");
		// The mission's wings, which the formulas name where a ship or wing will do.
		Num_wings = 2;
		strcpy_s(Wings[0].name, "Alpha 1");
		strcpy_s(Wings[1].name, "Beta 1");
	}
	// The tables are global, so entries left here would change which names the next test accepts.
	void TearDown() override
	{
		Wings[0].clear();
		Wings[1].clear();
		Num_wings = 0;
		Iff_info.clear();
		Mission_events.clear();
		Mission_goals.clear();
		// Drops the containers that ContainerArguments adds.
		init_sexp_containers();
		SexpTest::TearDown();
	}

	// Outcome of one check: error is 0 when the formula is accepted, and bad is the text of the
	// blamed node, or empty when there is none.
	struct result {
		int error;
		std::string bad;
	};

	// Parses the text and checks the tree. A formula that does not parse fails the test and gives
	// error -1, which no case expects, so the caller can carry on with its next case.
	static result check(const std::string& text)
	{
		const int root = parse(text);
		EXPECT_GE(root, 0) << text;
		if (root < 0) {
			return {-1, ""};
		}
		int bad = -1;
		// The expected type is the one the top operator itself returns, so a mismatch can only
		// come from its arguments. The 1 asks for nested formulas to be checked too; without it an
		// error inside "when" would go unseen.
		const int error = check_sexp_syntax(root, query_operator_return_type(get_operator_index(root)), 1, &bad);
		// A negative index blames no node and must not be used on Sexp_nodes.
		return {error, bad >= 0 ? Sexp_nodes[bad].text : ""};
	}
};

TEST_F(SexpCheck, GoalPriorityRange)
{
	Mission_events.resize(1);
	Mission_events[0].name = "E1";
	// The limit is inclusive: 200 passes below and 201 fails. The blame falls on the number deep
	// inside the formula, not on the goal operator around it.
	const auto too_high = check("( when ( true ) ( add-goal \"Alpha 1\" ( ai-chase \"Beta 1\" 201 ) ) )");
	EXPECT_EQ(too_high.error, SEXP_CHECK_NUM_RANGE_INVALID);
	EXPECT_EQ(too_high.bad, "201");
	EXPECT_STREQ(sexp_error_message(too_high.error), "Number is out of range");
	EXPECT_FALSE(sexp_recoverable_error(too_high.error));
	EXPECT_EQ(check("( when ( true ) ( add-goal \"Alpha 1\" ( ai-chase \"Beta 1\" 200 ) ) )").error, 0);
}

TEST_F(SexpCheck, OperatorsAndArguments)
{
	// A variable's node carries the variable's value as text, so errors about @Kills name "0" and
	// not "Kills".
	sexp_add_variable("0", "Kills", SEXP_VARIABLE_NUMBER, 0);
	sexp_add_variable("x", "Name", SEXP_VARIABLE_STRING, 1);
	// The sign is checked only on literals: has-time-elapsed refuses -3 but accepts (- 1 2),
	// although it works out to -1. An operator of the wrong return type is blamed by its own name,
	// as has-time-elapsed is when it stands where an action belongs.
	struct {
		const char* text;
		int error;
		const char* bad;
	} cases[] = {
	    // A number stands for a constant condition.
	    {"(when 5 (do-nothing))", 0, ""},
	    {"(< +5 -0)", 0, ""},
	    {"(< 1.5 2)", SEXP_CHECK_MUST_BE_INTEGER, "1.5"},
	    {"(< 1e3 2)", SEXP_CHECK_INVALID_NUM, "1e3"},
	    {"(has-time-elapsed -3)", SEXP_CHECK_NEGATIVE_NUM, "-3"},
	    {"(has-time-elapsed (- 1 2))", 0, ""},
	    {"(< (true) 1)", SEXP_CHECK_TYPE_MISMATCH, "true"},
	    {"(< (abs 1) 1)", 0, ""},
	    {"(< \"a\" 1)", SEXP_CHECK_TYPE_MISMATCH, "a"},
	    {"(when (true) (change-iff-color \"Friendly\" \"Hostile\" 256 0 0 \"Alpha 1\"))",
	     SEXP_CHECK_NUM_RANGE_INVALID, "256"},
	    {"(when (true) (change-iff-color \"Friendly\" \"Nobody\" 255 0 0 \"Alpha 1\"))", SEXP_CHECK_INVALID_IFF,
	     "Nobody"},
	    // Five list arguments: legal limits, but not in fours; found after every argument was checked.
	    {"(when (true) (send-message-list \"#Command\" \"High\" \"Hi\" 0 \"#Command\"))",
	     SEXP_CHECK_BAD_ARG_COUNT_BENIGN, "send-message-list"},
	    {"(when (true) (send-message-chain \"E1\" \"#Command\" \"High\" \"Hi\" 0))", 0, ""},
	    // The first recoverable error waits; a later fatal one wins.
	    {"(when (true) (send-message-list \"#Command\" \"High\" \"Hi\" 0 \"#Command\" \"High\" \"Hi\" -1))",
	     SEXP_CHECK_NEGATIVE_NUM, "-1"},
	    {"(when (true) (send-message \"<argument>\" \"High\" \"Hi\"))", SEXP_CHECK_MISPLACED_SPECIAL_ARGUMENT,
	     "<argument>"},
	    {"(when-argument (any-of \"#A\") (true) (send-message \"<argument>\" \"High\" \"Hi\"))", 0, ""},
	    // A clause list stops the check of "cond".
	    {"(cond ((true) (has-time-elapsed -3)))", 0, ""},
	    {"(when (true) (has-time-elapsed 1))", SEXP_CHECK_TYPE_MISMATCH, "has-time-elapsed"},
	    {"(has-primary-weapon \"Alpha 1\" \"-1\" \"Laser\")", SEXP_CHECK_INVALID_SHIP, "Alpha 1"},
	    {"(when (true) (modify-variable @Kills 1))", 0, ""},
	    {"(when (true) (modify-variable \"@Kills\" 1))", SEXP_CHECK_VARIABLE_TYPE_MISMATCH, "0"},
	    // A subsystem whose ship is a variable is checked only for the variable's kind.
	    {"(when (true) (sabotage-subsystem \"@Name\" \"engine\" 50))", 0, ""},
	    {"(when (true) (sabotage-subsystem @Kills \"engine\" 50))", SEXP_CHECK_INVALID_VARIABLE_TYPE, "0"},
	    {"(is-event-true-delay \"E9\" 0)", SEXP_CHECK_INVALID_EVENT_NAME, "E9"},
	    {"(is-previous-event-true \"m\" \"E9\")", 0, ""},
	    // Argument types older tables leave without a row of their own.
	    {"(was-promotion-granted 1)", 0, ""},
	    {"(when (true) (flash-hud-gauge \"support guage\"))", 0, ""},
	    {"(when (true) (flash-hud-gauge \"no such gauge\"))", SEXP_CHECK_INVALID_BUILTIN_HUD_GAUGE, "no such gauge"},
	    {"(when (true) (prop-create \"p\" \"Crate\" 0 0 0))", 0, ""},
	    {"(when (true) (set-arrival-info \"Alpha 1\" \"Hyperspace\" \"<any Hostile>\" 0 0 0 (true) 5))", 0, ""},
	    {"(when (true) (set-departure-info \"Alpha 1\" \"Docking Bay\" \"<no anchor>\" 0 0 (true) 5))", 0, ""},
	    {"(when (true) (set-arrival-info \"Alpha 1\" \"Nowhere\"))", SEXP_CHECK_INVALID_ARRIVAL_LOCATION,
	     "Nowhere"},
	};
	// The event must exist before the loop: "E1" is accepted because of it and "E9" is rejected.
	// The query about a previous event accepts "E9" all the same.
	Mission_events.resize(1);
	Mission_events[0].name = "E1";
	for (const auto& c : cases) {
		const auto r = check(c.text);
		// The message text is asked for only with positive codes, since 0 and -1 are not checker
		// errors.
		EXPECT_EQ(r.error, c.error) << c.text << " gives " << (r.error > 0 ? sexp_error_message(r.error) : "-");
		if (c.error != 0) {
			EXPECT_EQ(r.bad, c.bad) << c.text;
		}
	}
}

// Gauge names are looked up in the gauge lists the table made: a custom gauge by its name, any
// gauge also by its built-in name.
TEST_F(SexpCheck, HudGaugeNamesNameTheTablesGauges)
{
	// Needs only a name for this test; the built-in gauges do not include "Score", so the lookup
	// can succeed only through the list filled next.
	auto custom = TQX_polymorphic<HudGauge>::make<HudGauge>(9, false, false, 255, 255, 255, "Score", "", "", 0, 0);
	// The list takes over ownership of the gauge, and custom is empty afterwards.
	default_hud_gauges.push_back(std::move(custom));
	const struct {
		const char* text;
		int error;
	} cases[] = {
	    {"(when (true) (hud-set-text \"Score\" \"x\"))", 0},
	    {"(when (true) (hud-set-text \"Nope\" \"x\"))", SEXP_CHECK_INVALID_CUSTOM_HUD_GAUGE},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(check(c.text).error, c.error) << c.text;
	}
	// Destroys the gauge, so "Score" is unknown again to later tests.
	default_hud_gauges.clear();
}

// Walks all operators and up to eight argument positions of each. A failure is recorded without
// leaving the loops, so one run lists every type that is not handled.
TEST_F(SexpCheck, EveryBuiltinArgumentTypeHasARow)
{
	// A string atom at every position of every operator: each type answers with an error number
	// or accepts, and none is an unhandled format.
	for (size_t i = 0; i < Operators.size(); ++i) {
		// Both limits apply: an operator with three arguments is tried at positions 0 to 2, and
		// one with a very large maximum stops at 7.
		for (int argnum = 0; argnum < 8 && argnum < Operators[i].max; ++argnum) {
			const int opf = query_operator_argument_type(static_cast<int>(i), argnum);
			// Starts each formula from an empty node pool; otherwise the nodes of all the earlier
			// combinations would pile up.
			sexp_nodes_close();
			init_sexp();
			const int atom = alloc_sexp("x", SEXP_ATOM, SEXP_ATOM_STRING, -1, -1);
			const int op = alloc_sexp(Operators[i].text.c_str(), SEXP_ATOM, SEXP_ATOM_OPERATOR, -1, -1);
			int prev = op;
			// Puts fillers in front of the atom so that it lands at position argnum. For argnum 2
			// the chain is operator, "y", "y", "x".
			for (int k = 0; k < argnum; ++k) {
				const int filler = alloc_sexp("y", SEXP_ATOM, SEXP_ATOM_STRING, -1, -1);
				Sexp_nodes[prev].rest = filler;
				prev = filler;
			}
			Sexp_nodes[prev].rest = atom;
			try {
				// The returned code is ignored, as "x" is rightly refused by many types. Only an
				// exception counts as a failure. The check is not recursive, and a null pointer is
				// accepted when the blamed node is not wanted.
				check_sexp_syntax(op, OPR_AMBIGUOUS, 0, nullptr);
			} catch (const os::dialogs::ErrorException& e) {
				ADD_FAILURE() << Operators[i].text << " argument " << argnum << " (type " << opf << "): " << e.what();
			}
		}
	}
}

TEST_F(SexpCheck, FileNamesMustBeBareNames)
{
	// A directory part, an absolute path, a drive prefix and a wrong extension all give the same
	// error, so only a plain model file name passes.
	struct {
		const char* name;
		int error;
	} cases[] = {
	    {"sky.qmf", 0},
	    {"../../etc/sky.qmf", SEXP_CHECK_INVALID_SKYBOX_NAME},
	    {"/tmp/sky.qmf", SEXP_CHECK_INVALID_SKYBOX_NAME},
	    {"C:sky.qmf", SEXP_CHECK_INVALID_SKYBOX_NAME},
	    {"sky.png", SEXP_CHECK_INVALID_SKYBOX_NAME},
	};
	for (const auto& c : cases) {
		// The parser's preload of the model reports a missing file; only the check's answer counts.
		test::ReportCapture capture;
		EXPECT_EQ(check(std::string("(when (true) (set-skybox-model \"") + c.name + "\"))").error, c.error)
		    << c.name;
	}
}

TEST_F(SexpCheck, RecoverableSetAndNames)
{
	// The loop tests both directions: the listed codes must be recoverable and every other code
	// from 0 to 200 must not be, including 0 for no error.
	const std::set<int> recoverable = {7, 128, 146, 147, 168, 169, 181, 197};
	for (int num = 0; num <= 200; ++num) {
		EXPECT_EQ(sexp_recoverable_error(num), recoverable.count(num) == 1) << num;
	}
	// The names differ only in case and event lookup ignores case, so "arrive" matches both. That
	// is ambiguous rather than unknown, and it is recoverable.
	Mission_events.resize(2);
	Mission_events[0].name = "Arrive";
	Mission_events[1].name = "ARRIVE";
	const auto r = check("(is-event-true-delay \"arrive\" 0)");
	EXPECT_EQ(r.error, SEXP_CHECK_AMBIGUOUS_EVENT_NAME);
	EXPECT_TRUE(sexp_recoverable_error(r.error));
}

// Names are checked against the tables that hold them: wings, moods, soundtracks, motion debris
// and personas.
TEST_F(SexpCheck, NamesMustBeInTheirTables)
{
	// The moods are global and replaced for this test, so the old list is kept and put back at the
	// end.
	const TQX_vector<TQX_string> saved_moods = Builtin_moods;
	Builtin_moods = {"Default", "Angry"};
	// Case matters for some tables only: "alpha 1" finds the wing "Alpha 1", but "angry" does not
	// find the mood "Angry". The special entries for no music and no debris are accepted although
	// no table here holds them.
	struct {
		const char* text;
		int error;
		const char* bad;
	} cases[] = {
	    {"(is-destroyed-delay 0 \"Alpha 1\")", 0, ""},
	    {"(is-destroyed-delay 0 \"Delta\")", SEXP_CHECK_INVALID_SHIP_WING, "Delta"},
	    {"(< (num-ships-in-wing \"alpha 1\") 1)", 0, ""},
	    {"(< (num-ships-in-wing \"Delta\") 1)", SEXP_CHECK_INVALID_WING, "Delta"},
	    {"(when (true) (set-mission-mood \"Angry\"))", 0, ""},
	    {"(when (true) (set-mission-mood \"angry\"))", SEXP_CHECK_INVALID_MISSION_MOOD, "angry"},
	    {"(when (true) (change-soundtrack \"<no music>\"))", 0, ""},
	    {"(when (true) (change-soundtrack \"Nowhere Theme\"))", SEXP_CHECK_INVALID_SOUNDTRACK_NAME, "Nowhere Theme"},
	    {"(when (true) (set-motion-debris \"<None>\"))", 0, ""},
	    {"(when (true) (set-motion-debris \"Dust\"))", SEXP_CHECK_INVALID_MOTION_DEBRIS, "Dust"},
	    {"(when (true) (set-persona \"Nobody\" \"Alpha 1\"))", SEXP_CHECK_INVALID_PERSONA_NAME, "Nobody"},
	};
	for (const auto& c : cases) {
		const auto r = check(c.text);
		EXPECT_EQ(r.error, c.error) << c.text << " gives " << (r.error > 0 ? sexp_error_message(r.error) : "-");
		if (c.error != 0) {
			EXPECT_EQ(r.bad, c.bad) << c.text;
		}
	}
	EXPECT_STREQ(sexp_error_message(SEXP_CHECK_INVALID_SHIP_WING), "Invalid ship or wing name");
	Builtin_moods = saved_moods;
}

TEST_F(SexpCheck, ContainerArguments)
{
	// Both containers must exist before parsing, since the formulas refer to them by name. The
	// first holds strings in a list; the second is given the type of a map from string keys to
	// numbers.
	Sexp_containers.resize(2);
	Sexp_containers[0].container_name = "names";
	Sexp_containers[0].list_data = {"a", "b"};
	Sexp_containers[1].container_name = "scores";
	Sexp_containers[1].type = ContainerType::MAP | ContainerType::NUMBER_DATA | ContainerType::STRING_KEYS;
	// The kind of container, its data type and its key type have separate errors. Adding to
	// "scores" as a list fails on the kind, adding 5 to "names" fails on the data, and the key 5
	// fails on the map's string keys. Reading "names" where "<" wants a number fails on the data
	// type as well.
	struct {
		const char* text;
		int error;
	} cases[] = {
	    {"(when (true) (add-to-list &&names (true) \"c\"))", 0},
	    {"(when (true) (add-to-list &&names (true) 5))", SEXP_CHECK_WRONG_CONTAINER_DATA_TYPE},
	    {"(when (true) (add-to-list &&scores (true) \"c\"))", SEXP_CHECK_WRONG_CONTAINER_TYPE},
	    {"(when (true) (add-to-map &&scores \"k\" 5))", 0},
	    {"(when (true) (add-to-map &&scores 5 5))", SEXP_CHECK_WRONG_MAP_KEY_TYPE},
	    {"(< &scores& (\"k\") 5)", 0},
	    {"(< &scores& (7) 5)", SEXP_CHECK_WRONG_MAP_KEY_TYPE},
	    {"(string-equals &names& (\"Get_First\") \"a\")", 0},
	    {"(string-equals &names& (\"At_Index\" 1) \"a\")", 0},
	    {"(string-equals &names& (\"Sideways\") \"a\")", SEXP_CHECK_INVALID_LIST_MODIFIER},
	    {"(< &names& (\"Get_First\") 5)", SEXP_CHECK_WRONG_CONTAINER_DATA_TYPE},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(check(c.text).error, c.error) << c.text;
	}
}

TEST_F(SexpCheck, LiteralCoordinates)
{
	// The form is strict: exactly three numbers without a sign, one space between them and nothing
	// after the bracket. One space just inside the brackets is allowed, but "(1  2 3)" fails for
	// its double space and "(1.2.3 0 0)" for its second point.
	struct {
		const char* text;
		int result;
	} cases[] = {
	    {"(10 20.5 30)", 0}, {"( 1 2 3 )", 0}, {"(-5 0 0)", -1}, {"(1,2,3)", -1}, {"(1  2 3)", -1},
	    {"(1 2)", -1},       {"(1.2.3 0 0)", -1}, {"(1 2 3) x", -1},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(verify_vector(c.text), c.result) << c.text;
	}
	// Null is answered like malformed text, so callers need not test for it first.
	EXPECT_EQ(verify_vector(nullptr), -1);
}

TEST_F(SexpCheck, ErrorMessages)
{
	// Two codes share one text although only 7 is recoverable, so the message cannot be used to
	// tell them apart.
	EXPECT_STREQ(sexp_error_message(6), sexp_error_message(7));
	EXPECT_STREQ(sexp_error_message(197),
	             "Variable's parsed type does not match its declared type (string variables must be in quotes; number "
	             "variables must not be)");
	test::ReportCapture capture;
	// An unknown code still gives a usable string, and also raises a report with the number. The
	// capture has to exist before this call to receive it.
	EXPECT_STREQ(sexp_error_message(50), "Unhandled sexp error code!");
	EXPECT_NE(capture.reports().find("Unhandled sexp error code 50!"), std::string::npos);

	const int root = parse("(< (is-destroyed-delay 0 \"a\") 5)");
	// The first argument is a nested condition and the second a literal; both count as numeric.
	EXPECT_TRUE(is_sexp_node_numeric(Sexp_nodes[root].rest));
	EXPECT_TRUE(is_sexp_node_numeric(CDR_or_none(Sexp_nodes[root].rest)));
}

TEST_F(SexpCheck, TopLevelNodesAreFoundInOnePass)
{
	// The formulas are separate trees in the same pool, and parsing the second must not hide the
	// first.
	const int a = parse("(when (true) (do-nothing))");
	const int b = parse("(< 1 2)");
	const auto tops = sexp_top_level_nodes();
	EXPECT_NE(std::find(tops.begin(), tops.end(), a), tops.end());
	EXPECT_NE(std::find(tops.begin(), tops.end(), b), tops.end());
	// The list may hold more than these two, so each entry is also checked against the test for a
	// single node, which must agree.
	for (const int top : tops) {
		EXPECT_EQ(is_sexp_top_level(top), 1) << top;
	}
}

} // namespace
