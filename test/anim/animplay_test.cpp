/*
 * Builds small ANI files in a temporary image folder, loads them with anim_load and steps their
 * plays to check which frame appears at each call. Showing a frame and releasing a finished play
 * are separate steps: anim_show_next_frame reports the end, while anim_render_all lets the
 * instance go. The tests watch the animation's instance_count to see when that happens. Instances
 * must be released before the animations they play are freed, which is the order TearDown keeps.
 */
#include "anim/animplay.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "anim/packunpack.h"
#include "bmpman/bitmap_fixture.h"
#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"

namespace {

// Plays of 4x2 ANIs at 10 fps over the stub renderer; frame i is filled with palette index i, so
// an alpha-mask play shows frame i as bytes of 18 * i.
class AnimPlayTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		saved_screen = gr_screen;
		gr_screen = screen{};
		gr_stub_init_function_pointers();
		gr_stub_init();
		folder = std::make_unique<bmtest::ImageFolder>();
		anim_init();
	}
	void TearDown() override
	{
		anim_release_all_instances();
		for (anim* a : loaded) {
			anim_free(a);
		}
		folder.reset();
		gr_screen = saved_screen;
	}
	// Ten frames; every frame a key frame when all_keys, numbered from 1 as the player reads them.
	anim* load(const std::string& name, const std::vector<int>& keys)
	{
		std::vector<imgtest::bytes> frames;
		for (int i = 0; i < 10; ++i) {
			frames.push_back(imgtest::bytes{3, 0x80 | 8, static_cast<uint8_t>(i)});
		}
		folder->put("data/maps/" + name + ".ani", imgtest::ani(4, 2, 10, imgtest::bytes(768, 0), frames, keys, 1));
		anim* a = anim_load(name.c_str());
		// A failed load is not remembered, because TearDown passes every remembered pointer to
		// anim_free.
		if (a != nullptr) {
			loaded.push_back(a);
		}
		return a;
	}
	static std::vector<int> all_frames()
	{
		std::vector<int> k(10);
		std::iota(k.begin(), k.end(), 0);
		return k;
	}
	anim_instance* play(anim* a, int start = 0, bool ping_pong = false)
	{
		anim_play_struct aps;
		anim_play_init(&aps, a, 0, 0);
		aps.start_at = start;
		aps.ping_pong = ping_pong ? 1 : 0;
		// The colour is handed over by address, so it is a member of the fixture and not a local
		// of this helper.
		aps.color = &white;
		return anim_play(&aps);
	}
	// Undoes the factor of 18 from the first pixel: a byte of 126 means frame 7. The last frame
	// gives 162, which still fits in a byte.
	static int shown(const anim_instance* ai) { return ai->frame[0] / 18; }

	color white = {1, -1, 0, 255, 255, 255, 255};
	std::vector<anim*> loaded;
	std::unique_ptr<bmtest::ImageFolder> folder;
	screen saved_screen;
};

TEST_F(AnimPlayTest, OneShotShowsAllButTheLastFrameThenEnds)
{
	anim* a = load("once", {0});
	ASSERT_NE(a, nullptr);
	anim_instance* ai = play(a);
	ASSERT_NE(ai, nullptr);
	EXPECT_EQ(a->instance_count, 1);
	std::vector<int> seen;
	// At 10 fps a step of 0.1 s is one frame. The limit of 20 stops the loop should the play never
	// report its end.
	while (anim_show_next_frame(ai, 0.1f) == 0 && seen.size() < 20) {
		seen.push_back(shown(ai));
	}
	EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 8})) << "the call reaching 9 draws 8 again";
	anim_render_all(0, 0.1f);
	EXPECT_EQ(a->instance_count, 0) << "the ended play is released by its screen's frame";
}

