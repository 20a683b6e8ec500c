/*
 * Drives generic animations through chosen time steps and checks the frame they land on, their
 * clock and the pixels they send to the backend. The fixture swaps the global gr_screen for a stub
 * whose texture update hook records uploads, and builds a game folder for generated ANI, EFF and
 * APNG files. Fully loaded animations are judged by the bitmap handle they select, streamed ones
 * mainly by the recorded uploads, since a stream keeps redrawing one bitmap.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include <cstring>

namespace {

using imgtest::bytes;

// One texture update as the hook saw it. A single byte can tell frames apart because the generated
// frames are solid colours.
struct upload {
	int handle;
	int bpp;
	int first_byte;
};

// Generic animations over the stub backend, with texture updates recorded.
class GenericAnimTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		// gr_screen is global, so the previous one is kept here and put back in TearDown.
		// Otherwise the recorder, which captures this fixture, would outlive it.
		saved_screen = gr_screen;
		gr_screen = screen{};
		gr_stub_init_function_pointers();
		gr_stub_init();
		// Installed after the stub set-up, so that the set-up can't replace it.
		gr_screen.gf_update_texture = [this](int handle, int bpp, const ubyte* data, int, int) {
			// Red of the first pixel (B G R A at 32 bits), the byte itself at 8.
			uploads.push_back({handle, bpp, bpp == 32 ? data[2] : data[0]});
		};
		folder = std::make_unique<bmtest::ImageFolder>();
		// Only the red byte of each entry is set. Index 30 becomes (30, 0, 0), so a 32-bit pixel's
		// red reads back as its palette index.
		for (int i = 0; i < 256; ++i) {
			palette[i * 3] = static_cast<uint8_t>(i);
		}
	}
	void TearDown() override
	{
		folder.reset();
		gr_screen = saved_screen;
	}

	// An ANI of 4x2 frames, each filled with one palette index.
	void put_ani(const std::string& name, const std::vector<int>& fills, int fps,
	             const std::vector<int>& keys = {0})
	{
		std::vector<bytes> frames;
		for (const int v : fills) {
			// Packing method 3 with one run: the high bit marks a run and the low bits give its
			// length, here the 8 pixels of a 4x2 frame.
			frames.push_back(bytes{3, 0x80 | 8, static_cast<uint8_t>(v)});
		}
		folder->put("data/maps/" + name + ".ani", imgtest::ani(4, 2, fps, palette, frames, keys));
	}
	// Writes the text index and its numbered frames, then rescans once so that the new files can
	// be found. Frame i is solid with red 10 * i + 10, so frame 1 has red 20.
	void put_eff(const std::string& name, int frames, int fps)
	{
		folder->write_text("data/maps/" + name + ".eff",
		                   "$Type: png\n$Frames: " + std::to_string(frames) + "\n$FPS: " + std::to_string(fps) + "\n");
		for (int i = 0; i < frames; ++i) {
			char file[64];
			snprintf(file, sizeof(file), "data/maps/%s_%04d.png", name.c_str(), i);
			// Colours are packed as RGBA from the top byte down: frame 1 is 0x140000FF, opaque
			// with red 20.
			folder->write(file, imgtest::png(imgtest::image::solid(4, 4, 0x000000FFu | (uint32_t(10 * i + 10) << 24))));
		}
		folder->rescan();
	}

	std::unique_ptr<bmtest::ImageFolder> folder;
	screen saved_screen;
	bytes palette = bytes(768, 0);
	std::vector<upload> uploads;
};

TEST_F(GenericAnimTest, FixedRateTimingLoopsHoldsAndPlaysBack)
{
	put_eff("ten", 10, 10); // 1 s a pass
	struct step_case {
		const char* what;
		ubyte direction;
		int keyframe;
		std::vector<float> steps;
		int frame;
		float time;
	};
	// Traced at 0.1 s a frame: 0.5 + 0.75 = 1.25 wraps to 0.25, frame 2. Without a loop the time
	// stops just under 1 s, so the index stays 9 and never becomes 10. With key frame 5, 1.1 s
	// becomes 0.5 + fmod(0.6, 0.5) = 0.6, and a further 0.8 gives 0.5 + fmod(0.9, 0.5) = 0.9.
	// Backwards from 0, a step of 0.3 gives 0.7 with a loop and 0 without.
	const std::vector<step_case> cases = {
	    {"a loop wraps past the end", 0, 0, {0.5f, 0.75f}, 2, 0.25f},
	    {"no loop holds the last frame", GENERIC_ANIM_DIRECTION_NOLOOP, 0, {0.7f, 0.7f, 3.0f}, 9, 0.999f},
	    {"after a pass play stays past the key frame", 0, 5, {0.9f, 0.2f}, 6, 0.6f},
	    {"a second pass too", 0, 5, {0.9f, 0.2f, 0.8f}, 9, 0.9f},
	    {"reverse without loop stops at 0", GENERIC_ANIM_DIRECTION_BACKWARDS | GENERIC_ANIM_DIRECTION_NOLOOP, 0,
	     {0.3f}, 0, 0.0f},
	    {"reverse with loop comes round from the end", GENERIC_ANIM_DIRECTION_BACKWARDS, 0, {0.3f}, 7, 0.7f},
	    {"paused stays", GENERIC_ANIM_DIRECTION_PAUSED, 0, {0.3f, 0.3f}, 0, 0.0f},
	};
	for (const auto& c : cases) {
		// A fresh load for each case, so the steps add up only within it.
		generic_anim ga;
		generic_anim_init(&ga, "ten");
		ASSERT_EQ(generic_anim_load(&ga), 0) << c.what;
		EXPECT_EQ(ga.num_frames, 10);
		EXPECT_FLOAT_EQ(ga.total_time, 1.0f);
		ga.direction = c.direction;
		ga.keyframe = c.keyframe;
		for (const float dt : c.steps) {
			generic_anim_bitmap_set(&ga, dt);
		}
		EXPECT_EQ(ga.current_frame, c.frame) << c.what;
		EXPECT_NEAR(ga.anim_time, c.time, 1e-4f) << c.what;
		EXPECT_EQ(gr_screen.current_bitmap, ga.first_frame + ga.current_frame) << c.what;
		generic_anim_unload(&ga);
		EXPECT_EQ(ga.first_frame, -1);
		EXPECT_STREQ(ga.filename, "");
	}
}

TEST_F(GenericAnimTest, StreamedAniDecodesOnlyChangedFramesAndRewindsOnWrap)
{
	put_ani("blink", {10, 20, 30, 40}, 10);
	// Counted before the stream opens, so that the check after unloading shows every slot it took
	// was given back.
	const int before = bmpman_count_bitmaps();
	generic_anim ga;
	generic_anim_init(&ga, "blink");
	ASSERT_EQ(generic_anim_stream(&ga), 0);
	EXPECT_STREQ(ga.filename, "blink.ani");
	EXPECT_EQ(ga.type, BM_TYPE_ANI);
	EXPECT_EQ(ga.streaming, 1);
	EXPECT_FLOAT_EQ(ga.total_time, 0.4f);

	// 0.25 s at 10 fps is frame 2. The two frames passed over are decoded but not uploaded, hence
	// a single record.
	generic_anim_render(&ga, 0.25f, 0, 0);
	ASSERT_EQ(uploads.size(), 1u);
	EXPECT_EQ(uploads[0].handle, ga.bitmap_id);
	EXPECT_EQ(uploads[0].first_byte, 30) << "frames 0..2 decoded in order, frame 2 shown";
	generic_anim_render(&ga, 0.01f, 0, 0);
	EXPECT_EQ(uploads.size(), 1u) << "the same frame decodes nothing";
	// 0.26 + 0.1 = 0.36 s, which is frame 3 with fill 40.
	generic_anim_render(&ga, 0.1f, 0, 0);
	generic_anim_render(&ga, 0.1f, 0, 0); // 0.46 s: wrapped to frame 0
	ASSERT_EQ(uploads.size(), 3u);
	EXPECT_EQ(uploads[1].first_byte, 40);
	EXPECT_EQ(uploads[2].first_byte, 10) << "rewound to the first packed frame";
	EXPECT_EQ(gr_screen.current_bitmap, ga.bitmap_id);

	generic_anim_unload(&ga);
	EXPECT_EQ(bmpman_count_bitmaps(), before);

	// Two key frames: the later one is where play loops back to.
	put_ani("keyed", {10, 20, 30, 40}, 10, {0, 2});
	generic_anim_init(&ga, "keyed");
	ASSERT_EQ(generic_anim_stream(&ga), 0);
	EXPECT_EQ(ga.keyframe, 2);
	// The recorder belongs to the fixture and still holds the uploads of the first animation.
	uploads.clear();
	generic_anim_render(&ga, 0.45f, 0, 0); // past one pass: 0.2 + fmod(0.25, 0.2) = 0.25 s, frame 2
	generic_anim_render(&ga, 0.1f, 0, 0);  // frame 3
	// The looped part runs from 0.2 to 0.4 s: 0.35 + 0.1 = 0.45 folds back to 0.25 s, which is
	// frame 2 again.
	generic_anim_render(&ga, 0.1f, 0, 0);  // wraps to the key frame, never to 0
	ASSERT_EQ(uploads.size(), 3u);
	EXPECT_EQ(ga.current_frame, 2);
	EXPECT_EQ(uploads[2].first_byte, 30);
	generic_anim_unload(&ga);
}

TEST_F(GenericAnimTest, StreamedEffReloadsItsScratchSlotAndApngStepsOneFrameACall)
{
	put_eff("pulse", 3, 10);
	generic_anim ga;
	generic_anim_init(&ga, "pulse");
	ASSERT_EQ(generic_anim_stream(&ga), 0);
	EXPECT_EQ(ga.type, BM_TYPE_EFF);
	EXPECT_STREQ(ga.filename, "pulse") << "EFF streams keep no extension";
	EXPECT_EQ(ga.width, 4);
	EXPECT_GE(ga.eff.next_frame, 0);
	// 0.15 s at 10 fps is frame 1, which comes from pulse_0001.png.
	generic_anim_render(&ga, 0.15f, 0, 0);
	ASSERT_EQ(uploads.size(), 1u);
	EXPECT_EQ(uploads[0].handle, ga.bitmap_id);
	EXPECT_EQ(uploads[0].first_byte, 20) << "frame 1's red";
	generic_anim_unload(&ga);

	std::vector<imgtest::apng_frame> frames(4);
	for (size_t i = 0; i < frames.size(); ++i) {
		// Reds 50 to 53, one for each frame.
		frames[i].img = imgtest::image::solid(2, 2, 0x000000FFu | (uint32_t(50 + i) << 24));
	}
	folder->put("data/maps/spin.png", imgtest::apng(2, 2, frames));
	uploads.clear();
	generic_anim_init(&ga, "spin");
	ASSERT_EQ(generic_anim_stream(&ga), 0);
	EXPECT_EQ(ga.type, BM_TYPE_PNG);
	EXPECT_STREQ(ga.filename, "spin.png");
	EXPECT_NEAR(ga.total_time, 0.4f, 1e-4f);
	generic_anim_render(&ga, 0.0f, 0, 0);
	// This step spans many frames of 0.1 s, yet play moves on by one. The next call adds no time
	// and still advances, because the clock is already past the next frame.
	generic_anim_render(&ga, 5.0f, 0, 0);
	EXPECT_EQ(ga.current_frame, 1) << "a long stall catches up one frame per call";
	generic_anim_render(&ga, 0.0f, 0, 0);
	EXPECT_EQ(ga.current_frame, 2);
	// A reset returns both the frame and the APNG's own frame clock to the start.
	generic_anim_reset(&ga);
	EXPECT_EQ(ga.current_frame, 0);
	EXPECT_FLOAT_EQ(ga.png.previous_frame_time, 0.0f);
	generic_anim_unload(&ga);
}

TEST_F(GenericAnimTest, OpenFailuresAndRefusedDrawsLeaveNothingBehind)
{
	bmtest::LogCapture log;
	generic_anim ga;
	generic_anim_init(&ga, "absent");
	EXPECT_EQ(generic_anim_stream(&ga), -1);
	EXPECT_EQ(ga.streaming, 0);
	EXPECT_FALSE(generic_anim_exists("absent"));

	// An EFF whose frames are missing.
	folder->write_text("data/maps/hollow.eff", "$Type: png\n$Frames: 2\n");
	folder->rescan();
	EXPECT_TRUE(generic_anim_exists("hollow"));
	generic_anim_init(&ga, "hollow");
	// The index file alone makes the name exist, but streaming also needs the first frame's image
	// and fails without it.
	EXPECT_EQ(log.run([&] { return generic_anim_stream(&ga); }), -1);
	EXPECT_TRUE(log.logged("Cannot find first frame for eff streaming. eff Filename: hollow")) << log.all();

	// A broken APNG is logged, not raised.
	folder->put("data/maps/torn.png", bytes{0x89, 'P', 'N', 'G', 1, 2, 3});
	// The file is found but ends inside the PNG signature. The record must come back without a
	// type or an open decoder, so that nothing half-opened stays in it.
	generic_anim_init(&ga, "torn");
	EXPECT_EQ(log.run([&] { return generic_anim_stream(&ga); }), -1);
	EXPECT_EQ(ga.type, BM_TYPE_NONE);
	EXPECT_EQ(ga.png.anim, nullptr);

	// The high-resolution name is tried first on a high-resolution screen.
	put_ani("2_menu", {1, 2}, 5);
	put_ani("menu", {3, 4}, 5);
	// The resolution stays at GR_1024 for both opens below, so only the last argument decides
	// whether the 2_ name is tried. Either file name ends up with its extension, whether or not
	// the caller gave one.
	gr_screen.res = GR_1024;
	EXPECT_EQ(generic_anim_init_and_stream(&ga, "menu.ani", BM_TYPE_NONE, true), 0);
	EXPECT_STREQ(ga.filename, "2_menu.ani");
	generic_anim_unload(&ga);
	EXPECT_EQ(generic_anim_init_and_stream(&ga, "menu", BM_TYPE_NONE, false), 0);
	EXPECT_STREQ(ga.filename, "menu.ani");

	// Monochrome records take no extras: nothing advances.
	ga.use_hud_color = true;
	generic_extras extras;
	log.warnings.clear();
	generic_anim_render(&ga, 0.5f, 0, 0, false, &extras);
	ASSERT_EQ(log.warnings.size(), 1u);
	EXPECT_NE(log.warnings[0].find("Monochrome generic anims can't use extra info (yet)"), std::string::npos);
	EXPECT_FLOAT_EQ(ga.anim_time, 0.0f);
	generic_anim_unload(&ga);

	generic_bitmap gb;
	generic_bitmap_init(&gb, "none");
	EXPECT_EQ(generic_bitmap_load(&gb), -1);
	generic_bitmap_init(&gb, "a_name_far_longer_than_thirty_one_characters");
	// Longer names are cut to 31 characters, which leaves room for the terminator in 32 bytes.
	EXPECT_EQ(strlen(gb.filename), 31u);
}

} // namespace
