/*
 * Feeds keys into the keyboard layer and checks what the shell's polling makes of them: it returns
 * the key, posts a game sequence event, or acts on it directly as with screenshots. It also covers
 * the pause on lost focus, the mission time text and the lookup of stock missions. Polling tests
 * hold a ScopedStateMachine, enter a state, set Game_mode, press a key and read the event queue.
 * That queue has to be empty before the next case, or an old event would be taken for a new one.
 */
#include "shell_fixture.h"

#include <cstring>
#include <string>

#include "gamesequence/gamesequence.h"
#include "io/key.h"
#include "mod_table/mod_table.h"
#include "osapi/osregistry.h"

namespace {

using shelltest::ShellClockTest;

// Every test starts with an empty key buffer and the focus pause off. A test may turn the pause on
// without undoing it, since TearDown sets both of its globals.
class ShellPollTest : public ShellClockTest {
  protected:
	void SetUp() override
	{
		ShellClockTest::SetUp();
		key_init();
		key_flush();
		// The test window is never in the foreground; the focus pause has its own case.
		allow_focus_pause(false);
	}
	void TearDown() override
	{
		// Keys a test left unread would be returned by the next test's first poll.
		key_flush();
		allow_focus_pause(true);
		ShellClockTest::TearDown();
	}

	// The unfocused pause as the player's option and the switch both set it.
	static void allow_focus_pause(bool on)
	{
		// pause_if_unfocused goes by the option or by the switch, depending on
		// Using_in_game_options. Setting both to agree gives the same answer either way; the
		// switch is a negative, hence the inversion.
		Allow_unfocused_pause = on;
		Cmdline_no_unfocus_pause = !on;
	}

	// Changes the state from inside the machine's run, so callers keep a ScopedStateMachine alive
	// around it.
	static void enter(int state)
	{
		test::ScopedStateMachine::run([state] { gameseq_set_state(state); });
	}

