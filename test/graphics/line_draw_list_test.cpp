/*
 * Checks how 2D lines are batched and how debug spheres are drawn, using a backend that records
 * draws. The fixture swaps the global gr_screen for a 640 by 480 one and puts it back afterwards.
 * Each test sets the current colour in gr_screen, queues lines or spheres, then looks at the
 * stored vertices, the recorded draws and the state that flush() or render() leaves behind.
 */
#include "graphics/line_draw_list.h"

#include "graphics/2d.h"
#include "graphics/debug_sphere.h"
#include "graphics/recording_backend.h"
#include "render/3d.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class LineDrawListTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		// Copied before the geometry call overwrites it, so the size and current colour set by a
		// test do not reach the next one.
		saved_ = gr_screen;
		gr_init_screen_geometry(640, 480, 32, -1.0f);
		backend_ = std::make_unique<graphicstest::RecordingBackend>();
	}
	void TearDown() override
	{
		backend_.reset();
		gr_screen = saved_;
	}
	screen saved_;
	std::unique_ptr<graphicstest::RecordingBackend> backend_;
};

TEST_F(LineDrawListTest, LinesTakeTheColourAndGradientsFadeOnlyAlphaColours)
{
	graphics::line_draw_list list;
	list.flush();
	EXPECT_TRUE(backend_->draws.empty()) << "an empty list draws nothing";

	color alpha;
	gr_init_alphacolor(&alpha, 255, 0, 0, 200);
	gr_set_color_fast(&alpha);
	list.add_line(10, 20, 30, 40, GR_RESIZE_NONE);
	list.add_gradient(0, 0, 5, 5, GR_RESIZE_NONE);
	color plain;
	gr_init_color(&plain, 0, 255, 0);
	gr_set_color_fast(&plain);
	list.add_gradient(0, 0, 5, 5, GR_RESIZE_NONE);

	// Vertices lie in pairs in call order: 0 and 1 the line, 2 and 3 the gradient in the alpha
	// colour, 4 and 5 the one in the plain colour.
	ASSERT_EQ(list.num_vertices(), 6u);
	EXPECT_FLOAT_EQ(list.vertex_at(1).position[0], 30.0f);
	EXPECT_FLOAT_EQ(list.vertex_at(1).position[1], 40.0f);
	EXPECT_FLOAT_EQ(list.vertex_at(0).color[0], 1.0f);
	EXPECT_FLOAT_EQ(list.vertex_at(2).color[3], 200.0f / 255.0f);
	EXPECT_FLOAT_EQ(list.vertex_at(3).color[3], 0.0f);
	EXPECT_FLOAT_EQ(list.vertex_at(4).color[3], 1.0f) << "no alpha colour, no fade";
	EXPECT_FLOAT_EQ(list.vertex_at(5).color[3], 1.0f);

	list.flush();
	ASSERT_EQ(backend_->draws.size(), 1u) << "one draw for all lines";
	EXPECT_EQ(backend_->draws[0].prim, PRIM_TYPE_LINES);
	EXPECT_EQ(backend_->draws[0].n_verts, 6);
	EXPECT_EQ(list.num_vertices(), 0u);
	list.add_line(1, 1, 2, 2, GR_RESIZE_NONE);
	list.flush();
	EXPECT_EQ(backend_->draws.size(), 2u) << "the list is reused";
}

TEST_F(LineDrawListTest, DebugSpheresDrawFaintlyAndLeaveTheColourAndAnEmptyList)
{
	g3_start_frame(0);
	g3_set_view_matrix(&vmd_zero_vector, &vmd_identity_matrix, 0.75f);
	debug_sphere::add(vm_vec_new(0.0f, 0.0f, 50.0f), 5.0f);
	debug_sphere::add(vm_vec_new(0.0f, 0.0f, -50.0f), 5.0f); // behind the viewer
	color mine;
	gr_init_alphacolor(&mine, 10, 20, 30, 40);
	gr_set_color_fast(&mine);
	std::vector<color> while_drawn;
	// Sampled during the draw, because render() restores the caller's colour before it returns.
	backend_->on_draw = [&](const graphicstest::recorded_draw&) { while_drawn.push_back(gr_screen.current_color); };
	debug_sphere::render();
	g3_end_frame();

	// An empty recording would let the loop below pass without checking anything.
	ASSERT_FALSE(while_drawn.empty());
	for (const color& c : while_drawn) {
		EXPECT_EQ(c.red, 255);
		EXPECT_EQ(c.alpha, 64);
	}
	EXPECT_EQ(gr_screen.current_color.red, 10);
	EXPECT_EQ(gr_screen.current_color.alpha, 40);
	EXPECT_TRUE(debug_sphere::spheres().empty());
}

} // namespace
