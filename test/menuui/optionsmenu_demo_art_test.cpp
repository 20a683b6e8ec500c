// The options menu over the demo game's own interface art at both layouts: every tab and both
// multiplayer screens open without a warning, each visible gadget linked to the mask has its
// pictures and finds its own hotspot where it stands, and clicks on the mask switch the tabs.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/bmpman.h"
#include "gamesequence/gamesequence.h"
#include "graphics/2d.h"
#include "graphics/fixed_font.h"
#include "menuui/optionsmenu.h"
#include "scripting/global_hooks.h"
#include "scripting/hook_test_actions.h"
#include "menuui/optionsmenumulti.h"
#include "mod_table/mod_table.h"
#include "osapi/dialogs.h"
#include "playerman/player.h"
#include "test_util.h"
#include "ui/ui.h"
#include "ui/ui_fixture.h"

namespace fs = std::filesystem;

namespace {

class OptionsMenuDemoArt : public ::testing::TestWithParam<int> {
  protected:
	OptionsMenuDemoArt()
	{
		fs::copy(fs::path(VT2_DEMO_DIR) / "data/interface", images.path("data/interface"),
		         fs::copy_options::recursive | fs::copy_options::overwrite_existing);
		images.rescan();
		if (GetParam() == 1) {
			gr_screen.max_w = gr_screen.max_w_unscaled = 1024;
			gr_screen.max_h = gr_screen.max_h_unscaled = 768;
			gr_screen.res = GR_1024;
		}
		saved_player_ = Player;
		pilot_ = player();
		strcpy(pilot_.callsign, "Tester");
		Player = &pilot_;
		Using_in_game_options = false;
	}
	~OptionsMenuDemoArt() override { Player = saved_player_; }

	void frame()
	{
		input.advance(20);
		options_menu_do_frame(0.02f);
		while (gameseq_get_event() != -1) {
		}
	}
	// A click a few pixels inside the gadget's top left corner, where its hotspot starts.
	void click(int x, int y)
	{
		uitest::ScopedUiInput::move(x + 3, y + 3);
		frame();
		uitest::ScopedUiInput::press();
		frame();
		uitest::ScopedUiInput::release();
		frame();
	}
	std::string prefix() const { return GetParam() == 1 ? "2_" : ""; }

	// A slider's strip has one picture a position (five or ten, none missing); a button has its
	// highlighted and pressed frames.
	static bool has_pictures(const UI_GADGET& g)
	{
		const UI_GADGET* parent = g.get_parent();
		int px = 0, py = 0, x = 0, y = 0, w = 0, h = 0;
		if (parent != nullptr) {
			parent->get_dimensions(&px, &py, &w, &h);
		}
		g.get_dimensions(&x, &y, &w, &h);
		if (parent != nullptr && parent->get_kind() == UI_KIND_DOT_SLIDER_NEW && px == x && py == y) {
			int frames = 0;
			while (frames < MAX_BMAPS_PER_GADGET && g.get_bmap(frames) >= 0) {
				++frames;
			}
			for (int f = frames; f < MAX_BMAPS_PER_GADGET; ++f) {
				if (g.get_bmap(f) >= 0) {
					return false;
				}
			}
			return frames == 5 || frames == 10;
		}
		return g.get_bmap(1) >= 0 && g.get_bmap(2) >= 0;
	}

