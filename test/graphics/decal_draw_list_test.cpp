/*
 * Checks how decals are culled, grouped by their bitmaps and drawn as instances. The fixture
 * replaces the renderer's buffer, bind and draw hooks with ones that store bytes and record calls.
 * A decal passes add_decal, which drops it or files it in a group, and render then issues one draw
 * per group. The draw hook reads back the uniform block bound last, so the tests see what the
 * shader would receive.
 */
#include "graphics/decal_draw_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/recording_backend.h"
#include "render/3d.h"

namespace {

// One recorded draw: its instance count, the three bitmaps from the material and a copy of the
// uniform data.
struct decal_call {
	int instances;
	int diffuse;
	int glow;
	int normal;
	graphics::decal_info info;
};

// A renderer whose buffers the test can read, inside a 3D frame at the origin looking down +z.
class DecalDrawListTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		saved_ = gr_screen;
		gr_screen.mode = GraphicsAPI::OpenGL;
		gr_screen.max_w = 800;
		gr_screen.max_h = 600;
		// The hooks below capture nothing and find the fixture through this static pointer, so it
		// has to be set before any of them runs.
		self_ = this;
		gr_screen.gf_create_buffer = [](BufferType, BufferUsageHint, bool) {
			// A handle is the buffer's index in the vector, so buffers are appended and never
			// erased; the delete hook therefore does nothing.
			self_->buffers.emplace_back();
			return gr_buffer_handle(static_cast<int>(self_->buffers.size()) - 1);
		};
		gr_screen.gf_update_buffer_data = [](gr_buffer_handle h, size_t size, const void* data) {
			auto& b = self_->buffers.at(static_cast<size_t>(h.value()));
			// Zero-filled first, so an upload with null data reserves a buffer of the right size.
			b.assign(size, 0);
			if (data != nullptr) {
				std::memcpy(b.data(), data, size);
			}
		};
		gr_screen.gf_update_buffer_data_offset = [](gr_buffer_handle h, size_t offset, size_t size,
		                                            const void* data) {
			auto& b = self_->buffers.at(static_cast<size_t>(h.value()));
			// Grows the buffer if the write goes past its end but never shrinks it, so earlier
			// bytes survive.
			b.resize(std::max(b.size(), offset + size));
			std::memcpy(b.data() + offset, data, size);
		};
		gr_screen.gf_delete_buffer = [](gr_buffer_handle) {};
		gr_screen.gf_bind_uniform_buffer = [](uniform_block_type type, size_t offset, size_t size,
		                                      gr_buffer_handle h) {
			self_->binds.push_back({type, offset, size, h});
			self_->log.push_back("bind " + std::to_string(static_cast<int>(type)));
		};
		gr_screen.gf_start_decal_pass = [] { self_->log.emplace_back("start"); };
		gr_screen.gf_stop_decal_pass = [] { self_->log.emplace_back("stop"); };
		gr_screen.gf_render_decals = [](decal_material* m, primitive_type, vertex_layout*, int n_indices,
		                                const indexed_vertex_source&, const gr_buffer_handle&, int instances) {
			EXPECT_EQ(n_indices, 36);
			// Relies on the decal info being the last block bound before the draw. The block is
			// copied at once, since later uploads may overwrite the buffer.
			const bind& b = self_->binds.back();
			graphics::decal_info info;
			std::memcpy(&info, self_->buffers.at(static_cast<size_t>(b.handle.value())).data() + b.offset,
			            sizeof(info));
			self_->draws.push_back({instances, m->get_texture_map(TM_BASE_TYPE), m->get_texture_map(TM_GLOW_TYPE),
			                        m->get_texture_map(TM_NORMAL_TYPE), info});
			self_->log.emplace_back("draw");
		};
		uniforms_ = std::make_unique<graphicstest::ScopedUniformBuffers>();
		bitmaps_ = std::make_unique<bmtest::ScopedBmpman>();
		for (int& b : bitmap) {
			b = bm_create(32, 1, 1, texel_, 0);
		}
		// Must follow the hooks, because the box geometry uploaded here is looked up in buffers by
		// a test.
		graphics::decal_draw_list::globalInit();
		g3_start_frame(0);
		g3_set_view_matrix(&vmd_zero_vector, &vmd_identity_matrix, 0.75f);
	}
	void TearDown() override
	{
		g3_end_frame();
		graphics::decal_draw_list::globalShutdown();
		for (const int b : bitmap) {
			bm_release(b);
		}
		bitmaps_.reset();
		uniforms_.reset();
		// Comes last, so that the shutdown steps above still run against the recording hooks.
		gr_screen = saved_;
	}
	// A box of the given size centred at (x, y, z).
	static matrix4 box(float x, float y, float z, float size = 2.0f)
	{
		matrix4 m;
		vm_matrix4_set_identity(&m);
		m.vec.rvec.xyzw.x = m.vec.uvec.xyzw.y = m.vec.fvec.xyzw.z = size;
		m.vec.pos.xyzw.x = x;
		m.vec.pos.xyzw.y = y;
		m.vec.pos.xyzw.z = z;
		return m;
	}

	struct bind {
		uniform_block_type type;
		size_t offset;
		size_t size;
		gr_buffer_handle handle;
	};
	std::vector<std::vector<std::uint8_t>> buffers;
	std::vector<bind> binds;
	std::vector<std::string> log;
	std::vector<decal_call> draws;
	int bitmap[3] = {-1, -1, -1};

  private:
	static inline DecalDrawListTest* self_ = nullptr;
	static inline std::uint32_t texel_[1] = {0xff808080u};
	screen saved_;
	std::unique_ptr<graphicstest::ScopedUniformBuffers> uniforms_;
	std::unique_ptr<bmtest::ScopedBmpman> bitmaps_;
};

