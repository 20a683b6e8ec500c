/*
 * Checks the hotkey sets, which tie groups of ships to keys, and the screen that edits them. The
 * sets are lists in Player->keyed_targets, and it matters whether the mission or the player added
 * a ship. The screen works on Hotkey_bits, with one bit per set for each ship, and writes them to
 * the sets only on accept. Tests change the sets directly or through buttons and keys, then read
 * them with set() and the screen's lines with labels().
 */
#include <gtest/gtest.h>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/image_writers.h"
#include "gamehelp/contexthelp.h"
#include "gamesequence/gamesequence.h"
#include "graphics/2d.h"
#include "graphics/fixed_font.h"
#include "hud/hudtarget.h"
#include "globalincs/systemvars.h"
#include "iff_defs/iff_defs.h"
#include "io/key.h"
#include "mission/missionhotkey.h"
#include "playerman/player.h"
#include "ship/ship_instance_fixture.h"
#include "test_util.h"

#include <string>
#include <vector>

namespace {

class HotkeyTest : public ShipInstanceTest {
  protected:
	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		saved_player_ = Player;
		Player = &player_;
		// Teams 0 and 1 attack each other: bit 1 is set for team 0 and bit 0 for team 1. This is
		// what puts Bandit, on team 1, under the enemy ships.
		Iff_info.assign(2, iff_info());
		Iff_info[0].attackee_bitmask = 1 << 1;
		Iff_info[1].attackee_bitmask = 1 << 0;
		Ship_types.assign(1, ship_type_info());
		Ship_types[0].flags.set(Ship::Type_Info_Flags::Hotkey_on_list);
		Ship_info[0].class_type = 0;
		Num_wings = 0;
		Game_mode = GM_NORMAL | GM_IN_MISSION;
		hud_keyed_targets_clear();
		mission_hotkey_reset_saved();

		player_obj = create(0, "Player");
		Player_obj = player_obj;
		Player_ship = &ship_of_obj(player_obj);
		zeta = create(0, "Zeta");
		bandit = create(0, "Bandit");
		ship_of_obj(bandit).team = 1;
		alpha1 = create(0, "Alpha 1");
		alpha2 = create(0, "Alpha 2");
		wing& w = Wings[0];
		w = wing();
		strcpy_s(w.name, "Alpha");
		w.current_count = 2;
		w.ship_index[0] = alpha1->instance;
		w.ship_index[1] = alpha2->instance;
		// The link goes both ways: the wing lists its ships by instance, and each ship names its
		// wing. A change to one side needs the same change on the other.
		ship_of_obj(alpha1).wingnum = ship_of_obj(alpha2).wingnum = 0;
		Num_wings = 1;
	}
	void TearDown() override
	{
		// The sets are emptied while Player still points to player_, which holds them and is
		// destroyed with the fixture.
		hud_keyed_targets_clear();
		mission_hotkey_reset_saved();
		Player = saved_player_;
		Wings[0] = wing();
		Num_wings = 0;
		Iff_info.clear();
		Ship_types.clear();
		Game_mode = 0;
		ShipInstanceTest::TearDown();
	}

	static std::vector<const object*> set(int k)
	{
		std::vector<const object*> out;
		// The list is circular and its head holds no ship, so the walk ends when it comes back to
		// the head. A null next means the list has not been set up, which counts as empty.
		const htarget_list* head = &Player->keyed_targets[k];
		if (head->next != nullptr) {
			for (const htarget_list* e = head->next; e != head; e = e->next) {
				out.push_back(e->objp);
			}
		}
		return out;
	}
	static std::vector<std::string> labels()
	{
		std::vector<std::string> out;
		for (int i = 0; i < Num_lines; ++i) {
			const bool sub = Hotkey_lines[i].type == HotkeyLineType::SUBSHIP;
			out.push_back((sub ? "  " : "") + Hotkey_lines[i].label);
		}
		return out;
	}

	player player_;
	object* player_obj = nullptr;
	object* zeta = nullptr;
	object* bandit = nullptr;
	object* alpha1 = nullptr;
	object* alpha2 = nullptr;

  private:
	player* saved_player_ = nullptr;
};

