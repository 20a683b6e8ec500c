/*
 * Hashes integer keys through a small table of random words and shapes the result into floats,
 * ranges, vectors and cone directions. The table is filled on first use, and everything but the
 * separate shift-register sequence at the end draws from it through static_rand.
 */
#include "math/staticrand.h"

#include <algorithm>
#include <cmath>

#include "utils/Random.h"
#include "math/cone_frame.h"

uint Semirand[SEMIRAND_MAX];
bool Semirand_inited = false;
int Rnd_seed = 1;

namespace {

constexpr float DEG_TO_RAD = 0.017453292f;

uint Rnd_state = 0;
bool Rnd_state_inited = false;

} // namespace

// Calling this again refills the table and so changes the value behind each key.
void init_semirand()
{
	Semirand_inited = true;
	for (uint& entry : Semirand) {
		// Thirty bits keep every entry, and any XOR of entries, non-negative as an int.
		entry = static_cast<uint>(util::Random::next()) & 0x3FFFFFFF;
	}
}

int static_rand(int num)
{
	// Negation through unsigned: the most negative key maps to itself instead of overflowing.
	const uint n = (num < 0) ? 0u - static_cast<uint>(num) : static_cast<uint>(num);
	if (!Semirand_inited) {
		init_semirand();
	}
	// The three indices overlap in key bits. Key 37 picks entries 5, 2 and 0, and so does -37.
	const uint a = n & (SEMIRAND_MAX - 1);
	const uint b = (n >> 4) & (SEMIRAND_MAX - 1);
	const uint c = (n >> 8) & (SEMIRAND_MAX - 1);
	return static_cast<int>(Semirand[a] ^ Semirand[b] ^ Semirand[c]);
}

float static_randf(int num)
{
	// Sixteen bits over 65536 give 0 up to 65535/65536, never 1.
	const uint bits = static_cast<uint>(static_rand(num)) & 0xFFFF;
	return static_cast<float>(static_cast<double>(bits) / 65536.0);
}

// Needs min <= max. With 3 to 7 the range is 5, so a hash of 13 gives 13 % 5 + 3 = 6.
int static_rand_range(int num, int min, int max)
{
	const int range = max - min + 1;
	const int value = static_rand(num) % range + min;
	return std::clamp(value, min, max);
}

float static_randf_range(int num, float min, float max)
{
	return static_randf(num) * (max - min) + min;
}

// Uses keys num to num + 2, so vectors from adjacent keys share components; step keys by 3 to
// avoid that.
void static_randvec_unnormalized(int num, vec3d* vp)
{
	vp->xyz.x = static_randf(num) - 0.5f;
	vp->xyz.y = static_randf(num + 1) - 0.5f;
	vp->xyz.z = static_randf(num + 2) - 0.5f;
}

void static_randvec(int num, vec3d* vp)
{
	static_randvec_unnormalized(num, vp);
	vm_vec_normalize(vp);
}

void static_rand_cone(int num, vec3d* out, const vec3d* in, float max_angle, const matrix* orient)
{
	matrix storage;
	const matrix* rot = math_detail::cone_frame(&storage, in, orient);

	const float a1 = static_randf_range(num, -max_angle, max_angle) * DEG_TO_RAD;
	const float a2 = static_randf_range(num + 1, -max_angle, max_angle) * DEG_TO_RAD;
	const float a3 = static_randf_range(num + 2, -max_angle, max_angle) * DEG_TO_RAD;

	vec3d t1, t2;
	vm_rot_point_around_line(&t1, in, a1, &vmd_zero_vector, &rot->vec.fvec);
	vm_rot_point_around_line(&t2, &t1, a2, &vmd_zero_vector, &rot->vec.rvec);
	vm_rot_point_around_line(out, &t2, a3, &vmd_zero_vector, &rot->vec.uvec);
}

void static_rand_cone(int num, vec3d* out, const vec3d* in, float min_angle, float max_angle, const matrix* orient)
{
	if (min_angle > max_angle) {
		std::swap(min_angle, max_angle);
	}
	matrix storage;
	const matrix* rot = math_detail::cone_frame(&storage, in, orient);

	// Uniform in the cosine, which spreads directions evenly over the sphere's area. Angles 0 to
	// 60 give z between 0.5 and 1.
	const float z = static_randf_range(num, cosf(max_angle * DEG_TO_RAD), cosf(min_angle * DEG_TO_RAD));
	const float phi = static_randf_range(num + 1, 0.0f, PI2);
	const float rho = sqrtf(1.0f - z * z);
	const vec3d temp = vm_vec_new(rho * cosf(phi), rho * sinf(phi), z);
	vm_vec_unrotate(out, &temp, rot);
}

// Call before the first static_rand_alt, which loads the seed only once.
void init_static_rand_alt(int seed)
{
	Rnd_seed = seed;
}

int static_rand_alt()
{
	if (!Rnd_state_inited) {
		Rnd_state = static_cast<uint>(Rnd_seed);
		Rnd_state_inited = true;
	}
	// From state 1 the next values are 0x6000, then 0x3000. State 0 stays 0.
	const uint low_bit = Rnd_state & 1;
	Rnd_state >>= 1;
	if (low_bit != 0) {
		Rnd_state ^= 0x6000;
	}
	return static_cast<int>(Rnd_state);
}

float static_randf_alt()
{
	return static_cast<float>(static_rand_alt() / 32767.0);
}
