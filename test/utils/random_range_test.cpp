/*
 * Checks random ranges built directly in code and those parsed from table text as uniform, normal
 * or curve-shaped distributions. Parsed cases load a text, parse it with the limits allowed by the
 * caller, then compare the reported bounds, the warnings and a run of draws. Bad table values are
 * expected to warn and to fall back to a clamped range or to a constant 0, while bad limits from
 * the caller are an assertion. Statistical checks use tolerances of several standard errors, so
 * they hold for practically any seed.
 */
#include <cmath>
#include <limits>

#include "math/curve_test_support.h"
#include "utils/RandomRange.h"

using util::ParsedRandomFloatRange;

namespace {

// Dividing by 2.1 keeps the width Highest - Lowest finite: it comes to about 0.95 of the largest
// float, whereas the full limits would overflow to infinity.
const float Lowest = std::numeric_limits<float>::lowest() / 2.1f;
const float Highest = std::numeric_limits<float>::max() / 2.1f;

class RandomRangeTest : public CurveTest {};

} // namespace

TEST_F(RandomRangeTest, ConstantsEnginesAndSeeds)
{
	const util::UniformFloatRange constant(2.0f);
	// Equal bounds passed as a pair are not reported as constant, although the draws are the same;
	// the table parser does collapse such a pair, as "( 4 4 )" shows further down.
	const util::UniformFloatRange pair(2.0f, 2.0f);
	EXPECT_TRUE(constant.isConstant());
	EXPECT_FALSE(pair.isConstant());
	constant.seed(5);
	for (int i = 0; i < 5; ++i) {
		EXPECT_EQ(constant.next(), 2.0f);
		EXPECT_EQ(pair.next(), 2.0f);
	}

	// MINSTD from seed 1 (and from 2^31 − 1, which reduces to 0 and then to 1).
	for (const unsigned seed : {1u, 2147483647u}) {
		const util::UniformFloatRange unit(0.0f, 1.0f);
		unit.seed(seed);
		// The first engine state is 48271. Its minimum of 1 is subtracted, giving 48270, and the
		// span of the engine rounds to 2^31 as a float, which is the divisor.
		EXPECT_EQ(unit.next(), 48270.0f / 2147483648.0f) << seed;
		EXPECT_EQ(unit.next(), static_cast<float>(182605793u) / 2147483648.0f) << seed;
		EXPECT_EQ(unit.next(), static_cast<float>(1291394885u) / 2147483648.0f) << seed;
	}

	// Two ranges with equal bounds and equal seeds stay in step. The copy is taken after one draw,
	// so it carries the advanced engine state and its first value is the second of the sequence.
	util::UniformFloatRange a(0.0f, 10.0f);
	const util::UniformFloatRange b(0.0f, 10.0f);
	a.seed(77);
	b.seed(77);
	EXPECT_EQ(a.next(), b.next());
	const util::UniformFloatRange copy = a; // a copy repeats the source's future draws
	const float from_copy = copy.next();
	EXPECT_EQ(a.next(), from_copy);
	EXPECT_EQ(b.next(), from_copy);
	EXPECT_FLOAT_EQ(util::UniformFloatRange(1.0f, 3.0f).avg(), 2.0f);

	// Integer ranges include both ends. A fair die misses a given face in 600 rolls with a chance
	// of about 10^-47, so requiring both 1 and 6 is not a source of random failures.
	const util::UniformRange<int> dice(1, 6);
	const util::UniformRange<std::uint64_t> pick(0, 3);
	bool seen[7] = {};
	for (int i = 0; i < 600; ++i) {
		const int roll = dice.next();
		ASSERT_GE(roll, 1);
		ASSERT_LE(roll, 6);
		seen[roll] = true;
		ASSERT_LE(pick.next(), 3u);
	}
	EXPECT_TRUE(seen[1] && seen[6]);
}

