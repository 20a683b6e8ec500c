// Subtitles: their fades on the frame time, placement (scaled, from the right edge, centred with
// line steps and images), the line limit and the image each copy owns.

#include <gtest/gtest.h>

#include "bmpman/bitmap_fixture.h"
#include "camera/camera.h"
#include "graphics/2d.h"
#include "mod_table/mod_table.h"

namespace {

// Gives each test a 1280 by 720 screen without scaling and puts the old globals back afterwards,
// so the expected positions can be worked out by hand.
class SubtitleTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		saved_w_ = gr_screen.center_w;
		saved_h_ = gr_screen.center_h;
		gr_screen.center_w = 1280;
		gr_screen.center_h = 720;
		saved_base_ = Show_subtitle_screen_base_res;
		saved_adjusted_ = Show_subtitle_screen_adjusted_res;
		saved_pixels_ = Show_subtitle_uses_pixels;
		// A base resolution of -1 switches scaling off.
		Show_subtitle_screen_base_res = {-1, -1};
		Show_subtitle_uses_pixels = false;
	}
	void TearDown() override
	{
		Subtitles.clear();
		gr_screen.center_w = saved_w_;
		gr_screen.center_h = saved_h_;
		Show_subtitle_screen_base_res = saved_base_;
		Show_subtitle_screen_adjusted_res = saved_adjusted_;
		Show_subtitle_uses_pixels = saved_pixels_;
	}

	// The opacity the subtitle draws with at the time.
	static int alpha_at(subtitle& sub, float t)
	{
		sub.time_displayed = t;
		// 99 is a marker: a frame that draws replaces the alpha, so 99 left over means that
		// nothing was drawn. The frame time of 0 keeps the time just set.
		sub.text_color.alpha = 99;
		sub.do_frame(0.0f);
		return sub.text_color.alpha;
	}
	static int line_height()
	{
		int h = 0;
		gr_get_string_size(nullptr, &h, "a");
		return h;
	}

  private:
	int saved_w_ = 0, saved_h_ = 0;
	std::array<int, 2> saved_base_{}, saved_adjusted_{};
	bool saved_pixels_ = false;
};

TEST_F(SubtitleTest, FadesInStaysFadesOutAndStaysListed)
{
	Subtitles.emplace_back(10, 10, "Five and one", nullptr, 5.0f, 1.0f);
	subtitle& sub = Subtitles[0];
	// The fade-in takes 1 second, the full display 5 and the fade-out 1, so the end is at 7. Half
	// a fade is 127.5, cut to 127.
	const struct {
		float t;
		int alpha;
	} rows[] = {{0.0f, 0}, {0.5f, 127}, {1.0f, 255}, {6.0f, 255}, {6.5f, 127}, {7.0f, 0}};
	for (const auto& r : rows) {
		EXPECT_EQ(alpha_at(sub, r.t), r.alpha) << "t=" << r.t;
	}
	EXPECT_EQ(alpha_at(sub, 7.25f), 99) << "finished: nothing drawn";
	EXPECT_FLOAT_EQ(sub.time_displayed, 7.25f) << "and its time stands";

	sub.time_displayed = 0.0f;
	// Time is added as long as the end has not been passed. At exactly 7.0 one more quarter is
	// added, and at 7.25 it stops for good.
	for (int frame = 0; frame < 40; ++frame) {
		subtitles_do_frame(0.25f);
	}
	EXPECT_FLOAT_EQ(sub.time_displayed, 7.25f) << "ten seconds of frames stop it past its end";
	EXPECT_EQ(Subtitles.size(), 1u) << "a finished subtitle stays listed";

	subtitles_do_frame_post_shaded(0.25f);
	EXPECT_FLOAT_EQ(sub.time_displayed, 7.25f) << "the post-shaded pass leaves it";
	// The last argument puts this subtitle in the post-shaded pass, so only that pass moves its
	// time.
	Subtitles.emplace_back(0, 0, "Above", nullptr, 5.0f, 1.0f, nullptr, -1, false, false, 0, 0, true);
	subtitles_do_frame_post_shaded(0.25f);
	EXPECT_FLOAT_EQ(Subtitles[1].time_displayed, 0.25f);

	subtitles_close();
	EXPECT_TRUE(Subtitles.empty());
}

TEST_F(SubtitleTest, ZeroAndNegativeTimes)
{
	subtitle at_once(0, 0, "At once", nullptr, 2.0f, 0.0f);
	EXPECT_EQ(alpha_at(at_once, 0.0f), 255);
	// The end itself still counts as shown.
	EXPECT_EQ(alpha_at(at_once, 2.0f), 255);
	EXPECT_EQ(alpha_at(at_once, 2.01f), 99) << "gone after its display time";

	subtitle negative(0, 0, "Negative", nullptr, -3.0f, -0.5f);
	EXPECT_FLOAT_EQ(negative.display_time, 3.0f);
	EXPECT_FLOAT_EQ(negative.fade_time, 0.5f);
	// The signs are dropped before the sum: 0.5 + 3 + 0.5 = 4.
	EXPECT_FLOAT_EQ(negative.time_displayed_end, 4.0f);

	subtitle empty(0, 0, "", "");
	EXPECT_TRUE(empty.text_lines.empty());
	EXPECT_EQ(empty.image_id, -1);
	// An end before time 0 means that no frame ever draws it.
	EXPECT_EQ(empty.time_displayed_end, -1.0f) << "nothing to show";
}