	// Every enabled gadget under an enabled parent that is linked to a hotspot: its pictures
	// loaded, and the mask showing its hotspot at its corner.
	void check_gadgets(UI_GADGET& any, const std::string& mask_name)
	{
		const int mask = bm_load(mask_name.c_str());
		ASSERT_GE(mask, 0) << mask_name;
		int mw = 0, mh = 0;
		bm_get_info(mask, &mw, &mh);
		EXPECT_EQ(mw, gr_screen.max_w_unscaled) << mask_name;
		bitmap* bm = bm_lock(mask, 8, BMP_AABITMAP | BMP_MASK_BITMAP);
		ASSERT_NE(bm, nullptr);
		const auto* data = reinterpret_cast<const ubyte*>(bm->data);
		int linked = 0;
		std::function<void(UI_GADGET*)> visit = [&](UI_GADGET* first) {
			UI_GADGET* g = first;
			do {
				if (g->enabled()) {
					if (g->get_hotspot() >= 0) {
						++linked;
						int x = 0, y = 0, w = 0, h = 0;
						g->get_dimensions(&x, &y, &w, &h);
						EXPECT_TRUE(has_pictures(*g)) << mask_name << ": pictures missing for hotspot " << g->get_hotspot();
						ASSERT_TRUE(x >= 0 && y >= 0 && x < mw && y < mh);
						EXPECT_EQ(data[y * mw + x], g->get_hotspot()) << mask_name << " at " << x << "," << y;
					}
					if (g->get_first_child() != nullptr) {
						visit(g->get_first_child());
					}
				}
				g = g->next_sibling();
			} while (g != nullptr && g != first);
		};
		// The sliders stand in the window's ring, so any of them leads to every gadget.
		visit(&any);
		bm_unlock(mask);
		EXPECT_GT(linked, 7) << mask_name;
	}

	test::ScopedStateMachine machine;
	bmtest::ImageFolder images;
	graphicstest::ScopedFixedFont font;
	uitest::ScopedUiInput input;
	player pilot_;

  private:
	player* saved_player_ = nullptr;
};

TEST_P(OptionsMenuDemoArt, EveryScreenOpensAndItsMaskLeadsToTheNext)
{
	const bool hi = GetParam() == 1;
	const int warnings = Global_warning_count;
	const auto vox = [&] { return bm_load((prefix() + "OptionsMultiVox").c_str()); };
	const auto gen = [&] { return bm_load((prefix() + "OptionsMultiGen").c_str()); };

	// Scripts hear each tab change and the closing.
	hook_test::LuaActions lua;
	std::vector<int> tabs;
	std::vector<bool> closings;
	lua.action(*scripting::hooks::OnOptionsTabChanged,
	           [&] { tabs.push_back(static_cast<int>(hookvar::number_of("TabNumber"))); });
	lua.action(*scripting::hooks::OnOptionsMenuClosed,
	           [&] { closings.push_back(hookvar::bool_of("OptionsAccepted")); });

	options_menu_init();
	frame();
	ASSERT_EQ(options_menu_current_tab(), 0);
	check_gadgets(options_menu_slider(0), prefix() + "OptionsMain-M");

	// The tab buttons at the top, then Voice and General at the right of the protocol panel.
	click(hi ? 164 : 102, hi ? 4 : 2);
	ASSERT_EQ(options_menu_current_tab(), 1);
	EXPECT_EQ(options_multi_background_bitmap(), gen());
	check_gadgets(options_menu_slider(0), prefix() + "OptionsMultiGen-M");
	click(hi ? 976 : 610, hi ? 85 : 53);
	EXPECT_EQ(options_multi_background_bitmap(), vox());
	check_gadgets(options_menu_slider(0), prefix() + "OptionsMultiVox-M");
	click(hi ? 976 : 610, hi ? 114 : 72);
	EXPECT_EQ(options_multi_background_bitmap(), gen());

	click(hi ? 272 : 170, hi ? 4 : 2);
	ASSERT_EQ(options_menu_current_tab(), 2);
	check_gadgets(options_detail_slider(0), prefix() + "OptionsDetail-M");

	click(hi ? 27 : 17, hi ? 4 : 2);
	EXPECT_EQ(options_menu_current_tab(), 0);
	EXPECT_EQ(tabs, (std::vector<int>{1, 2, 0}));
	options_accept();
	options_cancel_exit();
	EXPECT_EQ(closings, (std::vector<bool>{true, false}));
	options_menu_close();
	EXPECT_EQ(Global_warning_count, warnings);
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, OptionsMenuDemoArt, ::testing::Values(0, 1));

} // namespace
