/*
 * Compares, clamps and rounds floats and draws random ones; the chance test builds on frand, while
 * golden_ratio_rand steps its own global value and uses no random draw.
 */
#include "math/floating.h"

#include <algorithm>
#include <cmath>

#include "utils/Random.h"

float accum_golden_ratio_rand_seed = 0.0f;

bool fl_is_nan(float fl)
{
	return std::isnan(fl);
}

bool fl_near_zero(float a, float e)
{
	return a < e && a > -e;
}

bool fl_equal(float a, float b, float epsilon)
{
	return std::fabs(a - b) <= epsilon;
}

bool fl_equal(float a, float b)
{
	return std::fabs(a - b) <= FLT_EPSILON * std::max({1.0f, std::fabs(a), std::fabs(b)});
}

float acosf_safe(float x)
{
	if (x < -1.0f) {
		x = -1.0f;
	} else if (x > 1.0f) {
		x = 1.0f;
	}
	return acosf(x);
}

float asinf_safe(float x)
{
	if (x < -1.0f) {
		x = -1.0f;
	} else if (x > 1.0f) {
		x = 1.0f;
	}
	return asinf(x);
}

// Shifts by half a multiple away from zero, then truncates: with multiple 5, -8 becomes -10.5,
// then -10, which is already a multiple.
float fl_roundoff(float x, int multiple)
{
	if (multiple == 0) {
		return 0.0f;
	}
	float half = static_cast<float>(multiple) / 2.0f;
	if (x < 0.0f) {
		half = -half;
	}
	x += half;
	return static_cast<float>((static_cast<int>(x) / multiple) * multiple);
}

float golden_ratio_rand()
{
	accum_golden_ratio_rand_seed += 0.618034f;
	if (accum_golden_ratio_rand_seed >= 1.0f) {
		accum_golden_ratio_rand_seed -= 1.0f;
	}
	return accum_golden_ratio_rand_seed;
}

float frand()
{
	int i;
	// The top value is redrawn; the float conversion still rounds the highest draws to exactly 1.0.
	do {
		i = util::Random::next();
	} while (i == util::Random::MAX_VALUE);
	return static_cast<float>(i) * util::Random::INV_F_MAX_VALUE;
}

float frand_range(float min, float max)
{
	return frand() * (max - min) + min;
}

// Makes one draw per whole unit of chance and a last one scaled by the remainder: chance 2.5 draws
// twice against frametime, then once against half of it, stopping at the first success.
int rand_chance(float frametime, float chance)
{
	while (--chance > 0.0f) {
		if (frametime > frand()) {
			return 1;
		}
	}
	return (frametime * (1.0f + chance) > frand()) ? 1 : 0;
}
