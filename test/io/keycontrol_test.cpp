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
