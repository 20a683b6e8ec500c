// Arithmetic, bit, random and logic operators over their real bodies, with the evaluator's
// recording of settled and not-a-number results.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "globalincs/systemvars.h"
#include "osapi/dialogs.h"
#include "parse/parse_fixture.h"
#include "parse/sexp.h"

namespace {

// Fixture that gives each test freshly initialised operators and nodes and collects the warnings
// the evaluator raises. The tests build formulas from text with parse, then read answers through
// value, which prefers what evaluation recorded on the node over what it returned.
class SexpArithmeticTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		sexp_nodes_close();
		init_sexp();
		// The recorder keeps the address of this member, so TearDown has to detach it before the
		// fixture and its vector are destroyed.
		os::dialogs::set_warning_recorder(&warnings);
	}
	void TearDown() override
	{
		os::dialogs::set_warning_recorder(nullptr);
		init_sexp();
		sexp_nodes_close();
		stop_parse();
	}
	static int parse(const std::string& text)
	{
		load_table_text(text, "test.vt2");
		return get_sexp_main();
	}
	// The value a formula gives: the evaluator's result, or the settled state it recorded.
	static int value(int formula)
	{
		// Evaluation must come first, because it is what writes the state read from the node on
		// the next line.
		const int result = eval_sexp(formula);
		const int recorded = Sexp_nodes[formula].value;
		switch (recorded) {
		case SEXP_NAN:
		case SEXP_NAN_FOREVER:
		case SEXP_KNOWN_TRUE:
		case SEXP_KNOWN_FALSE:
		case SEXP_CANT_EVAL:
			return recorded;
		default:
			// Any other state on the node, such as a plain true or false, says nothing about a
			// settled answer, so the returned number stands.
			return result;
		}
	}
	static int run(const std::string& text) { return value(parse(text)); }
	std::vector<std::string> warnings;
};

TEST_F(SexpArithmeticTest, ArithmeticTruncatesWrapsAndStopsAtNotANumber)
{
	// Averages round halves upwards: 1.5 gives 2, -1.5 gives -1 and 2.5 gives 3. Addition and
	// division wrap on overflow, while pow clamps to the int limits. Bit 32 lies outside an int,
	// so setting it leaves 5 unchanged, and bitwise-not 0 gives INT_MAX rather than -1, so the
	// sign bit stays clear.
	const struct {
		const char* formula;
		int result;
	} cases[] = {
		{"( / 7 2 )", 3},
		{"( / -7 2 )", -3},
		{"( mod -7 2 )", -1},
		{"( / -2147483648 -1 )", INT_MIN},
		{"( mod -2147483648 -1 )", 0},
		{"( + 2147483647 1 )", INT_MIN},
		{"( - 10 3 2 )", 5},
		{"( * 6 7 )", 42},
		{"( avg 1 2 )", 2},
		{"( avg -1 -2 )", -1},
		{"( avg 1 2 3 4 )", 3},
		{"( min 3 -4 9 )", -4},
		{"( max 3 -4 9 )", 9},
		{"( abs -5 )", 5},
		{"( signum -9 )", -1},
		{"( pow 2 10 )", 1024},
		{"( pow 2 31 )", INT_MAX},
		{"( pow -2 31 )", INT_MIN},
		{"( bitwise-not 0 )", INT_MAX},
		{"( set-bit 5 32 )", 5},
		{"( set-bit 4 0 )", 5},
		{"( unset-bit 5 0 )", 4},
		{"( bitwise-and 12 10 )", 8},
		{"( bitwise-or 12 10 )", 14},
		{"( bitwise-xor 12 10 )", 6},
		{"( rand 5 5 )", 5},
		{"( + 5 ( / 1 0 ) )", SEXP_NAN},
		{"( nan-to-number ( / 1 0 ) )", 0},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.formula);
		init_sexp();
		EXPECT_EQ(run(c.formula), c.result);
	}
}

TEST_F(SexpArithmeticTest, DivisionAndPowerCornersWarn)
{
	// A zero divisor gives not-a-number, but a reversed rand range still gives a number, its first
	// bound.
	const struct {
		const char* formula;
		int result;
		const char* warning;
	} cases[] = {
		{"( / 5 0 )", SEXP_NAN, "Division by zero in sexp. Please check all uses of the / operator"},
		{"( mod 5 0 )", SEXP_NAN, "Modulo by zero in sexp. Please check all uses of the % operator"},
		{"( pow 0 0 )", SEXP_NAN, "Zero raised to the power of zero in sexp."},
		{"( rand 3 1 )", 3, "rand was passed an invalid range [3, 1]!"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.formula);
		// Emptied for each case, so that the count below covers this formula alone.
		warnings.clear();
		init_sexp();
		EXPECT_EQ(run(c.formula), c.result);
		// Exactly one warning is expected. The assertion also stops the test before the first
		// element of an empty vector is read.
		ASSERT_EQ(warnings.size(), 1u);
		EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
	}
}

