#include "io/keycontrol.h"

#include "controlconfig/controlsconfig.h"
#include "gamesnd/gamesnd.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "graphics/fixed_font.h"
#include "hud/hudets.h"
#include "io/key.h"
#include "osapi/outwnd.h"
#include "playerman/player.h"
#include "playerman/playercontrol.h"
#include "popup/popup.h"
#include "popup/popup_internal.h"
#include "scripting/dialog_hooks.h"
#include "ship/ship_instance_fixture.h"
#include "test_util.h"
#include "vantor2/vantor2.h"
#include "scripting/hook_test_actions.h"

namespace {

// The debug log keeps its lines only once it is open.
void open_log()
{
	if (!outwnd_is_open()) {
		load_filter_info();
		outwnd_init();
	}
}

class KeyCommandTest : public ShipInstanceTest {
  protected:
	hook_test::LuaActions lua;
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
		// The energy keys sound their steps: silent entries stand in for the sound table.
		saved_sounds.swap(Snds);
		Snds.assign(200, game_snd());
	}
	void TearDown() override
	{
		key_flush();
		Player = saved_player;
		Player_ai = nullptr;
		Viewer_mode = saved_mode;
		Snds.swap(saved_sounds);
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

	// The popup flushes the keyboard as it opens: the answer is typed in its first frame.
	void answer_popups_with(int key)
	{
		lua.clear(*scripting::hooks::OnDialogFrame);
		lua.action(*scripting::hooks::OnDialogFrame, [this, key] {
			press(key);
			lua.clear(*scripting::hooks::OnDialogFrame);
		});
	}

	static void energy_is(const ship& s, int shields, int weapons, int engines, const char* what)
	{
		EXPECT_EQ(s.shield_recharge_index, shields) << what;
		EXPECT_EQ(s.weapon_recharge_index, weapons) << what;
		EXPECT_EQ(s.engine_recharge_index, engines) << what;
	}

	player pilot;
	player* saved_player = nullptr;
	int saved_mode = 0;
	TQX_vector<game_snd> saved_sounds;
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

// Insert raises the weapons two steps a press, taken from the other two systems, until they
// hold all twelve; a press past that changes nothing.
TEST_F(KeyCommandTest, IncreaseWeaponFromEvenEnergyUntilWeaponsHoldItAll)
{
	ship& s = *Player_ship;
	energy_is(s, 4, 4, 4, "start");
	const int after[][3] = {{3, 6, 3}, {2, 8, 2}, {1, 10, 1}, {0, 12, 0}, {0, 12, 0}};
	int n = 0;
	for (const auto& e : after) {
		press(KEY_INSERT);
		game_process_keys();
		const std::string what = "press " + std::to_string(++n);
		energy_is(s, e[0], e[1], e[2], what.c_str());
		EXPECT_EQ(s.shield_recharge_index + s.weapon_recharge_index + s.engine_recharge_index, 12) << what;
	}
}

// Esc first brings an outside view back to the cockpit; only a second Esc asks about ending the
// mission, and "No" flies on with time running.
TEST_F(KeyCommandTest, EscReturnsToTheCockpitThenAsksToEndTheMission)
{
	graphicstest::ScopedFixedFont font;
	test::ScopedStateMachine machine;
	const test::ScopedPlayerMode logging;
	open_log();
	popup_set_headless_frame_budget(20);
	const int asked = popups_asked();
	Viewer_mode = VM_EXTERNAL;
	press(KEY_ESC);
	game_process_keys();
	EXPECT_EQ(Viewer_mode & VM_EXTERNAL, 0);
	EXPECT_EQ(popups_asked(), asked);

	answer_popups_with(KEY_N);
	press(KEY_ESC);
	game_process_keys();
	EXPECT_EQ(popups_asked(), asked + 1);
	EXPECT_FALSE(popup_active());
	EXPECT_EQ(gameseq_get_event(), -1);
	EXPECT_FALSE(game_time_is_stopped());
	lua.clear(*scripting::hooks::OnDialogFrame);
	popup_set_headless_frame_budget(-1);
}

// Each answer of the question by its shortcut letter; time runs again after each.
TEST_F(KeyCommandTest, TheEndMissionQuestionQuitsRestartsOrFliesOn)
{
	graphicstest::ScopedFixedFont font;
	popup_set_headless_frame_budget(20);
	const struct {
		int key;
		int event;
	} cases[] = {{KEY_Y, GS_EVENT_END_GAME}, {KEY_R, GS_EVENT_ENTER_GAME}, {KEY_N, -1}, {KEY_ESC, -1}};
	for (const auto& c : cases) {
		test::ScopedStateMachine machine;
		answer_popups_with(c.key);
		game_do_end_mission_popup();
		EXPECT_EQ(gameseq_get_event(), c.event) << c.key;
		EXPECT_FALSE(game_time_is_stopped()) << c.key;
		EXPECT_FALSE(popup_active()) << c.key;
	}
	lua.clear(*scripting::hooks::OnDialogFrame);
	popup_set_headless_frame_budget(-1);
}
