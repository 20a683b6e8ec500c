#include <gtest/gtest.h>

#include "model/model.h"
#include "model_helpers.h"

namespace {

class ModelCollide : public ::testing::Test {
  protected:
	void SetUp() override { pm = model_test::install_mesh_model(3, qmf::box(10.0f)); }
	void TearDown() override { model_unload(3, 1); }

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
	EXPECT_NEAR(seg.hit_dist, 0.25f, 1e-5f);

	const mc_info short_seg = query(vm_vec_new(-20, 0, 0), vm_vec_new(-10.01f, 0, 0), MC_TEST_MODEL);
	EXPECT_EQ(short_seg.num_hits, 0) << "ends 0.01 before the face";
	const mc_info ray = query(vm_vec_new(-20, 0, 0), vm_vec_new(-10.01f, 0, 0), MC_TEST_MODEL | MC_RAY);
	ASSERT_EQ(ray.num_hits, 1);
	EXPECT_GT(ray.hit_dist, 1.0f);

	const mc_info all = query(vm_vec_new(-20, 1, 2), vm_vec_new(20, 1, 2), MC_TEST_MODEL | MC_ALL_HITS);
	ASSERT_EQ(all.hit_points_all.size(), 2u) << "entry and exit";
	std::vector<float> xs = {all.hit_points_all[0].xyz.x, all.hit_points_all[1].xyz.x};
	std::sort(xs.begin(), xs.end());
	EXPECT_NEAR(xs[0], -10.0f, 1e-4f);
	EXPECT_NEAR(xs[1], 10.0f, 1e-4f);
}

} // namespace