TEST_F(DecalDrawListTest, BoxGeometryIsUploadedAtStart)
{
	const auto sized = [&](size_t n) {
		return std::count_if(buffers.begin(), buffers.end(), [n](const auto& b) { return b.size() == n; });
	};
	// Eight corners of three 4-byte floats make 96 bytes, and 36 indices of 4 bytes make 144.
	EXPECT_EQ(sized(96), 1) << "eight corners";
	EXPECT_EQ(sized(144), 1) << "36 indices";
}

TEST_F(DecalDrawListTest, OnlyBoxesWithACornerInViewAreKept)
{
	// Scaling x and y by 1000 at depth 20 puts all corners far outside the view, although the box
	// covers it. The test looks at corners, so such a box is dropped.
	matrix4 wall = box(0, 0, 20);
	wall.vec.rvec.xyzw.x = wall.vec.uvec.xyzw.y = 1000.0f;
	struct view_case {
		matrix4 m;
		bool kept;
		const char* what;
	} cases[] = {
	    {box(0, 0, 20), true, "ahead"},
	    {box(0, 0, -20), false, "behind the viewer"},
	    {wall, false, "filling the view with every corner outside"},
	};
	for (const auto& c : cases) {
		graphics::decal_draw_list list;
		// Culling happens as the decal is added, so a dropped one never creates a group.
		list.add_decal(bitmap[0], -1, -1, 1.0f, c.m);
		EXPECT_EQ(list.group_count(), c.kept ? 1u : 0u) << c.what;
	}
}

TEST_F(DecalDrawListTest, GroupsAreKeyedByAllThreeBitmapsAndDrawnInKeyOrder)
{
	graphics::decal_draw_list list;
	// Four decals give three keys. Glow and normal are compared after diffuse, and -1 sorts before
	// any real handle, so (d, -1, -1) comes first, then (d, g, -1), then (d, g, n1).
	const int d = bitmap[1], g = bitmap[2], n1 = bitmap[0];
	list.add_decal(d, g, -1, 1.0f, box(0, 0, 20));
	list.add_decal(d, g, n1, 0.5f, box(1, 0, 20));
	list.add_decal(d, g, -1, 1.0f, box(2, 0, 20));
	list.add_decal(d, -1, -1, 1.0f, box(3, 0, 20));
	ASSERT_EQ(list.group_count(), 3u);
	EXPECT_EQ(list.decal_count(), 4u);

	list.render();
	ASSERT_EQ(draws.size(), 3u);
	EXPECT_EQ(draws[0].glow, -1) << "(d, -1, -1) first";
	EXPECT_EQ(draws[0].info.glow_index, -1);
	EXPECT_EQ(draws[0].info.normal_index, -1);
	EXPECT_EQ(draws[0].info.diffuse_index, 0) << "a single bitmap is index 0 of its array";
	EXPECT_EQ(draws[1].normal, -1);
	EXPECT_EQ(draws[1].instances, 2) << "two decals share (d, g, -1)";
	EXPECT_EQ(draws[2].normal, n1);
	EXPECT_EQ(draws[2].instances, 1);
}

TEST_F(DecalDrawListTest, AnEmptyListStillRunsThePass)
{
	graphics::decal_draw_list list;
	list.render();
	// One block is bound for the pass as a whole, before it starts; without groups no further bind
	// and no draw follow.
	EXPECT_EQ(log, (std::vector<std::string>{"bind 4", "start", "stop"}));
	ASSERT_EQ(binds.size(), 1u);
	EXPECT_EQ(binds[0].size, 272u);
}

} // namespace
