/*
 * Checks model instances: how their slots are reused, how points and orientations pass up and down
 * a chain of submodels, and how a destroyed form follows the intact one. The ModelChain fixture
 * rewrites an installed box model into a chain and then creates an instance of it. Tests pose that
 * instance through its canonical orientation and offset, and compare the transforms with worked
 * results or with a round trip.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "model/model.h"
#include "model_helpers.h"

namespace {

// A chain of submodels 0 <- 1 <- ... <- n-1, each offset by (0, 0, 2) from its parent.
class ModelChain : public ::testing::Test {
  protected:
	// Can be called again within a test, once the earlier instance and model are gone. Parents and
	// depths have to be set before create_family_tree, and the instance comes last because it is
	// made from the finished submodels.
	void build(int n)
	{
		pm = model_test::install_mesh_model(6, qmf::box(1.0f));
		pm->n_models = n;
		pm->submodel.reset(static_cast<size_t>(n));
		for (int i = 0; i < n; ++i) {
			bsp_info& sm = pm->submodel[static_cast<size_t>(i)];
			// The root gets parent -1; every other submodel hangs on the one before it.
			sm.parent = i - 1;
			sm.depth = i + 1;
			sm.offset = i == 0 ? vmd_zero_vector : vm_vec_new(0, 0, 2);
			sm.flags.set(Model::Submodel_flags::Can_move);
		}
		create_family_tree(pm);
		instance = model_create_instance(-1, 6);
	}
	void TearDown() override
	{
		// Instances refer to their model by slot, so they are freed first.
		model_instance_free_all();
		model_unload(6, 1);
	}
	polymodel_instance* pmi() { return model_get_instance(instance); }

	polymodel* pm = nullptr;
	int instance = -1;
};

TEST(ModelInstances, FreeSlotsAreReusedHighestFirst)
{
	model_instance_free_all();
	model_test::install_mesh_model(6, qmf::box(1.0f));
	for (int i = 0; i < 8; ++i) {
		ASSERT_EQ(model_create_instance(-1, 6), i);
	}
	model_delete_instance(2);
	model_delete_instance(5);
	EXPECT_EQ(model_get_instance(5), nullptr);
	EXPECT_EQ(model_create_instance(-1, 6), 5);
	EXPECT_EQ(model_create_instance(-1, 6), 2);
	// Both gaps are filled by now, so the list grows and the new index is 8.
	EXPECT_EQ(model_create_instance(-1, 6), 8);
	EXPECT_EQ(model_get_instance(8)->id, 8);
	model_instance_free_all();
	EXPECT_EQ(num_model_instances(), 0);
	model_unload(6, 1);
}

TEST_F(ModelChain, ChildTurnedAboutYCarriesZToX)
{
	build(2);
	// The third angle is the heading. A quarter turn takes (0, 0, 1) to (1, 0, 0), and the rest
	// offset (0, 0, 2) then gives (1, 0, 2).
	const angles heading = {0.0f, 0.0f, PI_2};
	vm_angles_2_matrix(&pmi()->submodel[1].canonical_orient, &heading);
	vec3d out;
	const vec3d z = vm_vec_new(0, 0, 1);
	model_instance_local_to_global_point(&out, &z, pm, pmi(), 1);
	EXPECT_NEAR(out.xyz.x, 1.0f, 1e-5f);
	EXPECT_NEAR(out.xyz.y, 0.0f, 1e-5f);
	EXPECT_NEAR(out.xyz.z, 2.0f, 1e-5f) << "plus the rest offset";

	// The root's own instance values never apply.
	pmi()->submodel[0].canonical_offset = vm_vec_new(5, 5, 5);
	const vec3d p = vm_vec_new(1, 2, 3);
	const vec3d pos = vm_vec_new(10, 0, 0);
	model_instance_local_to_global_point(&out, &p, pm, pmi(), 0, &vmd_identity_matrix, &pos);
	const vec3d expected = vm_vec_new(11, 2, 3);
	EXPECT_NEAR(vm_vec_dist(&out, &expected), 0.0f, 1e-5f);
	// Without a position, the point stays in model space; a direction still turns.
	model_instance_local_to_global_point(&out, &p, pm, pmi(), 0, &vmd_identity_matrix, nullptr);
	EXPECT_NEAR(vm_vec_dist(&out, &p), 0.0f, 1e-5f);

	// Last frame's pose comes from the snapshot.
	model_instance_snapshot_prev_all();
	pmi()->submodel[1].canonical_orient = vmd_identity_matrix;
	model_instance_local_to_global_point(&out, &z, pm, pmi(), 1, nullptr, nullptr, true);
	EXPECT_NEAR(out.xyz.x, 1.0f, 1e-5f);
}

TEST_F(ModelChain, WorldAndBackAtAnyDepthAllocatesOnlyPastFive)
{
	for (const int depth : {1, 3, 5, 7}) {
		SCOPED_TRACE(depth);
		build(depth);
		for (int i = 1; i < depth; ++i) {
			// The angles differ from link to link, so applying the links in the wrong order would
			// not cancel out on the way back.
			const angles a = {0.3f * static_cast<float>(i), 0.2f, -0.1f * static_cast<float>(i)};
			vm_angles_2_matrix(&pmi()->submodel[static_cast<size_t>(i)].canonical_orient, &a);
			pmi()->submodel[static_cast<size_t>(i)].canonical_offset = vm_vec_new(0.5f, 0, 0);
		}
		const angles oa = {0.4f, 1.1f, 0.7f};
		matrix orient;
		vm_angles_2_matrix(&orient, &oa);
		const vec3d pos = vm_vec_new(100, -50, 25);
		const vec3d world = vm_vec_new(3, 4, 5);
		// The counter runs on across calls, so the difference is what counts: none for chains of
		// up to five, one for the chain of seven.
		const uint64 before = model_transform_heap_allocations();
		vec3d local, back;
		model_instance_global_to_local_point(&local, &world, pm, pmi(), depth - 1, &orient, &pos);
		EXPECT_EQ(model_transform_heap_allocations() - before, depth > 5 ? 1u : 0u);
		model_instance_local_to_global_point(&back, &local, pm, pmi(), depth - 1, &orient, &pos);
		EXPECT_NEAR(vm_vec_dist(&back, &world), 0.0f, 1e-3f);

		matrix m_local, m_back;
		vec3d p_local, p_back;
		// The orientation sent down is the model's own, so coming back up has to reproduce the
		// same matrix.
		model_instance_global_to_local_point_orient(&p_local, &m_local, &world, &orient, pm, pmi(), depth - 1, &orient,
		                                            &pos);
		model_instance_local_to_global_point_orient(&p_back, &m_back, &p_local, &m_local, pm, pmi(), depth - 1,
		                                            &orient, &pos);
		EXPECT_NEAR(vm_vec_dist(&p_back, &world), 0.0f, 1e-3f);
		for (int k = 0; k < 9; ++k) {
			EXPECT_NEAR(m_back.a1d[k], orient.a1d[k], 1e-4f);
		}
		// Each depth needs its own model and instance, so this pass's pair is freed before the
		// next build.
		model_instance_free_all();
		model_unload(6, 1);
	}
	// Leaves a model and an instance in place for TearDown to free.
	build(1);
}

TEST_F(ModelChain, DamagedSubmodelsStartBlownOffAndReplicate)
{
	build(3);
	// The damaged flag is read when an instance is created, so the one made by build is dropped
	// and a new one is made after the flags are set.
	model_instance_free_all();
	pm->submodel[2].flags.set(Model::Submodel_flags::Is_damaged);
	pm->submodel[1].next_form = 2;
	pm->submodel[1].num_details = 0;
	instance = model_create_instance(-1, 6);
	EXPECT_TRUE(pmi()->submodel[2].blown_off);
	pmi()->submodel[1].blown_off = true;
	pmi()->submodel[1].cur_angle = 1.5f;
	// Submodel 1 is marked blown off, so its state is copied to its next form, 2, which becomes
	// visible and takes over the angle 1.5.
	model_replicate_submodel_instance(pm, pmi(), 1, {});
	EXPECT_FALSE(pmi()->submodel[2].blown_off) << "the destroyed form shows";
	EXPECT_FLOAT_EQ(pmi()->submodel[2].cur_angle, 1.5f);
	flagset<replicate_flag> keep;
	// With this flag the intact submodel is brought back although it was blown off, and the
	// destroyed form is hidden again.
	keep.set(replicate_flag::No_disappear);
	model_replicate_submodel_instance(pm, pmi(), 1, keep);
	EXPECT_FALSE(pmi()->submodel[1].blown_off);
	EXPECT_TRUE(pmi()->submodel[2].blown_off) << "hidden again while the intact one stands";

	TQX_vector<vec3d> points;
	const vec3d a = vm_vec_new(0, 0, 0), b = vm_vec_new(0.2f, 0, 0);
	interp_generate_arc_segment(points, &a, &b, 5, 0);
	EXPECT_EQ(points.size(), 1u) << "a short arc is one segment";
}

} // namespace
