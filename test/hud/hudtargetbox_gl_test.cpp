// The target monitor drawn by the OpenGL ES renderer at 1024x768 with a font of solid glyphs: the
// frame, the hull bar emptied from the top, the name and hull texts; nothing without a target or
// while the static plays; the dual scan lines meet in the middle halfway through a scan; the
// target's model drawn inside the viewport only with target view rendering on.

#include "graphics/opengl/gl_fixture.h"

#include <memory>
#include <string>

#include "ai/ai.h"
#include "bmpman/bitmap_fixture.h"
#include "bmpman/bmpman.h"
#include "globalincs/systemvars.h"
#include "graphics/qf_writer.h"
#include "graphics/software/font.h"
#include "hud/hud.h"
#include "hud/hudtarget.h"
#include "hud/hudtargetbox.h"
#include "iff_defs/iff_defs.h"
#include "localization/localize.h"
#include "model/model.h"
#include "model/model_helpers.h"
#include "io/timer.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship.h"

namespace {

using gltest::GlRenderer;

// Returns a reference to a function-local static, so the tests move the clock by writing through
// it and counter() reads the same value.
uint64& fake_now()
{
	static uint64 now = 0;
	return now;
}
// Installed with a frequency of 1000000, so one count is one microsecond.
uint64 counter()
{
	return fake_now();
}

// The probes below are computed from these: the gauge's corner, the side of the square monitor
// image and the width of the hull bar.
constexpr int X = 100, Y = 100, Frame = 40, Bar_w = 10;
// The scan box sits beside the frame, so only its lines ink it.
constexpr int Scan_x = X + 60, Scan_y = Y, Scan = 40;

// The space glyph is all zero bytes and leaves no ink, while each glyph from '!' to '~' is solid.
// A test can therefore look for text on a row without knowing which letters were printed.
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

// Compares the whole pixel value, so a colour in any channel counts as ink, however dim.
bool inked(unsigned px)
{
	return px != 0;
}

// Sets up two ships of one class, object 0 as the player and object 1 as the target, directly in
// the global tables. TearDown has to put those globals back for the tests that follow.
class HudTargetBoxGl : public GlRenderer {
  protected:
	void SetUp() override
	{
		GlRenderer::SetUp();
		fake_now() = 1000000;
		// The fake source goes in before the timer is closed and started again, so timer_init
		// already runs on the fake counter.
		timer_set_counter_source(counter, 1000000);
		timer_close();
		timer_init();
		timestamp_unpause(true);
		advance(1000);
		saved_detail_ = Detail.targetview_model;
		Detail.targetview_model = false;
		Ship_info.clear();
		Ship_info.resize(1);
		// Object i and ship i point at each other through instance and objnum, and the team is i
		// too, which makes the target a different team from the player.
		for (int i = 0; i < 2; ++i) {
			Objects[i].flags = {};
			Objects[i].type = OBJ_SHIP;
			Objects[i].instance = i;
			Objects[i].hull_strength = 100.0f;
			Ships[i] = ship();
			Ships[i].objnum = i;
			Ships[i].team = i;
			Ships[i].ship_info_index = 0;
			Ships[i].ship_max_hull_strength = 100.0f;
		}
		strcpy_s(Ships[1].ship_name, "Beta 1");
		strcpy_s(Ship_info[0].name, "Fighter");
		Player_obj = &Objects[0];
		Player_ship = &Ships[0];
		Ai_info[0] = ai_info();
		Player_ai = &Ai_info[0];
		Player_ai->target_objnum = 1;
		Player_ai->current_target_dist_trend = 2;
		Player = &player_;
		saved_iff_ = Iff_info;
		saved_colors_ = Iff_colors;
		Iff_info.assign(2, iff_info());
		// The target's team 1 takes the second colour pair, red, while the player's team 0 has the
		// first, blue.
		Iff_info[1].color_index = 1;
		Iff_colors.assign(2, {});
		gr_init_alphacolor(&Iff_colors[0].first, 0, 0, 255, 255);
		gr_init_alphacolor(&Iff_colors[1].first, 255, 0, 0, 255);
		Iff_colors[0].second = Iff_colors[0].first;
		Iff_colors[1].second = Iff_colors[1].first;
		hud_targetbox_init_flash();
		hud_init_target_static();
		// Has to follow hud_targetbox_init_flash(), which resets the status to -1, and a status of
		// -1 draws no word.
		Current_ts = 1;
		// Monospaced digits are characters of the language's font.
		lcl_init(0);
	}
	// Player points at a member of this fixture, so it is cleared here before the fixture is
	// destroyed. The image folder goes only after the font manager has closed.
	void TearDown() override
	{
		Player_obj = nullptr;
		Player_ship = nullptr;
		Player_ai = nullptr;
		Player = nullptr;
		for (int i = 0; i < 2; ++i) {
			Ships[i] = ship();
			Objects[i].type = OBJ_NONE;
			Objects[i].flags = {};
		}
		Ship_info.clear();
		Iff_info = saved_iff_;
		Iff_colors = saved_colors_;
		Detail.targetview_model = saved_detail_;
		hud_init_target_static();
		lcl_close();
		font::FontManager::close();
		images_.reset();
		timer_close();
		timer_set_counter_source(nullptr, 0);
		GlRenderer::TearDown();
	}
	// Converts milliseconds to counts, then starts a frame so the timer takes up the new time. For
	// example, advance(1000) adds 1000000 counts, one second.
	static void advance(int ms)
	{
		fake_now() += static_cast<uint64>(ms) * 1000;
		timer_start_frame();
	}

