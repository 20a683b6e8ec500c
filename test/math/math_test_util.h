/*
 * Shared helpers for the math tests: tolerance comparisons that report each component, random
 * geometry drawn from a generator the caller owns, and an orthonormality check. A fixed seed
 * therefore repeats the same draws.
 */
#pragma once

#include <gtest/gtest.h>

#include <random>

#include "math/vecmat.h"

namespace math_test {

inline void expect_vec_near(const vec3d& actual, const vec3d& expected, float tol)
{
	EXPECT_NEAR(actual.xyz.x, expected.xyz.x, tol);
	EXPECT_NEAR(actual.xyz.y, expected.xyz.y, tol);
	EXPECT_NEAR(actual.xyz.z, expected.xyz.z, tol);
}

inline void expect_matrix_near(const matrix& actual, const matrix& expected, float tol)
{
	for (int i = 0; i < 9; ++i) {
		EXPECT_NEAR(actual.a1d[i], expected.a1d[i], tol) << "element " << i;
	}
}

inline vec3d random_vec(std::mt19937& gen, float extent)
{
	std::uniform_real_distribution<float> d(-extent, extent);
	// Separate statements fix the draw order; the evaluation order of function arguments is
	// unspecified.
	const float x = d(gen);
	const float y = d(gen);
	const float z = d(gen);
	return vm_vec_new(x, y, z);
}

inline vec3d random_unit(std::mt19937& gen)
{
	vec3d v;
	// Very short vectors are redrawn because normalising them would magnify rounding errors or
	// divide by zero.
	do {
		v = random_vec(gen, 1.0f);
	} while (vm_vec_mag(&v) < 0.1f);
	vm_vec_normalize(&v);
	return v;
}

inline matrix random_orientation(std::mt19937& gen)
{
	std::uniform_real_distribution<float> d(-PI, PI);
	const float p = d(gen);
	const float b = d(gen);
	const float h = d(gen);
	const angles a = {p, b, h};
	matrix m;
	vm_angles_2_matrix(&m, &a);
	return m;
}

// Rows of unit length, mutually perpendicular, right-handed.
inline void expect_orthonormal(const matrix& m, float tol)
{
	EXPECT_NEAR(vm_vec_mag(&m.vec.rvec), 1.0f, tol);
	EXPECT_NEAR(vm_vec_mag(&m.vec.uvec), 1.0f, tol);
	EXPECT_NEAR(vm_vec_mag(&m.vec.fvec), 1.0f, tol);
	EXPECT_NEAR(vm_vec_dot(&m.vec.rvec, &m.vec.uvec), 0.0f, tol);
	EXPECT_NEAR(vm_vec_dot(&m.vec.rvec, &m.vec.fvec), 0.0f, tol);
	EXPECT_NEAR(vm_vec_dot(&m.vec.uvec, &m.vec.fvec), 0.0f, tol);
	vec3d c;
	// Lengths and dot products cannot tell a mirrored basis from a proper one; there this product
	// would point opposite to rvec.
	vm_vec_cross(&c, &m.vec.uvec, &m.vec.fvec);
	expect_vec_near(c, m.vec.rvec, tol);
}

} // namespace math_test
