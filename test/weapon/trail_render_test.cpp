// Drawing trails: camera-facing strips of their living points into the effect batches.

#include <gtest/gtest.h>

#include <vector>

#include "globalincs/systemvars.h"
#include "graphics/material/batching.h"
#include "render/3d.h"
#include "weapon/trails.h"

namespace {

class TrailRenderTest : public ::testing::Test {
  protected:
	// The level setting and the eye position are globals, so both are saved here and put back in
	// TearDown.
	void SetUp() override
	{
		saved_extras = Detail.weapon_extras;
		saved_eye = Eye_position;
		Detail.weapon_extras = 1;
		// The trails lie along x at height 0. An eye straight above them fixes the direction in
		// which a camera-facing strip widens: along z.
		Eye_position = vm_vec_new(0.0f, 100.0f, 0.0f);
		trail_level_init();
		trail_info_init(&info);
		info.w_start = 2.0f;
		info.w_end = 1.0f;
		info.a_start = 1.0f;
		info.a_end = 0.0f;
		// With a life of 1, the value 1.5 that a test writes into val marks a point as expired.
		info.max_life = 1.0f;
		info.spew_duration = 100;
		info.texture.bitmap_id = 12;
	}
	void TearDown() override
	{
		trail_level_close();
		Detail.weapon_extras = saved_extras;
		Eye_position = saved_eye;
	}

	// A trail of `points` points 10 m apart along x, the oldest first.
	trail* line(int points, bool const_vel = false)
	{
		// With const_vel the trail becomes a single-segment one, which is drawn along another path
		// than the strips.
		trail* t = trail_create(&info, const_vel);
		EXPECT_NE(t, nullptr);
		for (int i = 0; i < points; ++i) {
			const vec3d p = vm_vec_new(10.0f * static_cast<float>(i), 0.0f, 0.0f);
			const vec3d v = vm_vec_new(10.0f, 0.0f, 0.0f);
			trail_add_segment(t, &p, &vmd_identity_matrix, &v);
		}
		return t;
	}
	// Counts by difference, because the batches may already hold primitives queued by earlier
	// calls.
	static size_t drawn()
	{
		const size_t before = batching_queued_count();
		trail_render_all();
		return batching_queued_count() - before;
	}

	trail_info info;
	int saved_extras = 0;
	vec3d saved_eye;
};

TEST_F(TrailRenderTest, LivingPointsMakeQuadsEndingInATriangle)
{
	// Four points span three stretches: the two newer or wider ones are quads and the last one is
	// a triangle.
	trail* t = line(4);
	EXPECT_EQ(drawn(), 3u) << "two quads and the closing triangle";
	// Points older than their life end the strip.
	t->val[1] = 1.5f;
	// The walk goes from the newest point, index 3, back to index 2 and stops at the expired index
	// 1. Point 0 is not reached, although its own age was left alone.
	EXPECT_EQ(drawn(), 1u) << "the two newest points are left: the closing triangle";
	t->val[2] = 1.5f;
	EXPECT_EQ(drawn(), 0u) << "a single living point draws nothing";
}

TEST_F(TrailRenderTest, NothingIsDrawnWithoutPointsBitmapOrWeaponExtras)
{
	trail* t = line(0);
	EXPECT_EQ(drawn(), 0u) << "empty";
	trail_add_segment(t, &vmd_zero_vector, &vmd_identity_matrix, nullptr);
	const vec3d p = vm_vec_new(10.0f, 0.0f, 0.0f);
	trail_add_segment(t, &p, &vmd_identity_matrix, nullptr);
	// Two points do draw here, so the zeros that follow come from the changed setting and not from
	// the trail itself.
	EXPECT_EQ(drawn(), 1u);
	t->info.texture.bitmap_id = 0;
	EXPECT_EQ(drawn(), 0u) << "no bitmap";
	// The bitmap is put back first, so that the next zero can only come from the detail setting.
	t->info.texture.bitmap_id = 12;
	Detail.weapon_extras = 0;
	EXPECT_EQ(drawn(), 0u) << "weapon extras off";
}

TEST_F(TrailRenderTest, SingleSegmentTrailsAreOneQuadFacingTheEye)
{
	trail* t = line(2, true);
	ASSERT_TRUE(t->single_segment);
	const size_t before = batching_queued_count();
	trail_render_all();
	ASSERT_EQ(batching_queued_count() - before, 1u);
	primitive_batch* batch = batching_find_batch(12, FLAT_EMISSIVE);
	ASSERT_NE(batch, nullptr);
	// A quad is queued as two triangles, hence six vertices.
	ASSERT_GE(batch->num_verts(), 6u);
	// The eye is above: the strip spreads across z, never up towards the eye.
	std::vector<batch_vertex> verts(batch->num_verts());
	batch->load_buffer(verts.data(), verts.size());
	// The batch may also hold older quads, so only the last six vertices, those of the quad just
	// drawn, are looked at.
	for (size_t i = verts.size() - 6; i < verts.size(); ++i) {
		EXPECT_NEAR(verts[i].position.xyz.y, 0.0f, 1e-4f);
	}
	// A single-segment trail has just two points, so a tail of 3 breaks its rule and trips the
	// assertion. The value is put back before TearDown closes the trails.
	t->tail = 3;
	EXPECT_THROW(trail_render_all(), os::dialogs::AssertException);
	t->tail = 2;
}

} // namespace
