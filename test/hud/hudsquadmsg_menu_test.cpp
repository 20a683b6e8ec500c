// The comm menu's state machine without ships: opening and the hooks, the time-out, the keys that
// pick rows (numbers, paging, the highlight, scripted choices) and the keys it swallows after closing.

#include <gtest/gtest.h>

#include <vector>

#include "ai/ai.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "hud/hudsquadmsg.h"
#include "hud/hudsquadmsg_gauge.h"
#include "io/key.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "playerman/player.h"
#include "scripting/hook_api.h"
#include "ship/ship.h"
#include "scripting/hook_test_actions.h"

namespace scripting::hooks {
// Runs the comm menu's state machine on a fake clock, with rows the tests write themselves. The
// state is global: Player's message mode flag says whether the menu is open, Squad_msg_mode which
// page it shows, and MsgItems with First_menu_item which rows the keys reach. A test toggles the
// menu open, enters a mode and adds rows; a key placed in Msg_key is then taken by
// hud_squadmsg_get_key, directly or within hud_squadmsg_do_frame. These hooks are declared here so
// that a test can attach actions to the menu's opening and closing.
extern const std::shared_ptr<OverridableHook<>> OnHudCommMenuOpened;
extern const std::shared_ptr<OverridableHook<>> OnHudCommMenuClosed;
} // namespace scripting::hooks

namespace {

uint64& fake_now()
{
	// One shared count, in microseconds: the tests move it forward and the timer reads it through
	// counter().
	static uint64 now = 0;
	return now;
}
uint64 counter()
{
	return fake_now();
}

class CommMenuTest : public ::testing::Test {
  protected:
	hook_test::LuaActions lua;
	void SetUp() override
	{
		fake_now() = 1000000;
		// The source is set at 1,000,000 ticks a second before the timer is closed and started
		// again, so the new start already counts from the fake time.
		timer_set_counter_source(counter, 1000000);
		timer_close();
		timer_init();
		timestamp_unpause(true);
		advance(1000); // game time 0 is the "never" stamp
		key_init();
		saved_sounds_ = Snds;
		Snds.assign(60, game_snd());
		Game_mode = GM_NORMAL;
		saved_player_ = Player;
		Player = &player_;
		Player_ai = &ai_;
		hud_init_squadmsg();
	}
	void TearDown() override
	{
		MsgItems.clear();
		Player = saved_player_;
		Player_ai = nullptr;
		Snds = saved_sounds_;
		Game_mode = 0;
		key_close();
		timer_close();
		// The real clock comes back only after the timer has been closed.
		timer_set_counter_source(nullptr, 0);
	}
	static void advance(int ms)
	{
		// A millisecond is 1000 ticks; starting a frame makes the game time take up the new count.
		fake_now() += static_cast<uint64>(ms) * 1000;
		timer_start_frame();
	}
	// Opens the menu on a ready list of rows in a mode whose builder only reads keys.
	void open_with(const std::vector<int>& active, int mode = SM_MODE_SHIP_SELECT)
	{
		hud_squadmsg_toggle();
		ASSERT_TRUE(Player->flags & PLAYER_FLAGS_MSG_MODE);
		// The mode is entered before the rows are added and the rebuild flag is cleared last, so
		// the next frame keeps these rows instead of building its own.
		hud_squadmsg_do_mode(mode);
		for (size_t i = 0; i < active.size(); ++i) {
			MsgItems.push_back({static_cast<int>(i), active[i], "row"});
		}
		Rebuild_MsgItems = false;
	}
	static bool open() { return (Player->flags & PLAYER_FLAGS_MSG_MODE) != 0; }
	static int press(int key)
	{
		Msg_key = key;
		return hud_squadmsg_get_key();
	}

	player player_;
	ai_info ai_;

