/*
 * Checks the fixed-point, float, random and bit-array helpers against hand-computed values. The
 * random tests first put the shared generator or golden-ratio state into a known position, because
 * that state outlives a single test. They then replay the draws or check bounds and averages.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "math/bitarray.h"
#include "math/fix.h"
#include "math/floating.h"
#include "math/vecmat.h"
#include "utils/Random.h"

TEST(MathFix, ConversionsAndProducts)
{
	EXPECT_EQ(f2i(-1), -1);
	EXPECT_EQ(f2i(-98304), -2); // -1.5 rounds toward minus infinity
	EXPECT_EQ(f2i(i2f(7)), 7);
	EXPECT_EQ(i2f(-3), -3 * 65536);
	EXPECT_EQ(fixmul(65536, 65536), 65536);
	// The raw product -1 is divided by 65536 rounding down, so it stays -1 and does not become 0.
	EXPECT_EQ(fixmul(-1, 1), -1);
	EXPECT_EQ(fixmul(i2f(3), i2f(-4)), i2f(-12));
	EXPECT_EQ(fixdiv(65536, 0), 0);
	EXPECT_EQ(fixdiv(1, 2), 32768);
	EXPECT_EQ(fixdiv(i2f(1000), i2f(8)), 8192000); // 125.0, the product needs 64 bits
	// Unlike f2i, this division truncates toward zero: -7 / 2 gives -3, not -4.
	EXPECT_EQ(fixmuldiv(-7, 1, 2), -3);
	EXPECT_EQ(fixmuldiv(100000, 100000, 1000), 10000000);
	EXPECT_EQ(fixmuldiv(5, 5, 0), 0);
}

TEST(MathFloat, Comparisons)
{
	const float eps = FLT_EPSILON;
	EXPECT_FALSE(fl_near_zero(eps, eps));
	EXPECT_TRUE(fl_near_zero(0.0f, eps));
	EXPECT_FALSE(fl_near_zero(-eps, eps));

	EXPECT_TRUE(fl_equal(1.0f, 1.0000001f));
	EXPECT_FALSE(fl_equal(0.0f, 2e-7f));
	// The default tolerance grows with the operands: near 1000 it is about 1.2e-4, so a gap of
	// 6e-5 passes and one of 1.8e-4 fails.
	EXPECT_TRUE(fl_equal(1000.0f, 1000.00006f));
	EXPECT_FALSE(fl_equal(1000.0f, 1000.0002f));
	// An explicit tolerance is absolute and inclusive: a gap of 0.5 passes and 0.6 fails.
	EXPECT_TRUE(fl_equal(1.0f, 1.5f, 0.5f));
	EXPECT_FALSE(fl_equal(1.0f, 1.6f, 0.5f));

	EXPECT_TRUE(fl_is_nan(std::nanf("")));
	EXPECT_FALSE(fl_is_nan(INFINITY));
}

TEST(MathFloat, ClampedInverseTrig)
{
	EXPECT_EQ(acosf_safe(1.0000001f), 0.0f);
	EXPECT_FLOAT_EQ(asinf_safe(-2.0f), -PI_2);
	EXPECT_FLOAT_EQ(acosf_safe(-5.0f), PI);
	EXPECT_TRUE(std::isnan(acosf_safe(std::nanf(""))));
}

TEST(MathFloat, Roundoff)
{
	struct Case {
		float x;
		int multiple;
		float expected;
	};
	// Halves round away from zero: 7.5 / 5 = 1.5 becomes 2, giving 10. A multiple of 0 yields 0.
	const Case cases[] = {
		{7.5f, 5, 10.0f}, {7.4f, 5, 5.0f}, {-7.5f, 5, -10.0f}, {-7.4f, 5, -5.0f}, {0.0f, 5, 0.0f},
		{12.0f, 4, 12.0f}, {3.0f, 0, 0.0f},
	};
	for (const Case& c : cases) {
		EXPECT_EQ(fl_roundoff(c.x, c.multiple), c.expected) << c.x << " to " << c.multiple;
	}
}

TEST(MathFloat, GoldenRatioSequence)
{
	// Each draw adds 0.618034 and keeps the fraction, so the second is 1.236068 - 1 = 0.236068.
	accum_golden_ratio_rand_seed = 0.0f;
	const float expected[] = {0.618034f, 0.236068f, 0.854102f, 0.472136f};
	for (const float e : expected) {
		EXPECT_NEAR(golden_ratio_rand(), e, 1e-5f);
	}
	for (int i = 0; i < 1000; ++i) {
		const float v = golden_ratio_rand();
		ASSERT_GE(v, 0.0f);
		ASSERT_LT(v, 1.0f);
	}
}

TEST(MathFloat, FrandReplaysTheSharedGenerator)
{
	util::Random::seed(1234);
	std::vector<int> draws;
	for (int i = 0; i < 200; ++i) {
		draws.push_back(util::Random::next());
	}
	util::Random::seed(1234);
	size_t k = 0;
	for (int i = 0; i < 150; ++i) {
		// frand discards a draw equal to MAX_VALUE, so the replay must skip it too or each later
		// comparison would be off by one.
		while (draws[k] == util::Random::MAX_VALUE) {
			++k;
		}
		const float f = frand();
		EXPECT_EQ(f, static_cast<float>(draws[k]) * 4.656613e-10f);
		EXPECT_GE(f, 0.0f);
		EXPECT_LE(f, 1.0f);
		++k;
	}

	util::Random::seed(99);
	for (int i = 0; i < 100; ++i) {
		const float f = frand_range(-3.0f, 5.0f);
		EXPECT_GE(f, -3.0f);
		EXPECT_LE(f, 5.0f);
	}
}

TEST(MathFloat, RandChance)
{
	util::Random::seed(7);
	for (int i = 0; i < 200; ++i) {
		EXPECT_EQ(rand_chance(0.0f, 3.0f), 0);
		EXPECT_EQ(rand_chance(0.0f, 0.3f), 0);
		// frand only reaches 1.0 for draws near the top, so a full-second window always fires.
		EXPECT_EQ(rand_chance(1.0f, 3.0f), 1);
	}

	// Statistically: at 0.3 events per second over 0.5 s, a draw fires with probability 0.15.
	util::Random::seed(11);
	int hits = 0;
	constexpr int trials = 20000;
	for (int i = 0; i < trials; ++i) {
		hits += rand_chance(0.5f, 0.3f);
	}
	// The standard deviation of the mean is about 0.0025, so the tolerance spans roughly six of
	// them.
	EXPECT_NEAR(static_cast<double>(hits) / trials, 0.15, 0.015);
}

TEST(MathBitArray, SetFromIntAndAnyBits)
{
	ubyte bits[6];
	std::memset(bits, 0xAB, sizeof(bits));
	// 769 is 0x301, stored low byte first. A count of 40 bits covers 6 bytes, just as 8 bits cover
	// 2 below, so the whole buffer is overwritten.
	bit_array_set_from_int(bits, uint64{40}, 769);
	EXPECT_EQ(bits[0], 0x01);
	EXPECT_EQ(bits[1], 0x03);
	for (int i = 2; i < 6; ++i) {
		EXPECT_EQ(bits[i], 0) << i;
	}

	ubyte small[2] = {0xFF, 0xEE};
	bit_array_set_from_int(small, uint64{6}, 0x12345);
	EXPECT_EQ(small[0], 0x45);
	EXPECT_EQ(small[1], 0xEE); // 6 bits take one byte only

	const ubyte high_bit[1] = {0x80};
	// Whole bytes are tested, so bit 7 counts even though only 6 bits were asked for.
	EXPECT_TRUE(any_bits_set(high_bit, uint64{6}));
	const ubyte clear[2] = {0, 0};
	EXPECT_FALSE(any_bits_set(clear, uint64{8}));
	const ubyte second[2] = {0, 1};
	EXPECT_TRUE(any_bits_set(second, uint64{8}));
	EXPECT_EQ(bit_array_num_bytes(uint64{8}), 2u);
}