	// Types one key, with Shift held around it when asked, and polls once.
	static int press(int key, bool shifted = false, bool check_key = false)
	{
		if (shifted) {
			key_mark(KEY_LSHIFT, 1, 0);
			key_inkey(); // the modifier is typed too
		}
		// Pressed and released while Shift is still down, so the queued code carries KEY_SHIFTED.
		key_mark(static_cast<unsigned int>(key), 1, 0);
		key_mark(static_cast<unsigned int>(key), 0, 0);
		if (shifted) {
			key_mark(KEY_LSHIFT, 0, 0);
		}
		// game_check_key is the screens' key source and turns keypad Enter into Enter; game_poll
		// returns the key as typed.
		return check_key ? game_check_key() : game_poll();
	}
};

// A handled key comes back as 0 with its event in the queue; a key the state does not allow is
// returned unchanged and posts nothing. F4 shows the effect of the game mode: in GAME_PAUSED it
// works only in single player, in MULTI_PAUSED only in multiplayer.
TEST_F(ShellPollTest, GlobalKeysPostTheirScreensOnlyWhereAllowed)
{
	struct Case {
		int game_mode;
		int state;
		int key;
		int posted; // -1: nothing posted and the key comes back
	};
	const Case cases[] = {
		{GM_NORMAL, GS_STATE_MAIN_MENU, KEY_F2, GS_EVENT_OPTIONS_MENU},
		{GM_NORMAL, GS_STATE_OPTIONS_MENU, KEY_F2, -1},
		{GM_NORMAL, GS_STATE_INITIAL_PLAYER_SELECT, KEY_F2, -1},
		{GM_NORMAL, GS_STATE_BRIEFING, KEY_F3, GS_EVENT_HOTKEY_SCREEN},
		{GM_NORMAL, GS_STATE_MAIN_MENU, KEY_F3, -1},
		{GM_NORMAL, GS_STATE_GAME_PAUSED, KEY_F4, GS_EVENT_SHOW_GOALS},
		{GM_NORMAL, GS_STATE_DEATH_DIED, KEY_F4, GS_EVENT_SHOW_GOALS},
		{GM_NORMAL, GS_STATE_MULTI_PAUSED, KEY_F4, -1},
		{GM_MULTIPLAYER, GS_STATE_MULTI_PAUSED, KEY_F4, GS_EVENT_SHOW_GOALS},
		{GM_MULTIPLAYER, GS_STATE_GAME_PAUSED, KEY_F4, -1},
		{GM_NORMAL, GS_STATE_TECH_MENU, KEY_A, -1},
	};
	test::ScopedStateMachine machine;
	for (const auto& c : cases) {
		SCOPED_TRACE(testing::Message() << "state " << c.state << " key " << c.key);
		// The mode under test is set after the state change, so it affects the poll and not the
		// entering of the state.
		Game_mode = 0;
		enter(c.state);
		Game_mode = c.game_mode;
		const int k = press(c.key);
		EXPECT_EQ(k, c.posted < 0 ? c.key : 0);
		EXPECT_EQ(gameseq_get_event(), c.posted);
		// The queue answers -1 when it is empty; draining it keeps a stray event out of the next
		// case.
		while (gameseq_get_event() >= 0) {
		}
	}
}

// Through the screens' source the mapping keeps the Shift flag, so shifted keypad Enter arrives as
// shifted Enter. Escape quits only together with Shift.
TEST_F(ShellPollTest, ShiftEscapeQuitsAndKeypadEnterReachesScreensAsEnter)
{
	test::ScopedStateMachine machine;
	enter(GS_STATE_TECH_MENU);
	Game_mode = GM_NORMAL;

	EXPECT_EQ(press(KEY_PADENTER, false, true), KEY_ENTER);
	EXPECT_EQ(press(KEY_PADENTER, true, true), KEY_SHIFTED | KEY_ENTER);
	EXPECT_EQ(press(KEY_PADENTER), KEY_PADENTER) << "only the screens' key source maps it";
	EXPECT_EQ(gameseq_get_event(), -1);

	EXPECT_EQ(press(KEY_ESC, true), 0);
	EXPECT_EQ(gameseq_get_event(), GS_EVENT_QUIT_GAME);
	EXPECT_EQ(press(KEY_ESC), KEY_ESC) << "plain Escape belongs to the screen";
}

TEST_F(ShellPollTest, ScreenshotsCountOnInTheStoreAndRestartAfter9999)
{
	test::TempConfigFolder folder;
	// The counter lives in the config store; starting at 9998 lets two screenshots reach the
	// limit.
	os_config_write_uint(nullptr, "ScreenshotNum", 9998);
	test::ScopedStateMachine machine;
	enter(GS_STATE_MAIN_MENU);

	logged([] { EXPECT_EQ(press(KEY_PRINT_SCRN), 0); });
	EXPECT_TRUE(log_contains("Dumping screen to 'screen9998'"));
	EXPECT_EQ(os_config_read_uint(nullptr, "ScreenshotNum", 0), 9999u);

	logged([] { press(KEY_PRINT_SCRN); });
	EXPECT_TRUE(log_contains("Dumping screen to 'screen9999'"));
	EXPECT_TRUE(log_contains("Screenshot count has reached max of 9999. Resetting to 0."));
	// The default of 9 differs from the expected 0, so this passes only if the zero was really
	// stored.
	EXPECT_EQ(os_config_read_uint(nullptr, "ScreenshotNum", 9), 0u);

	logged([] { press(KEY_PRINT_SCRN); });
	// The number is padded to four digits, so a count of 0 gives screen0000, and the store moves
	// on to 1.
	EXPECT_TRUE(log_contains("Dumping screen to 'screen0000'"));
	EXPECT_EQ(os_config_read_uint(nullptr, "ScreenshotNum", 0), 1u);
}

// A noninteractive run never pauses, whatever the rest says. With in-game options the option
// decides; without them only the switch counts, so the fourth case pauses with the option off and
// the fifth does not with it on.
TEST_F(ShellPollTest, UnfocusedPauseFollowsTheOptionWhenInGameOptionsAreUsed)
{
	const struct {
		bool noninteractive, in_game_options, option, no_unfocus_switch, pauses;
	} cases[] = {
		{true, true, true, false, false},
		{false, true, false, false, false},
		{false, true, true, true, true}, // the option decides, not the switch
		{false, false, false, false, true},
		{false, false, true, true, false},
	};
	for (const auto& c : cases) {
		Cmdline_noninteractive = c.noninteractive;
		Using_in_game_options = c.in_game_options;
		Allow_unfocused_pause = c.option;
		Cmdline_no_unfocus_pause = c.no_unfocus_switch;
		EXPECT_EQ(pause_if_unfocused(), c.pauses)
		    << c.noninteractive << c.in_game_options << c.option << c.no_unfocus_switch;
	}
	// The fixture's own TearDown sets only the option and the switch, so the other two globals are
	// put back here.
	Cmdline_noninteractive = false;
	Using_in_game_options = true;
	Allow_unfocused_pause = true;
}

// An unfocused poll stops time and starts it again by itself. When the game has already stopped
// time, the poll may undo only its own stop, and the game's lasts until the matching
// game_start_time.
TEST_F(ShellPollTest, UnfocusedPollYieldsWithoutLiftingTheGamesOwnStop)
{
	allow_focus_pause(true);
	test::ScopedStateMachine machine;
	enter(GS_STATE_MAIN_MENU);
	Game_mode = GM_NORMAL;

	game_poll();
	EXPECT_FALSE(game_time_is_stopped()) << "the focus pause restarts what it stopped";

	game_stop_time(false);
	game_poll();
	EXPECT_TRUE(timestamp_is_paused()) << "a stop by the game outlives the focus pause";
	game_start_time(false);
	EXPECT_FALSE(timestamp_is_paused());
}

// A window that never has the focus pauses a flight on the first poll: a headless run that is to
// play on must say so through the option, since the pause screen waits for a player.
TEST_F(ShellPollTest, AnUnfocusedFlightIsPausedUnlessThePlayerTurnedThatOff)
{
	test::ScopedStateMachine machine;
	enter(GS_STATE_GAME_PLAY);
	Game_mode = GM_NORMAL;

	allow_focus_pause(false);
	game_poll();
	EXPECT_EQ(gameseq_get_event(), -1);

	allow_focus_pause(true);
	// The focus pause is allowed here, so benchmark mode alone holds the event back; the same poll
	// without it posts the pause just below.
	Cmdline_benchmark_mode = true;
	game_poll();
	Cmdline_benchmark_mode = false;
	EXPECT_EQ(gameseq_get_event(), -1) << "a benchmark run plays on";

	game_poll();
	EXPECT_EQ(gameseq_get_event(), GS_EVENT_PAUSE_GAME);
}

TEST_F(ShellPollTest, FocusChangesReachEveryScreenAndTheEmptyStackSafely)
{
	// With no state yet and with every branch reaching only screens that do not exist, the check is
	// that none of them runs into the empty stack.
	test::ScopedStateMachine machine;
	allow_focus_pause(true);
	game_pause();
	game_unpause();
	const int states[] = {GS_STATE_MAIN_MENU, GS_STATE_OPTIONS_MENU, GS_STATE_BRIEFING, GS_STATE_FICTION_VIEWER,
	                      GS_STATE_CREDITS};
	for (const int state : states) {
		enter(state);
		game_pause();
		game_unpause();
	}
	// None of the states entered is a flight, so losing focus posts no pause event for them.
	EXPECT_EQ(gameseq_get_event(), -1);
}

// Hours appear only from 3600 s on, and the minutes are then padded: 3725 = 1 * 3600 + 2 * 60 + 5
// gives 1:02:05, while 65 gives 1:05. The last second before the hour stays at 59:59.
TEST(ShellTimeText, FormatsHoursMinutesAndSeconds)
{
	struct Case {
		int seconds;
		const char* text;
	};
	const Case cases[] = {{0, "0:00"}, {65, "1:05"}, {600, "10:00"}, {3600, "1:00:00"}, {3725, "1:02:05"},
	                      {3599, "59:59"}, {7322, "2:02:02"}};
	for (const auto& c : cases) {
		char text[16];
		// Time is fixed point with 65536 units per second. The largest case, 7322 * 65536 =
		// 479854592, fits a 32-bit int, which holds up to 32767 whole seconds.
		game_format_time(c.seconds * 65536, text);
		EXPECT_STREQ(text, c.text) << c.seconds << " s";
	}
}

// The third record is filled in but the count is set to 2, so a search that ran over the whole
// list would find it. A null name gives a null result.
TEST(ShellBuiltinMissions, FindsRecordsWithoutRegardToCaseWithinTheCount)
{
	const int saved_count = Game_builtin_mission_count;
	strcpy_s(Game_builtin_mission_list[0].filename, "Stock-01.vt2");
	strcpy_s(Game_builtin_mission_list[1].filename, "stock-02.vt2");
	strcpy_s(Game_builtin_mission_list[2].filename, "beyond.vt2");
	Game_builtin_mission_count = 2;

	EXPECT_EQ(game_find_builtin_mission("STOCK-01.VT2"), &Game_builtin_mission_list[0]);
	EXPECT_EQ(game_find_builtin_mission("stock-02.vt2"), &Game_builtin_mission_list[1]);
	EXPECT_EQ(game_find_builtin_mission("beyond.vt2"), nullptr) << "records past the count are not stock";
	EXPECT_EQ(game_find_builtin_mission("user.vt2"), nullptr);
	EXPECT_EQ(game_find_builtin_mission(nullptr), nullptr);

	for (int i = 0; i < 3; ++i) {
		Game_builtin_mission_list[i] = {};
	}
	Game_builtin_mission_count = saved_count;
}

} // namespace