TEST_F(RandomRangeTest, UniformTableValues)
{
	keep_going();
	// Here min and max are the caller's limits, low and high the bounds expected after parsing,
	// and a null warning means that no message may appear. Reversed values are swapped and values
	// outside the limits are clamped. When both ends clamp to the same number the range becomes
	// constant: "( 12 13 )" within 0 to 10 turns into a constant 10.
	const struct {
		const char* text;
		float min, max;
		bool constant;
		float low, high;
		const char* warning;
	} cases[] = {
	    {"2.5", 0, 1, true, 2.5f, 2.5f, nullptr}, // a single value is not checked against the bounds
	    {"( 1 3 )", 0, 10, false, 1, 3, nullptr},
	    {"( 4 4 )", 0, 10, true, 4, 4, nullptr},
	    {"( 5 3 )", 0, 10, false, 3, 5, "Minimum value 5.000000 is more than maximum value 3.000000!"},
	    {"( -2 3 )", 0, 10, false, 0, 3, "First value (-2.000000) is less than the minimum 0.000000!"},
	    {"( 12 13 )", 0, 10, true, 10, 10, "First value (12.000000) is greater than the maximum 10.000000!"},
	    {"( -5 -3 )", 0, 10, true, 0, 0, "Second value (-3.000000) is less than the minimum 0.000000!"},
	    {"( 1 30 )", 0, 10, false, 1, 10, "Second value (30.000000) is greater than the maximum 10.000000!"},
	    {"( )", 0, 10, true, 0, 0, "Need at least one value to form a random range!"},
	};
	for (const auto& c : cases) {
		load(c.text);
		const util::UniformFloatRange range = util::parseUniformRange(c.min, c.max);
		const auto seen = warnings();
		EXPECT_EQ(range.isConstant(), c.constant) << c.text;
		EXPECT_EQ(range.min(), c.low) << c.text;
		EXPECT_EQ(range.max(), c.high) << c.text;
		for (int i = 0; i < 20; ++i) {
			const float v = range.next();
			EXPECT_TRUE(v >= c.low && v <= c.high) << c.text << " drew " << v;
		}
		if (c.warning != nullptr) {
			EXPECT_TRUE(any_contains(seen, c.warning)) << c.text;
			EXPECT_TRUE(any_contains(seen, "test.tbl(line 1)")) << c.text;
		} else {
			EXPECT_TRUE(seen.empty()) << c.text;
		}
	}
	running_unittests = true;
	load("1");
	// Reversed limits come from the calling code, not from the table, so they raise an assertion
	// where reversed table values merely warn.
	EXPECT_THROW(util::parseUniformRange(2.0f, 1.0f), os::dialogs::AssertException);
}

TEST_F(RandomRangeTest, NormalTableValues)
{
	// A single value is the mean. The deviation then is 1, which the measured spread below
	// confirms, and the bounds are the caller's limits because the text names none.
	load("NORMAL 5");
	ParsedRandomFloatRange range = ParsedRandomFloatRange::parseRandomRange(0.0f, 10.0f);
	EXPECT_EQ(range.avg(), 5.0f);
	EXPECT_EQ(range.min(), 0.0f);
	EXPECT_EQ(range.max(), 10.0f);
	double sum = 0.0;
	double squares = 0.0;
	for (int i = 0; i < 4000; ++i) {
		const float v = range.next();
		ASSERT_TRUE(v >= 0.0f && v <= 10.0f) << v;
		sum += v;
		squares += v * v;
	}
	EXPECT_NEAR(sum / 4000, 5.0, 0.1);
	// The deviation is the root of the mean square minus the squared mean. Clamping hardly affects
	// it, since the limits lie five deviations from the mean.
	EXPECT_NEAR(std::sqrt(squares / 4000 - (sum / 4000) * (sum / 4000)), 1.0, 0.1);

	load("normal ( 5 3 ) 4 6");
	range = ParsedRandomFloatRange::parseRandomRange(0.0f, 10.0f);
	EXPECT_EQ(range.min(), 4.0f);
	EXPECT_EQ(range.max(), 6.0f);
	bool clamped = false;
	for (int i = 0; i < 200; ++i) {
		const float v = range.next();
		ASSERT_TRUE(v >= 4.0f && v <= 6.0f) << v;
		// With a deviation of 3 about three quarters of the raw draws fall outside 4 to 6. Finding
		// values exactly on a bound shows that they are clamped and not drawn again.
		clamped = clamped || v == 4.0f || v == 6.0f;
	}
	EXPECT_TRUE(clamped);

	keep_going();
	load("NORMAL ( 5 1 ) 8 -20");
	// The bounds are swapped before they are checked against the limits: 8 and -20 become -20 and
	// 8, and then -20 is raised to 0. That is why the second warning calls -20 the first value.
	range = ParsedRandomFloatRange::parseRandomRange(0.0f, 10.0f);
	const auto seen = warnings();
	EXPECT_TRUE(any_contains(seen, "Minimum value 8.000000 is more than maximum value -20.000000!"));
	EXPECT_TRUE(any_contains(seen, "First value (-20.000000) is less than the minimum 0.000000!"));
	EXPECT_EQ(range.min(), 0.0f);
	EXPECT_EQ(range.max(), 8.0f);

	load("NORMAL ( )");
	range = ParsedRandomFloatRange::parseRandomRange(0.0f, 10.0f);
	EXPECT_TRUE(any_contains(warnings(), "Need at least one value to form a random range!"));
	EXPECT_EQ(range.next(), 0.0f);
}

