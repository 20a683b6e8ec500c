/*
 * Drives the game state stack through recording callbacks and checks the exact order of event,
 * leave, enter and do calls. A test posts event numbers, gameseq_process_events hands them to
 * record_event, and that handler turns 100 to 105 into state changes whose leave and enter
 * callbacks add their own entries to Calls. The fixture installs the recorder before a test runs,
 * and the tests share Calls, Post_on_enter and the process-wide stack. The expected strings use
 * raw state numbers: 0 is the state after init, 1 the main menu, 2 play and 3 paused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamesequence/gamesequence.h"
#include "globalincs/pstypes.h"

namespace {

// Records every handler call; events map to transitions through a small script of their own.
std::vector<std::string> Calls;
// Events that the next enter callback posts from inside the transition; it empties the list
// afterwards, so they are posted once.
std::vector<int> Post_on_enter;

void record_event(int state, int event)
{
	Calls.push_back("event " + std::to_string(event) + " in " + std::to_string(state));
	// 104 and 105 both set the state that is already current; only 104 passes the override
	// argument.
	switch (event) {
	case 100: gameseq_set_state(GS_STATE_MAIN_MENU); break;
	case 101: gameseq_push_state(GS_STATE_GAME_PAUSED); break;
	case 102: gameseq_pop_state(); break;
	case 103: gameseq_set_state(GS_STATE_GAME_PLAY); break;
	case 104: gameseq_set_state(gameseq_get_state(), 1); break;
	case 105: gameseq_set_state(gameseq_get_state()); break;
	default: break;
	}
}
void record_leave(int old_state, int new_state)
{
	Calls.push_back("leave " + std::to_string(old_state) + "->" + std::to_string(new_state));
}
void record_enter(int old_state, int new_state)
{
	Calls.push_back("enter " + std::to_string(old_state) + "->" + std::to_string(new_state));
	for (int e : Post_on_enter) {
		gameseq_post_event(e);
	}
	Post_on_enter.clear();
}
void record_do(int state)
{
	Calls.push_back("do " + std::to_string(state));
}

class GameSequence : public ::testing::Test {
  protected:
	void SetUp() override
	{
		const gameseq_callbacks recorder = {record_event, record_leave, record_enter, record_do};
		saved = gameseq_set_callbacks(&recorder);
		gameseq_init();
		// Cleared after gameseq_init, so that nothing recorded during init can show up in a test's
		// expected list.
		Calls.clear();
		Post_on_enter.clear();
	}
	void TearDown() override
	{
		gameseq_set_callbacks(&saved);
		while (gameseq_get_depth() > 0) {
			gameseq_post_event(102);
			gameseq_process_events();
		}
		gameseq_init();
	}
	gameseq_callbacks saved{};
};

TEST_F(GameSequence, NameTablesAndLookups)
{
	EXPECT_EQ(Num_gs_state_text, GS_NUM_STATES);
	EXPECT_EQ(Num_gs_event_text, GS_NUM_EVENTS);
	EXPECT_STREQ(GS_state_text[GS_STATE_INGAME_OPTIONS], "GS_STATE_INGAME_OPTIONS");
	EXPECT_STREQ(GS_event_text[GS_EVENT_INGAME_OPTIONS], "GS_EVENT_INGAME_OPTIONS");
	// The lookup ignores case. Index 0 is a valid result, so a failed lookup has to be told by -1.
	EXPECT_EQ(gameseq_get_state_idx("gs_state_main_menu"), 1);
	EXPECT_EQ(gameseq_get_state_idx("NOT A VALID STATE"), 0);
	EXPECT_EQ(gameseq_get_state_idx("GS_STATE_NOPE"), -1);
	EXPECT_EQ(gameseq_get_event_idx("GS_EVENT_GAME_INIT"), 49);
}

TEST_F(GameSequence, SetDiscardsLaterEventsAndKeepsThoseFromEnter)
{
	// 105 is posted while the main menu is being entered, after the state change has dropped the
	// waiting 101, so it survives. It is not handled in the same round: Calls holds no entry for
	// it and it is still in the queue afterwards.
	Post_on_enter = {105};
	gameseq_post_event(100);
	gameseq_post_event(101);
	EXPECT_EQ(gameseq_process_events(), GS_STATE_MAIN_MENU);
	EXPECT_EQ(Calls, (std::vector<std::string>{"event 100 in 0", "leave 0->1", "enter 0->1", "do 1"}));
	// The id counter runs for the whole process (ids are never reused), so other tests in the same
	// run may have advanced it: only the first activation of a fresh run is 2.
	const int first_instance = gameseq_get_state_instance_id();
	EXPECT_GE(first_instance, 2);
	EXPECT_EQ(gameseq_get_event(), 105);
	EXPECT_EQ(gameseq_get_event(), -1);
	gameseq_post_event(103);
	gameseq_process_events();
	EXPECT_EQ(gameseq_get_state_instance_id(), first_instance + 1);
}

// Without the override, setting the current state again is ignored and does not flush the queue,
// which is why the 104 behind 105 is still handled. With it, leave and enter both run as 1->1.
TEST_F(GameSequence, SetToCurrentStateNeedsOverride)
{
	gameseq_post_event(100);
	gameseq_process_events();
	Calls.clear();
	gameseq_post_event(105);
	gameseq_post_event(104);
	gameseq_process_events();
	EXPECT_EQ(Calls, (std::vector<std::string>{"event 105 in 1", "event 104 in 1", "leave 1->1", "enter 1->1", "do 1"}));
}

TEST_F(GameSequence, PushKeepsLowerEventsAndPopHandsDownPending)
{
	gameseq_post_event(103);
	gameseq_process_events();
	const int play_instance = gameseq_get_state_instance_id();
	Calls.clear();

	gameseq_post_event(101); // push pause
	gameseq_post_event(7);   // stays on the play level
	EXPECT_EQ(gameseq_process_events(), GS_STATE_GAME_PAUSED);
	EXPECT_EQ(gameseq_get_depth(), 1);
	// The argument counts levels down from the top, so 1 is the play state under the pause. The
	// index lookup below counts from the bottom instead and gives 0 for the same state.
	EXPECT_EQ(gameseq_get_state(1), GS_STATE_GAME_PLAY);
	EXPECT_EQ(gameseq_get_state_idx(GS_STATE_GAME_PLAY), 0);

	gameseq_post_event(102); // pop
	gameseq_post_event(8);   // pending on the popped level, handed down behind 7
	Calls.clear();
	EXPECT_EQ(gameseq_process_events(), GS_STATE_GAME_PLAY);
	EXPECT_EQ(Calls, (std::vector<std::string>{"event 102 in 3", "leave 3->2", "enter 3->2", "do 2"}));
	EXPECT_EQ(gameseq_get_previous_state(), GS_STATE_GAME_PAUSED);
	// Returning to a state by a pop is not a new activation, so play keeps the id it had before
	// the pause.
	EXPECT_EQ(gameseq_get_state_instance_id(), play_instance);
	EXPECT_EQ(gameseq_get_event(), 7);
	EXPECT_EQ(gameseq_get_event(), 8);
}

// The event is consumed, but without a lower level there is no leave or enter, and the do call
// still runs for state 0.
TEST_F(GameSequence, PopOnBottomLevelDoesNothing)
{
	gameseq_post_event(102);
	gameseq_process_events();
	EXPECT_EQ(Calls, (std::vector<std::string>{"event 102 in 0", "do 0"}));
}

TEST_F(GameSequence, FullRingRefusesPostsInsteadOfLosingThem)
{
	// The ring holds MAX_GAMESEQ_EVENTS - 1 events, so the last six of these posts are refused and
	// the oldest ones come back in order.
	for (int i = 0; i < MAX_GAMESEQ_EVENTS + 5; ++i) {
		gameseq_post_event(200 + i);
	}
	for (int i = 0; i < MAX_GAMESEQ_EVENTS - 1; ++i) {
		EXPECT_EQ(gameseq_get_event(), 200 + i);
	}
	EXPECT_EQ(gameseq_get_event(), -1);
}

TEST_F(GameSequence, StackHoldsTenLevels)
{
	const int states[] = {GS_STATE_GAME_PLAY, GS_STATE_GAME_PAUSED, GS_STATE_OPTIONS_MENU, GS_STATE_HUD_CONFIG,
	                      GS_STATE_CONTROL_CONFIG, GS_STATE_EVENT_DEBUG, GS_STATE_SHOW_GOALS, GS_STATE_HOTKEY_SCREEN,
	                      GS_STATE_VIEW_MEDALS};
	// This handler takes the event number itself as the state to push, so posting a state number
	// pushes that state.
	const gameseq_callbacks pusher = {
		[](int, int event) { gameseq_push_state(event); }, record_leave, record_enter, record_do};
	gameseq_set_callbacks(&pusher);
	for (int s : states) {
		gameseq_post_event(s);
		gameseq_process_events();
	}
	// Nine pushes on top of the initial state make ten levels, and depth counts from 0. One more
	// push asserts and leaves the top state as it was.
	EXPECT_EQ(gameseq_get_depth(), GS_STACK_SIZE - 1);
	gameseq_post_event(GS_STATE_LAB);
	EXPECT_THROW(gameseq_process_events(), os::dialogs::AssertException);
	EXPECT_EQ(gameseq_get_state(), GS_STATE_VIEW_MEDALS);
	gameseq_init();
}

} // namespace
