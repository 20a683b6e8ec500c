// The wingman status gauge drawn by the OpenGL ES renderer: dot colours by hull strength and
// status, the shortened wing names and where added wings grow to.

#include "graphics/opengl/gl_fixture.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/image_writers.h"
#include "globalincs/alphacolors.h"
#include "graphics/qf_writer.h"
#include "graphics/software/font.h"
#include "hud/hudconfig.h"
#include "hud/hudwingmanstatus.h"
#include "ship/ship.h"

namespace {

using gltest::GlRenderer;

// The gauge's base resolution equals the screen's, 1024 by 768, so these offsets are screen pixels
// without any scaling.
constexpr int Gx = 300;
constexpr int Gy = 200;
constexpr int Dot = 4;
constexpr int Wing_w = 40;
constexpr int Dots_x = 20; // single and multiple wing offsets
constexpr int Dots_y = 20;
constexpr int Name_y = 10; // below the dots

// Makes an animation whose frames are all opaque white, so a pixel drawn from it takes its hue
// from the colour the gauge has set and not from the art.
imgtest::bytes solid_ani(int w, int h, int frames_n = 1)
{
	std::vector<imgtest::apng_frame> frames(static_cast<size_t>(frames_n));
	for (auto& f : frames) {
		f.img = imgtest::image::solid(static_cast<uint32_t>(w), static_cast<uint32_t>(h), 0xFFFFFFFFu);
	}
	return imgtest::apng(static_cast<uint32_t>(w), static_cast<uint32_t>(h), frames);
}

// Builds a font with a blank space and solid blocks for the other printable characters. Any pixel
// inside a letter's cell then tells whether a letter was drawn there.
std::string solid_font()
{
	graphicstest::qf_file f;
	f.first_ascii = ' ';
	f.nominal_w = 5;
	f.h = 7;
	f.glyphs.push_back({5, 1, std::vector<unsigned char>(7, 0)});
	for (int c = '!'; c <= '~'; ++c) {
		f.glyphs.push_back(graphicstest::solid(5, 4, 7));
	}
	return f.bytes();
}

// Colours are compared as broad hues, so blending or brightness differences in the renderer do not
// break the tests.
enum class Hue { none, red, yellow, green, gauge };

Hue hue(unsigned px)
{
	// The pixel holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
	const unsigned r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
	if (r < 30 && g < 30 && b < 30) {
		return Hue::none;
	}
	if (b > 2 * r && b > 2 * g) {
		return Hue::gauge;
	}
	// Red and green must be tested before yellow. A pixel of (255, 50, 10) also meets the yellow
	// condition, since both 255 and 50 exceed 20, but it is red.
	if (r > 2 * g && r > 2 * b) {
		return Hue::red;
	}
	if (g > 2 * r && g > 2 * b) {
		return Hue::green;
	}
	if (r > 2 * b && g > 2 * b) {
		return Hue::yellow;
	}
	// White and grey end up here as well, because no channel is twice another. So none does not
	// prove that a pixel is black.
	return Hue::none;
}

class WingmanStatusGl : public GlRenderer {
  protected:
	void SetUp() override
	{
		GlRenderer::SetUp();
		for (int i = 0; i < MAX_SQUADRON_WINGS; ++i) {
			Squadron_wings[i] = -1;
			// The slots have a name though no wing exists. The gauge then has five letters to
			// draw, which the name test relies on.
			strcpy_s(Squadron_wing_names[i], "Alpha");
			HUD_wingman_status[i] = wingman_status();
		}
	}
	void TearDown() override
	{
		for (int i = 0; i < MAX_SQUADRON_WINGS; ++i) {
			Squadron_wing_names[i][0] = '\0';
			HUD_wingman_status[i] = wingman_status();
		}
		// Clean-up runs in the reverse order of the set-up: the font first, then the folder it was
		// loaded from, then the renderer.
		font::FontManager::close();
		folder_.reset();
		GlRenderer::TearDown();
	}