TEST_F(RandomRangeTest, CurveTableValues)
{
	// Density 3x² over [0, 1] mapped onto [0, 100]: mean 75.
	load("CURVE EaseInQuad ( 0 100 )");
	const ParsedRandomFloatRange range = ParsedRandomFloatRange::parseRandomRange(Lowest, Highest);
	EXPECT_EQ(range.min(), 0.0f); // the curve's domain, not the mapped bounds
	EXPECT_EQ(range.max(), 1.0f);
	double sum = 0.0;
	int low_quarter = 0;
	for (int i = 0; i < 4000; ++i) {
		const float v = range.next();
		ASSERT_TRUE(v >= 0.0f && v <= 100.0f) << v;
		sum += v;
		low_quarter += v < 25.0f;
	}
	EXPECT_NEAR(sum / 4000, 75.0, 3.0);
	// The share of draws below a quarter is 0.25 cubed, or 1/64, about 62 of 4000. The limit of
	// 125 leaves room for chance, while an even spread would put about 1000 there.
	EXPECT_LT(low_quarter, 4000 / 32);
	const ParsedRandomFloatRange copy = range;
	// Copies draw from the same distribution but keep separate engines, so both need the seed to
	// agree.
	range.seed(9);
	copy.seed(9);
	EXPECT_EQ(range.next(), copy.next());

	load("CURVE (0 1) -- (2 1)");
	// Without mapped bounds the draws come straight from the curve's domain. A level density over
	// 0 to 2 averages 1; avg() is held to a tolerance, not to the exact value.
	const ParsedRandomFloatRange flat = ParsedRandomFloatRange::parseRandomRange(Lowest, Highest);
	EXPECT_EQ(flat.max(), 2.0f);
	EXPECT_NEAR(flat.avg(), 1.0f, 0.05f);

	keep_going();
	const struct {
		const char* text;
		const char* warning;
	} broken[] = {
	    {"CURVE (0 1) -- (0.5 -0.1) -- (1 1)",
	     "goes below zero along the Y axis. Random distributions using this curve will return 0."},
	    {"CURVE (0 0) -- (1 0)", "has no values above zero along the Y axis. Random distributions using this curve "
	                             "will return 0."},
	    {"CURVE Missing", "Curve Missing not found! Random distributions using this curve will return 0."},
	};
	for (const auto& c : broken) {
		load(c.text);
		// A curve that dips below zero, never rises above it or does not exist cannot serve as a
		// density, so the range becomes a constant 0, bounds and average included.
		const ParsedRandomFloatRange zero = ParsedRandomFloatRange::parseRandomRange(Lowest, Highest);
		EXPECT_TRUE(any_contains(warnings(), c.warning)) << c.text;
		EXPECT_EQ(zero.next(), 0.0f) << c.text;
		EXPECT_EQ(zero.min(), 0.0f) << c.text;
		EXPECT_EQ(zero.max(), 0.0f) << c.text;
		EXPECT_EQ(zero.avg(), 0.0f) << c.text;
	}

	load("CURVE EaseInQuad ( 5 )");
	// The upper value in the second warning is 1, the end of the curve's domain, and it is then
	// cut to the caller's 0.5. Draws have to respect that limit even though the text asked for 5.
	const ParsedRandomFloatRange only_min = ParsedRandomFloatRange::parseRandomRange(0.0f, 0.5f);
	const auto seen = warnings();
	EXPECT_TRUE(any_contains(seen, "Minimum value but no maximum value specified for curve distribution EaseInQuad!"));
	EXPECT_TRUE(any_contains(seen, "Second value (1.000000) is greater than the maximum 0.500000!"));
	for (int i = 0; i < 50; ++i) {
		const float v = only_min.next();
		ASSERT_TRUE(v >= 0.0f && v <= 0.5f) << v;
	}
}
