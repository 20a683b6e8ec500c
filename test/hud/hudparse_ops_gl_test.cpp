// The HUD operators of the mission language on gauges the gauge table made, drawn by the OpenGL ES
// renderer: a text set by a mission shows, and with the HUD off except messages only the message
// gauge still draws.

#include "graphics/opengl/gl_fixture.h"

#include <vector>

#include "bmpman/bitmap_fixture.h"
#include "globalincs/systemvars.h"
#include "graphics/qf_writer.h"
#include "graphics/software/font.h"
#include "hud/hud.h"
#include "hud/hudgauges.h"
#include "hud/hudparse.h"
#include "localization/localize.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "parse/parse_fixture.h"
#include "parse/sexp.h"
#include "ship/ship.h"

namespace {

using gltest::GlRenderer;

// Builds a font covering the characters from the space to '~'. The space has seven zero bytes, one
// for each row of the height, and the other characters are solid blocks, so a drawn letter lights
// pixels and longer text lights more columns.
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

// Tests for green, the colour both table entries set. The lowest and third bytes must be zero, so
// the order of red and blue in the pixel does not matter, and the top byte is ignored. 0x00FF00
// passes with 255 above 40, while white fails on the first test.
bool lit(unsigned px)
{
	return (px & 0xFF00FFu) == 0 && ((px >> 8) & 0xFFu) > 40;
}

// A readout that only the mission fills, and a banner that counts as a message gauge.
const char* const Ops_table = "+Custom:\nPosition: (100 100)\nColor: (0 255 0)\nName: Readout\nText: A\n"
                              "Gauge Type: RADAR\nMessage Gauge: NO\nFilename: none\n"
                              "+Custom:\nPosition: (300 100)\nColor: (0 255 0)\nName: Banner\nText: BANNER\n"
                              "Gauge Type: MESSAGE_LINES\nMessage Gauge: YES\nFilename: none\n";

class HudTableOpsGl : public GlRenderer {
  protected:
	void SetUp() override
	{
		GlRenderer::SetUp();
		// Loading a table appends to this global list, so the gauges already there are set aside
		// until TearDown() moves them back. A moved-from container has no guaranteed content,
		// hence the clear().
		saved_gauges_ = std::move(default_hud_gauges);
		default_hud_gauges.clear();
		Ship_info.clear();
		Ship_info.resize(1);
		Objects[0].flags = {};
		Objects[0].type = OBJ_SHIP;
		Objects[0].instance = 0;
		Ships[0] = ship();
		Ships[0].ship_info_index = 0;
		Ships[0].objnum = 0;
		Player_obj = &Objects[0];
		Player_ship = &Ships[0];
		Viewer_mode = 0;
		Game_detail_flags = 0xFFFFFFFFu;
		os::dialogs::set_warning_recorder(&warnings);
		init_sexp();
		// The gauges look up their font by the language.
		lcl_init(0);
	}
	void TearDown() override
	{
		lcl_close();
		// The switch is global state. It is turned off here so that a test stopping halfway
		// through does not leave the HUD reduced for the next one.
		hud_disable_except_messages(0);
		init_sexp();
		stop_parse();
		os::dialogs::set_warning_recorder(nullptr);
		default_hud_gauges = std::move(saved_gauges_);
		Player_obj = nullptr;
		Player_ship = nullptr;
		Ships[0] = ship();
		Objects[0].type = OBJ_NONE;
		Ship_info.clear();
		font::FontManager::close();
		GlRenderer::TearDown();
	}

	void read_table(const char* text)
	{
		load_table_text(text, "hud_gauges.tbl");
		// A negative type ends the loop, so the text needs no count or end marker. The base
		// resolution equals the 1024 by 768 screen the test starts, which lets table positions be
		// read as screen pixels.
		for (int type = parse_gauge_type(); type >= 0; type = parse_gauge_type()) {
			gauge_settings settings;
			settings.base_res[0] = 1024;
			settings.base_res[1] = 768;
			load_gauge(type, &settings);
		}
		for (auto& g : default_hud_gauges) {
			g->updateActive(true);
		}
	}
	// Parses the formula from text and evaluates it at once. The result is dropped because the
	// operators are used for their effect on the gauges, which shows at the next draw().
	static void run(const char* formula)
	{
		load_table_text(formula, "ops.vt2");
		eval_sexp(get_sexp_main());
	}
	// Counts columns holding at least one lit pixel and leaves a column at the first hit, so the
	// result runs from 0 to w and measures the width of the text, not its area.
	static int lit_columns(int x, int y, int w, int h)
	{
		int n = 0;
		for (int px = x; px < x + w; ++px) {
			for (int py = y; py < y + h; ++py) {
				if (lit(pixel(px, py))) {
					++n;
					break;
				}
			}
		}
		return n;
	}
	void draw()
	{
		gr_clear();
		hud_render_all(0.016f);
	}

	std::vector<std::string> warnings;

  private:
	TQX_vector<TQX_polymorphic<HudGauge>> saved_gauges_;
};

TEST_F(HudTableOpsGl, MissionOperatorsActOnTableMadeGauges)
{
	ASSERT_TRUE(start(1024, 768));
	bmtest::ImageFolder folder;
	const std::string qf = solid_font();
	folder.put("data/fonts/solid.qf", imgtest::bytes(qf.begin(), qf.end()));
	const auto loaded = font::FontManager::loadQFNTFont("solid.qf");
	ASSERT_NE(loaded.first, nullptr);
	ASSERT_EQ(loaded.second, 0) << "the table's gauges use font 0";
	loaded.first->computeFontMetrics();
	read_table(Ops_table);
	ASSERT_EQ(default_hud_gauges.size(), 2u);

	draw();
	// The window starts a little above and left of the readout at (100 100) and covers x 90 to
	// 209. The banner's window starts at x 290, so neither text is counted for the other.
	const int one_glyph = lit_columns(90, 95, 120, 20);
	EXPECT_GT(one_glyph, 0);
	EXPECT_GT(lit_columns(290, 95, 120, 20), 0);

	run(R"(( hud-set-text "Readout" "AAAAAAAA" ))");
	draw();
	// Eight letters replace one. Asking for more than four times the columns leaves room for
	// spacing while still ruling out the old text.
	EXPECT_GT(lit_columns(90, 95, 120, 20), 4 * one_glyph) << "the longer text shows";

	run("( hud-disable-except-messages 1 )");
	draw();
	EXPECT_EQ(lit_columns(90, 95, 120, 20), 0) << "the readout is not a message gauge";
	EXPECT_GT(lit_columns(290, 95, 120, 20), 0) << "the banner is";

	run("( hud-disable-except-messages 0 )");
	draw();
	EXPECT_GT(lit_columns(90, 95, 120, 20), 0);
}

} // namespace
