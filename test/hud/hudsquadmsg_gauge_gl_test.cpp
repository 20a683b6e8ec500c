// The comm menu gauge drawn by the OpenGL ES renderer: the box grows by one middle frame a row and
// one more for a closing line, and the page indicators appear on the pages they belong to.

#include "graphics/opengl/gl_fixture.h"

#include <vector>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/bmpman.h"
#include "bmpman/image_writers.h"
#include "globalincs/systemvars.h"
#include "graphics/qf_writer.h"
#include "graphics/software/font.h"
#include "hud/hudsquadmsg.h"
#include "hud/hudsquadmsg_gauge.h"
#include "playerman/player.h"

namespace {

using gltest::GlRenderer;

// Draws the comm menu gauge from plain white frames and a block font, then reads pixels back to
// measure it. The three box pieces have different heights, 12, 10 and 6, so the bottom edge tells
// how many middle frames were stacked. The test fills the global MsgItems, sets First_menu_item to
// choose the page, clears the screen and renders, in that order for each case.
constexpr int Box_w = 60;
constexpr int Top_h = 12;
constexpr int Row_h = 10;
constexpr int Bottom_h = 6;
constexpr int Gx = 100;
constexpr int Gy = 100;
// Offsets from the gauge's corner: the marks start at x 245, well clear of the box, which ends at
// 160, so box pixels cannot be taken for a page mark.
constexpr int Pg_x = 145;
constexpr int Pgup_y = 4;
constexpr int Pgdn_y = 200;

imgtest::bytes solid_ani(int w, int h)
{
	std::vector<imgtest::apng_frame> frames(1);
	frames[0].img = imgtest::image::solid(static_cast<uint32_t>(w), static_cast<uint32_t>(h), 0xFFFFFFFFu);
	return imgtest::apng(static_cast<uint32_t>(w), static_cast<uint32_t>(h), frames);
}

// Glyphs are stored in character order from first_ascii on: a blank space first, then a solid 4x7
// block for each character up to '~'. Any visible text thus leaves lit pixels, whatever its
// letters.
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

bool lit(unsigned px)
{
	// Counts pure green only, the colour given to the gauge: the red and blue bytes must be 0 and
	// green above 40.
	return (px & 0xFF00FFu) == 0 && ((px >> 8) & 0xFFu) > 40;
}

class SquadMessageGl : public GlRenderer {
  protected:
	void SetUp() override
	{
		GlRenderer::SetUp();
		saved_player_ = Player;
		Player = &player_;
		Player->flags |= PLAYER_FLAGS_MSG_MODE;
		Game_mode = GM_NORMAL;
	}
	void TearDown() override
	{
		MsgItems.clear();
		First_menu_item = 0;
		Player = saved_player_;
		Game_mode = 0;
		font::FontManager::close();
		GlRenderer::TearDown();
	}
	void rows(int n, int active)
	{
		MsgItems.clear();
		for (int i = 0; i < n; ++i) {
			MsgItems.push_back({i, active, "A"});
		}
	}
	static bool any_lit(int x, int y, int w, int h)
	{
		for (int py = y; py < y + h; ++py) {
			for (int px = x; px < x + w; ++px) {
				if (lit(pixel(px, py))) {
					return true;
				}
			}
		}
		return false;
	}
	// The right edge of the box holds frame pixels only (the texts are one short glyph).
	int box_bottom()
	{
		int y = Gy;
		// Walks down column 158 from the top edge and returns the first unlit y. A gap between two
		// frames would end the walk early, so this also checks that the pieces touch.
		while (y < 768 && lit(pixel(Gx + Box_w - 2, y))) {
			++y;
		}
		return y;
	}

	player player_;

  private:
	player* saved_player_ = nullptr;
};

TEST_F(SquadMessageGl, TheBoxGrowsARowAtATimeAndThePageMarksFollowThePage)
{
	ASSERT_TRUE(start(1024, 768));
	bmtest::ImageFolder folder;
	folder.put("data/hud/sqtop.png", solid_ani(Box_w, Top_h));
	folder.put("data/hud/sqmid.png", solid_ani(Box_w, Row_h));
	folder.put("data/hud/sqbot.png", solid_ani(Box_w, Bottom_h));
	const std::string qf = solid_font();
	folder.put("data/fonts/solid.qf", imgtest::bytes(qf.begin(), qf.end()));
	const auto loaded = font::FontManager::loadQFNTFont("solid.qf");
	ASSERT_NE(loaded.first, nullptr);
	loaded.first->computeFontMetrics();
	font::set_font(loaded.second);

	HudGaugeSquadMessage gauge;
	gauge.initBaseResolution(1024, 768);
	gauge.initPosition(Gx, Gy);
	gauge.initBitmaps("sqtop", "sqmid", "sqbot");
	ASSERT_GE(gauge.Mbox_gauge[2].first_frame, 0);
	gauge.initHeaderOffsets(2, 1)->initItemStartOffsets(4, 13)->initMiddleFrameStartOffsetY(Top_h);
	gauge.initItemHeight(Row_h)->initItemOffsetX(17)->initBottomBgOffset(0)->initShipNameMaxWidth(200);
	gauge.initPgUpOffsets(Pg_x, Pgup_y)->initPgDnOffsets(Pg_x, Pgdn_y);
	gauge.updateColor(0, 255, 0, 255);
	gauge.initialize();
	gauge.pageIn();

	struct Case {
		int rows;
		int active;
		int first;
		int middles;
		bool pgup;
		bool pgdn;
	};
	const Case cases[] = {
		{3, 1, 0, 3, false, false},
		{3, 0, 0, 4, false, false},  // nothing selectable: a closing line
		{10, 1, 0, 10, false, false},
		{11, 1, 0, 11, false, true}, // ten rows and the line under them
		{11, 1, 10, 1, true, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.rows << " rows from " << c.first);
		rows(c.rows, c.active);
		First_menu_item = c.first;
		// Without the clear, the 11-row box, which ends at y 228, would still be there when the
		// last case measures a box ending at 128.
		gr_clear();
		gauge.render(0.016f);
		// Three selectable rows end at 100 + 12 + 30 + 6 = 148; three greyed ones need a fourth
		// middle frame and end at 158.
		EXPECT_EQ(box_bottom(), Gy + Top_h + c.middles * Row_h + Bottom_h);
		EXPECT_EQ(any_lit(Gx + Pg_x, Gy + Pgup_y, 30, 7), c.pgup);
		EXPECT_EQ(any_lit(Gx + Pg_x, Gy + Pgdn_y, 30, 7), c.pgdn);
	}

	// The closing line names a pending shortcut order; with no rows it reads "No valid items".
	rows(0, 1);
	First_menu_item = 0;
	gr_clear();
	gauge.render(0.016f);
	const int line_y = Gy + Top_h + 2;
	EXPECT_TRUE(any_lit(Gx + 4, line_y, 40, 7));
	// The closing line alone takes one middle frame: 100 + 12 + 10 + 6 = 128.
	EXPECT_EQ(box_bottom(), Gy + Top_h + Row_h + Bottom_h);
}

} // namespace