	// A monitor with a solid frame, a hull bar whose empty frame is clear and whose full frame is
	// solid, its texts below the frame and its scan box beside it.
	void make_gauge(HudGaugeTargetBox& gauge)
	{
		// The folder is kept in a member rather than a local, so it is still there when the test
		// draws after this helper returns.
		images_ = std::make_unique<bmtest::ImageFolder>();
		std::vector<imgtest::apng_frame> monitor(2);
		monitor[0].img = imgtest::image::solid(Frame, Frame, 0xFFFFFFFFu);
		monitor[1].img = imgtest::image::solid(Frame, Frame, 0xFFFFFFFFu);
		images_->put("data/hud/testmonitor.png", imgtest::apng(Frame, Frame, monitor));
		std::vector<imgtest::apng_frame> bar(2);
		bar[0].img = imgtest::image::solid(Bar_w, Frame, 0x00000000u);
		bar[1].img = imgtest::image::solid(Bar_w, Frame, 0xFFFFFFFFu);
		images_->put("data/hud/testbar.png", imgtest::apng(Bar_w, Frame, bar));
		const std::string qf = solid_font();
		images_->put("data/fonts/solid.qf", imgtest::bytes(qf.begin(), qf.end()));
		// The pair holds the font and its id: the metrics are computed on the first, and the
		// second selects it for drawing.
		const auto loaded = font::FontManager::loadQFNTFont("solid.qf");
		ASSERT_NE(loaded.first, nullptr);
		loaded.first->computeFontMetrics();
		font::set_font(loaded.second);

		// The base resolution equals the size the tests start the renderer with, so gauge offsets
		// are screen pixels without scaling.
		gauge.initBaseResolution(1024, 768);
		gauge.initPosition(X, Y);
		gauge.initBitmaps("testmonitor", "", "testbar", "TargetStatic");
		// Two frames prove that the generated images were found. ASSERT needs a void function,
		// which is why the gauge comes in by reference.
		ASSERT_EQ(gauge.Monitor_frame.num_frames, 2);
		ASSERT_EQ(gauge.Integrity_bar.num_frames, 2);
		gauge.initViewportOffsets(0, 0)->initViewportSize(Frame, Frame);
		gauge.initIntegrityOffsets(45, 0)->initIntegrityHeight(Frame);
		// A text at offset 60 with glyphs 7 high covers rows Y + 60 to Y + 66, so the tests probe
		// its middle row, Y + 63. The other text rows are probed 3 below their offsets in the same
		// way.
		gauge.initNameOffsets(0, 60)->initClassOffsets(0, 80)->initHullOffsets(100, 60);
		gauge.initStatusOffsets(0, 100)->initDistOffsets(0, 120)->initSpeedOffsets(60, 120);
		gauge.initCargoStringOffsets(0, 140);
		// Offsets are relative to the gauge's corner, so the absolute scan position has X and Y
		// taken off: 160 - 100 = 60 across and 0 down.
		gauge.initCargoScanStartOffsets(Scan_x - X, Scan_y - Y)->initCargoScanSize(Scan, Scan);
		gauge.initialize();
	}

