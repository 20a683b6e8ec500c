/*
 * Installs generated meshes in fixed model slots, runs model_collide on them, and compares the
 * answers with hand-worked numbers, a separate slab test and a second tree walk. A query is an
 * mc_info that goes in with flags and pointers to its end points, position and orientation, and
 * comes back holding the hits. Whatever it points at must therefore outlive the call. The fixture
 * installs its model anew for each test, so a test may change the model's flags and bounds freely.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <thread>

#include "model/model.h"
#include "model/modelcollide_internal.h"
#include "model_helpers.h"

namespace {

// Entry fraction of the segment a->b into the box of half extent h at the origin, by slabs;
// negative when it misses or starts inside.
float slab_entry(const vec3d& a, const vec3d& b, float h)
{
	// Starting from 0 to 1 keeps the result within the segment. From x = -20 to 20 with h = 10,
	// the x slab gives 10 / 40 = 0.25 to 30 / 40 = 0.75.
	float t0 = 0.0f, t1 = 1.0f;
	for (int k = 0; k < 3; ++k) {
		const float d = b.a1d[k] - a.a1d[k];
		// A path parallel to this slab cannot be divided by d: it misses if it runs outside, and
		// otherwise this axis sets no limit.
		if (std::fabs(d) < 1e-9f) {
			if (std::fabs(a.a1d[k]) > h) {
				return -1.0f;
			}
			continue;
		}
		float lo = (-h - a.a1d[k]) / d, hi = (h - a.a1d[k]) / d;
		if (lo > hi) {
			std::swap(lo, hi);
		}
		t0 = std::max(t0, lo);
		t1 = std::min(t1, hi);
	}
	// A start inside the box leaves t0 at 0, which is reported as no entry.
	return (t0 <= t1 && t0 > 0.0f) ? t0 : -1.0f;
}

class ModelCollide : public ::testing::Test {
  protected:
	void SetUp() override { pm = model_test::install_mesh_model(3, qmf::box(10.0f)); }
	void TearDown() override
	{
		// Instances go first, while the model they were made from is still loaded.
		model_instance_free_all();
		model_unload(3, 1);
	}

	// Copies the end points into the fixture because mc_info stores pointers, and callers pass
	// temporaries. The returned mc still points at p0 and p1, which the next query overwrites.
	mc_info query(const vec3d& a, const vec3d& b, int flags, float radius = 0.0f)
	{
		mc_info mc;
		mc.model_num = 3;
		mc.orient = &vmd_identity_matrix;
		mc.pos = &pos;
		p0 = a;
		p1 = b;
		mc.p0 = &p0;
		mc.p1 = &p1;
		mc.flags = flags;
		mc.radius = radius;
		model_collide(&mc);
		return mc;
	}

	polymodel* pm = nullptr;
	vec3d pos = vmd_zero_vector;
	vec3d p0, p1;
};

TEST_F(ModelCollide, SegmentRayAndAllHitsOnABox)
{
	const mc_info seg = query(vm_vec_new(-20, 0, 0), vm_vec_new(20, 0, 0), MC_TEST_MODEL);
	ASSERT_EQ(seg.num_hits, 1);
	EXPECT_NEAR(seg.hit_point_world.xyz.x, -10.0f, 1e-4f);
	// The distance is a fraction of the segment: 10 of 40 units.
	EXPECT_NEAR(seg.hit_dist, 0.25f, 1e-5f);
	EXPECT_NEAR(seg.hit_normal.xyz.x, -1.0f, 1e-5f);

	const mc_info short_seg = query(vm_vec_new(-20, 0, 0), vm_vec_new(-10.01f, 0, 0), MC_TEST_MODEL);
	EXPECT_EQ(short_seg.num_hits, 0) << "ends 0.01 before the face";
	const mc_info ray = query(vm_vec_new(-20, 0, 0), vm_vec_new(-10.01f, 0, 0), MC_TEST_MODEL | MC_RAY);
	ASSERT_EQ(ray.num_hits, 1);
	// A ray goes on past its second point: the face is 10 units away and that point 9.99, so the
	// fraction is just over 1.
	EXPECT_GT(ray.hit_dist, 1.0f);

	const mc_info all = query(vm_vec_new(-20, 1, 2), vm_vec_new(20, 1, 2), MC_TEST_MODEL | MC_ALL_HITS);
	ASSERT_EQ(all.hit_points_all.size(), 2u) << "entry and exit";
	// Sorted so that the test does not depend on the order in which the hits are collected.
	std::vector<float> xs = {all.hit_points_all[0].xyz.x, all.hit_points_all[1].xyz.x};
	std::sort(xs.begin(), xs.end());
	EXPECT_NEAR(xs[0], -10.0f, 1e-4f);
	EXPECT_NEAR(xs[1], 10.0f, 1e-4f);
	EXPECT_EQ(all.hit_submodels_all, (TQX_vector<int>{0, 0}));

	EXPECT_EQ(query(vm_vec_new(5, 5, 5), vm_vec_new(5, 5, 5), MC_TEST_MODEL | MC_MOVING_SPHERE, 3.0f).num_hits, 0)
	    << "a path that does not move meets nothing";
	EXPECT_EQ(query(vm_vec_new(-20, 30, 0), vm_vec_new(20, 30, 0), MC_TEST_MODEL).num_hits, 0);
}

// Random segments against the box, placed and turned in the world, agree with a slab test.
TEST_F(ModelCollide, SegmentsMatchABruteForceReference)
{
	// Covers the box's corners, which lie 10 * sqrt(3) = 17.32 from the centre.
	pm->rad = 17.33f;
	const angles a = {0.3f, -0.7f, 1.1f};
	matrix orient;
	vm_angles_2_matrix(&orient, &a);
	pos = vm_vec_new(5, -3, 8);
	// The fixed seed gives the same segments on each run, so a failing number i can be repeated.
	std::mt19937 rng(7);
	std::uniform_real_distribution<float> coord(-30.0f, 30.0f);
	int hits = 0;
	for (int i = 0; i < 500; ++i) {
		const vec3d la = vm_vec_new(coord(rng), coord(rng), coord(rng));
		const vec3d lb = vm_vec_new(coord(rng), coord(rng), coord(rng));
		vec3d wa, wb;
		// Takes the points from the model's frame to the world: turn first, then shift.
		vm_vec_unrotate(&wa, &la, &orient);
		vm_vec_add2(&wa, &pos);
		vm_vec_unrotate(&wb, &lb, &orient);
		vm_vec_add2(&wb, &pos);
		// Turning and shifting keep lengths, so the fraction found in the model's frame also holds
		// for the world query.
		const float t = slab_entry(la, lb, 10.0f);
		mc_info mc;
		mc.model_num = 3;
		mc.orient = &orient;
		mc.pos = &pos;
		mc.p0 = &wa;
		mc.p1 = &wb;
		mc.flags = MC_TEST_MODEL;
		model_collide(&mc);
		// This includes starts inside the box: such a path meets just the back of a face on its
		// way out, which is expected to be no hit.
		if (t < 0.0f) {
			EXPECT_EQ(mc.num_hits, 0) << i;
			continue;
		}
		++hits;
		ASSERT_EQ(mc.num_hits, 1) << i;
		EXPECT_NEAR(mc.hit_dist, t, 1e-4f) << i;
		vec3d expected;
		vm_vec_sub(&expected, &wb, &wa);
		vm_vec_scale_add(&expected, &wa, &expected, t);
		EXPECT_NEAR(vm_vec_dist(&mc.hit_point_world, &expected), 0.0f, 1e-3f) << i;

		mc_info box = mc;
		box.flags = MC_TEST_MODEL | MC_BOX_ONLY;
		model_collide(&box);
		ASSERT_EQ(box.num_hits, 1) << i;
		// A box-only query reports a length, not a fraction, so the expected fraction is
		// multiplied by the length of the segment.
		EXPECT_NEAR(box.hit_dist, t * vm_vec_dist(&wa, &wb), 1e-3f) << "box entry in metres";
		EXPECT_EQ(box.hit_bitmap, -1);
	}
	// Makes sure that the comparison above has seen a fair number of hits and not mostly misses.
	EXPECT_GT(hits, 50);
}

TEST_F(ModelCollide, SphereOnlyMovingSphereAndEdges)
{
	const mc_info sphere = query(vm_vec_new(-20, 0, 0), vm_vec_new(20, 0, 0), MC_SPHERE_ONLY);
	EXPECT_EQ(sphere.num_hits, 1);
	EXPECT_NEAR(sphere.hit_point.xyz.x, -pm->rad, 1e-3f) << "entry into the bounding sphere";
	EXPECT_EQ(sphere.hit_submodel, 0);

	pm->rad = 17.33f;
	const mc_info face = query(vm_vec_new(-20, 0, 0), vm_vec_new(0, 0, 0), MC_TEST_MODEL | MC_MOVING_SPHERE, 2.0f);
	ASSERT_EQ(face.num_hits, 1);
	EXPECT_FALSE(face.edge_hit);
	// The sphere touches when its centre is 2 before the face, at x = -12, after 8 of 20 units.
	EXPECT_NEAR(face.hit_dist, 8.0f / 20.0f, 1e-4f);

	// Past the corner at (-10, 10, 10): the sphere grazes the edge only.
	const mc_info edge =
	    query(vm_vec_new(-20, 11, 0), vm_vec_new(0, 11, 0), MC_TEST_MODEL | MC_MOVING_SPHERE | MC_ALL_HITS, 2.0f);
	// The centre passes 1 above the top face, less than the radius of 2, so the sphere meets the
	// edge when its centre is sqrt(4 - 1) = 1.73 short of it.
	ASSERT_GE(edge.num_hits, 1);
	EXPECT_TRUE(edge.edge_hit);

	EXPECT_THROW(query(vm_vec_new(-20, 0, 0), vm_vec_new(0, 0, 0), MC_TEST_MODEL | MC_MOVING_SPHERE, 0.0f),
	             os::dialogs::WarningException);
	// Caught by hand, since the message is checked as well as the type.
	try {
		query(vm_vec_new(-20, 0, 0), vm_vec_new(0, 0, 0), MC_TEST_MODEL | MC_TEST_SHIELD);
		FAIL();
	} catch (const os::dialogs::ErrorException& e) {
		EXPECT_NE(std::string(e.what()).find("Checking both shield and model!"), std::string::npos);
	}
}

TEST_F(ModelCollide, ShieldsAndInvisibleFaces)
{
	model_test::set_box_shield(pm, 12.0f);
	// The shield's corners are 12 * sqrt(3) = 20.8 from the centre, so the radius grows to contain
	// them.
	pm->rad = 21.0f;
	const mc_info shield = query(vm_vec_new(-30, 1, 2), vm_vec_new(30, 1, 2), MC_TEST_SHIELD | MC_ALL_HITS);
	ASSERT_EQ(shield.num_hits, 1) << "the back-facing exit is ignored even collecting all hits";
	EXPECT_NEAR(shield.hit_point_world.xyz.x, -12.0f, 1e-4f);
	EXPECT_GE(shield.shield_hit_tri, 0);
	// A shield hit names a shield triangle and leaves the submodel at -1.
	EXPECT_EQ(shield.hit_submodel, -1);

	// With no base texture, faces are invisible unless the query or the submodel asks for them.
	pm->submodel[0].flags.remove(Model::Submodel_flags::Collide_invisible);
	EXPECT_EQ(query(vm_vec_new(-20, 0, 0), vm_vec_new(20, 0, 0), MC_TEST_MODEL).num_hits, 0);
	EXPECT_EQ(query(vm_vec_new(-20, 0, 0), vm_vec_new(20, 0, 0), MC_TEST_MODEL | MC_INVISIBLE_FACES).num_hits, 1);
	EXPECT_EQ(query(vm_vec_new(-20, 0, 0), vm_vec_new(20, 0, 0), MC_TEST_MODEL | MC_RESPECT_DETAIL_BOX |
	                                                             MC_INVISIBLE_FACES)
	              .num_hits,
	          1);
}

// A hull with a child turret at (0, 15, 0), tested with and without an instance.
TEST_F(ModelCollide, SubmodelFlagsInstancesAndBlownOffParts)
{
	model_unload(3, 1);
	// The pointer from SetUp belongs to the model just unloaded, so it is set again.
	pm = model_test::install_mesh_model(3, qmf::box(10.0f));
	// The turret reaches up to y = 17, outside the hull's own bounds, so the model's radius and
	// upper limit are raised to take it in.
	pm->rad = 30.0f;
	pm->maxs.xyz.y = 20.0f;
	pm->n_models = 2;
	// Resized before the reference is taken, because resizing may move the elements.
	pm->submodel.resize(2);
	bsp_info& turret = pm->submodel[1];
	turret = pm->submodel[0];
	std::strcpy(turret.name, "turret");
	turret.parent = 0;
	turret.offset = vm_vec_new(0, 15, 0);
	// The copy carries the hull's tree index, so the turret needs a tree of its own before the
	// small box is parsed into it.
	turret.collision_tree_index = model_create_bsp_collision_tree();
	const qmf::bytes small = qmf::bsp_new(qmf::box(2.0f));
	model_collide_parse_bsp(model_get_bsp_collision_tree(turret.collision_tree_index), small.data(),
	                        static_cast<int>(small.size()), 2200);
	turret.min = vm_vec_new(-2, -2, -2);
	turret.max = vm_vec_new(2, 2, 2);
	// Just above the distance to the small box's corners, 2 * sqrt(3) = 3.46.
	turret.rad = 3.5f;
	// Runs after the parent is set, so that the turret is linked below the hull.
	create_family_tree(pm);

	// At y = 15 the path passes above the hull, which ends at y = 10, so the turret is all it can
	// hit.
	const mc_info at_rest = query(vm_vec_new(-20, 15, 0), vm_vec_new(20, 15, 0), MC_TEST_MODEL);
	ASSERT_EQ(at_rest.num_hits, 1);
	EXPECT_EQ(at_rest.hit_submodel, 1);
	EXPECT_NEAR(at_rest.hit_point_world.xyz.x, -2.0f, 1e-4f);

	pm->submodel[0].flags.set(Model::Submodel_flags::Nocollide_this_only);
	EXPECT_EQ(query(vm_vec_new(-20, 15, 0), vm_vec_new(20, 15, 0), MC_TEST_MODEL).num_hits, 1)
	    << "the child of a pass-over submodel is still hit";
	// With the same flag set, a path straight through the hull finds nothing.
	EXPECT_EQ(query(vm_vec_new(-20, 0, 0), vm_vec_new(20, 0, 0), MC_TEST_MODEL).num_hits, 0);
	pm->submodel[0].flags.remove(Model::Submodel_flags::Nocollide_this_only);
	pm->submodel[0].flags.set(Model::Submodel_flags::No_collisions);
	EXPECT_EQ(query(vm_vec_new(-20, 15, 0), vm_vec_new(20, 15, 0), MC_TEST_MODEL).num_hits, 0)
	    << "no collisions hides the subtree";
	pm->submodel[0].flags.remove(Model::Submodel_flags::No_collisions);

	// The instance moves the turret 5 along +z.
	const int inst = model_create_instance(-1, 3);
	model_get_instance(inst)->submodel[1].canonical_offset = vm_vec_new(0, 0, 5);
	mc_info mc;
	mc.model_num = 3;
	mc.model_instance_num = inst;
	mc.orient = &vmd_identity_matrix;
	mc.pos = &pos;
	// At rest the turret covers z from -2 to 2, so a path at z = 5 can hit it only if the
	// instance's offset is applied.
	p0 = vm_vec_new(-20, 15, 5);
	p1 = vm_vec_new(20, 15, 5);
	mc.p0 = &p0;
	mc.p1 = &p1;
	mc.flags = MC_TEST_MODEL;
	EXPECT_EQ(model_collide(&mc), 1);
	EXPECT_NEAR(mc.hit_point_world.xyz.z, 5.0f, 1e-4f);
	// Both submodels have an entry, the one that was missed as well as the one that was hit.
	EXPECT_EQ(mc.collision_checked.size(), 2u);

	mc.flags = MC_TEST_MODEL | MC_ONE_SUBMODEL;
	mc.submodel_num = 0;
	EXPECT_EQ(model_collide(&mc), 0) << "one submodel: the hull alone, not its child";

	mc.flags = MC_TEST_MODEL;
	model_get_instance(inst)->submodel[1].blown_off = true;
	EXPECT_EQ(model_collide(&mc), 0) << "blown-off parts are not hit";
	model_get_instance(inst)->submodel[0].blown_off = true;
	// The query points at p0 and p1, so assigning them moves its path, now straight through the
	// hull.
	p0 = vm_vec_new(-20, 0, 0);
	p1 = vm_vec_new(20, 0, 0);
	EXPECT_EQ(model_collide(&mc), 0) << "a blown-off root hides the model";
}

// Queries from several threads at once keep their own working state.
TEST_F(ModelCollide, ThreadsRunQueriesAtOnce)
{
	// The counter also holds earlier queries, so the test looks at the difference: 4 threads * 500
	// = 2000.
	const uint64 before = model_collide_call_count();
	std::vector<std::thread> threads;
	// Each thread writes its own element, so no lock is needed, and the totals are read after the
	// threads have joined.
	std::vector<int> good(4, 0);
	for (int t = 0; t < 4; ++t) {
		threads.emplace_back([&, t] {
			// All inputs are local to the thread; the fixture's query() would share p0 and p1
			// between threads.
			const vec3d pos0 = vmd_zero_vector;
			for (int i = 0; i < 500; ++i) {
				// Steps y through -9 to 9, inside the faces at 10. Threads at the same step use
				// different heights, so state mixed up between them would show as a hit at the
				// wrong y.
				const float y = static_cast<float>((i + t) % 19) - 9.0f;
				const vec3d a = vm_vec_new(-20, y, 0), b = vm_vec_new(20, y, 0);
				mc_info mc;
				mc.model_num = 3;
				mc.orient = &vmd_identity_matrix;
				mc.pos = &pos0;
				mc.p0 = &a;
				mc.p1 = &b;
				mc.flags = MC_TEST_MODEL;
				if (model_collide(&mc) == 1 && std::fabs(mc.hit_point_world.xyz.y - y) < 1e-4f) {
					++good[static_cast<size_t>(t)];
				}
			}
		});
	}
	for (auto& th : threads) {
		th.join();
	}
	EXPECT_EQ(good, (std::vector<int>{500, 500, 500, 500}));
	EXPECT_EQ(model_collide_call_count() - before, 2000u);
}

} // namespace

// The tree walk with its three-lane box test against the scalar walk, on a closed hull, a grid and
// a box: paths along the axes, through vertices and edges, starting inside, rays, segments, moving
// spheres and every hit; every answer must be the same to the bit.
TEST(ModelCollideWalk, FastWalkMatchesThePlainWalk)
{
	const int slots[] = {5, 6, 7};
	model_test::install_mesh_model(5, qmf::sphere(12, 20, 10.0f));
	model_test::install_mesh_model(6, qmf::grid(8, 20.0f));
	model_test::install_mesh_model(7, qmf::box(10.0f));
	std::mt19937 rng(18);
	std::uniform_real_distribution<float> coord(-25.0f, 25.0f);
	// Coordinates on the grid lines and box faces, where rounding decides.
	const float snapped[] = {-10.0f, -7.5f, -2.5f, 0.0f, 2.5f, 5.0f, 10.0f, 25.0f};
	const int kinds[] = {MC_TEST_MODEL,
	                     MC_TEST_MODEL | MC_RAY,
	                     MC_TEST_MODEL | MC_MOVING_SPHERE,
	                     MC_TEST_MODEL | MC_ALL_HITS,
	                     MC_TEST_MODEL | MC_RAY | MC_ALL_HITS,
	                     MC_TEST_MODEL | MC_MOVING_SPHERE | MC_ALL_HITS};
	const vec3d pos = vmd_zero_vector;
	auto run = [&](int slot, const vec3d& a, const vec3d& b, int flags, float radius) {
		mc_info mc;
		mc.model_num = slot;
		mc.orient = &vmd_identity_matrix;
		mc.pos = &pos;
		mc.p0 = &a;
		mc.p1 = &b;
		mc.flags = flags;
		mc.radius = radius;
		model_collide(&mc);
		return mc;
	};
	int hits = 0;
	for (int i = 0; i < 6000; ++i) {
		vec3d a, b;
		for (int k = 0; k < 3; ++k) {
			// About a third of the start coordinates are snapped, with a random sign. An end
			// coordinate copies the start about as often, which gives paths parallel to the axes
			// and, when all three match, paths that do not move.
			a.a1d[k] = rng() % 3 == 0 ? snapped[rng() % 8] * (rng() % 2 ? 1.0f : -1.0f) : coord(rng);
			b.a1d[k] = rng() % 3 == 0 ? a.a1d[k] : coord(rng);
		}
		const int slot = slots[i % 3];
		const int flags = kinds[rng() % 6];
		// Moving spheres get 0.5 to 3.5, since a radius of 0 raises a warning for them.
		const float radius = (flags & MC_MOVING_SPHERE) ? 0.5f + static_cast<float>(rng() % 4) : 0.0f;
		// Both walks get the same input. The switch is turned off again before the first check, so
		// a failed case does not leave the plain walk on for later tests.
		model_collide_use_plain_walk(true);
		const mc_info plain = run(slot, a, b, flags, radius);
		model_collide_use_plain_walk(false);
		const mc_info fast = run(slot, a, b, flags, radius);
		SCOPED_TRACE(testing::Message() << "case " << i << " slot " << slot << " flags " << flags);
		ASSERT_EQ(fast.num_hits, plain.num_hits);
		hits += plain.num_hits > 0;
		// Without a hit there are no hit details to compare.
		if (plain.num_hits == 0) {
			continue;
		}
		// Compared with EXPECT_EQ and no tolerance, because the two walks must do the same
		// arithmetic.
		EXPECT_EQ(fast.hit_dist, plain.hit_dist);
		for (int k = 0; k < 3; ++k) {
			EXPECT_EQ(fast.hit_point.a1d[k], plain.hit_point.a1d[k]);
			EXPECT_EQ(fast.hit_point_world.a1d[k], plain.hit_point_world.a1d[k]);
			EXPECT_EQ(fast.hit_normal.a1d[k], plain.hit_normal.a1d[k]);
		}
		EXPECT_EQ(fast.hit_submodel, plain.hit_submodel);
		EXPECT_EQ(fast.edge_hit, plain.edge_hit);
		EXPECT_EQ(fast.bsp_leaf, plain.bsp_leaf);
		EXPECT_EQ(fast.hit_u, plain.hit_u);
		EXPECT_EQ(fast.hit_v, plain.hit_v);
		// The sizes must match before both lists are indexed together. The hits are compared
		// unsorted, so their order has to agree too.
		ASSERT_EQ(fast.hit_points_all.size(), plain.hit_points_all.size());
		for (size_t h = 0; h < plain.hit_points_all.size(); ++h) {
			for (int k = 0; k < 3; ++k) {
				EXPECT_EQ(fast.hit_points_all[h].a1d[k], plain.hit_points_all[h].a1d[k]);
			}
		}
	}
	EXPECT_GT(hits, 1000);
	// This test has no fixture to unload its three models.
	for (const int slot : slots) {
		model_unload(slot, 1);
	}
}
