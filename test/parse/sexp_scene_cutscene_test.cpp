// Cutscene bars, fades, subtitles and time compression, and what clients replay of them.

#include "ship_ops_fixture.h"

#include "bmpman/bitmap_fixture.h"
#include "camera/camera.h"
#include "cfile/cfile.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "mission/missionmessage.h"
#include "mod_table/mod_table.h"
#include "vantor2/vantor2.h"

namespace shipops {
namespace {

// Gives the tests a fixed 1920 by 1080 screen, because subtitle positions end up as pixels. The
// real size, the subtitles, the bars and the fade state are put back afterwards.
class SexpSceneCutsceneTest : public ShipOpsTest {
  protected:
	void SetUp() override
	{
		ShipOpsTest::SetUp();
		saved_w_ = gr_screen.center_w;
		saved_h_ = gr_screen.center_h;
		gr_screen.center_w = 1920;
		gr_screen.center_h = 1080;
		// With pixel mode off, subtitle positions count as percent of the screen, which the
		// expected values below rest on.
		Show_subtitle_uses_pixels = false;
		Show_subtitle_screen_base_res = {-1, -1};
	}
	void TearDown() override
	{
		gr_screen.center_w = saved_w_;
		gr_screen.center_h = saved_h_;
		Subtitles.clear();
		Cutscene_bar_flags = 0;
		Fade_type = 0;
		// A later fade-in can fall back on this colour, so it must not pass from one test to the
		// next.
		Fade_out_r = Fade_out_g = Fade_out_b = 0;
		ShipOpsTest::TearDown();
	}

  private:
	int saved_w_ = 0, saved_h_ = 0;
};

TEST_F(SexpSceneCutsceneTest, BarsAppearAtOnceOrSlide)
{
	run("( set-cutscene-bars )");
	EXPECT_EQ(Cutscene_bar_flags, CUB_CUTSCENE);
	const auto packet = as_host({"( unset-cutscene-bars 2000 )"});
	// Bars that slide out drop the cutscene bit at once and keep only the gradual one. The 2000 ms
	// are stored as 2.0 seconds.
	EXPECT_EQ(Cutscene_bar_flags, CUB_GRADUAL);
	EXPECT_FLOAT_EQ(Cutscene_delta_time, 2.0f);
	// Shows the bars again, so that the client has something to remove.
	Cutscene_bar_flags = CUB_CUTSCENE;
	as_client(packet);
	EXPECT_EQ(Cutscene_bar_flags, CUB_GRADUAL);
}

TEST_F(SexpSceneCutsceneTest, FadesRememberTheFadeOutColour)
{
	run("( fade-out 0 )");
	// A fade of 0 ms leaves no fade running; the cover is simply there.
	EXPECT_EQ(Fade_type, 0);
	EXPECT_EQ(Viewer_shader.c, 255) << "covered at once";
	EXPECT_EQ(Viewer_shader.r, 0);
	run("( fade-out 1000 2 )");
	EXPECT_EQ(Fade_type, 2);
	// Colour 2 is red, and the fade-in below falls back on it.
	EXPECT_EQ(Viewer_shader.r, 255);
	EXPECT_EQ(Viewer_shader.g, 0);
	const auto packet = as_host({"( fade-in 1000 300 )"});
	EXPECT_EQ(Fade_type, 1);
	EXPECT_EQ(Viewer_shader.r, 255) << "300 is no colour: the last fade-out colour";
	gr_create_shader(&Viewer_shader, 0, 0, 0, 0);
	Fade_type = 0;
	as_client(packet);
	EXPECT_EQ(Fade_type, 1);
	EXPECT_EQ(Viewer_shader.r, 255);
	EXPECT_EQ(Viewer_shader.b, 0);
}

TEST_F(SexpSceneCutsceneTest, SubtitlesConvertPercentForEachScreen)
{
	bmtest::write_file(folder.file("data/maps/card.png"), imgtest::png(imgtest::image::solid(8, 8, 0xFFFFFFFFu)));
	// The file was written after start-up, so the file system is opened afresh to find it.
	cfile_close();
	ASSERT_EQ(cfile_init(nullptr), 0);
	int line_h = 0;
	// Text height depends on the font, so it is measured here instead of being written as a
	// number.
	gr_get_string_size(nullptr, &line_h, "Hello");

	const auto packet = as_host({"( show-subtitle-text \"Hello\" 150 50 ( false ) ( true ) 3000 500 250 )",
	                             "( show-subtitle-image \"card.png\" 50 10 ( false ) ( false ) 20 30 1000 )"});
	ASSERT_EQ(Subtitles.size(), 2u);
	ASSERT_EQ(Subtitles[0].text_lines.size(), 1u);
	EXPECT_EQ(Subtitles[0].text_lines[0], "Hello");
	EXPECT_EQ(Subtitles[0].text_pos.x, 1920) << "150 percent clamps to 100";
	EXPECT_EQ(Subtitles[0].text_pos.y, (1080 - line_h) / 2) << "centred on y";
	EXPECT_EQ(Subtitles[0].image_pos.w, 1920);
	EXPECT_FLOAT_EQ(Subtitles[0].display_time, 3.0f);
	EXPECT_FLOAT_EQ(Subtitles[0].fade_time, 0.5f);
	// 50 percent of 1920 is 960, and a height of 30 percent of 1080 is 324.
	EXPECT_EQ(Subtitles[1].image_pos.x, 960);
	EXPECT_EQ(Subtitles[1].image_pos.h, 324);

	Subtitles.clear();
	// The client has a smaller screen than the host. The same packet must give 1280 and 640 there,
	// which works only because it carries percentages and not the host's pixels.
	gr_screen.center_w = 1280;
	gr_screen.center_h = 720;
	as_client(packet);
	EXPECT_TRUE(warnings.empty());
	ASSERT_EQ(Subtitles.size(), 2u);
	EXPECT_EQ(Subtitles[0].text_pos.x, 1280);
	EXPECT_EQ(Subtitles[1].image_pos.x, 640);
	EXPECT_STREQ(Subtitles[1].imageanim, "card.png");
	EXPECT_GE(Subtitles[1].image_id, 0);

	run("( clear-subtitles )");
	EXPECT_TRUE(Subtitles.empty());
	std::vector<ubyte> forged;
	put_int(forged, 0);
	put_int(forged, 0);
	// The third number is a message index far beyond the list. The client must report it and add
	// no subtitle.
	put_int(forged, 5000);
	as_client(entry(OP_SHOW_SUBTITLE_TEXT, forged));
	EXPECT_EQ(warnings_containing("invalid message index 5000"), 1);
	EXPECT_TRUE(Subtitles.empty());
}

TEST_F(SexpSceneCutsceneTest, OldSubtitleScalesFromItsFixedScreen)
{
	run("( show-subtitle 512 384 \"Old\" 2000 )");
	ASSERT_EQ(Subtitles.size(), 1u);
	// The old form counts in pixels of a 1024 by 768 screen: 512 * 1920 / 1024 = 960 and 384 *
	// 1080 / 768 = 540, the centre on both.
	EXPECT_EQ(Subtitles[0].text_pos.x, 960);
	EXPECT_EQ(Subtitles[0].text_pos.y, 540);
	EXPECT_EQ(Subtitles[0].text_color.red, 255);
}

} // namespace
} // namespace shipops