  private:
	player* saved_player_ = nullptr;
	TQX_vector<game_snd> saved_sounds_;
};

TEST_F(CommMenuTest, ClosesByItselfAfterEightSecondsUnlessTheTargetChanges)
{
	open_with({1, 1});
	// 7990 ms is just inside the time-out, and 20 more make 8010, just past it.
	advance(7990);
	EXPECT_FALSE(hud_squadmsg_do_frame()) << "an untouched menu was not used";
	EXPECT_TRUE(open());
	advance(20);
	hud_squadmsg_do_frame();
	EXPECT_FALSE(open());
	EXPECT_EQ(Squad_msg_title[0], '\0') << "closing empties the title";

	open_with({1, 1});
	advance(6000);
	ai_.target_objnum = 7;
	EXPECT_TRUE(hud_squadmsg_do_frame()) << "a target change counts as use";
	// This is 12 seconds after opening but 6 after the target change, so the menu is still open.
	// The 2100 ms that follow bring it to 8100 and close it.
	advance(6000);
	hud_squadmsg_do_frame();
	EXPECT_TRUE(open()) << "a target change restarts the time-out";
	advance(2100);
	hud_squadmsg_do_frame();
	EXPECT_FALSE(open());
}

TEST_F(CommMenuTest, NumberKeysPickRowsOfThePage)
{
	// 11 rows: row 3 greyed, row 4 hidden.
	const std::vector<int> rows = {1, 1, 1, 0, -1, 1, 1, 1, 1, 1, 1};
	struct Case {
		int mode;
		int first;
		int key;
		// The index in the whole list that the key should return, or -1 for no choice. It is
		// separate from used: a greyed row gives -1 but still uses up the key, while a hidden one
		// gives -1 and leaves it unused.
		int row;
		int used;
	};
	const Case cases[] = {
		{SM_MODE_SHIP_SELECT, 0, KEY_1, 0, 1},
		{SM_MODE_SHIP_SELECT, 0, KEY_0, 9, 1},  // key 0 is the tenth row
		{SM_MODE_SHIP_SELECT, 10, KEY_1, 10, 1},
		{SM_MODE_SHIP_SELECT, 0, KEY_4, -1, 1}, // greyed: refused with the failure tone
		{SM_MODE_SHIP_SELECT, 0, KEY_5, -1, 0}, // hidden: ignored
		{SM_MODE_SHIP_SELECT, 10, KEY_2, -1, 0}, // past the end
		{SM_MODE_SHIP_SELECT, 0, KEY_A, -1, 0},  // no menu key
		{SM_MODE_REINFORCEMENTS, 10, KEY_1, 0, 1}, // the whole list's row, whatever the page
		{SM_MODE_REINFORCEMENTS, 0, KEY_4, 3, 1},  // greyed rows are the caller's to refuse
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << "mode " << c.mode << " first " << c.first << " key " << c.key);
		open_with(rows, c.mode);
		First_menu_item = c.first;
		// Cleared so that a key used in the previous case does not count for this one.
		Msg_key_used = 0;
		EXPECT_EQ(press(c.key), c.row);
		EXPECT_EQ(Msg_key_used, c.used);
		EXPECT_EQ(Msg_key, -1) << "the key is taken";
		// Closes the menu, since the toggle in the next open_with would otherwise close it instead
		// of opening it.
		hud_squadmsg_toggle();
	}
}

TEST_F(CommMenuTest, AGreyedRowKeepsTheMenuOpen)
{
	open_with({1, 0});
	// Key 2 is the greyed row at index 1: the menu stays on the same page, and key 1 can still
	// choose in a later frame.
	Msg_key = KEY_2;
	hud_squadmsg_do_frame();
	EXPECT_TRUE(open());
	EXPECT_EQ(Squad_msg_mode, SM_MODE_SHIP_SELECT);

	Msg_key = KEY_1;
	hud_squadmsg_do_frame();
	EXPECT_EQ(Squad_msg_mode, SM_MODE_SHIP_COMMAND) << "a selectable ship opens its orders";
	EXPECT_EQ(Msg_instance, 0);
}

TEST_F(CommMenuTest, PagingNeedsMoreThanTenRows)
{
	for (int n : {10, 11, 21}) {
		SCOPED_TRACE(n);
		open_with(std::vector<int>(static_cast<size_t>(n), 1));
		key_mark(KEY_PAGEDOWN, 1, 0);
		EXPECT_EQ(hud_squadmsg_read_key(KEY_PAGEDOWN) != 0, n > 10) << "with ten rows paging keys fly the ship";
		key_mark(KEY_PAGEDOWN, 0, 0);
		// The ten number keys, plus the two paging keys once there is a second page.
		EXPECT_EQ(hud_squadmsg_get_total_keys(), n > 10 ? 12 : 10);
		hud_squadmsg_page_up();
		EXPECT_EQ(First_menu_item, 0);
		// Three steps are more than even 21 rows allow, so the last must have no effect. The last
		// page starts at (n - 1) / 10 * 10: 0 for 10 rows, 10 for 11 and 20 for 21.
		for (int i = 0; i < 3; ++i) {
			hud_squadmsg_page_down();
		}
		EXPECT_EQ(First_menu_item, (n - 1) / 10 * 10) << "stops on the last page";
		if (n > 10) {
			EXPECT_EQ(press(KEY_PAGEUP), -1);
			EXPECT_EQ(First_menu_item, (n - 1) / 10 * 10 - 10);
		}
		hud_squadmsg_toggle();
	}
}

TEST_F(CommMenuTest, AClosingNumberKeyFiresNoFlightControlFor300Ms)
{
	// A greyed reinforcement closes the menu without being called.
	open_with({0}, SM_MODE_REINFORCEMENTS);
	key_mark(KEY_1, 1, 0);
	// Msg_key is not set by hand here: reading the held key is what hands it to the menu for the
	// next frame.
	EXPECT_TRUE(hud_squadmsg_read_key(KEY_1));
	hud_squadmsg_do_frame();
	ASSERT_FALSE(open());
	EXPECT_TRUE(hud_squadmsg_read_key(KEY_1)) << "the held key is still the menu's";
	// 310 ms after closing, the same key, still held down, is no longer claimed by the menu.
	advance(310);
	EXPECT_FALSE(hud_squadmsg_read_key(KEY_1));
	key_mark(KEY_1, 0, 0);
}

