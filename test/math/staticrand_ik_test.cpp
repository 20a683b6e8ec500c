/*
 * Checks the repeatable random values and the inverse-kinematics solver. Keyed values come from a
 * table that init_semirand fills from the shared generator, so seeding has to come first; the
 * alternative sequence keeps a separate running state. The solver tests add bones from root to
 * tip, solve for a target, and read positions and rotations back from the nodes. Constraints are
 * tested alone and then within a chain.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "math/ik_solver.h"
#include "math/staticrand.h"
#include "math_test_util.h"
#include "model/model.h"
#include "utils/Random.h"

using math_test::expect_vec_near;
using os::dialogs::AssertException;

TEST(MathStaticRand, KeyedValues)
{
	util::Random::seed(77);
	init_semirand();
	EXPECT_EQ(static_rand(0), static_cast<int>(Semirand[0]));
	for (int n = 0; n < 3000; n += 7) {
		// A key's sign is ignored, and keys 8192 apart share a value.
		EXPECT_EQ(static_rand(n), static_rand(-n));
		EXPECT_EQ(static_rand(n), static_rand(n + 8192));
		const int v = static_rand(n);
		EXPECT_GE(v, 0);
		EXPECT_LT(v, 1 << 30);
		const float f = static_randf(n);
		EXPECT_GE(f, 0.0f);
		EXPECT_LT(f, 1.0f);
		// The fraction is a whole number of 1/65536 steps, so it scales back without a remainder.
		EXPECT_EQ(f * 65536.0f, std::floor(f * 65536.0f));
		EXPECT_EQ(static_rand_range(n, 5, 5), 5);
		// Both ends of the range can be returned.
		const int r = static_rand_range(n, -3, 4);
		EXPECT_GE(r, -3);
		EXPECT_LE(r, 4);
		vec3d v3;
		static_randvec(n, &v3);
		EXPECT_NEAR(vm_vec_mag(&v3), 1.0f, 1e-5f);
		static_randvec_unnormalized(n, &v3);
		// The y component uses the next key, so vectors for neighbouring keys are not independent.
		EXPECT_EQ(v3.xyz.y, static_randf(n + 1) - 0.5f);
	}
	(void)static_rand(INT_MIN);

	// Same seed, same table: keyed values agree across machines.
	const int before = static_rand(1234);
	// Filling the table from another seed first makes sure the final match comes from reseeding,
	// not from a table left unchanged.
	util::Random::seed(78);
	init_semirand();
	util::Random::seed(77);
	init_semirand();
	EXPECT_EQ(static_rand(1234), before);
}

TEST(MathStaticRand, Cones)
{
	util::Random::seed(5);
	init_semirand();
	const vec3d axis = vm_vec_new(0, 0.6f, 0.8f);
	vec3d out;
	static_rand_cone(3, &out, &axis, 0.0f, 0.0f);
	expect_vec_near(out, axis, 1e-5f);
	vec3d swapped;
	static_rand_cone(9, &out, &axis, 5.0f, 10.0f);
	// The two angles may come in either order; the same key must then give the same vector.
	static_rand_cone(9, &swapped, &axis, 10.0f, 5.0f);
	EXPECT_EQ(out, swapped);
	const float d = vm_vec_dot(&out, &axis);
	// A larger angle means a smaller cosine, so the 5 degree limit bounds the dot product from
	// above and the 10 degree limit from below.
	EXPECT_LE(d, cosf(5.0f * 0.017453292f) + 1e-5f);
	EXPECT_GE(d, cosf(10.0f * 0.017453292f) - 1e-5f);
	static_rand_cone(11, &out, &axis, 0.0f);
	expect_vec_near(out, axis, 1e-5f);
	static_rand_cone(11, &out, &axis, 15.0f);
	EXPECT_NEAR(vm_vec_mag(&out), 1.0f, 1e-5f);
	const vec3d long_axis = vm_vec_new(0, 0, 3);
	EXPECT_THROW(static_rand_cone(1, &out, &long_axis, 5.0f), AssertException);
}

TEST(MathStaticRand, AlternativeSequence)
{
	// Runs from the default seed: the state is taken at the first draw of the process.
	EXPECT_EQ(Rnd_seed, 1);
	EXPECT_EQ(static_rand_alt(), 24576);
	EXPECT_EQ(static_rand_alt(), 12288);
	EXPECT_EQ(static_rand_alt(), 6144);
	EXPECT_EQ(static_rand_alt(), 3072);
	init_static_rand_alt(99); // too late to change the running sequence
	// Four draws are already done. The loop does not count the draw that returns 1, hence the
	// extra one in the check: the state returns to its start after 32767 draws, the number of
	// non-zero 15-bit values.
	int period = 4;
	while (static_rand_alt() != 1) {
		++period;
	}
	EXPECT_EQ(period + 1, 32767);
	EXPECT_EQ(static_rand_alt(), 24576);
	EXPECT_FLOAT_EQ(static_randf_alt(), 12288.0f / 32767.0f);
}

namespace {

// The nodes refer to these bones by pointer, so a chain has to outlive the solver using it. All
// four bones share one constraint.
struct Chain {
	bsp_info bones[4];
	ik_constraint plain;
};

} // namespace

TEST(MathIk, ReachesReachableTargets)
{
	std::mt19937 gen(71);
	for (int k = 0; k < 50; ++k) {
		Chain chain;
		// The bones measure 2 + 2 + 1 = 5 in total, so targets 2.5 to 4.5 away are within reach.
		chain.bones[1].offset = vm_vec_new(0, 0, 2);
		chain.bones[2].offset = vm_vec_new(0, 0, 2);
		chain.bones[3].offset = vm_vec_new(0, 0, 1);
		// Without the minimum-progress stop the solver converges to the target distance.
		ik_solver_fabrik solver(15, 0.01f, 0.0f);
		for (const bsp_info& b : chain.bones) {
			solver.addNode(&b, &chain.plain);
		}
		vec3d target = math_test::random_unit(gen);
		vm_vec_scale(&target, std::uniform_real_distribution<float>(2.5f, 4.5f)(gen));
		solver.solve(target, nullptr);

		const ik_node& last = *(solver.end() - 1);
		EXPECT_LE(vm_vec_dist(&last.calculatedPos, &target), 0.01f) << k;
		// Bone lengths hold, and the relative rotations carry each rest offset onto its bone.
		matrix world = vmd_identity_matrix;
		auto it = solver.begin();
		// Each step needs a node and its child, so the walk stops before the last node.
		for (int i = 0; i + 1 < 4; ++i, ++it) {
			const ik_node& node = *it;
			const ik_node& child = *(it + 1);
			EXPECT_NEAR(vm_vec_dist(&node.calculatedPos, &child.calculatedPos), vm_vec_mag(&child.submodel->offset),
				1e-3f);
			// Each rotation is relative to the parent's, so the products must be accumulated from
			// root to tip before a rest offset can be turned into world space.
			vm_matrix_x_matrix(&world, &world, &node.calculatedRot);
			math_test::expect_orthonormal(world, 1e-4f);
			vec3d bone;
			vm_vec_unrotate(&bone, &child.submodel->offset, &world);
			expect_vec_near(node.calculatedPos + bone, child.calculatedPos, 2e-3f);
		}
	}
}

TEST(MathIk, UnreachableTargetStretchesTheChain)
{
	Chain chain;
	chain.bones[1].offset = vm_vec_new(0, 0, 1);
	chain.bones[2].offset = vm_vec_new(0, 0, 1);
	chain.bones[3].offset = vm_vec_new(0, 0, 1);
	ik_solver_fabrik solver(15, 0.01f, 0.05f);
	for (const bsp_info& b : chain.bones) {
		solver.addNode(&b, &chain.plain);
	}
	const vec3d target = vm_vec_new(10, 0, 0);
	solver.solve(target, nullptr);
	for (const ik_node& node : solver) {
		EXPECT_NEAR(node.calculatedPos.xyz.y, 0.0f, 5e-3f);
		EXPECT_NEAR(node.calculatedPos.xyz.z, 0.0f, 5e-3f);
	}
	// Three bones of length 1 cannot reach 10, so the tip ends at x = 3, in line with the target.
	EXPECT_NEAR((solver.end() - 1)->calculatedPos.xyz.x, 3.0f, 1e-3f);
}

TEST(MathIk, Constraints)
{
	const ik_constraint_hinge hinge(vmd_y_vector);
	matrix m;
	vm_quaternion_rotate(&m, 0.8f, &vmd_y_vector);
	const matrix before = m;
	// The result tells whether the matrix had to be changed. A turn about the hinge's own axis is
	// allowed and stays as it was.
	EXPECT_FALSE(hinge.constrain(m, true));
	EXPECT_EQ(vm_matrix_same(&m, &before), 1);
	vm_quaternion_rotate(&m, 0.8f, &vmd_x_vector);
	EXPECT_TRUE(hinge.constrain(m, false));
	float angle;
	EXPECT_LT(vm_closest_angle_to_matrix(&m, &vmd_y_vector, &angle), 0.0087f);

	// Each limit applies to one angle, so pitch 0.9 is cut to 0.5 while bank and heading, with
	// limits of 0, are removed. A pitch of -0.2 passes: the limit holds in both directions.
	const ik_constraint_window window(angles{0.5f, 0.0f, 0.0f});
	const angles big = {0.9f, 0.3f, -0.4f};
	vm_angles_2_matrix(&m, &big);
	EXPECT_TRUE(window.constrain(m, false));
	angles got;
	vm_extract_angles_matrix_alternate(&got, &m);
	EXPECT_NEAR(got.p, 0.5f, 1e-5f);
	EXPECT_NEAR(got.b, 0.0f, 1e-5f);
	EXPECT_NEAR(got.h, 0.0f, 1e-5f);
	const angles small = {-0.2f, 0.0f, 0.0f};
	vm_angles_2_matrix(&m, &small);
	EXPECT_FALSE(window.constrain(m, true));

	// A hinged chain bends only about its hinge and still reaches a target in its plane.
	Chain chain;
	chain.bones[1].offset = vm_vec_new(0, 0, 2);
	chain.bones[2].offset = vm_vec_new(0, 0, 2);
	chain.bones[3].offset = vm_vec_new(0, 0, 1);
	const ik_constraint_hinge about_x(vmd_x_vector);
	ik_solver_fabrik solver(15, 0.01f, 0.05f);
	for (const bsp_info& b : chain.bones) {
		solver.addNode(&b, &about_x);
	}
	// The target is about 3.6 from the root and has no x part, so turning about x is enough. The
	// minimum-progress stop is active here, hence the looser distance check.
	const vec3d target = vm_vec_new(0, 2.0f, 3.0f);
	solver.solve(target, nullptr);
	EXPECT_LT(vm_vec_dist(&(solver.end() - 1)->calculatedPos, &target), 0.1f);
	for (const ik_node& node : solver) {
		EXPECT_NEAR(node.calculatedPos.xyz.x, 0.0f, 1e-3f);
	}

	ik_node single;
	single.submodel = &chain.bones[1];
	// Only the direction counts: the bone's rest length is 2, but a child 5 away along the same
	// axis needs no rotation.
	vec3d straight = vm_vec_new(0, 0, 5);
	ik_node child;
	child.submodel = &chain.bones[1];
	child.calculatedPos = straight;
	single.calculateGlobalRotation(child);
	EXPECT_EQ(vm_matrix_same(&single.calculatedRot, &vmd_identity_matrix), 1);
	// Opposite directions have a zero cross product and so define no rotation axis; the result
	// must still be a valid rotation.
	child.calculatedPos = vm_vec_new(0, 0, -5); // exactly reversed
	single.calculateGlobalRotation(child);
	EXPECT_TRUE(is_valid_matrix(&single.calculatedRot));
	vec3d turned;
	vm_vec_unrotate(&turned, &vmd_z_vector, &single.calculatedRot);
	math_test::expect_orthonormal(single.calculatedRot, 1e-5f);

	ik_solver_fabrik one(15, 0.01f, 0.05f);
	one.addNode(&chain.bones[0], &chain.plain);
	// A single node has no bone to turn, and solving such a chain asserts.
	EXPECT_THROW(one.solve(target, nullptr), AssertException);
}
