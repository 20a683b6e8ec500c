/*
 * Exercises the vector functions of vecmat: normalising, comparing, arithmetic, angles,
 * projections and text output. Most inputs are small whole numbers whose answers can be worked by
 * hand and compared exactly. Degenerate input gets particular attention, because zero-length
 * vectors, NaN and non-unit normals are handled differently from one function to the next, by a
 * fallback, a false result or an assertion.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "math/vecmat.h"
#include "math_test_util.h"

using math_test::expect_vec_near;
using os::dialogs::AssertException;

TEST(MathVector, NormalizeFallbacks)
{
	const vec3d tiny = vm_vec_new(1e-8f, 0.0f, 0.0f);
	// A length of 1e-8 is treated like zero. vm_vec_normalize then returns 1 with +x, so its
	// result does not reveal the fallback. The safe copy reports it as 0 with a zero vector when
	// its flag is true, and vm_maybe_normalize returns false without touching the output.
	for (const vec3d& input : {vmd_zero_vector, tiny}) {
		vec3d v = input;
		EXPECT_EQ(vm_vec_normalize(&v), 1.0f);
		EXPECT_EQ(v, vmd_x_vector);

		vec3d out;
		EXPECT_EQ(vm_vec_copy_normalize_safe(&out, &input, true), 0.0f);
		EXPECT_EQ(out, vmd_zero_vector);
		EXPECT_EQ(vm_vec_copy_normalize_safe(&out, &input, false), 1.0f);
		EXPECT_EQ(out, vmd_x_vector);

		vec3d untouched = vm_vec_new(5, 5, 5);
		EXPECT_FALSE(vm_maybe_normalize(&untouched, &input, 1e-6f));
		EXPECT_EQ(untouched, vm_vec_new(5, 5, 5));
	}

	vec3d v = vm_vec_new(3, 0, 4);
	// The return value is the length before normalising: 3, 0, 4 gives 5.
	EXPECT_FLOAT_EQ(vm_vec_normalize(&v), 5.0f);
	expect_vec_near(v, vm_vec_new(0.6f, 0, 0.8f), 1e-6f);

	const vec3d two = vm_vec_new(0, 2, 0);
	vec3d out;
	EXPECT_TRUE(vm_maybe_normalize(&out, &two, 2.0f)); // the threshold itself normalises
	EXPECT_EQ(out, vmd_y_vector);

	const vec3d p = vm_vec_new(1, 2, 3);
	// From a point to itself there is no direction, so the same +x and 1.0 fallback applies.
	EXPECT_EQ(vm_vec_normalized_dir(&out, &p, &p), 1.0f);
	EXPECT_EQ(out, vmd_x_vector);
}

TEST(MathVector, IsNormalizedWindow)
{
	// The accepted window excludes both ends: 0.999 and 1.001 fail, 1.0009 passes.
	const vec3d low = vm_vec_new(0.999f, 0, 0);
	const vec3d high = vm_vec_new(1.001f, 0, 0);
	const vec3d inside = vm_vec_new(0, 1.0009f, 0);
	EXPECT_FALSE(vm_vec_is_normalized(&low));
	EXPECT_FALSE(vm_vec_is_normalized(&high));
	EXPECT_TRUE(vm_vec_is_normalized(&inside));
}

TEST(MathVector, EqualityStrengths)
{
	const vec3d a = vm_vec_new(0, 0, 0);
	const vec3d b = vm_vec_new(0.005f, 0, 0);
	// vm_vec_cmp returns 0 for a match and still accepts a difference of exactly 0.005.
	EXPECT_EQ(vm_vec_cmp(&a, &b), 0);
	const vec3d c = vm_vec_new(0.00501f, 0, 0);
	EXPECT_EQ(vm_vec_cmp(&a, &c), 1);

	const vec3d nan_vec = vm_vec_new(std::nanf(""), 0, 0);
	// NaN compares unequal even to itself, so a vector holding one never matches its own copy.
	EXPECT_EQ(vm_vec_same(&nan_vec, &nan_vec), 0);
	EXPECT_FALSE(nan_vec == nan_vec);
	EXPECT_FALSE(is_valid_vec(&nan_vec));
	const vec3d inf_vec = vm_vec_new(INFINITY, 0, 0);
	EXPECT_FALSE(is_valid_vec(&inf_vec));
	EXPECT_TRUE(is_valid_vec(&b));

	// The tolerance scales with size: near a million, neighbouring floats are 0.0625 apart and
	// count as equal, while 0 against 1e-6 does not.
	EXPECT_TRUE(vm_vec_equal(vm_vec_new(1000000.0f, 0, 0), vm_vec_new(1000000.0625f, 0, 0)));
	EXPECT_FALSE(vm_vec_equal(vm_vec_new(0, 0, 0), vm_vec_new(0, 0, 1e-6f)));
	EXPECT_TRUE(vm_vec_equal(vec2d{1, 2}, vec2d{1, 2}));
	EXPECT_FALSE(vm_vec_equal(vm_vec4_new(1, 2, 3, 4), vm_vec4_new(1, 2, 3, 4.1f)));

	EXPECT_TRUE((uv_pair{0.0f, 1.0f} == uv_pair{-0.0f, 1.0f}));
	EXPECT_FALSE((uv_pair{std::nanf(""), 1.0f} == uv_pair{std::nanf(""), 1.0f}));
	// Ordering looks at the first member, then the second, then the third, and equal triples are
	// not less, as sorted containers require.
	EXPECT_TRUE((ivec3{1, 2, 3} < ivec3{1, 3, 0}));
	EXPECT_FALSE((ivec3{1, 2, 3} < ivec3{1, 2, 3}));
	EXPECT_TRUE((ivec3{0, 9, 9} < ivec3{1, 0, 0}));
}

TEST(MathVector, Parallel)
{
	const vec3d a = vm_vec_new(1, 2, 3);
	// This is a times -2; opposite directions count as parallel, and so does a zero vector with c.
	const vec3d b = vm_vec_new(-2, -4, -6);
	const vec3d c = vm_vec_new(1, 2, 3.01f);
	EXPECT_EQ(vm_test_parallel(&a, &b), 1);
	EXPECT_EQ(vm_test_parallel(&vmd_zero_vector, &c), 1);
	EXPECT_EQ(vm_test_parallel(&a, &c), 0);
}

TEST(MathVector, ArithmeticAndAverages)
{
	const vec3d a = vm_vec_new(1, 2, 3);
	const vec3d b = vm_vec_new(4, -5, 6);
	EXPECT_EQ(a + b, vm_vec_new(5, -3, 9));
	EXPECT_EQ(a - b, vm_vec_new(-3, 7, -3));
	EXPECT_EQ(a * 2.0f, vm_vec_new(2, 4, 6));
	EXPECT_EQ(2.0f * a, a * 2.0f);
	EXPECT_EQ(b / b, vm_vec_new(1, 1, 1));
	vec3d t = a;
	t *= b;
	EXPECT_EQ(t, vm_vec_new(4, -10, 18));
	EXPECT_FLOAT_EQ(vm_vec_dot(&a, &b), 12.0f);

	vec3d cross;
	vm_vec_cross(&cross, &a, &b);
	// Worked out: 2*6 - 3*(-5) = 27, 3*4 - 1*6 = 6, 1*(-5) - 2*4 = -13.
	EXPECT_EQ(cross, vm_vec_new(27, 6, -13));
	EXPECT_FLOAT_EQ(vm_vec_dot(&cross, &a), 0.0f);

	vec3d lerp;
	vm_vec_linear_interpolate(&lerp, &a, &b, 2.0f); // extrapolates
	// The fraction is not clamped: a + 2(b - a) gives 1 + 6, 2 - 14 and 3 + 6.
	EXPECT_EQ(lerp, vm_vec_new(7, -12, 9));

	vec3d mn, mx;
	vm_vec_min(&mn, &a, &b);
	vm_vec_max(&mx, &a, &b);
	EXPECT_EQ(mn, vm_vec_new(1, -5, 3));
	EXPECT_EQ(mx, vm_vec_new(4, 2, 6));

	const vec3d tenth = vm_vec_new(0.1f, 0.1f, 0.1f);
	vec3d avg;
	vm_vec_avg3(&avg, &tenth, &tenth, &tenth);
	// The expected value is the next float above 0.1f. Dividing the rounded sum by 3 would give
	// 0.1f itself, so this exact check pins the way the average is computed.
	EXPECT_EQ(avg.xyz.x, 0.10000001f);
	const vec3d arr[3] = {a, b, vm_vec_new(1, 0, 0)};
	vm_vec_avg_n(&avg, 3, arr);
	expect_vec_near(avg, vm_vec_new(2, -1, 3), 1e-6f);
	// An average over no vectors is the zero vector instead of a division by zero.
	vm_vec_avg_n(&avg, 0, arr);
	EXPECT_EQ(avg, vmd_zero_vector);

	// The root is taken of the magnitude, so a negative argument does not give NaN.
	EXPECT_FLOAT_EQ(asqrt(-4.0f), 2.0f);
	EXPECT_FLOAT_EQ(asqrt(9.0f), 3.0f);
	EXPECT_FLOAT_EQ(vm_vec_dist(&a, &b), sqrtf(9 + 49 + 9));
}

TEST(MathVector, AnglesAndProjections)
{
	// The sign follows the cross product of the first two vectors against the third: x cross z is
	// -y, hence negative about y. With a null third vector the angle is positive, and the inputs
	// need not be unit length.
	EXPECT_FLOAT_EQ(vm_vec_delta_ang(&vmd_x_vector, &vmd_z_vector, &vmd_y_vector), -PI_2);
	EXPECT_FLOAT_EQ(vm_vec_delta_ang(&vmd_z_vector, &vmd_x_vector, &vmd_y_vector), PI_2);
	const vec3d long_x = vm_vec_new(5, 0, 0);
	const vec3d long_y = vm_vec_new(0, 3, 0);
	EXPECT_FLOAT_EQ(vm_vec_delta_ang(&long_x, &long_y, nullptr), PI_2);

	const vec3d src = vm_vec_new(3, 4, 5);
	vec3d comp;
	EXPECT_FLOAT_EQ(vm_vec_projection_parallel(&comp, &src, &vmd_y_vector), 4.0f);
	EXPECT_EQ(comp, vm_vec_new(0, 4, 0));
	vec3d proj = src;
	vm_vec_projection_onto_plane(&proj, &proj, &vmd_y_vector);
	EXPECT_EQ(proj, vm_vec_new(3, 0, 5));
	// Both projections assert on a normal or axis that is not unit length.
	EXPECT_THROW(vm_vec_projection_onto_plane(&proj, &src, &long_x), AssertException);
	EXPECT_THROW(vm_vec_projection_parallel(&comp, &src, &long_x), AssertException);

	const vec3d plane_point = vm_vec_new(0, 2, 0);
	vec3d on_plane;
	vm_project_point_onto_plane(&on_plane, &src, &vmd_y_vector, &plane_point);
	EXPECT_EQ(on_plane, vm_vec_new(3, 2, 5));
	EXPECT_FLOAT_EQ(vm_dist_to_plane(&src, &vmd_y_vector, &plane_point), 2.0f);

	const plane pl = {0, 2, 0, -4}; // y = 2 with a normal of length 2
	vec3d q;
	// The plane equation gives 2*4 - 4 = 4 at src. Allowing for the normal's length of 2, the
	// distance is 2, so y drops from 4 to 2.
	compute_point_on_plane(&q, &pl, &src);
	expect_vec_near(q, vm_vec_new(3, 2, 5), 1e-6f);

	const vec3d origin = vmd_zero_vector;
	// The direction to the point is normalised first, so the result is 1 and not 5.
	EXPECT_FLOAT_EQ(vm_vec_dot_to_point(&vmd_x_vector, &origin, &long_x), 1.0f);

	vec2d box = {-4, 2};
	// Both components are divided by the larger magnitude, 4, with signs kept.
	vm_vec_boxscale(&box, 0.0f);
	EXPECT_EQ(box.x, -1.0f);
	EXPECT_EQ(box.y, 0.5f);
}

TEST(MathVector, PerpAndNormalRejectAliasing)
{
	const vec3d p0 = vm_vec_new(0, 0, 0);
	vec3d p1 = vm_vec_new(1, 0, 0);
	const vec3d p2 = vm_vec_new(1, 1, 0);
	vec3d n;
	vm_vec_normal(&n, &p0, &p1, &p2);
	EXPECT_EQ(n, vmd_z_vector);
	vm_vec_perp(&n, &p0, &p1, &p2);
	EXPECT_EQ(n, vmd_z_vector);
	// Writing the result over one of the three input points asserts.
	EXPECT_THROW(vm_vec_perp(&p1, &p0, &p1, &p2), AssertException);
	EXPECT_THROW(vm_vec_normal(&p1, &p0, &p1, &p2), AssertException);
}

TEST(MathVector, StreamOutput)
{
	std::ostringstream os;
	os << vm_vec_new(1.5f, -2, 0);
	EXPECT_EQ(os.str(), "vec3d<1.5, -2, 0>");
}
