/*
 * Checks the turning profiles, the line and point helpers, and the random placement functions. The
 * turn tests work upward from one axis to three axes and then to whole orientations, feeding the
 * returned speed back into the next step. The line tests use small layouts with known answers and
 * cover degenerate and out-of-range input. Random placement is judged by the bounds of each shape,
 * not by exact values.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "math/vecmat.h"
#include "math_test_util.h"

using math_test::expect_vec_near;

TEST(MathTurn, OneAxisProfile)
{
	float vel = 0.5f;
	// Without acceleration the axis coasts: 0.5 per second for 2 seconds moves 1.0 and leaves the
	// speed alone.
	EXPECT_FLOAT_EQ(vm_angular_move_1dimension(1.0f, 2.0f, &vel, 10.0f, 0.0f, 1.0f, false), 1.0f);
	EXPECT_EQ(vel, 0.5f);

	vel = 0.0f;
	// The step is far longer than the turn needs, so it ends exactly on the goal and at rest.
	EXPECT_EQ(vm_angular_move_1dimension(1.0f, 100.0f, &vel, 10.0f, 1.0f, 1.0f, false), 1.0f);
	EXPECT_EQ(vel, 0.0f);

	vel = 0.0f;
	// Starting from rest, the move is half of 1 * 0.1 squared, which is 0.005, and the speed
	// becomes 0.1.
	EXPECT_NEAR(vm_angular_move_1dimension(1.0f, 0.1f, &vel, 10.0f, 1.0f, 1.0f, false), 0.005f, 1e-7f);
	EXPECT_NEAR(vel, 0.1f, 1e-7f);

	// Too fast to stop: clamped to the braking trajectory's speed before the mirrored profile.
	vel = 3.0f;
	const float moved = vm_angular_move_1dimension(1.0f, 0.01f, &vel, 10.0f, 1.0f, 1.0f, true);
	// The highest speed that can still stop within 1.0 at a deceleration of 1 is sqrt(2), so the
	// starting speed of 3 is cut to that.
	EXPECT_NEAR(moved, sqrtf(2.0f) * 0.01f, 1e-4f);
	EXPECT_LT(vel, sqrtf(2.0f));

	// Stepping a turn to its end arrives without overshoot and at rest.
	vel = 0.0f;
	float total = 0.0f;
	for (int i = 0; i < 2000 && (total != 2.0f || vel != 0.0f); ++i) {
		// The remaining distance is passed on each step, while the speed carries over through its
		// pointer.
		total += vm_angular_move_1dimension(2.0f - total, 0.01f, &vel, 1.0f, 2.0f, 1.0f, false);
		ASSERT_LE(total, 2.0f + 1e-4f);
	}
	EXPECT_NEAR(total, 2.0f, 1e-4f);
	EXPECT_NEAR(vel, 0.0f, 1e-3f);
}

TEST(MathTurn, ArrivalTimeAndThreeAxes)
{
	EXPECT_EQ(time_to_arrival(0.0f, 0.0f, 10.0f, 1.0f), 0.0f);
	// The turn speeds up over the first half and brakes over the second. Each half covers 1.0 at
	// acceleration 1 and takes sqrt(2) seconds; the peak speed of about 1.41 stays below the limit
	// of 10.
	EXPECT_FLOAT_EQ(time_to_arrival(2.0f, 0.0f, 10.0f, 1.0f), 2.0f * sqrtf(2.0f));
	EXPECT_FLOAT_EQ(time_to_arrival(-2.0f, 0.0f, 10.0f, 1.0f), 2.0f * sqrtf(2.0f));

	const vec3d goal = vm_vec_new(1.0f, 0.5f, 2.0f);
	const vec3d limit = vm_vec_new(1, 1, 1);
	vec3d vel = vm_vec_new(0, 0, 0.25f);
	// With the bank axis disabled, z does not move and its speed is kept, not zeroed.
	const vec3d moved = vm_angular_move(&goal, 0.1f, &vel, &limit, &limit, true, false, false);
	EXPECT_EQ(moved.xyz.z, 0.0f);
	EXPECT_EQ(vel.xyz.z, 0.25f);
	EXPECT_GT(moved.xyz.x, 0.0f);
}

TEST(MathTurn, OrientationMovers)
{
	const vec3d limit = vm_vec_new(2, 2, 2);
	const vec3d zero = vmd_zero_vector;
	matrix next;
	vec3d w_out = vm_vec_new(9, 9, 9);
	// The output speed is preset to 9 to show that it is written even when there is nothing to
	// turn.
	vm_angular_move_matrix(&vmd_identity_matrix, &vmd_identity_matrix, &zero, 0.1f, &next, &w_out, &limit, &limit,
		false);
	EXPECT_EQ(vm_matrix_same(&next, &vmd_identity_matrix), 1);
	EXPECT_EQ(w_out, vmd_zero_vector);

	// Turning step by step reaches the goal and stops.
	matrix goal;
	const angles a = {0.4f, -0.3f, 1.2f};
	vm_angles_2_matrix(&goal, &a);
	matrix curr = vmd_identity_matrix;
	vec3d w = vmd_zero_vector;
	for (int i = 0; i < 500; ++i) {
		vm_angular_move_matrix(&goal, &curr, &w, 0.02f, &next, &w_out, &limit, &limit, true);
		// Each result is the input of the next step, so even a slight loss of orthonormality would
		// build up over 500 steps.
		math_test::expect_orthonormal(next, 1e-5f);
		curr = next;
		w = w_out;
	}
	math_test::expect_matrix_near(curr, goal, 1e-3f);
	EXPECT_LT(vm_vec_mag(&w), 1e-3f);

	// Facing straight away from the goal direction pitches around.
	const vec3d back = vm_vec_new(0, 0, -1);
	// For an exact reversal the cross product gives no axis, so one has to be chosen: the turn
	// goes about positive x and leaves y at zero.
	vm_angular_move_forward_vec(&back, &vmd_identity_matrix, &zero, 0.1f, 0.0f, &next, &w_out, &limit, &limit,
		false);
	EXPECT_GT(w_out.xyz.x, 0.0f);
	EXPECT_EQ(w_out.xyz.y, 0.0f);
	vm_angular_move_forward_vec(&vmd_z_vector, &vmd_identity_matrix, &zero, 0.1f, 0.0f, &next, &w_out, &limit,
		&limit, false);
	EXPECT_EQ(vm_matrix_same(&next, &vmd_identity_matrix), 1);

	vec3d acc, wmax;
	matrix quarter;
	vm_quaternion_rotate(&quarter, PI_2, &vmd_y_vector);
	// A duration of zero yields zero limits, which avoids a division by zero.
	get_camera_limits(&vmd_identity_matrix, &quarter, 0.0f, &acc, &wmax);
	EXPECT_EQ(acc, vmd_zero_vector);
	EXPECT_EQ(wmax, vmd_zero_vector);
	// A quarter turn in 2 seconds means 1 second of speeding up and 1 of braking. Each half covers
	// PI / 4, so both the acceleration and the peak speed are PI / 2.
	get_camera_limits(&vmd_identity_matrix, &quarter, 2.0f, &acc, &wmax);
	expect_vec_near(acc, vm_vec_new(0, PI_2, 0), 1e-5f);
	expect_vec_near(wmax, vm_vec_new(0, PI_2, 0), 1e-5f);
}

TEST(MathLines, NearestPointsAndIntersections)
{
	const vec3d p0 = vmd_zero_vector;
	const vec3d p1 = vm_vec_new(10, 0, 0);
	const vec3d q = vm_vec_new(5, 3, 0);
	vec3d nearest;
	EXPECT_FLOAT_EQ(find_nearest_point_on_line(&nearest, &p0, &p1, &q), 0.5f);
	expect_vec_near(nearest, vm_vec_new(5, 0, 0), 1e-5f);
	const vec3d short_end = vm_vec_new(0.005f, 0, 0);
	// A segment this short has no usable direction. The fraction becomes 9999.9 and the nearest
	// point is the query point itself.
	EXPECT_FLOAT_EQ(find_nearest_point_on_line(&nearest, &p0, &short_end, &q), 9999.9f);
	EXPECT_EQ(nearest, q);

	float s = 0;
	const vec3d b = vm_vec_new(2, -1, 0);
	EXPECT_EQ(find_intersection(&s, &p0, &b, &vmd_x_vector, &vmd_y_vector), 0);
	EXPECT_FLOAT_EQ(s, 2.0f);
	const vec3d behind = vm_vec_new(-2, -1, 0);
	EXPECT_EQ(find_intersection(&s, &p0, &behind, &vmd_x_vector, &vmd_y_vector), 0);
	EXPECT_FLOAT_EQ(s, 2.0f);
	// Parallel lines give -1, and lines that pass without meeting give -2, so callers can tell the
	// two apart.
	EXPECT_EQ(find_intersection(&s, &p0, &b, &vmd_x_vector, &vmd_x_vector), -1);
	const vec3d skew = vm_vec_new(0, 0, 1);
	EXPECT_EQ(find_intersection(&s, &p0, &skew, &vmd_x_vector, &vmd_y_vector), -2);

	vec3d dest;
	const vec3d l2 = vm_vec_new(3, 5, 2);
	// The result lies on the first line: the second one runs along y at x = 3, z = 2, so the point
	// is (3, 0, 0).
	find_point_on_line_nearest_skew_line(&dest, &p0, &vmd_x_vector, &l2, &vmd_y_vector);
	expect_vec_near(dest, vm_vec_new(3, 0, 0), 1e-5f);

	float dist = -5;
	// With both line points equal, the nearest point is that point and the distance output is left
	// untouched.
	EXPECT_EQ(vm_vec_dist_to_line(&q, &p0, &p0, &nearest, &dist), -1);
	EXPECT_EQ(dist, -5);
	EXPECT_EQ(nearest, vmd_zero_vector);
	const vec3d beyond = vm_vec_new(12, 1, 0);
	// The return value says where the projection falls: -1 before the start, 0 within, 1 beyond
	// the end. The distance is still measured to the unbounded line, so it is 1 and not sqrt(5).
	EXPECT_EQ(vm_vec_dist_to_line(&beyond, &p0, &p1, &nearest, &dist), 1);
	EXPECT_FLOAT_EQ(dist, 1.0f);
	EXPECT_EQ(vm_vec_dist_to_line(&p1, &p0, &p1, &nearest, nullptr), 0);
	const vec3d before = vm_vec_new(-1, 0, 0);
	EXPECT_EQ(vm_vec_dist_to_line(&before, &p0, &p1, &nearest, &dist), -1);
	float dsq;
	vm_vec_dist_squared_to_line(&q, &p0, &p1, &nearest, &dsq);
	EXPECT_FLOAT_EQ(dsq, 9.0f);
}

TEST(MathLines, BoundingSphereEnclosesItsPoints)
{
	vec3d c;
	float r;
	// An empty set is accepted and gives a sphere of radius 1e8 at the origin.
	vm_find_bounding_sphere(nullptr, 0, &c, &r);
	EXPECT_EQ(c, vmd_zero_vector);
	EXPECT_EQ(r, 1e8f);
	const vec3d pair[2] = {vm_vec_new(-1, 0, 0), vm_vec_new(1, 0, 0)};
	vm_find_bounding_sphere(pair, 2, &c, &r);
	EXPECT_EQ(c, vmd_zero_vector);
	EXPECT_EQ(r, 1.0f);

	std::mt19937 gen(61);
	for (int k = 0; k < 50; ++k) {
		vec3d pts[40];
		for (vec3d& p : pts) {
			p = math_test::random_vec(gen, 20.0f);
		}
		vm_find_bounding_sphere(pts, 40, &c, &r);
		for (const vec3d& p : pts) {
			// The slight excess allows for rounding. Only enclosure is checked, not that the
			// sphere is the smallest.
			EXPECT_LE(vm_vec_dist(&p, &c), r * 1.0001f);
		}
	}
}

TEST(MathLines, DeterministicPoints)
{
	vec3d out;
	vm_vec_unit_sphere_point(&out, 1.0f, 0.0f);
	EXPECT_EQ(out, vmd_z_vector);
	// The first value sets the height, from 0.5 to z = 0, and the second is a fraction of a full
	// turn, so 0.25 points along y.
	vm_vec_unit_sphere_point(&out, 0.5f, 0.25f);
	expect_vec_near(out, vmd_y_vector, 1e-6f);

	EXPECT_EQ(vm_well_distributed_rand_vec(0), vm_vec_new(-1, -1, -1));
	expect_vec_near(vm_well_distributed_rand_vec(1), vm_vec_new(0.638345f, 0.34208715f, 0.09940088f), 1e-6f);
	const vec3d offset = vm_vec_new(0.9f, 0, 0);
	EXPECT_LT(vm_well_distributed_rand_vec(1, &offset).xyz.x, -1.0f); // inner difference below zero
}

TEST(MathLines, RandomPointsStayInTheirShapes)
{
	std::mt19937 gen(67);
	for (int i = 0; i < 300; ++i) {
		vec3d v;
		vm_vec_rand_vec(&v);
		EXPECT_NEAR(vm_vec_mag(&v), 1.0f, 1e-5f);

		const vec3d axis = math_test::random_unit(gen);
		vm_vec_random_cone(&v, &axis, 0.0f);
		expect_vec_near(v, axis, 1e-5f);
		vm_vec_random_cone(&v, &axis, 20.0f);
		EXPECT_GE(vm_vec_dot(&v, &axis), cosf(20.0f * 0.017453292f) - 1e-5f);
		// The larger angle may come first; the result lies between the two cones.
		vm_vec_random_cone(&v, &axis, 40.0f, 30.0f);
		const float d = vm_vec_dot(&v, &axis);
		EXPECT_LE(d, cosf(30.0f * 0.017453292f) + 1e-5f);
		EXPECT_GE(d, cosf(40.0f * 0.017453292f) - 1e-5f);

		const vec3d centre = math_test::random_vec(gen, 10.0f);
		const matrix orient = math_test::random_orientation(gen);
		// The flag places the point on the rim; without it the point may fall anywhere in the
		// disc. The disc is perpendicular to the orientation's forward vector, hence the zero dot
		// product below.
		vm_vec_random_in_circle(&v, &centre, &orient, 3.0f, true);
		EXPECT_NEAR(vm_vec_dist(&v, &centre), 3.0f, 1e-4f);
		vm_vec_random_in_circle(&v, &centre, &orient, 3.0f, false);
		const vec3d rel = v - centre;
		EXPECT_LE(vm_vec_mag(&rel), 3.0f + 1e-4f);
		EXPECT_NEAR(vm_vec_dot(&rel, &orient.vec.fvec), 0.0f, 1e-4f);

		vm_vec_random_in_sphere(&v, &centre, 2.0f, true);
		EXPECT_NEAR(vm_vec_dist(&v, &centre), 2.0f, 1e-4f);
		vm_vec_random_in_sphere(&v, &centre, 2.0f, false);
		EXPECT_LE(vm_vec_dist(&v, &centre), 2.0f + 1e-4f);
	}
	const vec3d long_axis = vm_vec_new(0, 0, 2);
	vec3d v;
	// The cone's axis must have unit length; a length of 2 asserts.
	EXPECT_THROW(vm_vec_random_cone(&v, &long_axis, 10.0f), os::dialogs::AssertException);
}