TEST_F(CommMenuTest, ScriptedChoicesOutsideTheSelectableRowsAreIgnored)
{
	open_with({1, 0, -1});
	// Below the range, the greyed row, the hidden row, just past the end and far past it. Each
	// choice is dropped together with its scripting flag, so it cannot be applied later.
	for (int k : {-2, 1, 2, 3, 40}) {
		Hud_set_lua_key(k);
		EXPECT_EQ(hud_squadmsg_get_key(), -1) << k;
		EXPECT_FALSE(Msg_key_set_from_scripting);
	}
	Hud_set_lua_key(0);
	EXPECT_EQ(hud_squadmsg_get_key(), 0);
}

TEST_F(CommMenuTest, TheHighlightWrapsSkipsHiddenRowsAndCarriesThePage)
{
	std::vector<int> rows(12, 1);
	rows[1] = -1;
	rows[2] = 0;
	open_with(rows);
	EXPECT_FALSE(Display_selector);
	// False moves down: from row 0 past hidden row 1 to row 2, which is greyed but can still be
	// highlighted.
	hud_squadmsg_selection_move(false);
	EXPECT_TRUE(Display_selector);
	EXPECT_EQ(Selected_menu_item, 2) << "over the hidden row onto the greyed one";
	hud_squadmsg_selection_select();
	EXPECT_EQ(Msg_key, -1) << "a greyed row cannot be chosen";
	// Up from 2 to 0, again over the hidden row, then around to row 11. That row is kept as page
	// start 10 plus position 1.
	hud_squadmsg_selection_move(true);
	hud_squadmsg_selection_move(true);
	EXPECT_EQ(First_menu_item, 10);
	EXPECT_EQ(Selected_menu_item, 1) << "up from the first row wraps to the last";
	hud_squadmsg_selection_select();
	// Selecting stores the number key for the position on the page, and reading the key adds the
	// page start: 1 + 10 = 11.
	EXPECT_EQ(Msg_key, KEY_2);
	EXPECT_EQ(hud_squadmsg_get_key(), 11);
}

TEST_F(CommMenuTest, OpeningResetsTheMenuAndRunsItsHooks)
{
	std::vector<std::string> calls;
	lua.action(*scripting::hooks::OnHudCommMenuOpened,
	           [&] { calls.push_back(Squad_msg_mode == SM_MODE_TYPE_SELECT ? "opened" : "?"); });
	lua.action(*scripting::hooks::OnHudCommMenuClosed, [&] { calls.push_back("closed"); });
	// Stale values that opening must replace. The opened hook records the mode it sees, so it also
	// proves that the reset comes before the hook.
	Squad_msg_mode = SM_MODE_GENERAL;
	Msg_shortcut_command = 4;
	hud_squadmsg_toggle();
	EXPECT_TRUE(open());
	EXPECT_EQ(Squad_msg_mode, SM_MODE_TYPE_SELECT);
	EXPECT_EQ(Msg_shortcut_command, -1);
	EXPECT_EQ(First_menu_item, 0);
	hud_squadmsg_toggle();
	EXPECT_FALSE(open());
	EXPECT_EQ(calls, (std::vector<std::string>{"opened", "closed"}));

	// An override keeps the menu as it was, though it still counts as open.
	lua.override_action(*scripting::hooks::OnHudCommMenuOpened, [] { return true; });
	Squad_msg_mode = SM_MODE_GENERAL;
	hud_squadmsg_toggle();
	EXPECT_TRUE(open());
	EXPECT_EQ(Squad_msg_mode, SM_MODE_GENERAL);
	hud_squadmsg_toggle();

	// Nothing opens while the player is dead.
	Game_mode = GM_NORMAL | GM_DEAD_DIED;
	// The override is still in place and would let the menu count as open, so it is the dead state
	// that keeps it closed.
	hud_squadmsg_toggle();
	EXPECT_FALSE(open());
}

TEST_F(CommMenuTest, TheGaugeDrawsOnlyWhileTheMenuIsOpen)
{
	HudGaugeSquadMessage gauge;
	Viewer_mode = 0;
	const unsigned saved_detail = Game_detail_flags;
	// The HUD detail flag and the normal view are set first, so that the first refusal comes from
	// the closed menu.
	Game_detail_flags = DETAIL_FLAG_HUD;
	EXPECT_FALSE(gauge.canRender());
	hud_squadmsg_toggle();
	EXPECT_TRUE(gauge.canRender());
	Viewer_mode = VM_EXTERNAL;
	EXPECT_FALSE(gauge.canRender()) << "hidden in the external view";
	Viewer_mode = 0;
	gauge.updateScriptingOverride(true);
	EXPECT_FALSE(gauge.canRender());
	Game_detail_flags = saved_detail;

	gauge.initialize();
	EXPECT_FALSE(gauge.maybeFlashPageScroll());
	// The flash lasts 1000 ms: it is checked 5 ms in, and again at 1005 ms, when it must be over.
	gauge.startFlashPageScroll(1000);
	advance(5);
	EXPECT_TRUE(gauge.maybeFlashPageScroll(true));
	advance(1000);
	EXPECT_FALSE(gauge.maybeFlashPageScroll(true)) << "the flash has ended";
}

} // namespace
