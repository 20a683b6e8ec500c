// Design spaces of the 2D layer: start-up geometry, coordinate conversion, screen scales and clip.

#include <gtest/gtest.h>

#include <vector>

#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "graphics/2d_clip.h"

namespace {

class ScreenScaleTest : public ::testing::Test {
  protected:
	void TearDown() override
	{
		gr_screen = screen{};
		gr_init_screen_geometry(1024, 768, 32, -1.0f);
		gr_screen = screen{};
		Cmdline_stretch_menu = false;
	}
};

TEST_F(ScreenScaleTest, StartUpGeometryPerScreenSize)
{
	struct Case {
		int w, h;
		float center_aspect;
		int res;
		bool custom;
		int center_w, center_h, center_x, center_y;
	};
	const Case cases[] = {
		{1024, 768, -1.0f, GR_1024, false, 1024, 768, 0, 0},
		{640, 480, -1.0f, GR_640, false, 640, 480, 0, 0},
		{1024, 600, -1.0f, GR_1024, true, 1024, 600, 0, 0},
		{1023, 768, -1.0f, GR_640, true, 1023, 768, 0, 0},
		{1280, 599, -1.0f, GR_640, true, 1280, 599, 0, 0},
		{1920, 1080, -1.0f, GR_1024, true, 1920, 1080, 0, 0},
		// A centre area narrower than the screen sits in its middle.
		{3840, 1024, 4.0f / 3.0f, GR_1024, true, 1365, 1024, 1237, 0},
		// A 4:3 screen asked for a 16:9 centre: full width, rows trimmed top and bottom.
		{1024, 768, 16.0f / 9.0f, GR_640, true, 1024, 576, 0, 96},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " centre " << c.center_aspect);
		gr_init_screen_geometry(c.w, c.h, 32, c.center_aspect);
		EXPECT_EQ(gr_screen.res, c.res);
		EXPECT_EQ(gr_screen.custom_size, c.custom);
		EXPECT_EQ(gr_screen.center_w, c.center_w);
		EXPECT_EQ(gr_screen.center_h, c.center_h);
		EXPECT_EQ(gr_screen.center_offset_x, c.center_x);
		EXPECT_EQ(gr_screen.center_offset_y, c.center_y);
		EXPECT_EQ(gr_screen.max_w, c.w);
		EXPECT_EQ(gr_screen.clip_width, c.w);
		EXPECT_EQ(gr_screen.clip_bottom, c.h - 1);
		EXPECT_FLOAT_EQ(gr_screen.clip_aspect, static_cast<float>(c.w) / static_cast<float>(c.h));
		EXPECT_EQ(gr_screen.bytes_per_pixel, 4);
	}
}

TEST_F(ScreenScaleTest, WideScreenMenusKeepTheirAspectInTheMiddle)
{
	gr_init_screen_geometry(1920, 1080, 32, -1.0f);
	EXPECT_FLOAT_EQ(Gr_full_resize_X, 1920.0f / 1024.0f);
	EXPECT_FLOAT_EQ(Gr_full_resize_Y, 1080.0f / 768.0f);
	EXPECT_NEAR(Gr_resize_X, 1080.0f / 768.0f, 1e-5);
	EXPECT_NEAR(Gr_resize_Y, 1080.0f / 768.0f, 1e-5);
	EXPECT_NEAR(Gr_menu_offset_X, 240.0f, 1e-3);
	EXPECT_EQ(Gr_menu_offset_Y, 0.0f);
	// A 1024x768 menu fills the middle 1440x1080 pixels.
	int x = 0, y = 0, w = 1024, h = 768;
	ASSERT_TRUE(gr_resize_screen_pos(&x, &y, &w, &h, GR_RESIZE_MENU));
	EXPECT_EQ(x, 240);
	EXPECT_EQ(y, 0);
	EXPECT_EQ(w, 1440);
	EXPECT_EQ(h, 1080);
	// The design size of the clip area is the whole design space.
	EXPECT_EQ(gr_screen.max_w_unscaled, 1024);
	EXPECT_EQ(gr_screen.clip_width_unscaled, 1024);
	EXPECT_EQ(gr_screen.clip_height_unscaled, 768);

	Cmdline_stretch_menu = true;
	gr_init_screen_geometry(1920, 1080, 32, -1.0f);
	EXPECT_FLOAT_EQ(Gr_resize_X, Gr_full_center_resize_X);
	EXPECT_EQ(Gr_menu_offset_X, 0.0f);
}

TEST_F(ScreenScaleTest, ConversionRoundsHalvesAwayAndSkipsModesThatMapNothing)
{
	gr_init_screen_geometry(1024, 768, 32, -1.0f);
	int x = 7;
	EXPECT_FALSE(gr_resize_screen_pos(&x, nullptr, nullptr, nullptr, GR_RESIZE_MENU));
	EXPECT_EQ(x, 7);

	gr_init_screen_geometry(1536, 1152, 32, -1.0f); // 1.5 times 1024x768
	const int modes_without_effect[] = {GR_RESIZE_NONE, 6, -1};
	for (int mode : modes_without_effect) {
		int v = 10;
		EXPECT_FALSE(gr_resize_screen_pos(&v, &v, &v, &v, mode)) << mode;
		EXPECT_FALSE(gr_unsize_screen_pos(&v, &v, &v, &v, mode)) << mode;
		EXPECT_EQ(v, 10) << mode;
	}
	int neg = -3, w = 3;
	ASSERT_TRUE(gr_resize_screen_pos(&neg, nullptr, &w, nullptr, GR_RESIZE_FULL));
	EXPECT_EQ(neg, -5); // -4.5
	EXPECT_EQ(w, 5);    // 4.5
	ASSERT_TRUE(gr_unsize_screen_pos(&neg, nullptr, &w, nullptr, GR_RESIZE_FULL));
	EXPECT_EQ(neg, -3);
	EXPECT_EQ(w, 3);
}

