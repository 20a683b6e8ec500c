// The message gauge drawn by the OpenGL ES renderer with a bitmap font of solid glyphs: a sender's
// long message reads back as lines inside the gauge's window, the wrapped ones starting under the
// first character after the sender's name.

#include "graphics/opengl/gl_fixture.h"

#include <set>
#include <string>

#include "bmpman/bitmap_fixture.h"
#include "globalincs/systemvars.h"
#include "graphics/qf_writer.h"
#include "graphics/software/font.h"
#include "hud/hud.h"
#include "hud/hudmessage.h"
#include "io/timer.h"
#include "network/multi.h"
#include "playerman/player.h"

namespace {

using gltest::GlRenderer;

uint64& fake_now()
{
	static uint64 now = 0;
	return now;
}
uint64 counter()
{
	return fake_now();
}

constexpr int Glyph_w = 4;
constexpr int Advance = 5;
constexpr int Glyph_h = 7;

// Every printable character a solid block; the space advances without ink.
std::string solid_font()
{
	graphicstest::qf_file f;
	f.first_ascii = ' ';
	f.nominal_w = Advance;
	f.h = Glyph_h;
	f.glyphs.push_back({Advance, 1, std::vector<unsigned char>(Glyph_h, 0)});
	for (int c = '!'; c <= '~'; ++c) {
		f.glyphs.push_back(graphicstest::solid(Advance, Glyph_w, Glyph_h));
	}
	return f.bytes();
}

bool inked(unsigned px)
{
	return (px & 0xFF00FFu) == 0 && ((px >> 8) & 0xFFu) > 40;
}

class HudMessageGl : public GlRenderer {
  protected:
	void SetUp() override
	{
		GlRenderer::SetUp();
		fake_now() = 1000000;
		timer_set_counter_source(counter, 1000000);
		timer_close();
		timer_init();
		timestamp_unpause(true);
		advance(1000); // game time 0 is the "never" stamp
		timestamp_start_mission();
		advance(10);
		Game_mode = GM_NORMAL;
		saved_player_ = Player;
		Player = &player_;
		hud_init_msg_window();
		hud_clear_msg_buffer();
	}
	void TearDown() override
	{
		hud_init_msg_window();
		hud_clear_msg_buffer();
		Player = saved_player_;
		Game_mode = 0;
		font::FontManager::close();
		timer_close();
		timer_set_counter_source(nullptr, 0);
		GlRenderer::TearDown();
	}
	static void advance(int ms)
	{
		fake_now() += static_cast<uint64>(ms) * 1000;
		timer_start_frame();
		Missiontime = timestamp_get_mission_time();
	}

	player player_;

  private:
	player* saved_player_ = nullptr;
};

TEST_F(HudMessageGl, ASendersLongMessageWrapsUnderItsTextInsideTheWindow)
{
	ASSERT_TRUE(start(1024, 768));
	bmtest::ImageFolder folder;
	const std::string qf = solid_font();
	folder.put("data/fonts/solid.qf", imgtest::bytes(qf.begin(), qf.end()));
	const auto loaded = font::FontManager::loadQFNTFont("solid.qf");
	ASSERT_NE(loaded.first, nullptr);
	loaded.first->computeFontMetrics();
	font::set_font(loaded.second);

	HudGaugeMessages gauge;
	gauge.initBaseResolution(1024, 768);
	gauge.initPosition(8, 5);
	gauge.initMaxWidth(300);
	gauge.initLineHeight(Glyph_h + 2);
	gauge.initialize();
	gauge.updateActive(true);
	gauge.updateColor(0, 255, 0, 255);

	HUD_sourced_printf(HUD_SOURCE_COMPUTER, "%s",
	                   "Alpha 1: Bandits inbound from the north, break off and form on me now, repeat, form on me");
	// Lines enter one a frame and scroll into place.
	for (int i = 0; i < 200; ++i) {
		gauge.preprocess();
		hud_clear_msg_buffer();
		advance(30);
	}
	ASSERT_GE(gauge.active_messages.size(), 2u);

	gr_clear();
	gauge.render(0.016f);

	// Rows with ink, grouped into lines, and the leftmost inked column of each.
	const int window_w = 620;
	const int window_h = 4 * (Glyph_h + 2) + 2;
	std::vector<std::pair<int, int>> lines; // first row, leftmost x
	int stray = 0;
	bool in_line = false;
	for (int y = 0; y < 768; ++y) {
		int left = -1;
		for (int x = 0; x < 1024; ++x) {
			if (!inked(pixel(x, y))) {
				continue;
			}
			const bool inside = x >= 8 && x < 8 + window_w && y >= 5 && y < 5 + window_h;
			stray += inside ? 0 : 1;
			if (left < 0) {
				left = x;
			}
		}
		if (left >= 0 && !in_line) {
			lines.emplace_back(y, left);
		} else if (left >= 0 && left < lines.back().second) {
			lines.back().second = left;
		}
		in_line = left >= 0;
	}
	EXPECT_EQ(stray, 0) << "nothing drawn outside the message window";
	ASSERT_GE(lines.size(), 2u);
	EXPECT_EQ(lines[0].second, 8) << "the first line starts at the gauge";
	// "Alpha 1: " is nine characters of the font's advance.
	for (size_t i = 1; i < lines.size(); ++i) {
		EXPECT_EQ(lines[i].second, 8 + 9 * Advance) << "line " << i;
		EXPECT_GE(lines[i].first - lines[i - 1].first, Glyph_h) << "lines do not overlap";
	}
}

} // namespace
