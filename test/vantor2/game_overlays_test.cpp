/*
 * Checks the frame rate calculation and the frame statistics overlay. game_get_framerate puts
 * flRealframetime in a ring and works out Framerate, and game_show_framerate then draws it along
 * with the optional counters. The tests set the frame time by hand and collect the drawn strings
 * in Drawn through a sink on the path renderer. Ring position and frame count are globals, so the
 * fixture resets them before and after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/paths/PathRenderer.h"
#include "io/timer.h"
#include "model/model.h"
#include "object/objcollide.h"
#include "vantor2/vantor2.h"

namespace {

// Text reaches the path renderer; the old string callback shape is kept for the checks below.
template <typename F>
void set_text_sink(F callback)
{
	graphics::paths::PathRenderer::instance()->text_sink = [callback](float x, float y, const TQX_string& text) {
		callback(x, y, text.c_str(), 0);
	};
}

struct drawn_text {
	float x, y;
	std::string text;
};
std::vector<drawn_text> Drawn;

void record_string(float x, float y, const char* text, int)
{
	Drawn.push_back({x, y, text});
}

class Overlays : public ::testing::Test {
  protected:
	void SetUp() override
	{
		timer_init();
		saved = gr_screen;
		set_text_sink(record_string);
		gr_screen.center_offset_x = 10;
		gr_screen.center_offset_y = 5;
		Drawn.clear();
		// Starts the ring afresh, so times from an earlier test do not enter the sums below.
		frame_int = -1;
		Framecount = 0;
		saved_frame = flRealframetime;
		saved_show = Show_framerate;
	}
	void TearDown() override
	{
		graphics::paths::PathRenderer::instance()->text_sink = nullptr;
		gr_screen = saved;
		flRealframetime = saved_frame;
		Show_framerate = saved_show;
		Show_cpu = 0;
		frame_int = -1;
		Framecount = 0;
	}
	screen saved;
	float saved_frame = 0.0f;
	int saved_show = 0;
};

TEST_F(Overlays, RateCountsOnlyTheFramesOfTheLevel)
{
	// Ring filled by a previous level at 10 frames per second.
	flRealframetime = 0.1f;
	// One call more than the ring has slots, because the first call counts 0 frames. The last one
	// counts 16 frames over 16 * 0.1 s, which is 10 per second.
	for (int i = 0; i <= FRAMERATE_RING_SIZE; ++i) {
		game_get_framerate();
	}
	EXPECT_NEAR(Framerate, 10.0f, 1e-3f);

	// A new level restarts the count while the ring keeps the old times.
	Framecount = 0;
	flRealframetime = 0.05f;
	game_get_framerate();
	EXPECT_FLOAT_EQ(Framerate, 0.0f) << "the first frame of a level counts 0 frames";
	game_get_framerate();
	// The second call counts one frame but divides by the whole ring: two new times and 14 old
	// ones make 1.5 s, so the rate is about 0.67.
	EXPECT_NEAR(Framerate, 1.0f / (0.05f * 2 + 0.1f * 14), 1e-4f);
	EXPECT_EQ(Framecount, 2);
	// Enough calls to push out every old time: 16 frames over 16 * 0.05 s give 20.
	for (int i = 0; i < FRAMERATE_RING_SIZE; ++i) {
		game_get_framerate();
	}
	EXPECT_NEAR(Framerate, 20.0f, 1e-2f);
}

TEST_F(Overlays, FramerateText)
{
	Show_framerate = 1;
	// A zero frame time leaves nothing to divide by, and the text shows a question mark in place
	// of a number.
	flRealframetime = 0.0f;
	game_get_framerate();
	game_show_framerate();
	ASSERT_EQ(Drawn.size(), 1u);
	EXPECT_EQ(Drawn[0].text, "FPS: ?");
	EXPECT_FLOAT_EQ(Drawn[0].x, 30.0f);
	EXPECT_FLOAT_EQ(Drawn[0].y, 105.0f);

	Drawn.clear();
	flRealframetime = 0.02f;
	// Pretends 16 frames have passed. The ring holds one 0.02 and otherwise zeros, so the rate is
	// 16 / 0.02 = 800.
	Framecount = 16;
	game_get_framerate();
	game_show_framerate();
	ASSERT_EQ(Drawn.size(), 1u);
	EXPECT_EQ(Drawn[0].text, "FPS: 800.0");

	Drawn.clear();
	Show_framerate = 0;
	game_show_framerate();
	EXPECT_TRUE(Drawn.empty());
}

TEST_F(Overlays, FrameTimeShares)
{
	Show_framerate = 0;
	Show_cpu = 1;
	const float saved[] = {Timing_total, Timing_clear, Timing_render2, Timing_render3, Timing_flip};
	Timing_total = 10.0f;
	Timing_clear = 1.0f;
	Timing_render2 = 2.0f;
	Timing_render3 = 3.0f;
	Timing_flip = 0.5f;
	modelstats_num_polys = 12;
	modelstats_num_polys_drawn = 7;
	modelstats_num_verts = 30;
	Num_pairs_checked = 4;
	strcpy_s(transfer_text, "640 MB/s");
	// The trace counter keeps its value between frames, so the check further down is on the
	// increase.
	const int polys_before = mon_NumPolys.value();
	game_show_framerate();
	std::vector<std::string> lines;
	for (const auto& d : Drawn) {
		lines.push_back(d.text);
	}
	// Taken from the live cache, since this test does not empty it.
	const std::string pairs = "PAIRS: " + std::to_string(Collision_cached_pairs.size());
	// Each share is a part of Timing_total: 2 of 10 is 20%. GAME is what the four others leave:
	// 100 - 10 - 20 - 30 - 5 = 35.
	EXPECT_EQ(lines, (std::vector<std::string>{"DMA: 640 MB/s", "POLYP: 12", "POLYD: 7", "VERTS: 30", pairs, "FVI: 4",
	                                           "Snds: 0", "CLEAR: 10%", "REND2D: 20%", "REND3D: 30%", "FLIP: 5%",
	                                           "GAME: 35%"}));
	ASSERT_EQ(Drawn.size(), 12u);
	EXPECT_FLOAT_EQ(Drawn[1].y - Drawn[0].y, 17.0f) << "one line per font height + 1";
	// Counters are per frame: drawing them also sets them back to zero.
	EXPECT_EQ(Num_pairs_checked, 0);
	EXPECT_EQ(modelstats_num_polys, 0) << "the frame's statistics go to the trace counters";
	EXPECT_EQ(mon_NumPolys.value(), polys_before + 12);
	transfer_text[0] = '\0';
	Timing_total = saved[0];
	Timing_clear = saved[1];
	Timing_render2 = saved[2];
	Timing_render3 = saved[3];
	Timing_flip = saved[4];
}

} // namespace
