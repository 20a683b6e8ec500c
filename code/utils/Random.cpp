#include "utils/Random.h"

#include <random>

#include "globalincs/pstypes.h"

namespace util {

namespace {
std::mt19937 Engine; // default seed 5489, from static initialisation on
} // namespace

void Random::seed(unsigned int val)
{
	Assertion(val > 0, "Random::seed requires a positive seed");
	Engine.seed(val == 1 ? std::mt19937::default_seed : val);
}

int Random::next()
{
	return static_cast<int>(Engine() & static_cast<unsigned int>(MAX_VALUE));
}

int Random::next(int modulus)
{
	Assertion(modulus > 0, "Random::next requires a positive modulus");
	return next() % modulus;
}

int Random::next(int low, int high)
{
	// Computed wide so that a range of the full int span is refused instead of wrapping.
	const long long range = static_cast<long long>(high) - low + 1;
	Assertion(range > 0, "Random::next requires low <= high");
	return static_cast<int>(low + next() % range);
}

bool Random::flip_coin()
{
	return next() <= HALF_MAX_VALUE;
}

void Random::advance(unsigned long long distance)
{
	Engine.discard(distance);
}

} // namespace util