TEST_F(HotkeyTest, MissionDefaultsFillTheSetsUnlessThePlayerHasChosen)
{
	Wings[0].hotkey = 0;
	ship_of_obj(zeta).hotkey = 2;
	ship_of_obj(player_obj).hotkey = 2;
	mission_hotkey_set_defaults(true);
	EXPECT_EQ(set(0), (std::vector<const object*>{alpha1, alpha2}));
	EXPECT_EQ(set(2), std::vector<const object*>{zeta}) << "the player's own ship is never in a set";

	// A set with the player's choice in it takes no more mission defaults.
	hud_target_hotkey_clear(0);
	hud_target_hotkey_add_remove(0, bandit, HOTKEY_USER_ADDED);
	hud_target_hotkey_add_remove(0, alpha1, HOTKEY_MISSION_FILE_ADDED);
	EXPECT_EQ(set(0), std::vector<const object*>{bandit});
	// Adding what is there removes it.
	hud_target_hotkey_add_remove(0, bandit, HOTKEY_USER_ADDED);
	EXPECT_TRUE(set(0).empty());
}

TEST_F(HotkeyTest, TheListSortsShipsAndWingsTogetherUnderTheirSides)
{
	graphicstest::ScopedFixedFont font;
	hotkey_lines_reset_all();
	hotkey_build_listing();
	EXPECT_EQ(labels(), (std::vector<std::string>{"Friendly ships", "Alpha", "Zeta", "Enemy ships", "Bandit"}));
	EXPECT_EQ(Hotkey_lines[1].type, HotkeyLineType::WING);
	EXPECT_EQ(Hotkey_lines[1].y, 2 + 18);

	expand_wing(1);
	EXPECT_EQ(labels(), (std::vector<std::string>{"Friendly ships", "Alpha", "  Alpha 1", "  Alpha 2", "Zeta",
	                                              "Enemy ships", "Bandit"}));

	// Kept off the list before the mission, listed with no set once it runs.
	ship_of_obj(zeta).hotkey = HOTKEY_HIDDEN;
	Game_mode = GM_NORMAL;
	hotkey_build_listing();
	// The wing stays expanded through the rebuild: two headings, Alpha, its 2 ships and Bandit
	// make 6. Once the mission runs, Zeta makes it 7 and its hidden mark is replaced by -1.
	EXPECT_EQ(labels().size(), 6u);
	Game_mode = GM_NORMAL | GM_IN_MISSION;
	hotkey_build_listing();
	EXPECT_EQ(labels().size(), 7u);
	EXPECT_EQ(ship_of_obj(zeta).hotkey, -1);
}

TEST_F(HotkeyTest, ThePlayersSetsOfTheFirstFifteenSecondsComeBackOnARestart)
{
	Wings[0].hotkey = 0;
	mission_hotkey_set_defaults(true);
	hud_target_hotkey_add_remove(1, zeta, HOTKEY_USER_ADDED);
	// Goes just past HOTKEY_SAVE_TIME, so that the next call keeps the sets as they stand, with
	// Zeta in set 1.
	advance(HOTKEY_SAVE_TIME + 1);
	mission_hotkey_maybe_save_sets();

	// The same mission again: the player's sets replace the mission's defaults.
	mission_hotkey_set_defaults(true);
	EXPECT_TRUE(set(0).empty());
	EXPECT_EQ(set(1), std::vector<const object*>{zeta});

	// Another mission forgets them.
	mission_hotkey_reset_saved();
	mission_hotkey_set_defaults(true);
	EXPECT_EQ(set(0).size(), 2u);
	EXPECT_TRUE(set(1).empty());
}

TEST_F(HotkeyTest, TheScreenEditsItsOwnBitsAndOnlyAcceptWritesThem)
{
	// The screen's mask; a missing one is fatal.
	bmtest::ImageFolder bitmaps;
	bitmaps.put("data/interface/Hotkeys-M.png", imgtest::png(imgtest::image::solid(640, 480, 0xffffffff), 1));
	graphicstest::ScopedFixedFont font;
	hud_target_hotkey_add_remove(0, zeta, HOTKEY_USER_ADDED);
	mission_hotkey_init();
	// Selected line 1 is the wing Alpha.
	Cur_hotkey = 3;
	hotkey_button_pressed(5); // add
	// The bits are indexed by ship instance. Set 3 is bit 3, value 8, and adding a wing marks the
	// ships in it.
	EXPECT_EQ(Hotkey_bits[alpha1->instance], 1 << 3);
	EXPECT_EQ(get_wing_hotkeys(1), 1 << 3);
	hotkey_button_pressed(2); // cancel
	mission_hotkey_close();
	EXPECT_TRUE(set(3).empty());
	EXPECT_EQ(set(0), std::vector<const object*>{zeta});

	mission_hotkey_init();
	hotkey_button_pressed(5);
	hotkey_scroll_line_down(); // Zeta
	hotkey_button_pressed(3);  // clear
	hotkey_button_pressed(9);  // accept
	mission_hotkey_close();
	EXPECT_EQ(set(3), (std::vector<const object*>{alpha1, alpha2}));
	EXPECT_TRUE(set(0).empty());
}

