/*
 * Checks how bitmaps, lasers, beams and points are gathered per texture, turned into vertices and
 * uploaded for drawing. The fixture fixes the view and replaces the buffer update function with
 * one that keeps a copy of the bytes. Most tests add items and then read the vertices back through
 * the batch maps; the upload test renders everything and decodes the copied bytes. The batches are
 * global, so they are reset before and after each test.
 */
#include "graphics/grbatch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "osapi/dialogs.h"
#include "physics/physics.h"
#include "render/3d.h"

namespace {

// The view looks down +z from 10 m behind the origin, level.
class GeometryBatcherTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		saved_view_pos = View_position;
		saved_view = View_matrix;
		saved_eye = Eye_position;
		saved_bank = Physics_viewer_bank;
		View_position = Eye_position = vec3d{{{0.0f, 0.0f, -10.0f}}};
		View_matrix = vmd_identity_matrix;
		Physics_viewer_bank = 0.0f;
		batch_reset();
		uploads_ = &uploads;
		saved_update = gr_screen.gf_update_buffer_data;
		gr_screen.gf_update_buffer_data = [](gr_buffer_handle, size_t size, const void* data) {
			const auto* bytes = static_cast<const std::uint8_t*>(data);
			uploads_->emplace_back(bytes, bytes + size);
		};
	}
	void TearDown() override
	{
		batch_reset();
		batch_render_close();
		gr_screen.gf_update_buffer_data = saved_update;
		View_position = saved_view_pos;
		View_matrix = saved_view;
		Eye_position = saved_eye;
		Physics_viewer_bank = saved_bank;
	}
	// The four channels differ, so a swapped or lost one shows up in the checks.
	static vertex at(float x, float y, float z)
	{
		vertex v;
		v.world = {{{x, y, z}}};
		v.r = 10;
		v.g = 20;
		v.b = 30;
		v.a = 40;
		return v;
	}
	// at() throws when nothing was batched for the texture, so a missing batch fails the test
	// instead of creating an empty one.
	static const geometry_batcher& batch_of(int texture) { return batch_geometry_map().at(texture).batch; }

	std::vector<std::vector<std::uint8_t>> uploads;
	// The replacement update function captures nothing and reaches the running test's uploads
	// through this pointer, which SetUp sets anew.
	static inline std::vector<std::vector<std::uint8_t>>* uploads_ = nullptr;
	decltype(gr_screen.gf_update_buffer_data) saved_update;
	vec3d saved_view_pos, saved_eye;
	matrix saved_view;
	float saved_bank = 0.0f;
};

TEST_F(GeometryBatcherTest, BitmapCornersAndTextureFlips)
{
	const vertex p = at(0.0f, 0.0f, 0.0f);
	const float s = 1.4142135f;
	// Bit 0 of orient flips u and bit 1 flips v, so 3 flips both. The corner itself stays in
	// place.
	struct flip_case {
		int orient;
		float u0, v0; // texture coordinates at the corner P + R s - U s
	} cases[] = {{0, 0.0f, 0.0f}, {1, 1.0f, 0.0f}, {2, 0.0f, 1.0f}, {3, 1.0f, 1.0f}};
	int texture = 10;
	// Each row uses its own texture and so its own batch, where the new quad starts at vertex 0.
	for (const auto& c : cases) {
		ASSERT_EQ(batch_add_bitmap(texture, 0, &p, c.orient, 1.0f), 0);
		const geometry_batcher& b = batch_of(texture);
		ASSERT_EQ(b.need_to_render(), 2);
		// Vertex 2 is that corner; for this view R = fvec x uvec = -x and U = fvec x R = -y.
		const vertex& k2 = b.vertex_at(2);
		EXPECT_NEAR(k2.world.xyz.x, -s, 1e-5f) << c.orient;
		EXPECT_NEAR(k2.world.xyz.y, s, 1e-5f) << c.orient;
		EXPECT_FLOAT_EQ(k2.texture_position.u, c.u0) << c.orient;
		EXPECT_FLOAT_EQ(k2.texture_position.v, c.v0) << c.orient;
		EXPECT_EQ(k2.a, 40) << "the point's colour";
		EXPECT_FLOAT_EQ(b.radius_at(2), 1.0f) << "the radius, not the half side";
		EXPECT_FLOAT_EQ(k2.world.xyz.z, 0.0f) << "depth 0 does not move the quad";
		++texture;
	}

	// The viewer is at z = -10, so a depth of 2 moves the quad from z = 0 to z = -2.
	ASSERT_EQ(batch_add_bitmap(20, 0, &p, 0, 1.0f, 1.0f, 2.0f), 0);
	EXPECT_NEAR(batch_of(20).vertex_at(0).world.xyz.z, -2.0f, 1e-5f) << "depth moves toward the viewer";
}