TEST_F(SexpArithmeticTest, RandKeepsItsDrawAndIsNanReadsTheRecord)
{
	// The range is wide enough that three equal redraws by chance are practically impossible, so
	// equality shows that the first draw was kept.
	const int formula = parse("( rand 1 1000000 )");
	const int first = eval_sexp(formula);
	for (int i = 0; i < 3; ++i) {
		EXPECT_EQ(eval_sexp(formula), first);
	}
	// The mark that the draw is fixed sits on the first argument's node, not on the operator's.
	EXPECT_EQ(Sexp_nodes[Sexp_nodes[formula].rest].value, SEXP_NUMBER_FIXED);

	// A literal can never become not-a-number, so the answer is settled. The division by zero
	// below gives only a plain true. In the bit queries 4 is binary 100, so bit 2 is set and bit 1
	// is not.
	EXPECT_EQ(run("( is-nan 4 )"), SEXP_KNOWN_FALSE);
	EXPECT_EQ(run("( is-nan ( / 4 0 ) )"), SEXP_TRUE);
	EXPECT_EQ(run("( is-bit-set 4 2 )"), SEXP_TRUE);
	EXPECT_EQ(run("( is-bit-set 4 1 )"), SEXP_FALSE);
}

TEST_F(SexpArithmeticTest, LogicSettlesOnKnownValues)
{
	// A result is settled only when settled arguments decide it: one known true is enough for
	// "or", while "and" needs all of them. Comparisons give plain values and test the first
	// argument against each later one, so 1 < 3 2 holds. Strings compare by character code, which
	// puts "B" (66) before "a" (97).
	const struct {
		const char* formula;
		int result;
	} cases[] = {
		{"( and ( true ) ( true ) )", SEXP_KNOWN_TRUE},
		{"( and ( true ) ( false ) )", SEXP_KNOWN_FALSE},
		{"( and ( true ) ( = 1 1 ) )", SEXP_TRUE},
		{"( or ( false ) ( false ) )", SEXP_KNOWN_FALSE},
		{"( or ( false ) ( = 1 1 ) )", SEXP_TRUE},
		{"( or ( = 1 2 ) ( true ) )", SEXP_KNOWN_TRUE},
		{"( not ( false ) )", SEXP_KNOWN_TRUE},
		{"( not ( = 1 2 ) )", SEXP_TRUE},
		{"( xor ( true ) ( true ) )", SEXP_KNOWN_FALSE},
		{"( xor ( true ) ( = 1 2 ) )", SEXP_TRUE},
		{"( < 1 2 3 )", SEXP_TRUE},
		{"( < 1 3 2 )", SEXP_TRUE},
		{"( = 4 4 5 )", SEXP_FALSE},
		{"( != 1 2 1 )", SEXP_FALSE},
		{"( >= 3 3 2 )", SEXP_TRUE},
		{"( string-less-than \"B\" \"a\" )", SEXP_TRUE},
		{"( string-equals \"a\" \"a\" \"b\" )", SEXP_FALSE},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.formula);
		init_sexp();
		EXPECT_EQ(run(c.formula), c.result);
	}
}

TEST_F(SexpArithmeticTest, AndInSequenceFailsForGoodWhenOutOfOrder)
{
	const int in_order = parse("( and-in-sequence ( true ) ( = 1 1 ) )");
	// The first pass may only report a plain true; the order of these two evaluations of the same
	// node matters.
	EXPECT_EQ(eval_sexp(in_order), SEXP_TRUE);
	EXPECT_EQ(value(in_order), SEXP_KNOWN_TRUE) << "on the next pass every argument is settled";
	// The second condition true before the first: never true again.
	const int out_of_order = parse("( and-in-sequence ( = 1 2 ) ( true ) )");
	EXPECT_EQ(value(out_of_order), SEXP_KNOWN_FALSE);
}

TEST_F(SexpArithmeticTest, ArgumentHelpersCountAndFillMissingValues)
{
	// The helper takes the node by reference and walks it to the end of the list, leaving -1. The
	// flags start true to show that the call resets them, and c has no argument left, so it is
	// filled with 0.
	int node = Sexp_nodes[parse("( + 3 -2 )")].rest;
	int a = -1, b = -1, c = -1;
	bool nan = true, forever = true;
	EXPECT_EQ(eval_nums(node, nan, forever, a, b, c), 2);
	EXPECT_EQ(node, -1);
	EXPECT_EQ(std::vector<int>({a, b, c}), std::vector<int>({3, -2, 0}));
	EXPECT_FALSE(nan || forever);

	node = Sexp_nodes[parse("( + ( / 1 0 ) 4 5 )")].rest;
	// Starts at a value other than 0, so the check below proves that the not-a-number argument was
	// stored as 0.
	float x = 1.0f;
	int y = 0, z = 0;
	EXPECT_EQ(eval_nums(node, nan, forever, x, y, z), 3);
	EXPECT_TRUE(nan);
	EXPECT_EQ(x, 0.0f);
	EXPECT_EQ(z, 5) << "arguments after a not-a-number are still read";

	node = Sexp_nodes[parse("( + 7 8 )")].rest;
	int four[4];
	// The function is applied to the arguments read, 7 to 70 and 8 to 80, but not to the filler,
	// which stays 255. The return value counts only the real arguments.
	EXPECT_EQ(eval_array(four, node, nan, forever, [](int v) { return v * 10; }, 255), 2);
	EXPECT_EQ(std::vector<int>(four, four + 4), std::vector<int>({70, 80, 255, 255}));
	EXPECT_EQ(sign(0), 0);
	EXPECT_EQ(sign(INT_MIN), -1);
}

} // namespace