	// Needs a running renderer, so tests call start() first. An ASSERT failing in here leaves only
	// this method and not the test that called it.
	void setup_gauge()
	{
		alpha_colors_init();
		folder_ = std::make_unique<bmtest::ImageFolder>();
		folder_->put("data/hud/wl.png", solid_ani(10, 8));
		folder_->put("data/hud/wm.png", solid_ani(Wing_w, 8));
		folder_->put("data/hud/wr.png", solid_ani(10, 8));
		// The dots get two frames, while the three background pieces have one.
		folder_->put("data/hud/wd.png", solid_ani(Dot, Dot, 2));
		const std::string qf = solid_font();
		folder_->put("data/fonts/solid.qf", imgtest::bytes(qf.begin(), qf.end()));
		const auto loaded = font::FontManager::loadQFNTFont("solid.qf");
		ASSERT_NE(loaded.first, nullptr);
		loaded.first->computeFontMetrics();
		font::set_font(loaded.second);

		gauge.initBaseResolution(1024, 768);
		gauge.initPosition(Gx, Gy);
		gauge.initBitmaps("wl", "wm", "wr", "wd");
		ASSERT_GE(gauge.Wingman_status_dots.first_frame, 0);
		gauge.initHeaderOffsets(0, -10)->initLeftFrameEndX(10)->initWingWidth(Wing_w)->initRightBgOffset(0);
		gauge.initSingleWingOffsets(Dots_x, Dots_y)->initMultipleWingOffsets(Dots_x, Dots_y);
		gauge.initWingNameOffsets(0, Name_y)->initWingnameAlignMode(1);
		// Dots are 4 pixels wide and 6 apart, which leaves a gap of 2. dot() uses the same step:
		// position 2 is read at bx + 13, one pixel inside its dot.
		gauge.initWingmate1Offsets(0, 0)->initWingmate2Offsets(6, 0)->initWingmate3Offsets(12, 0);
		gauge.initWingmate4Offsets(18, 0)->initWingmate5Offsets(24, 0)->initWingmate6Offsets(30, 0);
		// Blue at 255 is more than twice the 60 of red and green, so hue() reports this colour as
		// gauge and it cannot be mistaken for a status colour.
		gauge.updateColor(60, 60, 255, 255);
		hud_wingman_status_init_flash();
		gauge.initialize();
		gauge.pageIn();
	}

	// The colour of position p's dot of a wing drawn at dot base (bx, by).
	static Hue dot(int bx, int by, int p) { return hue(pixel(bx + 6 * p + 1, by + 1)); }

