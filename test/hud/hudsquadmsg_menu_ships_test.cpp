// The comm menu's first page over live ships: which kinds of recipient it offers with working and
// scrambled communications, under the hide setting, and where the order shortcuts start.

#include "ship/ship_instance_fixture.h"

#include <string>
#include <vector>

#include "ai/ai.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "iff_defs/iff_defs.h"
#include "hud/hudmessage.h"
#include "hud/hudsquadmsg.h"
#include "hud/hudtarget.h"
#include "io/key.h"
#include "mod_table/mod_table.h"
#include "playerman/player.h"
#include "vantor2/vantor2.h"

namespace {

// Opens the comm menu over a player ship and one wingman and looks at its first page, whose rows
// these constants index. A frame of hud_squadmsg_do_frame builds the global MsgItems list, and
// type_rows copies the active value of its first six entries: 1 for selectable, 0 for greyed, -1
// for hidden. The menu must be open before that call. Shortcuts open it with an order already
// pending, which changes the rows on offer and can skip the page.
enum { Ships_row, Wings_row, All_row, Reinforcements_row, Rearm_row, Abort_row };

class CommMenuShipsTest : public ShipInstanceTest {
  protected:
	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		saved_sounds_ = Snds;
		// Blank entries give the sound indices the menu uses something to refer to.
		Snds.assign(60, game_snd());
		Game_mode = GM_NORMAL;
		saved_skill_ = Game_skill_level;
		Game_skill_level = 2;
		saved_player_ = Player;
		Player = &player_;
		saved_traitor_ = Iff_traitor;
		Iff_traitor = 3; // the ships here are on team 0
		Player_obj = create(0, "Alpha 1");
		Player_ship = &Ships[static_cast<size_t>(Player_obj->instance)];
		Player_ai = &Ai_info[static_cast<size_t>(Player_ship->ai_index)];
		saved_types_ = Ship_types;
		// A single ship type that takes player orders, given to class 0 below; both ships are of
		// that class.
		Ship_types.assign(1, ship_type_info());
		Ship_types[0].flags.set(Ship::Type_Info_Flags::AI_accept_player_orders);
		Ship_info[0].class_type = 0;
		wingman_ = create(0, "Alpha 2");
		// The wingman accepts one order, the one the shortcut tests send.
		Ships[static_cast<size_t>(wingman_->instance)].orders_accepted = {ATTACK_TARGET_ITEM};
		hud_init_comm_orders();
		hud_init_msg_window();
		hud_clear_msg_buffer();
		hud_init_squadmsg();
	}
	void TearDown() override
	{
		// Some tests end with the menu open. The toggle works on Player's flags, so it has to run
		// before Player is put back.
		if (Player->flags & PLAYER_FLAGS_MSG_MODE) {
			hud_squadmsg_toggle();
		}
		MsgItems.clear();
		Hide_main_rearm_items_in_comms_gauge = false;
		Game_skill_level = saved_skill_;
		Player = saved_player_;
		Iff_traitor = saved_traitor_;
		Player_ai = nullptr;
		Snds = saved_sounds_;
		Ship_types = saved_types_;
		Game_mode = 0;
		ShipInstanceTest::TearDown();
	}
	static std::vector<int> type_rows()
	{
		hud_squadmsg_do_frame();
		std::vector<int> rows;
		for (size_t i = 0; i < MsgItems.size() && i < 6; ++i) {
			rows.push_back(MsgItems[i].active);
		}
		return rows;
	}
	static bool open() { return (Player->flags & PLAYER_FLAGS_MSG_MODE) != 0; }

	player player_;
	object* wingman_ = nullptr;

  private:
	player* saved_player_ = nullptr;
	int saved_skill_ = 0;
	int saved_traitor_ = 0;
	TQX_vector<game_snd> saved_sounds_;
	TQX_vector<ship_type_info> saved_types_;
};

