// Immediate 3D drawing: screen rectangles and their clipping, bitmap boxes, rods, the shield icon,
// the horizon line and flash balls.

#include <gtest/gtest.h>

#include <memory>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "graphics/matrix.h"
#include "graphics/recording_backend.h"
#include "render/3d.h"
#include "render/3ddraw.h"

// Checks immediate drawing by reading back what reaches the renderer, not pixels. The fixture
// builds a 1024 by 768 screen, puts a recording backend behind it and opens a frame looking along
// +z from the origin. Each test then calls one drawing function and inspects the entries added to
// backend->draws, or installs its own render hook. The screen, the matrices and the frame counter
// are global, so TearDown closes the frame and resets them for the next test.
void gr_immediate_buffer_forget();

namespace {

using os::dialogs::AssertException;

class Primitives3d : public ::testing::Test {
  protected:
	void SetUp() override
	{
		// The reset comes first because the calls below fill in gr_screen; done later, it would
		// wipe the stub functions, the geometry and the aspect.
		gr_screen = screen{};
		gr_stub_init_function_pointers();
		gr_init_screen_geometry(1024, 768, 32, -1.0f);
		gr_screen.aspect = 1.0f;
		gr_screen.mode = GraphicsAPI::OpenGL;
		backend = std::make_unique<graphicstest::RecordingBackend>();
		gr_immediate_buffer_forget();
		bitmaps = std::make_unique<bmtest::ScopedBmpman>();
		g3_start_frame(1);
		g3_set_view_matrix(&vmd_zero_vector, &vmd_identity_matrix, 0.75f);
	}
	void TearDown() override
	{
		// The tests here leave their frame open. Forcing the count to 1 lets a single g3_end_frame
		// close it, whatever value a failed test left behind.
		if (G3_count != 0) {
			G3_count = 1;
			g3_end_frame();
		}
		bitmaps.reset();
		backend.reset();
		gr_reset_matrices();
		gr_screen = screen{};
	}
	std::unique_ptr<graphicstest::RecordingBackend> backend;
	std::unique_ptr<bmtest::ScopedBmpman> bitmaps;
};

// Makes a vertex that is already in screen space: PF_PROJECT_DONE marks the projection as
// finished, so x and y stand as given and world is left unset.
vertex screen_at(float x, float y, float u, float v)
{
	vertex p;
	p.screen.x = x;
	p.screen.y = y;
	p.texture_position.u = u;
	p.texture_position.v = v;
	p.flags = PF_PROJECT_DONE;
	return p;
}

TEST_F(Primitives3d, ScreenRectanglesAreClippedWithTheirTextureCoordinates)
{
	// The box spans x 100 to 500 and y 0 to 400. The rectangles below span y 10 to 50, so only
	// their x range decides the clipping.
	gr_screen.clip_left = 100;
	gr_screen.clip_top = 0;
	gr_screen.clip_right = 500;
	gr_screen.clip_bottom = 400;
	material mat;
	// For the straddling case, x runs from 50 to 150 while u runs from 0 to 1. Cutting at 100
	// gives u = (100 - 50) / (150 - 50) = 0.5. The last case is only 0.4 of a pixel wide and draws
	// nothing.
	struct {
		float xa, xb;
		size_t draws;
		float first_x, first_u;
	} cases[] = {
	    {10.0f, 90.0f, 0, 0.0f, 0.0f},     // left of the box
	    {50.0f, 150.0f, 1, 100.0f, 0.5f},  // straddles the left edge
	    {200.0f, 300.0f, 1, 200.0f, 0.0f}, // inside
	    {100.5f, 100.9f, 0, 0.0f, 0.0f},   // narrower than a pixel after clipping
	};
	for (const auto& c : cases) {
		// The backend keeps adding to draws, so it is emptied for each case; otherwise the count
		// would include earlier rectangles.
		backend->draws.clear();
		vertex a = screen_at(c.xa, 10.0f, 0.0f, 0.0f), b = screen_at(c.xb, 50.0f, 1.0f, 1.0f);
		g3_render_rect_scaler(&mat, &a, &b);
		ASSERT_EQ(backend->draws.size(), c.draws) << c.xa;
		if (c.draws == 1) {
			const auto& d = backend->draws[0];
			EXPECT_EQ(d.prim, PRIM_TYPE_TRIFAN);
			EXPECT_FLOAT_EQ(d.min_x(), c.first_x) << c.xa;
			EXPECT_FLOAT_EQ(d.uv[0], c.first_u) << c.xa;
			// The uv values are stored in pairs, so index 2 is the second vertex's u. The right
			// edge is inside the box in both drawn cases and keeps u = 1.
			EXPECT_FLOAT_EQ(d.uv[2], 1.0f);
		}
	}
}

TEST_F(Primitives3d, BitmapBoxesKeepTheBitmapAspect)
{
	static ubyte pixels[64 * 32 * 4] = {};
	const int bm = bm_create(32, 64, 32, pixels, 0);
	ASSERT_GE(bm, 0);
	vertex p;
	g3_rotate_vertex(&p, &vmd_zero_vector);
	const vec3d ahead = vm_vec_new(0.0f, 0.0f, 10.0f);
	g3_rotate_vertex(&p, &ahead);
	int x = 0, y = 0, w = 0, h = 0, size = 0;
	ASSERT_EQ(g3_get_bitmap_dims(bm, &p, 10.0f, &x, &y, &w, &h, &size), 0);
	// The shorter side takes the diameter, 2 * 10 = 20, and the longer one is stretched by 64 / 32
	// to 40. Dividing by the depth of 10 gives the perspective size.
	EXPECT_EQ(w, static_cast<int>(40.0f * Canv_w2 / 10.0f * Matrix_scale.xyz.x));
	EXPECT_EQ(h, static_cast<int>(20.0f * Canv_h2 / 10.0f * Matrix_scale.xyz.y));
	EXPECT_EQ(size, 64);
	// The box is centred on the projected point, so its left edge lies half a width to the left,
	// cut to a whole pixel.
	EXPECT_EQ(x, static_cast<int>(p.screen.x - w / 2.0));

	const vec3d behind = vm_vec_new(0.0f, 0.0f, -10.0f);
	g3_rotate_vertex(&p, &behind);
	// A point behind the eye has no box, which the return value 1 tells the caller; 0 means the
	// outputs were filled.
	EXPECT_EQ(g3_get_bitmap_dims(bm, &p, 10.0f, &x, &y, &w, &h, &size), 1);
}

TEST_F(Primitives3d, RodsTakeFiftyPointsAtMost)
{
	color clr;
	gr_init_alphacolor(&clr, 255, 0, 0, 128);
	std::vector<vec3d> points;
	// There are 51 real points, one more than allowed, so the refusal below comes from the count
	// and not from a short array.
	for (int i = 0; i < 51; ++i) {
		points.push_back(vm_vec_new(static_cast<float>(i), 0.0f, 20.0f));
	}
	g3_render_rod(&clr, 50, points.data(), 2.0f);
	ASSERT_EQ(backend->draws.size(), 1u);
	EXPECT_EQ(backend->draws[0].n_verts, 100);
	EXPECT_EQ(backend->draws[0].prim, PRIM_TYPE_TRISTRIP);
	// Each point gives one vertex either side of the strip, half the width away.
	EXPECT_NEAR(backend->draws[0].xy[1] - backend->draws[0].xy[3], 2.0f, 1e-4f);
	EXPECT_THROW(g3_render_rod(&clr, 51, points.data(), 2.0f), AssertException);
	// A strip needs two ends, so a single point is refused as well.
	EXPECT_THROW(g3_render_rod(&clr, 1, points.data(), 2.0f), AssertException);
}

TEST_F(Primitives3d, ShieldIconFadesToItsEdges)
{
	color clr;
	gr_init_alphacolor(&clr, 10, 20, 30, 200);
	coord2d coords[6] = {{0, 0}, {10, 0}, {0, 10}, {10, 10}, {0, 20}, {10, 20}};
	int draws = 0;
	// The hook replaces the backend's and stays until TearDown resets gr_screen. Its checks run
	// only when it is called, so the count of draws below is what proves they ran.
	gr_screen.gf_render_primitives = [&](material* m, primitive_type prim, vertex_layout* layout, int, int n,
	                                     gr_buffer_handle, size_t) {
		++draws;
		EXPECT_EQ(prim, PRIM_TYPE_TRISTRIP);
		EXPECT_EQ(m->get_blend_mode(), ALPHA_BLEND_ALPHA_BLEND_ALPHA);
		EXPECT_TRUE(layout->resident_vertex_format(vertex_format_data::COLOR4));
		EXPECT_EQ(n, 6);
	};
	g3_render_shield_icon(&clr, coords, GR_RESIZE_NONE);
	EXPECT_EQ(draws, 1);
}

TEST_F(Primitives3d, HorizonOfALevelViewCrossesTheMiddleOfTheScreen)
{
	g3_draw_horizon_line();
	ASSERT_EQ(backend->draws.size(), 3u) << "a stroke's three stencil passes";
	const auto& d = backend->draws[0];
	// A one-pixel line, level, with half a pixel of fading fringe on each side.
	EXPECT_NEAR(d.max_y() - d.min_y(), 2.0f, 1e-4f);
	EXPECT_NEAR((d.min_y() + d.max_y()) / 2.0f, Canv_h2, 1.0f);
	EXPECT_LE(d.min_x(), 1.0f);
	EXPECT_GE(d.max_x(), Canvas_width - 2.0f);

	// Looking straight down there is no horizon on the screen.
	backend->draws.clear();
	matrix down;
	// The frame is still open, so setting a new view is enough and no second g3_start_frame is
	// needed.
	const vec3d fvec = vm_vec_new(0.0f, -1.0f, 0.0f);
	vm_vector_2_matrix(&down, &fvec, nullptr, nullptr);
	g3_set_view_matrix(&vmd_zero_vector, &down, 0.75f);
	g3_draw_horizon_line();
	EXPECT_TRUE(backend->draws.empty());
}

TEST_F(Primitives3d, FlashBallRaysTakeTheMinimumWidthWithoutAMaximumAndQueueBeams)
{
	const vec3d centre = vm_vec_new(0.0f, 0.0f, 50.0f);
	// The maximum width is 0 here, below the minimum of 0.25, and every ray then gets exactly 0.25
	// instead of a random width.
	flash_ball ball(12, 0.25f, 0.0f, &vmd_zero_vector, &centre);
	ASSERT_EQ(ball.n_rays, 12u);
	for (const auto& r : ball.ray) {
		EXPECT_FLOAT_EQ(r.width, 0.25f);
		EXPECT_NEAR(vm_vec_mag(&r.start.world), 1.0f, 1e-4f);
		EXPECT_EQ(r.start.r, 255) << "a minimum of 255 fixes the channel";
	}
	// A smaller count refills the rays it has.
	ball.initialize(4, 0.5f, 1.0f, &vmd_zero_vector, &centre, 6.2831855f, 0.0f, 200, 200, 200, 100, 100, 100);
	EXPECT_EQ(ball.ray.size(), 12u);
	for (const auto& r : ball.ray) {
		EXPECT_GE(r.width, 0.5f);
		EXPECT_LE(r.width, 1.0f);
		EXPECT_GE(r.start.r, 100);
		EXPECT_LE(r.start.r, 200);
	}
	static ubyte pixels[16] = {};
	const int tex = bm_create(32, 2, 2, pixels, 0);
	// The queue is shared, so the test measures how much it grows: one beam for each of the 12
	// rays.
	const size_t before = batching_queued_count();
	ball.render(tex, 10.0f, 1.0f, 0.5f);
	EXPECT_EQ(batching_queued_count() - before, 12u);
	// Empties the queue while the texture still exists; TearDown releases the bitmaps.
	batching_render_all(false);
}

TEST_F(Primitives3d, FlashBallFromModelDataStaysWithinTheBlock)
{
	// One vertex-list chunk: id 1, size, count 2 at +8, data offset 24 at +16, normal counts at +20.
	std::vector<ubyte> data(24 + 2 * 12 + 8, 0);
	auto put = [&](size_t at, int v) { std::memcpy(data.data() + at, &v, 4); };
	put(0, 1);
	// The block is 24 + 24 + 8 = 56 bytes and the chunk claims 48, leaving eight zero bytes after
	// it.
	put(4, static_cast<int>(data.size()) - 8);
	put(8, 2);
	put(16, 24);
	const float p0[3] = {0, 0, 5}, p1[3] = {3, 0, 0};
	std::memcpy(data.data() + 24, p0, 12);
	std::memcpy(data.data() + 36, p1, 12);
	flash_ball ball;
	const vec3d centre = vmd_zero_vector;
	ball.initialize(data.data(), static_cast<int>(data.size()), 1.0f, 0.0f, &vmd_zero_vector, &centre);
	ASSERT_EQ(ball.ray.size(), 2u);
	// Directions from the centre are scaled to unit length: (0, 0, 5) becomes (0, 0, 1) and (3, 0,
	// 0) becomes (1, 0, 0).
	EXPECT_FLOAT_EQ(ball.ray[0].start.world.xyz.z, 1.0f);
	EXPECT_FLOAT_EQ(ball.ray[1].start.world.xyz.x, 1.0f);

	// A count beyond the block is refused rather than read past it.
	put(8, 1000);
	// Only the count differs from the block accepted above: 1000 points of 12 bytes would need
	// 12000 bytes, far more than its 56.
	flash_ball bad;
	bad.initialize(data.data(), static_cast<int>(data.size()), 1.0f);
	EXPECT_TRUE(bad.ray.empty());
}

} // namespace