	std::unique_ptr<bmtest::ImageFolder> folder_;
	HudGaugeWingmanStatus gauge;
};

TEST_F(WingmanStatusGl, DotsTakeTheirColourFromHullAndStatus)
{
	ASSERT_TRUE(start(1024, 768));
	setup_gauge();
	wingman_status& ws = HUD_wingman_status[0];
	ws.used = true;
	struct row {
		bool expanded;
		float hull;
		Hue shown;
	};
	// The rows sit on both sides of each limit. With expanded colours 0.68 is green, 0.67 down to
	// 0.35 yellow and 0.34 red. Without them there is one limit: 0.51 keeps the gauge's colour and
	// 0.5 is red.
	const row rows[] = {
		{true, 0.68f, Hue::green}, {true, 0.67f, Hue::yellow}, {true, 0.35f, Hue::yellow},
		{true, 0.34f, Hue::red},   {false, 0.51f, Hue::gauge}, {false, 0.5f, Hue::red},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(testing::Message() << "hull " << r.hull << (r.expanded ? " expanded" : ""));
		gauge.initUseExpandedColors(r.expanded);
		ws.status[0] = HUD_WINGMAN_STATUS_ALIVE;
		ws.hull[0] = r.hull;
		ws.status[1] = HUD_WINGMAN_STATUS_DEAD;
		ws.status[2] = HUD_WINGMAN_STATUS_NOT_HERE;
		// A living ship with this hull would be red. The departed one must show the gauge's colour
		// all the same, so status goes before hull.
		ws.hull[2] = 0.1f;
		ws.status[3] = HUD_WINGMAN_STATUS_NONE;
		// Without clearing, dots of the previous row would stay on the screen and could satisfy
		// the checks.
		gr_clear();
		gauge.render(0.016f);
		const int bx = Gx + Dots_x;
		const int by = Gy + Dots_y;
		EXPECT_EQ(dot(bx, by, 0), r.shown);
		EXPECT_EQ(dot(bx, by, 1), Hue::red);
		EXPECT_EQ(dot(bx, by, 2), Hue::gauge);
		EXPECT_EQ(dot(bx, by, 3), Hue::none);
	}

	// A wing of only one ship is no gauge at all.
	ws.status[1] = ws.status[2] = HUD_WINGMAN_STATUS_NONE;
	// Only position 0 is still alive. The pixel read below lies on the left background piece, so
	// it shows that the frame is gone too and not just the dots.
	gr_clear();
	gauge.render(0.016f);
	EXPECT_EQ(hue(pixel(Gx + 2, Gy + 2)), Hue::none);
}

TEST_F(WingmanStatusGl, WingNamesShortenToThreeLowerCaseLettersUnlessFullNamesAreOn)
{
	ASSERT_TRUE(start(1024, 768));
	setup_gauge();
	wingman_status& ws = HUD_wingman_status[0];
	ws.used = true;
	ws.status[0] = ws.status[1] = HUD_WINGMAN_STATUS_ALIVE;
	ws.hull[0] = ws.hull[1] = 1.0f;
	// The name starts 10 pixels below the dots' top, and 3 more lands in the middle of a letter 7
	// high.
	const int ny = Gy + Dots_y + Name_y + 3;
	const int nx = Gx + Dots_x;
	for (const bool full : {false, true}) {
		SCOPED_TRACE(full ? "full" : "short");
		gauge.initUseFullWingnames(full);
		gr_clear();
		gauge.render(0.016f);
		// Glyphs are 5 wide: the third and fifth letters' middles.
		EXPECT_NE(hue(pixel(nx + 2 * 5 + 1, ny)), Hue::none);
		// The fifth letter of Alpha covers pixels 20 to 24 from the name's start. A name of three
		// letters ends at pixel 15, so this one is lit only with full names.
		EXPECT_EQ(hue(pixel(nx + 4 * 5 + 1, ny)) != Hue::none, full);
	}
}

TEST_F(WingmanStatusGl, ThreeWingsGrowingLeftStartOneWingWidthLeft)
{
	ASSERT_TRUE(start(1024, 768));
	setup_gauge();
	for (int i = 0; i < 3; ++i) {
		HUD_wingman_status[i].used = true;
		// One ship per wing is enough here, because the rule of at least two ships holds only for
		// a lone wing. Dead dots are red and so easy to find against the gauge's blue.
		HUD_wingman_status[i].status[0] = HUD_WINGMAN_STATUS_DEAD;
	}
	gauge.initGrowMode(0);
	gr_clear();
	gauge.render(0.016f);
	// The origin moves from 300 to 260, one wing width, though there are three wings.
	EXPECT_EQ(gauge.actual_origin[0], Gx - Wing_w);
	EXPECT_NE(hue(pixel(Gx - Wing_w + 2, Gy + 2)), Hue::none) << "the left piece";
	// The first wing's dots lie one wing width left of the multiple-wing offset.
	const int first_x = Gx - Wing_w + Dots_x - Wing_w;
	// first_x is 300 - 40 + 20 - 40 = 240, so the dots are looked for at x 240, 280 and 320.
	for (int w = 0; w < 3; ++w) {
		EXPECT_EQ(dot(first_x + w * Wing_w, Gy + Dots_y, 0), Hue::red) << "wing " << w;
	}

	// Growing down stacks the wings instead.
	gauge.initGrowMode(2);
	gr_clear();
	gauge.render(0.016f);
	// Growing down leaves the origin at 300. The wings are stacked in steps of the same 40 pixels,
	// with dots at y 220, 260 and 300.
	EXPECT_EQ(gauge.actual_origin[0], Gx);
	for (int w = 0; w < 3; ++w) {
		EXPECT_EQ(dot(Gx + Dots_x, Gy + Dots_y + w * Wing_w, 0), Hue::red) << "wing " << w;
	}
}

TEST_F(WingmanStatusGl, ThePreviewShowsFiveSampleWingsWithEveryKindOfDot)
{
	ASSERT_TRUE(start(1024, 768));
	setup_gauge();
	int saved_coords[6];
	// The preview reads its area and resize mode from globals, so they are kept here and put back
	// at the end for later tests.
	std::copy(std::begin(HC_gauge_coordinates), std::end(HC_gauge_coordinates), saved_coords);
	const int saved_mode = HC_resize_mode;
	const int area[6] = {0, 1024, 0, 768, 1024, 768}; // the preview at scale 1 over the screen
	std::copy(std::begin(area), std::end(area), HC_gauge_coordinates);
	HC_resize_mode = GR_RESIZE_NONE;
	// Emptied so that the size check below counts only what the first preview render adds.
	HC_gauge_mouse_coords.clear();

	// Five wings growing left: the box starts three wing widths left of the gauge.
	const auto base_x = [](int slot) { return Gx - 3 * Wing_w + Dots_x + (slot - 1) * Wing_w; };
	const int by = Gy + Dots_y;
	gauge.initUseExpandedColors(true);
	gr_clear();
	gauge.render(0.016f, true);
	// base_x(0) is 300 - 120 + 20 - 40 = 160, and each further slot lies 40 to the right, up to
	// 320 for slot 4.
	EXPECT_EQ(dot(base_x(0), by, 0), Hue::green);
	EXPECT_EQ(dot(base_x(0), by, 1), Hue::yellow);
	EXPECT_EQ(dot(base_x(0), by, 2), Hue::red);
	EXPECT_EQ(dot(base_x(4), by, 5), Hue::red);
	for (int p = 0; p < 6; ++p) {
		EXPECT_EQ(dot(base_x(1), by, p), Hue::red) << "the second sample wing is lost";
	}
	ASSERT_EQ(HC_gauge_mouse_coords.size(), 1u);
	// The box recorded for the mouse must start at the same left edge as the drawn wings, 300 -
	// 120 = 180.
	EXPECT_EQ(HC_gauge_mouse_coords[0].second.x1, Gx - 3 * Wing_w);

	gauge.initUseExpandedColors(false);
	gr_clear();
	gauge.render(0.016f, true);
	// Without expanded colours there is no yellow, so the damaged ship's dot turns from yellow to
	// red.
	EXPECT_EQ(dot(base_x(0), by, 1), Hue::red);
	EXPECT_NE(dot(base_x(0), by, 0), Hue::red);
	// hue() would also give none for a grey dot, so the raw pixel is compared with black to prove
	// that something was drawn.
	EXPECT_NE(pixel(base_x(0) + 1, by + 1) & 0xFFFFFFu, 0u) << "drawn in the gauge's colour";

	HC_gauge_mouse_coords.clear();
	std::copy(std::begin(saved_coords), std::end(saved_coords), HC_gauge_coordinates);
	HC_resize_mode = saved_mode;
}

} // namespace
