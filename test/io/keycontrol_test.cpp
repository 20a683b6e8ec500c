#include "io/keycontrol.h"

#include "controlconfig/controlsconfig.h"
#include "globalincs/systemvars.h"
#include "hud/hudets.h"
#include "io/key.h"
#include "osapi/outwnd.h"
#include "playerman/player.h"
#include "playerman/playercontrol.h"
#include "ship/ship_instance_fixture.h"
#include "test_util.h"

namespace {

class KeyCommandTest : public ShipInstanceTest {
  protected:
	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		Ship_info[0].max_speed = 50.0f;
		key_init();
		key_flush();
		control_config_common_init_bindings();
		saved_player = Player;
		Player = &pilot;
		Player_obj = create();
		Player_ship = &Ships[Player_obj->instance];
		Player_ai = &Ai_info[Player_ship->ai_index];
		saved_mode = Viewer_mode;
		Viewer_mode = 0;
	}
	void TearDown() override
	{
		key_flush();
		Player = saved_player;
		Player_ai = nullptr;
		Viewer_mode = saved_mode;
		ShipInstanceTest::TearDown();
	}

	static void press(int key)
	{
		key_mark(static_cast<unsigned>(key), 1, 0);
		key_mark(static_cast<unsigned>(key), 0, 0);
	}

	static int popups_asked()
	{
		int n = 0;
		for (const auto& entry : outwnd_get_log_history()) {
			if (entry.text.find("Do you really want to end the mission?") != TQX_string::npos) {
				++n;
			}
		}
		return n;
	}

	player pilot;
	player* saved_player = nullptr;
	int saved_mode = 0;
};

} // namespace

TEST_F(KeyCommandTest, EscapeLeavesTheOutsideViewBeforeAskingToEnd)
{
	test::TempConfigFolder folder;
	outwnd_init();
	outwnd_clear_log_history();
	Viewer_mode = VM_EXTERNAL;

	press(KEY_ESC);
	game_process_keys();
	EXPECT_EQ(Viewer_mode & VM_EXTERNAL, 0);
	EXPECT_EQ(popups_asked(), 0);

	press(KEY_ESC);
	game_process_keys();
	EXPECT_EQ(popups_asked(), 1);
	outwnd_close();
	outwnd_clear_log_history();
}

TEST_F(KeyCommandTest, BoundKeysSwitchViews)
{
	press(KEY_PADPERIOD);
	game_process_keys();
	EXPECT_NE(Viewer_mode & VM_EXTERNAL, 0);
	press(KEY_PADMULTIPLY);
	game_process_keys();
	EXPECT_NE(Viewer_mode & VM_CHASE, 0);
	Perspective_locked = true;
	press(KEY_PADMULTIPLY);
	game_process_keys();
	Perspective_locked = false;
	EXPECT_NE(Viewer_mode & VM_CHASE, 0);
}

TEST_F(KeyCommandTest, WeaponEnergyStepsUpToTheWholeShare)
{
	set_recharge_rates(Player_obj, 4, 4, 4);
	const struct {
		int weapons, shields, engines;
	} steps[] = {{6, 3, 3}, {8, 2, 2}, {10, 1, 1}, {12, 0, 0}, {12, 0, 0}};
	for (const auto& s : steps) {
		EXPECT_EQ(button_function(INCREASE_WEAPON), 1);
		EXPECT_EQ(Player_ship->weapon_recharge_index, s.weapons);
		EXPECT_EQ(Player_ship->shield_recharge_index, s.shields);
		EXPECT_EQ(Player_ship->engine_recharge_index, s.engines);
		control_config_clear_used_status();
	}
	EXPECT_EQ(button_function(DECREASE_WEAPON), 1);
	EXPECT_EQ(Player_ship->weapon_recharge_index, 10);
	EXPECT_EQ(Player_ship->shield_recharge_index, 1);
	EXPECT_EQ(Player_ship->engine_recharge_index, 1);

	Player_ship->flags.set(Ship::Ship_Flags::No_ets);
	EXPECT_EQ(button_function(INCREASE_ENGINE), 1);
	EXPECT_EQ(Player_ship->engine_recharge_index, 1);
}

TEST_F(KeyCommandTest, IgnoredActionsAndBitsBeyondTheActions)
{
	Ignored_keys[TARGET_NEXT] = 2;
	EXPECT_EQ(button_function(TARGET_NEXT), 0);
	EXPECT_EQ(button_function(TARGET_NEXT), 0);
	EXPECT_EQ(button_function(TARGET_NEXT), 1);
	Ignored_keys[TARGET_NEXT] = 0;
	// A received set can carry bits no action has; they are taken and do nothing.
	EXPECT_EQ(button_function_critical(150, nullptr), 1);
	EXPECT_EQ(button_function_critical(LAUNCH_COUNTERMEASURE, nullptr), 0);
}
