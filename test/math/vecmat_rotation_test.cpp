/*
 * Exercises the rotation side of vecmat: axis-and-angle conversion both ways, interpolation
 * between orientations, turning points about a line, stepping an angle and estimating motion. Many
 * checks build a matrix with vm_quaternion_rotate and recover its turn with
 * vm_matrix_to_rot_axis_and_angle, so those two functions are tested first and underpin the later
 * cases. The relative turn between two frames is found by multiplying the transpose of the first
 * with the second. Fixed cases settle signs and edge cases, and seeded loops check general
 * properties.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "math/vecmat.h"
#include "math_test_util.h"

using math_test::expect_matrix_near;
using math_test::expect_orthonormal;
using math_test::expect_vec_near;
using os::dialogs::AssertException;

TEST(MathRotation, QuaternionAndAxisAngle)
{
	matrix m;
	// A quarter turn about z carries right to +y and up to -x, which fixes the sign of a positive
	// angle.
	vm_quaternion_rotate(&m, PI_2, &vmd_z_vector);
	expect_vec_near(m.vec.rvec, vm_vec_new(0, 1, 0), 1e-6f);
	expect_vec_near(m.vec.uvec, vm_vec_new(-1, 0, 0), 1e-6f);
	expect_vec_near(m.vec.fvec, vm_vec_new(0, 0, 1), 1e-6f);

	float theta;
	vec3d axis;
	vm_matrix_to_rot_axis_and_angle(&m, &theta, &axis);
	EXPECT_NEAR(theta, PI_2, 1e-5f);
	expect_vec_near(axis, vmd_z_vector, 1e-5f);

	// With no rotation there is no axis to find; the angle is exactly 0 and +x is reported in its
	// place.
	vm_matrix_to_rot_axis_and_angle(&vmd_identity_matrix, &theta, &axis);
	EXPECT_EQ(theta, 0.0f);
	EXPECT_EQ(axis, vmd_x_vector);

	// At a half turn the antisymmetric part of the matrix vanishes, so the axis has to come from
	// the diagonal: (-1, 1, -1) singles out y.
	const matrix half_turn_y = vm_matrix_new(-1, 0, 0, 0, 1, 0, 0, 0, -1);
	vm_matrix_to_rot_axis_and_angle(&half_turn_y, &theta, &axis);
	EXPECT_EQ(theta, PI);
	expect_vec_near(axis, vmd_y_vector, 1e-6f);

	// Random axes and angles come back. (Within float rounding of a half turn the axis read from
	// the antisymmetric part is noise, so the random angles stay clear of it.)
	std::mt19937 gen(17);
	std::uniform_real_distribution<float> angle_dist(0.01f, 3.1f);
	for (int i = 0; i < 500; ++i) {
		const vec3d u = math_test::random_unit(gen);
		const float angle = angle_dist(gen);
		vm_quaternion_rotate(&m, angle, &u);
		expect_orthonormal(m, 1e-5f);
		vm_matrix_to_rot_axis_and_angle(&m, &theta, &axis);
		matrix back;
		// Rebuilding from the recovered pair and comparing matrices avoids depending on which of
		// two equivalent axis and angle pairs is returned.
		vm_quaternion_rotate(&back, theta, &axis);
		expect_matrix_near(back, m, 2e-3f);
	}
}

TEST(MathRotation, InterpolateMatrices)
{
	matrix quarter;
	vm_quaternion_rotate(&quarter, PI_2, &vmd_y_vector);
	matrix out;
	// A fraction of 0, or two equal ends, must return the input unchanged, so these checks are
	// strict.
	vm_interpolate_matrices(&out, &vmd_identity_matrix, &quarter, 0.0f);
	EXPECT_EQ(vm_matrix_same(&out, &vmd_identity_matrix), 1);
	vm_interpolate_matrices(&out, &quarter, &quarter, 0.5f);
	EXPECT_EQ(vm_matrix_same(&out, &quarter), 1);

	vm_interpolate_matrices(&out, &vmd_identity_matrix, &quarter, 0.5f);
	matrix eighth;
	// Half of a quarter turn about y is an eighth turn about the same axis.
	vm_quaternion_rotate(&eighth, PI / 4, &vmd_y_vector);
	expect_matrix_near(out, eighth, 1e-5f);

	std::mt19937 gen(23);
	for (int i = 0; i < 300; ++i) {
		const matrix a = math_test::random_orientation(gen);
		const matrix b = math_test::random_orientation(gen);
		vm_interpolate_matrices(&out, &a, &b, 1.0f);
		expect_matrix_near(out, b, 2e-3f);
		vm_interpolate_matrices(&out, &a, &b, 0.37f);
		expect_orthonormal(out, 1e-4f);
		// The angles to both ends add up to the whole turn (a single geodesic).
		matrix at, d1, d2;
		// d1 is the turn from a to out, d2 from out to b, and whole from a to b. For a whole turn
		// of 2.0, a fraction of 0.37 should give t1 = 0.74 and t2 = 1.26. A detour would make the
		// sum exceed the whole. The axes are not compared, so ax is reused.
		vm_copy_transpose(&at, &a);
		vm_matrix_x_matrix(&d1, &at, &out);
		matrix outt;
		vm_copy_transpose(&outt, &out);
		vm_matrix_x_matrix(&d2, &outt, &b);
		matrix whole;
		vm_matrix_x_matrix(&whole, &at, &b);
		float t1, t2, tw;
		vec3d ax;
		vm_matrix_to_rot_axis_and_angle(&d1, &t1, &ax);
		vm_matrix_to_rot_axis_and_angle(&d2, &t2, &ax);
		vm_matrix_to_rot_axis_and_angle(&whole, &tw, &ax);
		EXPECT_NEAR(t1, 0.37f * tw, 3e-3f);
		EXPECT_NEAR(t1 + t2, tw, 3e-3f);
	}
}

TEST(MathRotation, PointsAroundLines)
{
	const vec3d in = vm_vec_new(1, 0, 0);
	vec3d out;
	// A positive angle takes +x to -y here, whereas vm_quaternion_rotate with the same angle and
	// axis puts the right vector at +y. Swapping one for the other needs a change of sign.
	vm_rot_point_around_line(&out, &in, PI_2, &vmd_zero_vector, &vmd_z_vector);
	expect_vec_near(out, vm_vec_new(0, -1, 0), 1e-6f);

	// The line's direction must be a unit vector: a length of 2 asserts, and so does null.
	const vec3d long_axis = vm_vec_new(0, 0, 2);
	EXPECT_THROW(vm_rot_point_around_line(&out, &in, 1.0f, &vmd_zero_vector, &long_axis), AssertException);
	EXPECT_THROW(vm_rot_point_around_line(&out, &in, 1.0f, &vmd_zero_vector, nullptr), AssertException);

	// Rotation keeps the distance to the line and the position along it.
	std::mt19937 gen(29);
	for (int i = 0; i < 200; ++i) {
		const vec3d p = math_test::random_vec(gen, 10.0f);
		const vec3d lp = math_test::random_vec(gen, 10.0f);
		const vec3d dir = math_test::random_unit(gen);
		vm_rot_point_around_line(&out, &p, 1.3f, &lp, &dir);
		// Positions are taken relative to a point on the line, since the line does not pass
		// through the origin in general.
		vec3d rel_in = p - lp;
		vec3d rel_out = out - lp;
		EXPECT_NEAR(vm_vec_dot(&rel_in, &dir), vm_vec_dot(&rel_out, &dir), 1e-4f);
		EXPECT_NEAR(vm_vec_mag(&rel_in), vm_vec_mag(&rel_out), 1e-4f);
	}

	// Half of the angle between x and y is 45 degrees, and the result keeps unit length.
	vm_vec_interp_constant(&out, &vmd_x_vector, &vmd_y_vector, 0.5f);
	expect_vec_near(out, vm_vec_new(0.70710677f, 0.70710677f, 0), 1e-6f);
}

TEST(MathRotation, InterpAngle)
{
	struct Case {
		float h;
		float desired;
		float step;
		bool force_front;
		float expected_h;
		float expected_delta;
	};
	// Row 1: the goal is 0.183 ahead across the wrap, less than the step, so h lands on it. Row 2:
	// going back by 2.283 beats going forward by 4. Rows 3 and 4: force_front moves against the
	// plain difference and returns it negated, so 4 to 1 goes up with +3. Row 5: a goal of -7 is
	// outside one turn and is wrapped. Row 6: h passes below zero and wraps to 6.233.
	const Case cases[] = {
		{6.2f, 0.1f, 0.5f, false, 0.1f, 0.1f - 6.2f + PI2},
		{1.0f, 5.0f, 0.1f, false, 0.9f, 4.0f - PI2},
		{1.0f, 5.0f, 0.1f, true, 0.9f, -4.0f},
		{4.0f, 1.0f, 0.1f, true, 4.1f, 3.0f},
		{0.0f, -7.0f, 0.1f, false, PI2 - 0.1f, -7.0f + PI2},
		{0.05f, 6.2f, 0.1f, false, 0.05f - 0.1f + PI2, 6.15f - PI2},
	};
	for (const Case& c : cases) {
		float h = c.h;
		// The returned delta is the distance that remained before this step, while h is updated in
		// place.
		const float delta = vm_interp_angle(&h, c.desired, c.step, c.force_front);
		EXPECT_NEAR(delta, c.expected_delta, 1e-5f) << c.h << " -> " << c.desired;
		EXPECT_NEAR(h, c.expected_h, 1e-5f) << c.h << " -> " << c.desired;
	}
	// The same gap of 0.183 across the wrap is positive one way and negative the other.
	EXPECT_NEAR(vm_delta_from_interp_angle(6.2f, 0.1f), 0.1f - 6.2f + PI2, 1e-5f);
	EXPECT_NEAR(vm_delta_from_interp_angle(0.1f, 6.2f), 6.1f - PI2, 1e-5f);
}

TEST(MathRotation, ClosestAngleAboutAxis)
{
	std::mt19937 gen(31);
	for (int i = 0; i < 200; ++i) {
		const vec3d axis = math_test::random_unit(gen);
		// Angles above PI are included: a turn of 4.0 must be found as 4.0, not as 2.283 about the
		// opposite axis.
		const float angle = std::uniform_real_distribution<float>(0.05f, PI2 - 0.05f)(gen);
		matrix m;
		vm_quaternion_rotate(&m, angle, &axis);
		float found;
		// The return value is the turn left over once the best twist about the axis is removed, so
		// it is near zero when m is a pure twist.
		const float residual = vm_closest_angle_to_matrix(&m, &axis, &found);
		EXPECT_NEAR(found, angle, 2e-3f);
		EXPECT_NEAR(residual, 0.0f, 3e-3f);
	}

	matrix m;
	vm_quaternion_rotate(&m, 1.0f, &vmd_y_vector);
	float found;
	EXPECT_NEAR(vm_closest_angle_to_matrix(&m, &vmd_y_vector, &found), 0.0f, 1e-3f);
	EXPECT_NEAR(found, 1.0f, 1e-4f);

	// A turn about a perpendicular axis: the best twist about y leaves that turn behind.
	vm_quaternion_rotate(&m, 0.5f, &vmd_x_vector);
	EXPECT_NEAR(vm_closest_angle_to_matrix(&m, &vmd_y_vector, &found), 0.5f, 1e-3f);
}

TEST(MathRotation, MatchBankAndEstimate)
{
	const angles a = {0.2f, 0.6f, 0.3f};
	matrix orient;
	vm_angles_2_matrix(&orient, &a);
	vec3d rvec;
	// Matching a frame's bank along its own forward direction must give back its own right vector.
	vm_match_bank(&rvec, &orient.vec.fvec, &orient);
	expect_vec_near(rvec, orient.vec.rvec, 1e-5f);

	std::mt19937 gen(1);
	const vec3d goal = math_test::random_unit(gen);
	vm_match_bank(&rvec, &goal, &orient);
	EXPECT_NEAR(vm_vec_dot(&rvec, &goal), 0.0f, 1e-4f);
	EXPECT_NEAR(vm_vec_mag(&rvec), 1.0f, 1e-4f);

	// current is orient turned by one step of 0.1. Continuing at the same rate, the estimate
	// should lie another 0.1 beyond current, measured through the relative matrix d.
	matrix step, current, next;
	vm_quaternion_rotate(&step, 0.1f, &vmd_y_vector);
	vm_matrix_x_matrix(&current, &orient, &step);
	vm_estimate_next_orientation(&orient, &current, &next);
	matrix expected;
	vm_matrix_x_matrix(&expected, &current, &step);
	float theta1, theta2;
	vec3d axis;
	matrix ct, d;
	vm_copy_transpose(&ct, &current);
	vm_matrix_x_matrix(&d, &ct, &next);
	vm_matrix_to_rot_axis_and_angle(&d, &theta1, &axis);
	vm_matrix_x_matrix(&d, &ct, &expected);
	vm_matrix_to_rot_axis_and_angle(&d, &theta2, &axis);
	EXPECT_NEAR(theta1, 0.1f, 1e-4f);
	expect_orthonormal(next, 1e-5f);
	(void)theta2;
}
