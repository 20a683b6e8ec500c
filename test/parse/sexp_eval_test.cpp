/*
 * Checks how eval_sexp turns a formula into a result, and what it leaves in the node's value for
 * the next evaluation. Formulas come from parse(); has-arrived answers with Probe_result and
 * counts in Probe_calls, and debug leaves its strings in Recorded. Because nodes remember results,
 * a test that needs a clean start parses a new formula or calls flush_sexp_tree. Other tests cover
 * reading numbers, angles, vectors and variables from argument nodes.
 */
#include "math/vecmat.h"
#include "sexp_fixture.h"

using SexpEval = SexpTest;
using sexp_test::Probe_calls;
using sexp_test::Probe_result;
using sexp_test::Recorded;

// A result known for good is kept in the node, so the second evaluation does not call the
// operator. Flushing sets the node back to unknown, and the next evaluation calls it a second
// time.
TEST_F(SexpEval, StoredResultsShortCut)
{
	EXPECT_EQ(eval_sexp(-1), 0);
	EXPECT_EQ(eval_sexp(parse("(true)")), 1);

	Probe_result = SEXP_KNOWN_FALSE;
	const int root = parse("(has-arrived \"Alpha 1\")");
	EXPECT_EQ(eval_sexp(root), 0);
	EXPECT_EQ(eval_sexp(root), 0);
	EXPECT_EQ(Probe_calls, 1);
	EXPECT_EQ(Sexp_nodes[root].value, SEXP_KNOWN_FALSE);
	flush_sexp_tree(root);
	EXPECT_EQ(Sexp_nodes[root].value, SEXP_UNKNOWN);
	EXPECT_EQ(eval_sexp(root), 0);
	EXPECT_EQ(Probe_calls, 2);
	// The operator names pushed during evaluation must be gone again, on the stored path too.
	EXPECT_TRUE(Current_sexp_operator.empty());
}

TEST_F(SexpEval, ResultsAreStoredByKind)
{
	// The value handed back and the value kept differ: 7 is returned as 7 but stored as plain
	// true, while the not-a-number kinds return 0 and keep their own marker.
	struct {
		int result, returned, stored;
	} cases[] = {
	    {SEXP_KNOWN_TRUE, 1, SEXP_KNOWN_TRUE}, {SEXP_NAN, 0, SEXP_NAN},
	    {SEXP_NAN_FOREVER, 0, SEXP_NAN_FOREVER}, {SEXP_CANT_EVAL, 0, SEXP_CANT_EVAL},
	    {7, 7, SEXP_TRUE}, {0, 0, SEXP_FALSE},
	};
	for (const auto& c : cases) {
		// A new node per row, so that a stored KNOWN or NAN marker cannot decide the next row.
		const int root = parse("(has-arrived \"a\")");
		Probe_result = c.result;
		Assume_event_is_current = true;
		EXPECT_EQ(eval_sexp(root), c.returned);
		EXPECT_EQ(Sexp_nodes[root].value, c.stored);
		// The flag was set to true above and is cleared by the can't-evaluate result alone.
		EXPECT_EQ(Assume_event_is_current, c.result != SEXP_CANT_EVAL);
	}
	// After not-a-number a number is stored as unknown first.
	const int root = parse("(has-arrived \"a\")");
	Probe_result = SEXP_NAN;
	// Leaves SEXP_NAN in the node. The next 7 is returned at once but stored as unknown; the one
	// after that is stored as true.
	eval_sexp(root);
	Probe_result = 7;
	EXPECT_EQ(eval_sexp(root), 7);
	EXPECT_EQ(Sexp_nodes[root].value, SEXP_UNKNOWN);
	EXPECT_EQ(eval_sexp(root), 7);
	EXPECT_EQ(Sexp_nodes[root].value, SEXP_TRUE);
}

TEST_F(SexpEval, ActionsGiveTrueAndUnbuiltRowsStayQuiet)
{
	EXPECT_EQ(eval_sexp(parse("(debug (true) \"hello\")")), SEXP_TRUE);
	EXPECT_EQ(Recorded, (std::vector<std::string>{"hello"}));
	// A row whose body has not landed answers its kind's neutral value.
	EXPECT_EQ(eval_sexp(parse("(self-destruct \"Alpha 1\")")), SEXP_TRUE);
	EXPECT_EQ(eval_sexp(parse("(is-destroyed \"Alpha 1\")")), SEXP_FALSE);
	EXPECT_EQ(eval_sexp(parse("(mission-time)")), 0);
	EXPECT_EQ(eval_sexp(parse("(do-nothing)")), SEXP_TRUE);
}

TEST_F(SexpEval, UnknownCodeIsFatal)
{
	Operators.push_back({"scripted-op", 1800, 0, 0, sexp_oper_type::ACTION});
	// Built by hand, with the operator's row added to the table just before.
	const int root = alloc_sexp("scripted-op", SEXP_ATOM, SEXP_ATOM_OPERATOR, -1, -1);
	try {
		eval_sexp(root);
		ADD_FAILURE();
	} catch (const os::dialogs::ErrorException& e) {
		EXPECT_NE(std::string(e.what()).find("Looking for SEXP operator, found 'scripted-op'."), std::string::npos);
	}
	Operators.pop_back();
	// The error leaves evaluation early, so the names of running operators are cleared by hand
	// before the next formula.
	Current_sexp_operator.clear();
	// AI goals are orders, handed to the AI; they have no value of their own.
	EXPECT_THROW(eval_sexp(parse("(ai-chase \"Alpha 1\" 50)")), os::dialogs::ErrorException);
	Current_sexp_operator.clear();
}