TEST_F(CommMenuShipsTest, ScrambledCommunicationsGreyEveryKindButRearm)
{
	hud_squadmsg_toggle();
	std::vector<int> rows = type_rows();
	ASSERT_EQ(rows.size(), 6u);
	EXPECT_EQ(rows[Ships_row], 1) << "a wingman can be ordered";
	EXPECT_EQ(rows[Abort_row], 0);
	// Closing and opening again makes the menu build its rows anew, now with the ship's
	// communications scrambled.
	hud_squadmsg_toggle();

	Player_ship->flags.set(Ship::Ship_Flags::Scramble_messages);
	hud_squadmsg_toggle();
	rows = type_rows();
	// The rearm row is left out of the list, as the one kind that scrambling does not grey.
	for (int r : {Ships_row, Wings_row, All_row, Reinforcements_row, Abort_row}) {
		EXPECT_EQ(rows[static_cast<size_t>(r)], 0) << r;
	}
	hud_squadmsg_toggle();

	hud_squadmsg_shortcut(ATTACK_TARGET_ITEM);
	EXPECT_FALSE(open()) << "order shortcuts are refused without communications";
	ASSERT_FALSE(HUD_msg_buffer.empty());
	EXPECT_EQ(HUD_msg_buffer.back().text, "Messaging is restricted due to communications damage");
}

TEST_F(CommMenuShipsTest, TheHideSettingTakesTheRearmRowsAway)
{
	Hide_main_rearm_items_in_comms_gauge = true;
	hud_squadmsg_toggle();
	const std::vector<int> rows = type_rows();
	ASSERT_EQ(rows.size(), 6u);
	// Hidden rows stay in the list with -1 instead of being removed, so the rows keep their
	// positions and number keys.
	EXPECT_EQ(rows[Rearm_row], -1);
	EXPECT_EQ(rows[Abort_row], -1);
	// Key 5 belongs to row index 4, the rearm row. As it is hidden the key does nothing, and the
	// menu stays on its first page.
	Msg_key = KEY_5;
	hud_squadmsg_do_frame();
	EXPECT_EQ(Squad_msg_mode, SM_MODE_TYPE_SELECT);
	EXPECT_TRUE(open());
}

TEST_F(CommMenuShipsTest, ShortcutsStartInTheTypeMenuExceptCapture)
{
	hud_squadmsg_shortcut(ATTACK_TARGET_ITEM);
	ASSERT_TRUE(open());
	EXPECT_EQ(Msg_shortcut_command, ATTACK_TARGET_ITEM);
	EXPECT_EQ(Squad_msg_mode, SM_MODE_TYPE_SELECT);
	const std::vector<int> rows = type_rows();
	ASSERT_EQ(rows.size(), 6u);
	// With an attack order pending, the rows that cannot receive it are greyed.
	EXPECT_EQ(rows[Reinforcements_row], 0);
	EXPECT_EQ(rows[Rearm_row], 0);
	EXPECT_EQ(rows[Abort_row], 0);
	hud_squadmsg_shortcut(CAPTURE_TARGET_ITEM);
	EXPECT_EQ(Msg_shortcut_command, ATTACK_TARGET_ITEM) << "no second shortcut while the menu is open";
	hud_squadmsg_toggle();

	// With the menu closed again, the capture shortcut is accepted and goes straight to the list
	// of ships.
	hud_squadmsg_shortcut(CAPTURE_TARGET_ITEM);
	EXPECT_EQ(Squad_msg_mode, SM_MODE_SHIP_SELECT);
}

TEST_F(CommMenuShipsTest, AHotkeySetTakesAPendingShortcutOrder)
{
	// The hotkey sets are global, so they are emptied before and after the test.
	hud_keyed_targets_clear();
	hud_target_hotkey_add_remove(0, wingman_, HOTKEY_USER_ADDED);
	hud_squadmsg_toggle();
	// False tells the caller that the menu did not take the key.
	EXPECT_FALSE(hud_squadmsg_hotkey_select(0)) << "without a shortcut the key selects the set";
	EXPECT_TRUE(open());
	hud_squadmsg_toggle();

	hud_squadmsg_shortcut(ATTACK_TARGET_ITEM);
	ASSERT_TRUE(open());
	// Set 1 holds no ship, so the order stays pending and the menu stays open for another choice.
	EXPECT_FALSE(hud_squadmsg_hotkey_select(1)) << "an empty set";
	EXPECT_TRUE(open());
	EXPECT_TRUE(hud_squadmsg_hotkey_select(0));
	EXPECT_FALSE(open()) << "the order went out and the menu closed";
	hud_keyed_targets_clear();
}

} // namespace
