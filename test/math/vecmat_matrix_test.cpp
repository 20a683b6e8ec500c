/*
 * Exercises the 3x3 orientation and 4x4 transform functions of vecmat: building frames from angles
 * or vectors, reading angles back, multiplying, inverting and repairing. Hand-worked cases pin the
 * axis and sign conventions, while seeded random loops check properties such as orthonormality and
 * round trips. The nine values of a matrix run right, up, forward, and angles are listed in the
 * order p, b, h. Results expected to be exact are compared for equality; the others go through
 * tolerance helpers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "math/vecmat.h"
#include "math_test_util.h"

using math_test::expect_matrix_near;
using math_test::expect_orthonormal;
using math_test::expect_vec_near;
using os::dialogs::AssertException;

TEST(MathMatrix, AnglesToMatrixCases)
{
	matrix m;
	// A quarter turn in h swings forward from +z to +x, which carries right from +x to -z.
	angles a = {0, 0, PI_2};
	vm_angles_2_matrix(&m, &a);
	expect_vec_near(m.vec.fvec, vm_vec_new(1, 0, 0), 1e-6f);
	expect_vec_near(m.vec.rvec, vm_vec_new(0, 0, -1), 1e-6f);

	// Positive p tips forward down to -y and brings up round to +z, so pointing upwards takes a
	// negative p.
	a = {PI_2, 0, 0};
	vm_angles_2_matrix(&m, &a);
	expect_vec_near(m.vec.fvec, vm_vec_new(0, -1, 0), 1e-6f);
	expect_vec_near(m.vec.uvec, vm_vec_new(0, 0, 1), 1e-6f);

	a = {0, 0, 0};
	vm_angles_2_matrix(&m, &a);
	EXPECT_EQ(vm_matrix_same(&m, &vmd_identity_matrix), 1);

	// Index 7 selects none of the three angles, and m holds the identity afterwards despite the
	// non-zero amount.
	vm_angle_2_matrix(&m, 1.0f, 7);
	EXPECT_EQ(vm_matrix_same(&m, &vmd_identity_matrix), 1);
	for (int index = 0; index < 3; ++index) {
		// Indices 0, 1 and 2 stand for p, b and h, so each result must match a full build with the
		// other two angles at zero.
		angles single = {0, 0, 0};
		(index == 0 ? single.p : index == 1 ? single.b : single.h) = 0.7f;
		matrix expected;
		vm_angles_2_matrix(&expected, &single);
		vm_angle_2_matrix(&m, 0.7f, index);
		expect_matrix_near(m, expected, 1e-6f);
	}
}

TEST(MathMatrix, ExtractAngles)
{
	angles a;
	vm_extract_angles_matrix(&a, &vmd_identity_matrix);
	EXPECT_EQ(a.p, 0.0f);
	EXPECT_EQ(a.b, 0.0f);
	EXPECT_EQ(a.h, 0.0f);

	const angles in = {0.3f, 0.7f, -1.1f};
	matrix m;
	vm_angles_2_matrix(&m, &in);
	vm_extract_angles_matrix(&a, &m);
	EXPECT_NEAR(a.p, in.p, 1e-5f);
	EXPECT_NEAR(a.b, in.b, 1e-5f);
	EXPECT_NEAR(a.h, in.h, 1e-5f);
	// The alternate extractor must return the same triple, so a is overwritten and checked again
	// from the same m.
	vm_extract_angles_matrix_alternate(&a, &m);
	EXPECT_NEAR(a.p, in.p, 1e-5f);
	EXPECT_NEAR(a.b, in.b, 1e-5f);
	EXPECT_NEAR(a.h, in.h, 1e-5f);

	// With forward along y, h and b turn about the same line and cannot be told apart. The
	// extractor settles this by reporting both as 0 and leaving p = -PI_2, which agrees with
	// negative p pointing up.
	matrix up = vmd_identity_matrix;
	up.vec.fvec = vmd_y_vector;
	vm_extract_angles_matrix(&a, &up);
	EXPECT_EQ(a.h, 0.0f);
	EXPECT_EQ(a.b, 0.0f);
	EXPECT_FLOAT_EQ(a.p, -PI_2);

	// The vector form has its own zero for h: forward along +z gives PI_2 here but 0 from the
	// identity matrix above, so the two extractors are not interchangeable. The length of 5 does
	// not affect the angles.
	const vec3d forward = vm_vec_new(0, 0, 5);
	vm_extract_angles_vector(&a, &forward);
	EXPECT_EQ(a.p, 0.0f);
	EXPECT_EQ(a.b, 0.0f);
	EXPECT_FLOAT_EQ(a.h, PI_2);

	// Two zero arguments have no direction and yield 0, but a NaN still comes through instead of
	// being hidden.
	EXPECT_EQ(atan2_safe(0.0f, 0.0f), 0.0f);
	EXPECT_TRUE(std::isnan(atan2_safe(std::nanf(""), 0.0f)));
}

TEST(MathMatrix, RandomOrientationsRoundTripThroughAngles)
{
	std::mt19937 gen(3);
	for (int i = 0; i < 500; ++i) {
		const matrix m = math_test::random_orientation(gen);
		expect_orthonormal(m, 1e-5f);
		angles a;
		vm_extract_angles_matrix(&a, &m);
		matrix back;
		vm_angles_2_matrix(&back, &a);
		// Matrices are compared, not angles, because different angle triples can describe the same
		// orientation.
		expect_matrix_near(back, m, 1e-4f);
	}
}

TEST(MathMatrix, ProductsInversesAndRepairKeepFramesOrthonormal)
{
	std::mt19937 gen(5);
	for (int i = 0; i < 500; ++i) {
		const matrix a = math_test::random_orientation(gen);
		const matrix b = math_test::random_orientation(gen);

		matrix ab;
		vm_matrix_x_matrix(&ab, &a, &b);
		expect_orthonormal(ab, 1e-5f);
		// The product is b·a in the ordinary sense.
		const matrix expected = b * a;
		expect_matrix_near(ab, expected, 1e-6f);

		// Aliasing the destination gives the same result.
		matrix alias = a;
		vm_matrix_x_matrix(&alias, &alias, &b);
		// Zero tolerance: multiplying in place must give the very same values as a separate
		// destination.
		expect_matrix_near(alias, ab, 0.0f);

		matrix inv;
		ASSERT_TRUE(vm_inverse_matrix(&inv, &a));
		matrix at;
		vm_copy_transpose(&at, &a);
		// For an orthonormal frame the inverse equals the transpose, which gives an independent
		// answer to compare with.
		expect_matrix_near(inv, at, 1e-5f);

		const vec3d v = math_test::random_vec(gen, 100.0f);
		vec3d r, back;
		// Unrotating with the same frame undoes the rotation, and neither step may change the
		// vector's length.
		vm_vec_rotate(&r, &v, &a);
		vm_vec_unrotate(&back, &r, &a);
		expect_vec_near(back, v, 1e-4f);
		EXPECT_NEAR(vm_vec_mag(&r), vm_vec_mag(&v), 1e-4f);

		// A perturbed frame comes back orthonormal with its forward direction kept.
		matrix damaged = a;
		for (float& e : damaged.a1d) {
			e += std::uniform_real_distribution<float>(-0.05f, 0.05f)(gen);
		}
		// The expected direction has to be taken before the repair, which overwrites damaged in
		// place.
		vec3d f_dir;
		vm_vec_copy_normalize(&f_dir, &damaged.vec.fvec);
		vm_orthogonalize_matrix(&damaged);
		expect_orthonormal(damaged, 1e-5f);
		expect_vec_near(damaged.vec.fvec, f_dir, 1e-6f);
		// vm_matrix_cmp returns 0 for a match, the reverse of vm_matrix_same, which returns 1.
		EXPECT_EQ(vm_matrix_cmp(&damaged, &damaged), 0);

		matrix fixed = a;
		// Tripling up leaves the directions perpendicular, so this repair has just the length to
		// put right.
		vm_vec_scale(&fixed.vec.uvec, 3.0f);
		vm_fix_matrix(&fixed);
		expect_orthonormal(fixed, 1e-5f);
	}
}

TEST(MathMatrix, VectorToMatrixBuilders)
{
	matrix m;
	vm_vector_2_matrix(&m, &vmd_z_vector);
	EXPECT_TRUE(vm_matrix_equal(m, vmd_identity_matrix));

	// Straight down is parallel to the y axis, so y cannot serve as the up reference. The builder
	// then picks +x as right, and up follows as +z.
	const vec3d down = vm_vec_new(0, -1, 0);
	vm_vector_2_matrix(&m, &down);
	EXPECT_EQ(m.vec.rvec, vmd_x_vector);
	EXPECT_EQ(m.vec.uvec, vmd_z_vector);

	// An up hint along forward carries no information about bank; the result is the same as with
	// no hint.
	const vec3d parallel_up = vm_vec_new(0, 0, 3);
	vm_vector_2_matrix(&m, &vmd_z_vector, &parallel_up);
	EXPECT_TRUE(vm_matrix_equal(m, vmd_identity_matrix));

	// The _norm builders demand unit input: a length of 1.01 asserts while 1.0009 passes, and null
	// asserts as well.
	const vec3d long_f = vm_vec_new(0, 0, 1.01f);
	const vec3d nearly_f = vm_vec_new(0, 0, 1.0009f);
	EXPECT_THROW(vm_vector_2_matrix_norm(&m, &long_f), AssertException);
	EXPECT_NO_THROW(vm_vector_2_matrix_norm(&m, &nearly_f));
	EXPECT_THROW(vm_vector_2_matrix_norm(&m, nullptr), AssertException);
	EXPECT_THROW(vm_vector_2_matrix_uvec_norm(&m, nullptr, nullptr), AssertException);

	std::mt19937 gen(9);
	for (int i = 0; i < 200; ++i) {
		const vec3d f = math_test::random_vec(gen, 10.0f);
		const vec3d u = math_test::random_vec(gen, 10.0f);
		const vec3d r = math_test::random_vec(gen, 10.0f);
		vec3d fn, un;
		vm_vec_copy_normalize(&fn, &f);
		vm_vec_copy_normalize(&un, &u);

		vm_vector_2_matrix(&m, &f, &u);
		expect_orthonormal(m, 1e-5f);
		expect_vec_near(m.vec.fvec, fn, 1e-6f);
		EXPECT_GT(vm_vec_dot(&m.vec.uvec, &un), 0.0f); // up stays on the hint's side

		// With a null up, the right hint settles the bank, and forward must still be kept.
		vm_vector_2_matrix(&m, &f, nullptr, &r);
		expect_orthonormal(m, 1e-5f);
		expect_vec_near(m.vec.fvec, fn, 1e-6f);

		vm_vector_2_matrix(&m, &f);
		expect_orthonormal(m, 1e-5f);
		EXPECT_NEAR(m.vec.rvec.xyz.y, 0.0f, 1e-6f); // no bank

		// In the uvec builders up is the vector kept exactly, and forward is a hint that may be
		// bent to fit or, as in the next call, left null.
		vm_vector_2_matrix_uvec(&m, &f, &u);
		expect_orthonormal(m, 1e-5f);
		expect_vec_near(m.vec.uvec, un, 1e-6f);

		vm_vector_2_matrix_uvec(&m, nullptr, &u, &r);
		expect_orthonormal(m, 1e-5f);
		expect_vec_near(m.vec.uvec, un, 1e-6f);
	}
}

TEST(MathMatrix, RepairCases)
{
	// Forward (0,0,2) shortens to (0,0,1). Up (0,1,1) loses its part along forward and becomes
	// (0,1,0). Right is rebuilt from those two, so its old value (5,5,5) has no influence.
	matrix m = vm_matrix_new(5, 5, 5, 0, 1, 1, 0, 0, 2);
	vm_orthogonalize_matrix(&m);
	expect_matrix_near(m, vmd_identity_matrix, 1e-6f);

	// Forward and up both degenerate: the old right vector becomes the forward vector.
	m = vm_matrix_new(0, 2, 0, 0, 0, 0, 0, 0, 0);
	vm_orthogonalize_matrix(&m);
	expect_orthonormal(m, 1e-6f);
	expect_vec_near(m.vec.fvec, vmd_y_vector, 0.0f);

	// A zero matrix does not become a frame here: forward and up stay zero and right becomes +x.
	// Callers cannot assume an orthonormal result for such input.
	m = vmd_zero_matrix;
	vm_fix_matrix(&m);
	EXPECT_EQ(m.vec.fvec, vmd_zero_vector);
	EXPECT_EQ(m.vec.rvec, vmd_x_vector);
	EXPECT_EQ(m.vec.uvec, vmd_zero_vector);

	EXPECT_EQ(vm_check_matrix_for_zeros(&vmd_identity_matrix), 0);
	// Each row has a non-zero value, but the third column is all zeros, which is enough to be
	// reported.
	const matrix zero_column = vm_matrix_new(1, 0, 0, 0, 1, 0, 1, 0, 0);
	EXPECT_EQ(vm_check_matrix_for_zeros(&zero_column), 1);
	const matrix zero_row = vm_matrix_new(1, 0, 0, 0, 0, 0, 0, 0, 1);
	EXPECT_EQ(vm_check_matrix_for_zeros(&zero_row), 1);
	matrix bad = vmd_identity_matrix;
	// One NaN among the nine elements makes the whole matrix invalid.
	bad.a2d[2][1] = std::nanf("");
	EXPECT_FALSE(is_valid_matrix(&bad));
}

TEST(MathMatrix, InverseAndComparison)
{
	// Two equal rows make the determinant zero. Failure returns false and also clears the output,
	// which starts as the identity so that the overwrite is visible.
	const matrix singular = vm_matrix_new(1, 2, 3, 1, 2, 3, 4, 5, 6);
	matrix inv = vmd_identity_matrix;
	EXPECT_FALSE(vm_inverse_matrix(&inv, &singular));
	EXPECT_EQ(vm_matrix_same(&inv, &vmd_zero_matrix), 1);

	matrix diag = vm_matrix_new(2, 0, 0, 0, 4, 0, 0, 0, 8);
	EXPECT_TRUE(vm_inverse_matrix(&diag, &diag)); // in place
	// Reciprocals of powers of two are exact in float, so the strict comparison is fair.
	const matrix halves = vm_matrix_new(0.5f, 0, 0, 0, 0.25f, 0, 0, 0, 0.125f);
	EXPECT_EQ(vm_matrix_same(&diag, &halves), 1);

	matrix rot;
	// Turning by 0.01 changes some elements by about 0.01, which vm_matrix_cmp already counts as
	// different.
	vm_angle_2_matrix(&rot, 0.01f, 2);
	EXPECT_EQ(vm_matrix_cmp(&vmd_identity_matrix, &vmd_identity_matrix), 0);
	EXPECT_EQ(vm_matrix_cmp(&vmd_identity_matrix, &rot), 1);

	std::mt19937 gen(21);
	for (int i = 0; i < 100; ++i) {
		matrix4 t;
		const matrix o = math_test::random_orientation(gen);
		const vec3d p = math_test::random_vec(gen, 50.0f);
		vm_matrix4_set_transform(&t, &o, &p);
		matrix4 general, rigid;
		// The general inverse works from the 16 elements, while the rigid one is built from o and
		// p. For a rotation plus offset they must agree.
		ASSERT_TRUE(vm_inverse_matrix4(&general, &t));
		vm_matrix4_set_inverse_transform(&rigid, &o, &p);
		for (int k = 0; k < 16; ++k) {
			EXPECT_NEAR(general.a1d[k], rigid.a1d[k], 1e-4f);
		}
		matrix4 product;
		vm_matrix4_x_matrix4(&product, &t, &rigid);
		matrix4 identity;
		vm_matrix4_set_identity(&identity);
		for (int k = 0; k < 16; ++k) {
			EXPECT_NEAR(product.a1d[k], identity.a1d[k], 1e-4f);
		}
		const vec3d v = math_test::random_vec(gen, 10.0f);
		vec3d there, back;
		// The last argument true treats v as a point, so the offset is applied on the way out and
		// removed on the way back.
		vm_vec_transform(&there, &v, &t, true);
		vm_vec_transform(&back, &there, &rigid, true);
		expect_vec_near(back, v, 1e-3f);
	}
	matrix4 zero = vmd_zero_matrix4;
	matrix4 out;
	EXPECT_FALSE(vm_inverse_matrix4(&out, &zero));
}

TEST(MathMatrix, TransformsAndHelpers)
{
	const vec3d p = vm_vec_new(1, 2, 3);
	matrix4 t;
	vm_matrix4_set_transform(&t, &vmd_identity_matrix, &p);
	vec3d moved = vm_vec_new(1, 1, 1);
	// As a point, (1,1,1) gains the offset (1,2,3) and becomes (2,3,4); with false, below, it is a
	// direction and stays put. Both calls work in place.
	vm_vec_transform(&moved, &moved, &t, true);
	EXPECT_EQ(moved, vm_vec_new(2, 3, 4));
	vec3d dir = vm_vec_new(1, 1, 1);
	vm_vec_transform(&dir, &dir, &t, false);
	EXPECT_EQ(dir, vm_vec_new(1, 1, 1));
	vec3d offset;
	vm_matrix4_get_offset(&offset, &t);
	EXPECT_EQ(offset, p);
	matrix o;
	vm_matrix4_get_orientation(&o, &t);
	EXPECT_EQ(vm_matrix_same(&o, &vmd_identity_matrix), 1);

	// The box spans x from -2 to 2, y from 0 to 4 and depth from 0 to 10, and maps to -1..1 on
	// each axis. Depth 10 is reached at z = -10, which gives +1, while z = 0 gives -1.
	const vec3d mx = vm_vec_new(2, 4, 10);
	const vec3d mn = vm_vec_new(-2, 0, 0);
	vm_matrix4_set_orthographic(&t, &mx, &mn);
	// Depth runs along −z, as the renderers' clip space expects.
	vec3d corner = vm_vec_new(2, 4, -10);
	vm_vec_transform(&corner, &corner, &t, true);
	expect_vec_near(corner, vm_vec_new(1, 1, 1), 1e-6f);
	corner = mn;
	vm_vec_transform(&corner, &corner, &t, true);
	expect_vec_near(corner, vm_vec_new(-1, -1, -1), 1e-6f);

	const matrix s = vm_stretch_matrix(&vmd_y_vector, 3.0f);
	const matrix stretched = vm_matrix_new(1, 0, 0, 0, 3, 0, 0, 0, 1);
	EXPECT_EQ(vm_matrix_same(&s, &stretched), 1);

	matrix ball;
	// A horizontal movement of 100 turns forward by PI/4 towards +x.
	vm_trackball(100, 0, &ball);
	expect_vec_near(ball.vec.fvec, vm_vec_new(sinf(PI / 4), 0, cosf(PI / 4)), 1e-6f);
	expect_orthonormal(ball, 1e-6f);

	matrix orient = vmd_identity_matrix;
	const angles turn = {0, 0, 0.5f};
	vm_rotate_matrix_by_angles(&orient, &turn);
	matrix expected;
	vm_angles_2_matrix(&expected, &turn);
	expect_matrix_near(orient, expected, 1e-6f);

	matrix copy = orient;
	// The transpose refuses to write over its own source, unlike vm_matrix_x_matrix and
	// vm_vec_transform, which accept it.
	EXPECT_THROW(vm_copy_transpose(&copy, &copy), AssertException);
}
