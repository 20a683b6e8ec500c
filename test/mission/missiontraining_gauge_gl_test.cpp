// The training box drawn by the OpenGL ES renderer with a font of solid glyphs: the shade behind
// the lines, the text in blue, and the bold run of the markup in white.

#include "graphics/opengl/gl_fixture.h"

#include <string>

#include "bmpman/bitmap_fixture.h"
#include "globalincs/alphacolors.h"
#include "graphics/qf_writer.h"
#include "graphics/software/font.h"
#include "hud/hudtarget.h"
#include "io/timer.h"
#include "mission/missiontraining.h"
#include "mission/missiontraining_directives.h"
#include "mission/missiontraining_gauge.h"

namespace {

using gltest::GlRenderer;

constexpr int Advance = 6;
constexpr int Glyph_h = 8;

std::string solid_font()
{
	graphicstest::qf_file f;
	f.first_ascii = ' ';
	f.nominal_w = Advance;
	f.h = Glyph_h;
	f.glyphs.push_back({Advance, 1, std::vector<unsigned char>(Glyph_h, 0)});
	for (int c = '!'; c <= '~'; ++c) {
		f.glyphs.push_back(graphicstest::solid(Advance, Advance - 1, Glyph_h));
	}
	return f.bytes();
}

class TrainingGaugeGl : public GlRenderer {
  protected:
	void SetUp() override
	{
		GlRenderer::SetUp();
		saved_blue_ = Color_bright_blue;
		saved_white_ = Color_white;
		message_training_queue_reset();
	}
	void TearDown() override
	{
		message_training_queue_reset();
		Training_failure = 0;
		Color_bright_blue = saved_blue_;
		Color_white = saved_white_;
		font::FontManager::close();
		GlRenderer::TearDown();
	}

	// "Press fire now" with "fire" bold, shown for a while.
	static void show_message()
	{
		Training_buf = "Press fire now";
		Training_lines = {Training_buf};
		Training_line_starts = {0};
		Training_num_lines = 1;
		Training_message_mods[0] = {6, 1};
		Training_message_mods[1] = {10, 0};
		Training_message_mod_count = 2;
		Training_message_timestamp = _timestamp(60000);
	}

	color saved_blue_{}, saved_white_{};
};

TEST_F(TrainingGaugeGl, TheBoldRunIsWhiteInsideTheShadedBox)
{
	ASSERT_TRUE(start(640, 480));
	bmtest::ImageFolder folder;
	const std::string qf = solid_font();
	folder.put("data/fonts/solid.qf", imgtest::bytes(qf.begin(), qf.end()));
	const auto loaded = font::FontManager::loadQFNTFont("solid.qf");
	ASSERT_NE(loaded.first, nullptr);
	loaded.first->computeFontMetrics();
	font::set_font(loaded.second);
	gr_init_alphacolor(&Color_bright_blue, 0, 0, 255, 255);
	gr_init_alphacolor(&Color_white, 255, 255, 255, 255);
	hud_init_targeting_colors();

	HudGaugeTrainingMessages gauge;
	gauge.initBaseResolution(640, 480);
	gauge.initPosition(100, 100);
	gauge.updateActive(true);
	show_message();

	const int font_h = gr_get_font_height();
	const int text_y = 100 + font_h / 2 + 1 + Glyph_h / 2;
	const auto at = [&](int ch) {
		gr_clear();
		gauge.render(0.016f);
		return pixel(108 + ch * Advance + 1, text_y);
	};
	// The glyphs lie over the shade: a channel full in the colour reads a little under 255.
	const auto blue = [](unsigned px) { return (px >> 16) < 0x20 && ((px >> 8) & 0xFF) < 0x20 && (px & 0xFF) > 0xC0; };
	const auto white = [](unsigned px) { return (px >> 16) > 0xC0 && ((px >> 8) & 0xFF) > 0xC0 && (px & 0xFF) > 0xC0; };
	EXPECT_TRUE(blue(at(0))) << std::hex << at(0) << ": \"Press\" in blue";
	EXPECT_TRUE(white(at(6))) << std::hex << at(6) << ": \"fire\" in white";
	EXPECT_TRUE(white(at(9))) << std::hex << at(9);
	EXPECT_TRUE(blue(at(11))) << std::hex << at(11) << ": \"now\" in blue again";
	// The shade covers the box beyond the text and nothing past its width.
	const unsigned shade = pixel(100 + 200, 100 + 2);
	EXPECT_NE(shade, 0u) << "the box is shaded";
	EXPECT_EQ(pixel(100 + 270, 100 + 2), 0u) << "the box is 266 pixels wide";

	// Nothing once the time is up, after a failed training, or on the configuration screen.
	Training_message_timestamp = TIMESTAMP::immediate();
	EXPECT_EQ(at(0), 0u);
	show_message();
	Training_failure = 1;
	EXPECT_EQ(at(0), 0u);
	Training_failure = 0;
	gr_clear();
	gauge.render(0.016f, true);
	EXPECT_EQ(pixel(108 + 1, text_y), 0u);
}

} // namespace