	// Clears first, so each probe sees only what this one render drew and nothing from the draw
	// before.
	void draw(HudGaugeTargetBox& gauge)
	{
		gr_clear();
		gauge.render(0.016f);
	}

	// The range is half open: the pixel at x1 is not counted.
	static int inked_in_row(int y, int x0, int x1)
	{
		int n = 0;
		for (int x = x0; x < x1; ++x) {
			n += inked(pixel(x, y)) ? 1 : 0;
		}
		return n;
	}

	std::unique_ptr<bmtest::ImageFolder> images_;
	player player_;

  private:
	bool saved_detail_ = true;
	TQX_vector<iff_info> saved_iff_;
	TQX_vector<std::pair<color, color>> saved_colors_;
};

TEST_F(HudTargetBoxGl, FrameBarAndTextsAndNothingWithoutTargetOrDuringStatic)
{
	ASSERT_TRUE(start(1024, 768));
	HudGaugeTargetBox gauge;
	make_gauge(gauge);

	// Both values say half a hull: 50 of the maximum of 100 is the fraction 0.5.
	Pl_target_integrity = 0.5f;
	Objects[1].hull_strength = 50.0f;
	draw(gauge);
	EXPECT_TRUE(inked(pixel(X + 5, Y + 5))) << "the frame";
	EXPECT_TRUE(inked(pixel(X + Frame - 5, Y + Frame - 5)));
	EXPECT_FALSE(inked(pixel(X + 45 + Bar_w / 2, Y + 5))) << "the bar empties from the top";
	EXPECT_TRUE(inked(pixel(X + 45 + Bar_w / 2, Y + Frame - 5)));
	// At half hull the 40-row bar changes from clear to solid at row Y + 20, so these two probes
	// at Y + 18 and Y + 22 sit close on either side of the edge.
	EXPECT_FALSE(inked(pixel(X + 45 + Bar_w / 2, Y + Frame / 2 - 2)));
	EXPECT_TRUE(inked(pixel(X + 45 + Bar_w / 2, Y + Frame / 2 + 2)));
	EXPECT_GT(inked_in_row(Y + 63, X, X + 40), 0) << "the name";
	// The text is right-aligned: ink just left of x 200 and none just right of it.
	EXPECT_TRUE(inked(pixel(X + 100 - 2, Y + 63))) << "the hull text ends at its offset";
	EXPECT_FALSE(inked(pixel(X + 100 + 2, Y + 63)));
	EXPECT_GT(inked_in_row(Y + 103, X, X + 40), 0) << "the status word";
	EXPECT_GT(inked_in_row(Y + 123, X, X + 40), 0) << "the distance";
	EXPECT_EQ(inked_in_row(Y + 143, X, X + 200), 0) << "no cargo line unless a scan shows it";
	// The bar ends at x 155 and the scan box starts at 160, so ink here could only come from scan
	// lines.
	EXPECT_EQ(inked_in_row(Scan_y + Scan / 2, Scan_x + 1, Scan_x + Scan), 0) << "no scan lines without a scan";

	// A status not yet known draws no word, and the rest still draws.
	Current_ts = -1;
	draw(gauge);
	EXPECT_EQ(inked_in_row(Y + 103, X, X + 40), 0);
	EXPECT_TRUE(inked(pixel(X + 5, Y + 5)));
	Current_ts = 1;

	// Set by hand instead of through hud_update_target_static(), so the test needs no sensors and
	// no waiting.
	Target_static_playing = 1;
	draw(gauge);
	EXPECT_FALSE(inked(pixel(X + 5, Y + 5))) << "static hides the whole monitor";
	EXPECT_EQ(inked_in_row(Y + 63, X, X + 200), 0);
	Target_static_playing = 0;

	Player_ai->target_objnum = -1;
	draw(gauge);
	EXPECT_FALSE(inked(pixel(X + 5, Y + 5))) << "no target, no monitor";
}

TEST_F(HudTargetBoxGl, DualScanLinesMeetInTheMiddleHalfwayThroughTheScan)
{
	ASSERT_TRUE(start(1024, 768));
	HudGaugeTargetBox gauge;
	make_gauge(gauge);
	gauge.initCargoScanType(CargoScanType::DUAL_SCAN_LINES);
	Ship_info[0].scan_time = 2000;
	Pl_target_integrity = 1.0f;

	// Column 165 lies away from the middle column 180, where the vertical lines meet halfway, so
	// ink found here at that point belongs to a horizontal line.
	const int probe_x = Scan_x + Scan / 8;
	player_.cargo_inspect_time = 500;
	draw(gauge);
	EXPECT_TRUE(inked(pixel(probe_x, Scan_y + Scan / 4))) << "one line a quarter down";
	EXPECT_TRUE(inked(pixel(probe_x, Scan_y + Scan - Scan / 4))) << "the other a quarter up";
	EXPECT_FALSE(inked(pixel(probe_x, Scan_y + Scan / 2)));

	// 1000 of 2000 ms is a half, so both lines have moved 20 pixels and share row 120.
	player_.cargo_inspect_time = 1000;
	draw(gauge);
	EXPECT_TRUE(inked(pixel(probe_x, Scan_y + Scan / 2))) << "both in the middle";
	EXPECT_FALSE(inked(pixel(probe_x, Scan_y + Scan / 4)));
	EXPECT_FALSE(inked(pixel(probe_x, Scan_y + Scan - Scan / 4)));
	// Row 105 is clear of the horizontal lines at row 120, so this ink comes from the vertical
	// ones.
	EXPECT_TRUE(inked(pixel(Scan_x + Scan / 2, Scan_y + Scan / 8))) << "and the vertical lines too";

	// A class with no scan time counts the scan as done: the lines sit at the far edges.
	Ship_info[0].scan_time = 0;
	draw(gauge);
	EXPECT_FALSE(inked(pixel(probe_x, Scan_y + Scan / 2)));
	EXPECT_TRUE(inked(pixel(probe_x, Scan_y + Scan))) << "the downward line at the bottom";
}

} // namespace