TEST_F(SubtitleTest, PlacementScaledFromTheRightAndCentred)
{
	subtitle from_right(-200, 30, "Right");
	EXPECT_EQ(from_right.text_pos.x, 1080) << "200 left of the right edge";
	EXPECT_EQ(from_right.text_pos.y, 30);
	EXPECT_FALSE(from_right.do_screen_scaling);

	Show_subtitle_screen_base_res = {1024, 768};
	Show_subtitle_screen_adjusted_res = {1366, 768};
	subtitle scaled(100, 50, "Scaled", nullptr, 1.0f, 0.0f, nullptr, -1, false, false, 300, 0);
	EXPECT_TRUE(scaled.do_screen_scaling);
	EXPECT_EQ(scaled.text_pos.x, 133) << "100 x 1366 / 1024";
	EXPECT_EQ(scaled.text_pos.y, 50) << "equal heights leave y";
	// The width is scaled like x: 300 x 1366 / 1024 = 400.2, cut to 400.
	EXPECT_EQ(scaled.image_pos.w, 400);
	subtitle unadjusted(100, 50, "Kept", nullptr, 1.0f, 0.0f, nullptr, -1, false, false, 300, 0, false, 0, false);
	EXPECT_EQ(unadjusted.text_pos.x, 100);
	subtitle scaled_right(-66, 0, "Right");
	// The offset is scaled first, 66 to 88, and then taken from the adjusted width and not from
	// the real one.
	EXPECT_EQ(scaled_right.text_pos.x, 1366 - 88) << "counted from the adjusted width";
	Show_subtitle_screen_base_res = {-1, -1};

	const int h = line_height();
	subtitle percent(0, 0, "one\ntwo\nthree", nullptr, 1.0f, 0.0f, nullptr, -1, false, true, 0, 0, false, 150);
	ASSERT_EQ(percent.text_lines.size(), 3u);
	EXPECT_EQ(percent.text_lines[2], "three");
	// The line step is worked out in whole numbers before it is multiplied by the three lines; the
	// block is then centred in 720.
	EXPECT_EQ(percent.text_pos.y, (720 - 3 * (h * 150 / 100)) / 2) << "lines 1.5 fonts apart";
	Show_subtitle_uses_pixels = true;
	subtitle pixels(0, 0, "one\ntwo\nthree", nullptr, 1.0f, 0.0f, nullptr, -1, true, true, 0, 0, false, 30);
	// The same argument now counts as pixels and not as a percentage: 3 x 30 = 90, so the text
	// starts at 315.
	EXPECT_EQ(pixels.text_pos.y, (720 - 90) / 2) << "lines 30 pixels apart";
	int w = 0;
	gr_get_string_size(&w, nullptr, "three");
	EXPECT_EQ(pixels.text_pos.x, (1280 - w) / 2) << "centred on its widest line";
}

TEST_F(SubtitleTest, LongTextsKeepTheirFirstSixtyFourLines)
{
	std::string text;
	for (int i = 0; i < 70; ++i) {
		text += "line " + std::to_string(i) + "\n";
	}
	subtitle sub(0, 0, text.c_str());
	ASSERT_EQ(sub.text_lines.size(), static_cast<size_t>(MAX_SUBTITLE_LINES));
	EXPECT_EQ(sub.text_lines.back(), "line 63");
}

TEST_F(SubtitleTest, ImagesStandLeftOfTheTextAndEachCopyOwnsOne)
{
	bmtest::ImageFolder folder;
	folder.put("data/maps/card.png", imgtest::png(imgtest::image::solid(8, 4, 0xFFFFFFFFu)));

	// Held by pointer so that the original can be destroyed while its copy lives on.
	auto sub = std::make_unique<subtitle>(0, 0, "Text", "card", 1.0f, 0.0f, nullptr, -1, true, true);
	ASSERT_GE(sub->image_id, 0);
	EXPECT_STREQ(sub->imageanim, "card");
	// The test image is 8 pixels wide, which is the whole distance between the two.
	EXPECT_EQ(sub->text_pos.x, sub->image_pos.x + 8) << "the text to the right of the image";

	// The copy loads the image for itself. If it only shared the number, destroying the original
	// would leave it with a released image.
	const subtitle copy = *sub;
	ASSERT_GE(copy.image_id, 0);
	sub.reset();
	EXPECT_TRUE(bm_is_valid(copy.image_id)) << "the copy's own load keeps the image";

	subtitle missing(5, 6, nullptr, "no_such_image");
	EXPECT_EQ(missing.image_id, -1);
	EXPECT_EQ(missing.imageanim[0], '\0');
	EXPECT_EQ(missing.image_pos.x, 5) << "placed all the same, with nothing to show";
}

} // namespace