TEST_F(HotkeyTest, SetKeysChooseTheCurrentSetAndShiftAddsWithoutChangingIt)
{
	// The screen's mask; a missing one is fatal.
	bmtest::ImageFolder bitmaps;
	bitmaps.put("data/interface/Hotkeys-M.png", imgtest::png(imgtest::image::solid(640, 480, 0xffffffff), 1));
	graphicstest::ScopedFixedFont font;
	key_init();
	const auto type = [](int key, bool shifted) {
		if (shifted) {
			key_mark(KEY_LSHIFT, 1, 0);
			// Takes the press of Shift itself out of the key buffer, so that the frame gets the
			// set key first.
			key_inkey();
		}
		key_mark(static_cast<unsigned int>(key), 1, 0);
		key_mark(static_cast<unsigned int>(key), 0, 0);
		if (shifted) {
			// Shift is already up when the frame runs, so its state must have been stored with the
			// key press and cannot be read from the keyboard in the frame.
			key_mark(KEY_LSHIFT, 0, 0);
		}
		mission_hotkey_do_frame(0.016f);
	};
	Cur_hotkey = 0;
	mission_hotkey_init();
	type(KEY_F7, false);
	// F7 stands for set 2, which is why the shifted press below is expected to set bit 1 << 2.
	EXPECT_EQ(Cur_hotkey, 2);
	Cur_hotkey = 0;
	type(KEY_F7, true);
	EXPECT_EQ(Cur_hotkey, 0) << "Shift with a set key leaves the current set alone";
	EXPECT_EQ(Hotkey_bits[alpha1->instance], 1 << 2) << "and adds the selected wing to that set";
	mission_hotkey_close();
	key_close();
}

// F1 shows the screen's help overlay and puts it away again; while it is up the first key only puts
// it away.
TEST_F(HotkeyTest, FOneTogglesTheHelpOverlayAndAKeyPutsItAway)
{
	bmtest::ImageFolder bitmaps;
	bitmaps.write("data/interface/Hotkeys-M.png", imgtest::png(imgtest::image::solid(640, 480, 0xffffffff), 1));
	bitmaps.write("data/interface/right_bracket.png", imgtest::png(imgtest::image::solid(8, 40, 0xffff00ff)));
	bitmaps.write("data/interface/left_bracket.png", imgtest::png(imgtest::image::solid(8, 40, 0xffff00ff)));
	bitmaps.write_text("data/tables/help.tbl", "$hotkey\n+text 10 10 20 20 Sets\n$end\n");
	// Lets the files just written be found before the help and the screen load them.
	bitmaps.rescan();
	graphicstest::ScopedFixedFont font;
	test::ScopedStateMachine machine;
	const int saved_res = gr_screen.res;
	gr_screen.res = GR_640;
	context_help_init();
	key_init();
	// launch_context_help takes no argument, so the game must be in the hotkey state for it to
	// show the "hotkey" overlay.
	test::ScopedStateMachine::run([] { gameseq_set_state(GS_STATE_HOTKEY_SCREEN); });
	mission_hotkey_init();
	const int overlay = help_overlay_get_index("hotkey");
	ASSERT_GE(overlay, 0);

	launch_context_help();
	EXPECT_TRUE(help_overlay_active(overlay));
	launch_context_help();
	EXPECT_FALSE(help_overlay_active(overlay));

	launch_context_help();
	Cur_hotkey = 0;
	key_mark(KEY_F7, 1, 0);
	key_mark(KEY_F7, 0, 0);
	mission_hotkey_do_frame(0.016f);
	EXPECT_FALSE(help_overlay_active(overlay));
	EXPECT_EQ(Cur_hotkey, 0) << "the key only put the overlay away";
	// The same key once more: with the overlay gone it reaches the screen and chooses set 2.
	key_mark(KEY_F7, 1, 0);
	key_mark(KEY_F7, 0, 0);
	mission_hotkey_do_frame(0.016f);
	EXPECT_EQ(Cur_hotkey, 2);

	mission_hotkey_close();
	key_close();
	close_help();
	gr_screen.res = saved_res;
}

} // namespace