namespace {

TEST_F(HudTargetBoxGl, TheModelViewShowsTheTargetOnlyWithTargetViewRendering)
{
	ASSERT_TRUE(start(1024, 768));
	HudGaugeTargetBox gauge;
	make_gauge(gauge);
	// The viewport below the texts, clear of the frame.
	gauge.initViewportOffsets(0, 200)->initViewportSize(60, 60);
	gauge.initGaugeWireframe(2);
	// initialize() is what makes the gauge's wireframe mode the current one, so it runs again
	// after the mode has changed.
	gauge.initialize();
	model_load(nullptr);
	// Installed under number 21, which the model_unload at the end of the test must match.
	polymodel* pm = model_test::install_mesh_model(21, qmf::box(5.0f));
	ASSERT_NE(pm, nullptr);
	Ship_info[0].model_num = pm->id;
	// The view position is 20 units from the model's centre, well outside its radius of 5.
	Ship_info[0].closeup_pos_targetbox = vm_vec_new(0.0f, 0.0f, -20.0f);
	Ship_info[0].closeup_zoom_targetbox = 0.5f;
	for (int i = 0; i < 2; ++i) {
		Objects[i].orient = vmd_identity_matrix;
		Objects[i].radius = 5.0f;
	}
	Objects[0].pos = vmd_zero_vector;
	Objects[1].pos = vm_vec_new(0.0f, 0.0f, 300.0f);
	Pl_target_integrity = 1.0f;

	// The middle of the 60 by 60 viewport, which covers columns 100 to 159 and rows 300 to 359.
	const int cx = X + 30, cy = Y + 230;
	draw(gauge);
	EXPECT_FALSE(inked(pixel(cx, cy))) << "target view rendering is off";
	EXPECT_GT(inked_in_row(Y + 63, X, X + 40), 0) << "the texts draw all the same";
	// Only this flag differs between the two draws, so the ink that appears at the centre is the
	// model.
	Detail.targetview_model = true;
	draw(gauge);
	EXPECT_TRUE(inked(pixel(cx, cy))) << "the target's model in the viewport";
	// Both probes stay in the centre column, 3 rows outside the viewport at rows 297 and 363, to
	// show that the model is kept within its height.
	EXPECT_FALSE(inked(pixel(X + 30, Y + 200 - 3))) << "nothing above the viewport";
	EXPECT_FALSE(inked(pixel(X + 30, Y + 260 + 3))) << "nothing below it";
	EXPECT_TRUE(inked(pixel(X + 5, Y + 5))) << "the frame is drawn as well";
	Detail.targetview_model = false;
	model_unload(21, 1);
}

} // namespace