// A plain bitmap follows Physics_viewer_bank by itself, while a rotated one takes its angle from
// the caller. Given the same 0.7, both must produce the same six vertices.
TEST_F(GeometryBatcherTest, RotatedBitmapAtTheViewerBankLooksUnrotated)
{
	Physics_viewer_bank = 0.7f;
	const vertex p = at(1.0f, 2.0f, 3.0f);
	ASSERT_EQ(batch_add_bitmap(1, 0, &p, 0, 2.0f), 0);
	ASSERT_EQ(batch_add_bitmap_rotated(2, 0, &p, 0.7f, 2.0f), 0);
	for (int i = 0; i < 6; ++i) {
		const vertex& a = batch_of(1).vertex_at(i);
		const vertex& b = batch_of(2).vertex_at(i);
		EXPECT_NEAR(a.world.xyz.x, b.world.xyz.x, 1e-4f) << i;
		EXPECT_NEAR(a.world.xyz.y, b.world.xyz.y, 1e-4f) << i;
		EXPECT_FLOAT_EQ(a.texture_position.u, b.texture_position.u) << i;
	}
}

TEST_F(GeometryBatcherTest, BadTexturesAndMixedUseAreRefused)
{
	const vertex p = at(0.0f, 0.0f, 0.0f);
	const vec3d a = {{{0.0f, 0.0f, 0.0f}}}, b = {{{0.0f, 0.0f, 5.0f}}};
	EXPECT_EQ(batch_add_bitmap(-1, 0, &p, 0, 1.0f), 1);
	EXPECT_EQ(batch_add_laser(-1, &a, 1.0f, &b, 1.0f), 1);
	EXPECT_TRUE(batch_geometry_map().empty());

	EXPECT_EQ(batch_add_polygon(-1, 0, &a, &vmd_identity_matrix, 0.0f, 3.0f), 0) << "nothing to draw, no check";
	EXPECT_TRUE(batch_geometry_map().empty());

	ASSERT_EQ(batch_add_laser(4, &a, 1.0f, &b, 1.0f), 0);
	// Texture 4 already holds lasers, and one texture's batch may not mix them with bitmaps.
	EXPECT_THROW(batch_add_bitmap(4, 0, &p, 0, 1.0f), os::dialogs::AssertException);
}

TEST_F(GeometryBatcherTest, ResetDropsItemsAndTheirSettings)
{
	const vertex p = at(0.0f, 0.0f, 0.0f);
	// Gives texture 5 flags and an alpha other than the defaults. The beam added to it after the
	// reset must see alpha 1, flags 0 and only its own two triangles.
	ASSERT_EQ(batch_add_bitmap_rotated(5, 0x10, &p, 0.0f, 1.0f, 0.25f), 0);
	ASSERT_EQ(geometry_batch_add_bitmap(6, 0, &p, 1, 1.0f), 0);
	batch_reset();
	EXPECT_TRUE(batch_geometry_map().empty());
	EXPECT_EQ(batch_geometry_shader_map().count(6), 1u) << "the point items live on";

	const vec3d a = vmd_zero_vector, b = {{{0.0f, 0.0f, 5.0f}}};
	ASSERT_EQ(batch_add_beam(5, 0, &a, &b, 1.0f), 0);
	const batch_item& item = batch_geometry_map().at(5);
	EXPECT_FLOAT_EQ(item.alpha, 1.0f);
	EXPECT_EQ(item.tmap_flags, 0);
	EXPECT_EQ(item.batch.need_to_render(), 2);
}