// The operator stores not-a-number on itself and resets its condition to unknown, so nothing is
// settled and a second evaluation runs the action again. Two recorded strings prove it.
TEST_F(SexpEval, EveryTimeNeverSettles)
{
	const int root = parse("(every-time (has-arrived \"a\") (debug (true) \"x\"))");
	EXPECT_EQ(eval_sexp(root), 0);
	EXPECT_EQ(eval_sexp(root), 0);
	EXPECT_EQ(Sexp_nodes[root].value, SEXP_NAN);
	EXPECT_EQ(Sexp_nodes[Sexp_nodes[root].rest].value, SEXP_UNKNOWN);
	EXPECT_EQ(Recorded.size(), 2u);
}

TEST_F(SexpEval, NegativeNumbersForPositiveArgumentsAreClamped)
{
	test::ReportCapture capture;
	// Argument 1 of "has-time-elapsed" must be positive.
	const int first = parse("(has-time-elapsed (- 0 5))");
	bool nan, forever;
	// 0 - 5 gives -5, which this argument does not allow, so 0 comes back.
	EXPECT_EQ(eval_num(Sexp_nodes[first].rest, nan, forever), 0);
	const int second = parse("(has-time-elapsed (- 0 9))");
	EXPECT_EQ(eval_num(Sexp_nodes[second].rest, nan, forever), 0);
	const std::string reports = capture.reports();
	// Searches for a second warning after the first. If there was none, the search starts at 0 and
	// finds nothing either, so both cases pass.
	const auto warned = reports.find("is negative, but is required to be positive!");
	// Once per run: an earlier test in this run may already have shown it.
	EXPECT_EQ(reports.find("is negative", warned == std::string::npos ? 0 : warned + 1), std::string::npos);
	// The first argument of when has no such rule, so the same subtraction keeps its -5.
	EXPECT_EQ(eval_num(Sexp_nodes[parse("(when (- 0 5) (true))")].rest, nan, forever), -5);
}

TEST_F(SexpEval, NumberLiteralsAreCachedButDynamicValuesAreNot)
{
	sexp_add_variable("12", "Count", SEXP_VARIABLE_NUMBER, 0);
	const int root = parse("(+ 30 @Count)");
	EXPECT_EQ(eval_sexp(root), 42);
	const int literal = Sexp_nodes[root].rest;
	ASSERT_TRUE(Sexp_nodes[literal].cache);
	EXPECT_EQ(Sexp_nodes[literal].cache->numeric_literal, 30);
	EXPECT_FALSE(Sexp_nodes[Sexp_nodes[literal].rest].cache);
	// Changes the variable behind the formula's back: 30 + 12 was 42 and now 30 + 2 must be 32. A
	// cached variable would still give 42.
	strcpy(Sexp_variables[0].text, "2");
	EXPECT_EQ(eval_sexp(root), 32);
	EXPECT_EQ(eval_ship(literal), -1); // cached as a number, not a ship
}

TEST_F(SexpEval, VectorAndAngleReaders)
{
	int n = Sexp_nodes[parse("(when 450 -90 0)")].rest;
	angles a;
	bool nan, forever;
	// The reader advances n past what it used, so n is -1 after the third number. 450 wraps to 90
	// while -90 is kept, both then turned into radians. The second number goes to b, not h.
	EXPECT_EQ(eval_angles(&a, n, nan, forever), 3);
	EXPECT_FLOAT_EQ(a.p, 90 * 0.0174532924f);
	EXPECT_FLOAT_EQ(a.b, -90 * 0.0174532924f);
	EXPECT_EQ(a.h, 0.0f);
	EXPECT_EQ(n, -1);
	n = Sexp_nodes[parse("(when 10)")].rest;
	// Returns how many numbers were there; one is enough for p.
	EXPECT_EQ(eval_angles(&a, n, nan, forever), 1);
	EXPECT_FLOAT_EQ(a.p, 10 * 0.0174532924f);
	vec3d v;
	n = Sexp_nodes[parse("(when 1 2)")].rest;
	EXPECT_EQ(eval_vec3d(&v, n, nan, forever), 2);
	EXPECT_EQ(v.xyz.y, 2.0f);
	// A missing coordinate is filled with 0, though v was not initialised here.
	EXPECT_EQ(v.xyz.z, 0.0f);
}

TEST_F(SexpEval, TableValuesNameMissionVariables)
{
	sexp_add_variable("17", "Wave", SEXP_VARIABLE_NUMBER, 12);
	load_table_text("@Wave", "test.tbl");
	int value = 0, index = -1;
	stuff_int_or_variable(&value, &index, true);
	// The index is the variable's slot, given as 12 above, and not its value of 17.
	EXPECT_EQ(value, 17);
	EXPECT_EQ(index, 12);
}

TEST_F(SexpEval, OnlyOperatorAtomsRun)
{
	// A quoted operator name is data: reading it as a truth must not run the operator.
	const int root = parse("(when \"true\" (debug (true) \"ran\"))");
	const int quoted = Sexp_nodes[root].rest;
	// The quoted text gives false and its node stays unknown, showing that no operator ran.
	EXPECT_EQ(eval_sexp(quoted), 0);
	EXPECT_EQ(Sexp_nodes[quoted].value, SEXP_UNKNOWN);
	// The number does not fit in an int and is held at INT_MAX rather than wrapping.
	EXPECT_EQ(sexp_atoi(Sexp_nodes[parse("(when 99999999999 1)")].rest), INT_MAX);
}