TEST_F(ScreenScaleTest, ScreenScaleMapsAnImageAndResetRestoresTheStartUpSpace)
{
	gr_init_screen_geometry(1280, 720, 32, -1.0f);
	const float saved_resize_x = Gr_resize_X;
	const float saved_offset_x = Gr_menu_offset_X;

	// A 800x600 image on a 16:9 screen: full height, centred horizontally.
	gr_set_screen_scale(800, 600);
	EXPECT_EQ(gr_screen.max_w_unscaled, 800);
	EXPECT_EQ(gr_screen.max_h_unscaled, 600);
	int x = 0, y = 0, w = 800, h = 600;
	ASSERT_TRUE(gr_resize_screen_pos(&x, &y, &w, &h, GR_RESIZE_MENU));
	EXPECT_EQ(x, 160);
	EXPECT_EQ(y, 0);
	EXPECT_EQ(w, 960);
	EXPECT_EQ(h, 720);

	// Stretched, it covers the whole screen.
	gr_set_screen_scale(800, 600, -1, -1, 1280, 720, 1280, 720, true);
	x = 0, w = 800;
	gr_resize_screen_pos(&x, nullptr, &w, nullptr, GR_RESIZE_MENU);
	EXPECT_EQ(x, 0);
	EXPECT_EQ(w, 1280);

	gr_reset_screen_scale();
	EXPECT_EQ(Gr_resize_X, saved_resize_x);
	EXPECT_EQ(Gr_menu_offset_X, saved_offset_x);
	EXPECT_EQ(gr_screen.max_w_unscaled, 1024);
	EXPECT_EQ(gr_screen.max_h_unscaled, 768);
	EXPECT_TRUE(gr_screen.custom_size);
}

TEST_F(ScreenScaleTest, ClipIsClampedToTheScreenAndResetToIt)
{
	gr_init_screen_geometry(640, 480, 32, -1.0f);
	struct Case {
		int x, y, w, h;
		int ox, oy, cw, ch;
	};
	const Case cases[] = {
		{10, 20, 100, 50, 10, 20, 100, 50},
		{-10, -10, 50, 50, 0, 0, 40, 40},
		{600, 400, 100, 100, 600, 400, 40, 80},
		{700, 500, 10, 10, 639, 479, 1, 1},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
		gr_set_clip(c.x, c.y, c.w, c.h, GR_RESIZE_NONE);
		EXPECT_EQ(gr_screen.offset_x, c.ox);
		EXPECT_EQ(gr_screen.offset_y, c.oy);
		EXPECT_EQ(gr_screen.clip_width, c.cw);
		EXPECT_EQ(gr_screen.clip_height, c.ch);
		EXPECT_EQ(gr_screen.clip_right, c.cw - 1);
		EXPECT_FLOAT_EQ(gr_screen.clip_aspect, static_cast<float>(c.cw) / static_cast<float>(c.ch));
	}
	gr_reset_clip();
	EXPECT_EQ(gr_screen.offset_x, 0);
	EXPECT_EQ(gr_screen.clip_width, 640);
	EXPECT_EQ(gr_screen.clip_height, 480);
}

// A HUD gauge laid out in its own base resolution sets that scale after the whole-screen clip was
// set: the clip its draws are tested against is the screen in the gauge's space, not the screen's
// pixel numbers read as gauge units (which dropped or shifted the pictures of scaled gauges).
TEST_F(ScreenScaleTest, TheClipFollowsAScaleSetAfterIt)
{
	gr_init_screen_geometry(640, 360, 32, -1.0f);
	gr_set_clip(0, 0, gr_screen.max_w, gr_screen.max_h, GR_RESIZE_NONE);
	int l, t, r, b, ox, oy;
	gr_set_screen_scale(853, 480, -1, -1, 640, 360, 640, 360, false);
	gr_clip_in_design_space(GR_RESIZE_FULL, &l, &t, &r, &b, &ox, &oy);
	EXPECT_EQ((std::vector<int>{l, t, r, b, ox, oy}), (std::vector<int>{0, 0, 852, 479, 0, 0}));

	// A clip set under the scale in force keeps the rectangle exactly as it was given.
	gr_set_clip(100, 50, 200, 120, GR_RESIZE_FULL);
	gr_clip_in_design_space(GR_RESIZE_FULL, &l, &t, &r, &b, &ox, &oy);
	EXPECT_EQ((std::vector<int>{l, t, r, b, ox, oy}), (std::vector<int>{0, 0, 199, 119, 100, 50}));
	gr_reset_screen_scale();
}

} // namespace
