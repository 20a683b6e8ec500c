#pragma once

// The one shared pseudo-random generator of the process (MT19937). Gameplay randomness that must
// replay the same way for the same seed draws from it; game thread only.

namespace util {

class Random {
  public:
	static constexpr int MAX_VALUE = 0x7FFFFFFF;
	static constexpr int HALF_MAX_VALUE = 0x3FFFFFFF;
	static constexpr float INV_F_MAX_VALUE = 1.0f / 2147483648.0f;

	Random() = delete;

	// val must be > 0; 1 selects the engine's standard default seed.
	static void seed(unsigned int val);

	// 0 .. MAX_VALUE
	static int next();
	// 0 .. modulus - 1
	static int next(int modulus);
	// low .. high inclusive
	static int next(int low, int high);

	static bool flip_coin();

	// Discards that many outputs.
	static void advance(unsigned long long distance);
};

// The shared generator as a standard bit source, so shuffles and distributions replay with the seed.
struct RandomBits {
	using result_type = unsigned int;
	static constexpr result_type min() { return 0; }
	static constexpr result_type max() { return static_cast<result_type>(Random::MAX_VALUE); }
	result_type operator()() const { return static_cast<result_type>(Random::next()); }
};

} // namespace util