TEST_F(GeometryBatcherTest, GrowingKeepsStoredTrianglesAndCopiesAreDeep)
{
	geometry_batcher b;
	b.allocate(0, 1);
	vertex tri[3] = {at(1, 0, 0), at(0, 1, 0), at(0, 0, 1)};
	b.draw_tri(tri);
	b.add_allocate(2);
	// Capacity counts vertices: 3 for the first triangle plus 2 quads of 6 make 15.
	EXPECT_EQ(b.capacity(), 15);
	EXPECT_EQ(b.need_to_render(), 1);
	EXPECT_FLOAT_EQ(b.vertex_at(1).world.xyz.y, 1.0f);
	EXPECT_FALSE(b.uses_radius());

	geometry_batcher copy = b;
	b.allocate(0, 1); // restarts b only
	EXPECT_EQ(copy.need_to_render(), 1);
	EXPECT_FLOAT_EQ(copy.vertex_at(2).world.xyz.z, 1.0f);

	geometry_batcher moved = std::move(copy);
	EXPECT_EQ(moved.need_to_render(), 1);
	// The batcher is read after the move on purpose: it must be back in its empty state, with no
	// vertices and no buffer offset.
	EXPECT_EQ(copy.need_to_render(), 0);
	EXPECT_EQ(copy.capacity(), 0);
	EXPECT_TRUE(copy.uses_radius());
	EXPECT_EQ(copy.get_buffer_offset(), -1);
}

// Three quads of 6 vertices make 18. Although the bitmap is added first, the laser takes vertices
// 0 to 5, the bitmap 6 to 11 and the distortion beam 12 to 17. The buffer offset counts vertices
// too, hence 6 for the bitmap.
TEST_F(GeometryBatcherTest, UploadPutsLasersFirstAndFillsEffectVertices)
{
	const vertex p = at(0.0f, 0.0f, 0.0f);
	const vec3d a = vmd_zero_vector, b = {{{0.0f, 0.0f, 5.0f}}};
	ASSERT_EQ(batch_add_bitmap(1, 0, &p, 0, 3.0f), 0);
	ASSERT_EQ(batch_add_laser(9, &a, 2.0f, &b, 2.0f, 255, 128, 0), 0);
	ASSERT_EQ(distortion_add_beam(2, 0, &a, &b, 1.5f, 0.5f, 4.0f), 0);
	EXPECT_EQ(batch_get_size(), 18);

	batch_render_all(gr_buffer_handle(1));
	ASSERT_EQ(uploads.size(), 1u);
	ASSERT_EQ(uploads[0].size(), 18u * sizeof(effect_vertex));
	std::vector<effect_vertex> v(18);
	std::memcpy(v.data(), uploads[0].data(), uploads[0].size());
	EXPECT_EQ(v[0].g, 128) << "the laser comes first";
	EXPECT_EQ(v[0].a, 255);
	EXPECT_FLOAT_EQ(v[0].radius, 0.0f) << "lasers upload no radius";
	EXPECT_FLOAT_EQ(v[6].radius, 3.0f) << "then the bitmap";
	// Half of 255 is 127.5, and the fraction is cut off.
	EXPECT_EQ(v[12].r, 127) << "then the distortion beam at half intensity";
	EXPECT_FLOAT_EQ(v[12].radius, 4.0f) << "its offset as radius";
	EXPECT_EQ(batch_geometry_map().at(1).batch.get_buffer_offset(), 6);

	// An invalid buffer uploads nothing; the staging memory stays until the level closes.
	batch_render_all(gr_buffer_handle::invalid());
	EXPECT_EQ(uploads.size(), 1u);
	EXPECT_EQ(batch_staging_size(), 18u * sizeof(effect_vertex));
	batch_render_close();
	EXPECT_EQ(batch_staging_size(), 0u);
}

TEST_F(GeometryBatcherTest, PointsCarryTheirUpDirection)
{
	const vertex p = at(0.0f, 0.0f, 0.0f);
	// Orientations past 3 wrap round, so 5 acts as 1. A negative one does not wrap: -1 acts as 0,
	// not as 3.
	struct up_case {
		int orient;
		float x, y;
	} cases[] = {{0, 0, 1}, {1, 0, -1}, {2, -1, 0}, {3, 1, 0}, {5, 0, -1}, {-1, 0, 1}};
	// Point items survive batch_reset, so these texture numbers must not be used for points by
	// another test.
	int texture = 30;
	for (const auto& c : cases) {
		ASSERT_EQ(geometry_batch_add_bitmap(texture, 0, &p, c.orient, 2.0f), 0);
		const particle_pnt& pt = batch_geometry_shader_map().at(texture).batch.point_at(0);
		EXPECT_FLOAT_EQ(pt.up.xyz.x, c.x) << c.orient;
		EXPECT_FLOAT_EQ(pt.up.xyz.y, c.y) << c.orient;
		EXPECT_NEAR(pt.size, 2.0f * 1.4142135f, 1e-5f);
		++texture;
	}
}

} // namespace