TEST_F(AnimPlayTest, PingPongTurnsAtBothEndsAndNeverEnds)
{
	anim* a = load("bounce", all_frames());
	ASSERT_NE(a, nullptr);
	ASSERT_TRUE(a->flags & ANF_ALL_KEYFRAMES);
	anim_instance* ai = play(a, 0, true);
	ASSERT_NE(ai, nullptr);
	std::vector<int> seen;
	for (int i = 0; i < 30; ++i) {
		ASSERT_EQ(anim_show_next_frame(ai, 0.1f), 0) << "call " << i;
		seen.push_back(shown(ai));
	}
	// The turns repeat a frame: the call that reaches 9 shows 8 again, and the one that comes back
	// to 0 shows 1 again. Frame 0 therefore appears just at the start.
	const std::vector<int> expected = {0, 1, 2, 3, 4, 5, 6, 7, 8, 8, 7, 6, 5, 4, 3, 2, 1, 1, 2, 3,
	                                   4, 5, 6, 7, 8, 8, 7, 6, 5, 4};
	EXPECT_EQ(seen, expected);
	anim_render_all(0, 0.1f);
	EXPECT_EQ(a->instance_count, 1);
}

TEST_F(AnimPlayTest, PlaysBeyondThePoolAreRefused)
{
	anim* a = load("many", {0});
	ASSERT_NE(a, nullptr);
	// One entry of the pool cannot be used, so the refusal comes after MAX_ANIM_INSTANCES - 1
	// plays and leaves the count unchanged.
	for (int i = 0; i < MAX_ANIM_INSTANCES - 1; ++i) {
		ASSERT_NE(play(a), nullptr) << i;
	}
	EXPECT_EQ(play(a), nullptr);
	EXPECT_EQ(a->instance_count, MAX_ANIM_INSTANCES - 1);
	anim_render_all(0, 0.1f);
	anim_release_all_instances();
	EXPECT_EQ(a->instance_count, 0);
	EXPECT_NE(play(a), nullptr) << "released entries are handed out again";
}

TEST_F(AnimPlayTest, RangeStartingAtAKeyFrameDecodesFromThere)
{
	// Frame 5 is a key frame, so a play can begin there without decoding frames 0 to 4 first;
	// frame 6 then builds on it.
	anim* a = load("keyed", {0, 5});
	ASSERT_NE(a, nullptr);
	anim_instance* ai = play(a, 5);
	ASSERT_NE(ai, nullptr);
	ASSERT_EQ(anim_show_next_frame(ai, 0.1f), 0);
	EXPECT_EQ(shown(ai), 5);
	ASSERT_EQ(anim_show_next_frame(ai, 0.1f), 0);
	EXPECT_EQ(shown(ai), 6);

	anim_play_struct bad;
	anim_play_init(&bad, a, 0, 0);
	bad.looped = bad.ping_pong = 1;
	EXPECT_EQ(anim_play(&bad), nullptr) << "looped and ping-pong together";
}

TEST_F(AnimPlayTest, AFrameThatCannotBeDecodedEndsThePlay)
{
	std::vector<imgtest::bytes> frames = {imgtest::bytes{3, 0x80 | 8, 1}, imgtest::bytes{9, 0, 0},
	                                      imgtest::bytes{3, 0x80 | 8, 2}};
	// Frame 0 is the one key frame, so the second frame must be decoded in sequence and its
	// failure cannot be skipped.
	folder->put("data/maps/broken.ani", imgtest::ani(4, 2, 10, imgtest::bytes(768, 0), frames, {0}, 1));
	anim* a = anim_load("broken");
	ASSERT_NE(a, nullptr);
	loaded.push_back(a);
	anim_instance* ai = play(a);
	ASSERT_NE(ai, nullptr);
	anim_render_all(0, 0.1f);
	EXPECT_EQ(a->instance_count, 1) << "the first frame decodes";
	anim_render_all(0, 0.1f);
	EXPECT_EQ(a->instance_count, 0) << "the second has an unknown packing and ends the play";
}

} // namespace
