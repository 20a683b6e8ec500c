/*
 * Checks the shared random generator through its static functions. The engine state belongs to the
 * whole program, so a test that depends on particular draws seeds it first; the same seed then
 * replays the same stream. The remaining tests cover bounds, coin flips and rejected arguments.
 */
#include <gtest/gtest.h>

#include <vector>

#include "globalincs/pstypes.h"
#include "utils/Random.h"

namespace {

std::vector<int> draw(int n)
{
	std::vector<int> out;
	for (int i = 0; i < n; ++i) {
		out.push_back(util::Random::next());
	}
	return out;
}

} // namespace

TEST(SharedRandom, DefaultSeedGivesKnownSequence)
{
	// These are the first outputs of the standard 32-bit Mersenne Twister with its top bit
	// cleared: 3499211612 - 2^31 = 1351727964. Seed 1 gives the same stream as 5489, the engine's
	// default seed.
	const std::vector<int> expected = {1351727964, 581869302, 1742863086};
	util::Random::seed(1);
	EXPECT_EQ(draw(3), expected);
	util::Random::seed(5489);
	EXPECT_EQ(draw(3), expected);

	util::Random::seed(1);
	util::Random::advance(2);
	EXPECT_EQ(util::Random::next(), expected[2]);
}

TEST(SharedRandom, ReseedingRepeatsDraws)
{
	util::Random::seed(12345);
	const std::vector<int> first = draw(50);
	util::Random::seed(12345);
	EXPECT_EQ(draw(50), first);
	util::Random::seed(12346);
	EXPECT_NE(draw(50), first);
}

TEST(SharedRandom, RangesStayInBounds)
{
	util::Random::seed(7);
	for (int i = 0; i < 1000; ++i) {
		// One argument excludes the upper end, so 1 leaves just 0; two arguments include both
		// ends.
		EXPECT_EQ(util::Random::next(1), 0);
		EXPECT_EQ(util::Random::next(3, 3), 3);
		const int m = util::Random::next(10);
		EXPECT_TRUE(m >= 0 && m < 10) << m;
		const int r = util::Random::next(-5, 5);
		EXPECT_TRUE(r >= -5 && r <= 5) << r;
		const int v = util::Random::next();
		EXPECT_TRUE(v >= 0 && v <= util::Random::MAX_VALUE) << v;
	}
	// the full int span is a valid range
	const int wide = util::Random::next(INT_MIN, INT_MAX);
	(void)wide;
}

TEST(SharedRandom, FlipCoinSplitsAtHalfMax)
{
	util::Random::seed(99);
	const std::vector<int> values = draw(200);
	// Seeding again lines the flips up with the recorded draws. A flip uses up one draw and is
	// true in the lower half.
	util::Random::seed(99);
	int heads = 0;
	for (const int v : values) {
		const bool coin = util::Random::flip_coin();
		EXPECT_EQ(coin, v <= util::Random::HALF_MAX_VALUE) << v;
		heads += coin ? 1 : 0;
	}
	EXPECT_GT(heads, 50);
	EXPECT_LT(heads, 150);
	EXPECT_EQ(util::Random::HALF_MAX_VALUE, 1073741823);
	EXPECT_FLOAT_EQ(util::Random::INV_F_MAX_VALUE, 4.656613e-10f);
}

TEST(SharedRandom, BrokenInvariantsAreReported)
{
	EXPECT_THROW(util::Random::seed(0), os::dialogs::AssertException);
	EXPECT_THROW(util::Random::next(0), os::dialogs::AssertException);
	EXPECT_THROW(util::Random::next(-3), os::dialogs::AssertException);
	EXPECT_THROW(util::Random::next(5, 4), os::dialogs::AssertException);
	try {
		util::Random::next(2, 1);
	} catch (const os::dialogs::AssertException& e) {
		EXPECT_NE(std::string(e.what()).find("\"range > 0\""), std::string::npos) << e.what();
	}
}
