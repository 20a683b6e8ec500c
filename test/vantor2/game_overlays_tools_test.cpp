/*
 * Checks the slide-in picture that a kill can start, and the sound timing test. A kill is marked
 * with game_tst_mark, game_tst_frame_pre turns the mark into state 2, and game_tst_frame loads a
 * picture, moves it in, holds it and moves it out until tst is 0 again. The fixture drives the
 * timer from a hand-set clock, so the hold time can be passed without waiting. The sound test
 * stands apart and counts frames, not time.
 */
#include <gtest/gtest.h>

#include <string>

#include "bmpman/bmpman.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "io/key.h"
#include "io/timer.h"
#include "object/object.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "sound/sound.h"
#include "vantor2/vantor2.h"
#include "bmpman/bitmap_fixture.h"
#include "sound/sound_fixture.h"

namespace {

// Microseconds, to match the 1000000 counts per second given to the timer. It keeps its value from
// test to test, so time does not run backwards.
uint64 Clock = 0;
uint64 clock_now()
{
	return Clock;
}

class SlideInPicture : public ::testing::Test {
  protected:
	void SetUp() override
	{
		// The source is set first, so the timer that timer_init starts already reads Clock.
		timer_set_counter_source(clock_now, 1000000);
		timer_close();
		timer_init();
		Clock += 10000000;
		timer_start_frame();
		saved = gr_screen;
		gr_screen.max_w = 800;
		gr_screen.max_h = 600;
		gr_screen.clip_width = 800;
		gr_screen.clip_height = 600;
		Eye_position = vmd_zero_vector;
		Eye_matrix = vmd_identity_matrix;
		g3_start_frame(0);
		g3_set_view_matrix(&Eye_position, &Eye_matrix, 0.75f);
		Tool_enabled = 1;
		tst = tst_big = 0;
		tst_time = 0;
		saved_classes = std::move(Ship_info);
		// The table must hold exactly two classes whatever the move left behind: 0 is a small ship
		// and 1, with the cruiser flag, a big one.
		Ship_info.clear();
		Ship_info.resize(2);
		Ship_info[1].flags.set(Ship::Info_Flags::Cruiser);
		const auto picture = imgtest::png(imgtest::image::solid(100, 50, 0xFFFFFFFFu), 3);
		pictures.write("data/maps/ig_wud.png", picture);
		pictures.write("data/maps/ig_pox.png", picture);
		pictures.rescan();
	}
	void TearDown() override
	{
		g3_end_frame();
		Ship_info = std::move(saved_classes);
		gr_screen = saved;
		Tool_enabled = 0;
		tst = tst_big = 0;
		timer_close();
		timer_set_counter_source(nullptr, 0);
		timer_init();
	}
	static void advance_ms(int ms)
	{
		Clock += static_cast<uint64>(ms) * 1000;
		timer_start_frame();
	}
	screen saved;
	TQX_vector<ship_info> saved_classes;
	// The two slide-in pictures, 100 x 50 each.
	bmtest::ImageFolder pictures;
};

TEST_F(SlideInPicture, KillsNearTheEyeStartAPicture)
{
	struct Case {
		const char* what;
		int ship_class;
		float z;
		bool recent_picture;
		int state;
	};
	// The eye is at the origin looking along +z, so z is the distance ahead. Small ships need to
	// be near and wait 10 s after the last picture; big ships count from much farther and skip the
	// wait. State 2 means a picture is due, 0 none.
	const Case cases[] = {
	    {"small ship close by", 0, 200.0f, false, 2},
	    {"small ship too far", 0, 400.0f, false, 0},
	    {"small ship within 10 s of the last picture", 0, 200.0f, true, 0},
	    {"big ship far off", 1, 2500.0f, true, 2},
	    {"big ship behind the eye", 1, -200.0f, false, 0},
	    {"no ship class", -1, 200.0f, false, 0},
	};
	for (const Case& c : cases) {
		tst = tst_big = 0;
		// This wait is measured with the system's time, not with Clock, so advance_ms does not
		// affect it.
		tst_time = c.recent_picture ? time(nullptr) : 0;
		object objp;
		objp.pos.xyz.z = c.z;
		ship shipp;
		shipp.ship_info_index = c.ship_class;
		game_tst_mark(&objp, &shipp);
		game_tst_frame_pre();
		EXPECT_EQ(tst, c.state) << c.what;
	}
	tst = 0;
	Tool_enabled = 0;
	object objp;
	ship shipp;
	shipp.ship_info_index = 0;
	game_tst_mark(&objp, &shipp);
	EXPECT_EQ(tst, 0) << "only with the tools switched on";
}

TEST_F(SlideInPicture, SlidesInHoldsAndSlidesOut)
{
	// Side and height can differ from round to round, so the checks accept both sides. At 0.25 s a
	// frame the 100 pixel picture moves 50: from the left -100, -50, 0, from the right 800, 750,
	// 700.
	for (int round = 0; round < 8; ++round) {
		tst = 2;
		flFrametime = 0.25f;
		game_tst_frame();
		ASSERT_EQ(tst, 1);
		const bool from_left = tst_offset_total > 0.0f;
		EXPECT_FLOAT_EQ(tst_x, from_left ? -50.0f : 750.0f) << "starts off screen and moves in the same frame";
		EXPECT_GE(tst_y, 0.0f);
		EXPECT_LE(tst_y, 550.0f);
		const float shown_x = from_left ? 0.0f : 700.0f;
		game_tst_frame();
		EXPECT_FLOAT_EQ(tst_x, shown_x) << "a full width in half a second";
		EXPECT_EQ(tst_mode, 1);
		game_tst_frame();
		EXPECT_FLOAT_EQ(tst_x, shown_x) << "holding";
		// Just over one second, after which the next frame ends the hold; two more frames then
		// take the picture fully off screen.
		advance_ms(1001);
		game_tst_frame();
		EXPECT_EQ(tst_mode, 2);
		game_tst_frame();
		game_tst_frame();
		EXPECT_EQ(tst, 0);
		EXPECT_FLOAT_EQ(tst_x, from_left ? -100.0f : 800.0f);
	}
	// The earlier rounds registered the picture: give every registration back before removing it.
	const int pox = bm_load("ig_pox");
	// Stops when a release no longer returns 0; the limit of 16 ends the loop in any case.
	for (int i = 0; i < 16 && bm_release(pox) == 0; ++i) {
	}
	pictures.remove("data/maps/ig_pox.png");
	pictures.rescan();
	int skipped = 0;
	// A round is skipped when it picks the removed picture, so several rounds are needed to meet
	// one. tst is cleared each time, as the other picture would still be sliding.
	for (int round = 0; round < 16; ++round) {
		tst = 2;
		game_tst_frame();
		skipped += tst == 0 ? 1 : 0;
		tst = 0;
	}
	EXPECT_GT(skipped, 0) << "a picture that cannot be loaded is skipped";
}

TEST(SoundTimingTest, LoopsSixteenSoundsForThreeHundredFrames)
{
	const auto saved = Snds;
	Snds.assign(16, game_snd{});
	for (auto& gs : Snds) {
		gs.sound_entries.push_back({"loop.wav", {}, -1});
	}
	const sound_test::ScopedSoundFiles files({{"loop.wav", sound_test::tone()}});
	// The first call starts the sounds and clears Test_begin. With the 299 calls in the loop that
	// makes 300 frames with all 16 playing, and the next call stops them.
	Test_begin = 1;
	do_timing_test(0.01f);
	EXPECT_EQ(Test_begin, 0);
	EXPECT_EQ(snd_num_playing(), 16);
	for (int i = 0; i < 299; ++i) {
		do_timing_test(0.01f);
	}
	EXPECT_EQ(snd_num_playing(), 16);
	do_timing_test(0.01f);
	EXPECT_EQ(snd_num_playing(), 0);
	Snds = saved;
}

} // namespace
