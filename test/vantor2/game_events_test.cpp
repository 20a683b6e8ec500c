/*
 * Feeds single events to the shell's event handler and checks the state it enters, the event it
 * posts next and the side effects on pilot, campaign, view and sound. ShellEventTest::handle puts
 * the state machine into a start state, delivers one event and takes out the follow-up event
 * before the machine can act on it, so a chain of events is tested link by link. Each test holds a
 * ScopedStateMachine while it calls handle. Much of the state is global, so tests reset the game
 * mode, campaign and pilot when they finish.
 */
#include "shell_fixture.h"

#include <string>
#include <vector>

#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "hud/hud_status.h"
#include "mission/campaign_fixture.h"
#include "mission/missioncampaign.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "playerman/player.h"
#include "scripting/global_hooks.h"
#include "sound/sound.h"
#include "globalincs/least_calls.h"
#include "sound/sound_fixture.h"
#include "scripting/hook_test_actions.h"

namespace {

using shelltest::ShellClockTest;
using Trace = std::vector<std::string>;

// Hands events to the shell's event handler with state handlers that do nothing, so each case
// sees only the transition and the event's own work.
class ShellEventTest : public ShellClockTest {
  protected:
	void SetUp() override
	{
		ShellClockTest::SetUp();
		// The recorder writes into a member of this fixture, so TearDown has to detach it before
		// the fixture is destroyed.
		least_calls::record(&calls_);
		Player = &pilot_;
	}
	void TearDown() override
	{
		least_calls::record(nullptr);
		Player = nullptr;
		Campaign = {};
		Campaign_ending_via_supernova = 0;
		Viewer_mode = 0;
		ShellClockTest::TearDown();
	}

	// Sets the state, hands it the event and returns the event it posted, or -1. The posted event
	// is taken inside the handler, before the machine would hand it on.
	static int handle(int state, int event)
	{
		test::ScopedStateMachine::run([state] { gameseq_set_state(state); });
		int posted = -1;
		bool handled = false;
		test::ScopedStateMachine::run([&] {
			// The machine may call this function again after a state change, and the event must be
			// handled just once.
			if (!handled) {
				handled = true;
				game_process_event(gameseq_get_state(), event);
				// Reading the event also removes it from the queue, so nothing is left over for
				// the next call.
				posted = gameseq_get_event();
			}
		});
		return posted;
	}
	// Empties the record as it returns it, so each check sees only the calls made since the one
	// before.
	Trace take()
	{
		Trace out(calls_.begin(), calls_.end());
		calls_.clear();
		return out;
	}

	player pilot_;

  private:
	TQX_vector<TQX_string> calls_;
};

TEST_F(ShellEventTest, EventsSetOrPushTheirStates)
{
	struct Case {
		int from;
		int event;
		int state;
		int depth; // 1: pushed over the state below
	};
	// Depth 1 means the new state lies on top of the old one, which can be returned to; depth 0
	// means it took the old one's place. The last two rows belong together: blowing up counts only
	// once the player is in the death state, and during play the same event changes nothing.
	const Case cases[] = {
		{GS_STATE_GAME_PLAY, GS_EVENT_PAUSE_GAME, GS_STATE_GAME_PAUSED, 1},
		{GS_STATE_MAIN_MENU, GS_EVENT_OPTIONS_MENU, GS_STATE_OPTIONS_MENU, 1},
		{GS_STATE_MAIN_MENU, GS_EVENT_LAB, GS_STATE_LAB, 1},
		{GS_STATE_GAME_PLAY, GS_EVENT_SCRIPTING_MISSION, GS_STATE_SCRIPTING_MISSION, 1},
		{GS_STATE_GAME_PLAY, GS_EVENT_INGAME_OPTIONS, GS_STATE_INGAME_OPTIONS, 1},
		{GS_STATE_DEBRIEF, GS_EVENT_VIEW_MEDALS, GS_STATE_VIEW_MEDALS, 1},
		{GS_STATE_MAIN_MENU, GS_EVENT_KVN, GS_STATE_KVN, 0},
		{GS_STATE_KVN, GS_EVENT_KVN_HELP, GS_STATE_KVN_HELP, 0},
		{GS_STATE_MAIN_MENU, GS_EVENT_CAMPAIGN_ROOM, GS_STATE_CAMPAIGN_ROOM, 0},
		{GS_STATE_MAIN_MENU, GS_EVENT_START_GAME, GS_STATE_START_GAME, 0},
		{GS_STATE_DEBRIEF, GS_EVENT_END_CAMPAIGN, GS_STATE_END_OF_CAMPAIGN, 0},
		{GS_STATE_MAIN_MENU, GS_EVENT_QUIT_GAME, GS_STATE_QUIT_GAME, 0},
		{GS_STATE_GAME_PLAY, GS_EVENT_END_GAME, GS_STATE_MAIN_MENU, 0},
		{GS_STATE_MULTI_DOGFIGHT_DEBRIEF, GS_EVENT_END_GAME, GS_STATE_MAIN_MENU, 0},
		{GS_STATE_GAME_PLAY, GS_EVENT_DEBRIEF, GS_STATE_DEBRIEF, 0},
		{GS_STATE_GAME_PLAY, GS_EVENT_DEATH_DIED, GS_STATE_DEATH_DIED, 0},
		{GS_STATE_GAME_PLAY, GS_EVENT_DEATH_BLEW_UP, GS_STATE_GAME_PLAY, 0},
		{GS_STATE_DEATH_DIED, GS_EVENT_DEATH_BLEW_UP, GS_STATE_DEATH_BLEW_UP, 0},
	};
	test::ScopedStateMachine machine;
	for (const auto& c : cases) {
		SCOPED_TRACE(testing::Message() << GS_event_text[c.event] << " in " << GS_state_text[c.from]);
		// Empties the state stack, so that the depth of each case is counted from 0.
		gameseq_init();
		EXPECT_EQ(handle(c.from, c.event), -1);
		EXPECT_EQ(gameseq_get_state(), c.state);
		EXPECT_EQ(gameseq_get_depth(), c.depth);
	}
	Game_mode = 0;
}

TEST_F(ShellEventTest, EventsWithoutAStateAreFatal)
{
	test::ScopedStateMachine machine;
	// Besides two named events, this takes the first number past the last event and one far beyond
	// it.
	const int events[] = {GS_EVENT_TOGGLE_FULLSCREEN, GS_EVENT_TOGGLE_GLIDE, GS_NUM_EVENTS, 1000};
	// A report that throws leaves the machine inside its handler; each case starts it afresh.
	for (const int event : events) {
		gameseq_init();
		EXPECT_THROW(handle(GS_STATE_MAIN_MENU, event), os::dialogs::ErrorException) << event;
	}
	gameseq_init();
	// Ending the game is accepted during play, as the table in the test above shows, but not from
	// the briefing.
	EXPECT_THROW(handle(GS_STATE_BRIEFING, GS_EVENT_END_GAME), os::dialogs::ErrorException);
	gameseq_init();
}

TEST_F(ShellEventTest, SomeEventsOnlyPostTheNextOne)
{
	struct Case {
		int game_mode;
		int supernova;
		int event;
		int posted;
	};
	// The quick start goes on to entering the game, and a campaign ending by supernova turns the
	// debriefing into the campaign's end. In both cases the state itself must stay as it was.
	const Case cases[] = {
		{GM_NORMAL, 0, GS_EVENT_START_GAME_QUICK, GS_EVENT_ENTER_GAME},
		{GM_NORMAL | GM_CAMPAIGN_MODE, 1, GS_EVENT_DEBRIEF, GS_EVENT_END_CAMPAIGN},
	};
	test::ScopedStateMachine machine;
	for (const auto& c : cases) {
		SCOPED_TRACE(GS_event_text[c.event]);
		gameseq_init();
		Game_mode = c.game_mode;
		Campaign_ending_via_supernova = c.supernova;
		EXPECT_EQ(handle(GS_STATE_GAME_PLAY, c.event), c.posted);
		EXPECT_EQ(gameseq_get_state(), GS_STATE_GAME_PLAY);
	}
	// The quick start among the cases turned the default ship on; an ordinary start has to turn it
	// off again.
	EXPECT_EQ(Select_default_ship, 1);
	handle(GS_STATE_MAIN_MENU, GS_EVENT_START_GAME);
	EXPECT_EQ(Select_default_ship, 0);

	// The supernova skips the debriefing only in a campaign.
	Game_mode = GM_NORMAL;
	// The supernova flag is still set from the last case, so the missing campaign bit alone makes
	// the difference here.
	EXPECT_EQ(handle(GS_STATE_GAME_PLAY, GS_EVENT_DEBRIEF), -1);
	EXPECT_EQ(gameseq_get_state(), GS_STATE_DEBRIEF);
	Game_mode = 0;
}

TEST_F(ShellEventTest, GameInitSelectsThePilotAutomaticallyOnlyWhenAsked)
{
	struct Case {
		bool pilot_loaded;
		const char* pilot_switch;
		int state;
	};
	const Case cases[] = {
		{true, "Ace", GS_STATE_MAIN_MENU},
		// Without pilot files the asked-for pilot is made under its callsign.
		{false, "Ace", GS_STATE_MAIN_MENU},
		{true, nullptr, GS_STATE_INITIAL_PLAYER_SELECT},
	};
	test::ScopedStateMachine machine;
	for (const auto& c : cases) {
		Player = c.pilot_loaded ? &pilot_ : nullptr;
		Cmdline_pilot = c.pilot_switch;
		handle(GS_STATE_INVALID, GS_EVENT_GAME_INIT);
		EXPECT_EQ(gameseq_get_state(), c.state) << c.pilot_loaded << " " << (c.pilot_switch != nullptr);
		if (c.pilot_switch != nullptr) {
			ASSERT_NE(Player, nullptr);
			// A pilot who is already loaded stays, even though the switch asks for "Ace"; the
			// switch's name is used only when there was none.
			EXPECT_STREQ(Player->callsign, c.pilot_loaded ? pilot_.callsign : c.pilot_switch);
		}
	}
	Player = nullptr;
	Cmdline_pilot = nullptr;
}

TEST_F(ShellEventTest, NewCampaignContinuesOnlyWhenTheCampaignLoads)
{
	test::ScopedStateMachine machine;
	campaigntest::ScopedCampaignFolder folder;
	strcpy(pilot_.callsign, "Tester");
	const int events[] = {GS_EVENT_NEW_CAMPAIGN, GS_EVENT_CAMPAIGN_CHEAT};
	for (const int event : events) {
		Campaign = {};
		// With no campaign chosen there is nothing to load: no follow-up call is recorded and the
		// menu stays.
		pilot_.current_campaign[0] = '\0';
		handle(GS_STATE_MAIN_MENU, event);
		EXPECT_EQ(take(), Trace{});
		EXPECT_EQ(gameseq_get_state(), GS_STATE_MAIN_MENU);
		folder.put("c.vc2", campaigntest::campaign_text("C", {{"m1.vt2", "+Main Hall: hall\n"}}));
		strcpy(pilot_.current_campaign, "c");
		// With a campaign that loads, the handler posts the start event and the campaign's first
		// mission becomes the current one.
		EXPECT_EQ(handle(GS_STATE_MAIN_MENU, event), GS_EVENT_START_GAME);
		EXPECT_STREQ(Game_current_mission_filename, "m1.vt2");
		// Both files are put back to a state without progress: the pilot's campaign save is
		// removed and the campaign text is emptied, so the second event starts like the first.
		std::filesystem::remove(folder.players("Tester.c.csg"));
		folder.put("c.vc2", "");
	}
	Game_mode = 0;
	Game_current_mission_filename[0] = '\0';
}

TEST_F(ShellEventTest, EnteringPlayStartsTheGameplayHooksAndClearsTheShipStatus)
{
	int runs = 0;
	// Starts as true so that the later check can pass only if the hook really ran and found no
	// player.
	bool player_set = true;
	hook_test::LuaActions lua;
	lua.action(*scripting::hooks::OnGameplayStart, [&] {
		++runs;
		player_set = hookvar::object_of("Player") != nullptr;
	});
	test::ScopedStateMachine machine;
	Game_mode = GM_MULTIPLAYER;
	// The view and the ship status get values other than 0, so that clearing them can be seen.
	Viewer_mode = VM_WARP_CHASE;
	Multi_ship_status_bi[3] = 7;
	logged([] { handle(GS_STATE_DEATH_BLEW_UP, GS_EVENT_ENTER_GAME); });
	// The hook refers to local variables of this test and is removed as soon as it has done its
	// work.
	lua.reset();

	EXPECT_EQ(gameseq_get_state(), GS_STATE_GAME_PLAY);
	EXPECT_EQ(Viewer_mode, 0) << "a respawn starts from the cockpit";
	EXPECT_EQ(Multi_ship_status_bi[3], 0);
	EXPECT_EQ(runs, 1);
	EXPECT_FALSE(player_set) << "no player object: the variable is unset";
	EXPECT_TRUE(log_contains("Entering game at time = "));
	Game_mode = 0;
}

TEST_F(ShellEventTest, WarpOutRunsItsStagesInOrderAndAbortsOutOfOrder)
{
	const sound_test::ScopedSoundFiles files({{"warp.ogg", sound_test::tone()}});
	// Sized so that the last entry is exactly the warp-out sound, which the next line fills in.
	// The file is a generated tone, so a real sound can play.
	Snds.resize(static_cast<size_t>(GameSounds::PLAYER_WARP_OUT) + 1);
	Snds.back().sound_entries = {{"warp.ogg", {}, -1}};
	test::ScopedStateMachine machine;
	Game_mode = GM_NORMAL;
	// The warp-out saves this view when it starts and restores it when done, so the value is
	// expected again further down.
	Viewer_mode = 1;

	// A stage out of order aborts, and the abort then finds nothing to stop.
	EXPECT_EQ(handle(GS_STATE_GAME_PLAY, GS_EVENT_PLAYER_WARPOUT_DONE_STAGE1), GS_EVENT_PLAYER_WARPOUT_STOP);
	EXPECT_EQ(handle(GS_STATE_GAME_PLAY, GS_EVENT_PLAYER_WARPOUT_STOP), -1);
	EXPECT_EQ(take(), Trace{});

	handle(GS_STATE_GAME_PLAY, GS_EVENT_PLAYER_WARPOUT_START);
	EXPECT_EQ(pilot_.control_mode, PCM_WARPOUT_STAGE1);
	EXPECT_TRUE(snd_is_playing(Warpout_sound));
	// Kept because aborting clears the global handle; through this copy the test can still ask
	// whether the sound stopped.
	const sound_handle first = Warpout_sound;
	logged([] { handle(GS_STATE_GAME_PLAY, GS_EVENT_PLAYER_WARPOUT_START); });
	EXPECT_TRUE(log_contains("Player isn't in normal mode; cannot warp out."));
	// The refused second start must not replace the sound that is already playing.
	EXPECT_EQ(Warpout_sound, first);

	// Set to a time that has already passed, so a timer still running after the stop must have
	// been started by it.
	HUD_abort_subspace_timer = TIMESTAMP::immediate();
	handle(GS_STATE_GAME_PLAY, GS_EVENT_PLAYER_WARPOUT_STOP);
	EXPECT_EQ(pilot_.control_mode, PCM_NORMAL);
	EXPECT_FALSE(snd_is_playing(first));
	EXPECT_FALSE(Warpout_sound.isValid());
	EXPECT_EQ(take(), Trace{});
	EXPECT_FALSE(timestamp_elapsed(HUD_abort_subspace_timer)) << "the subspace notice shows the abort";

	// A forced warp-out cannot be called off and runs to the debriefing.
	handle(GS_STATE_GAME_PLAY, GS_EVENT_PLAYER_WARPOUT_START_FORCED);
	handle(GS_STATE_GAME_PLAY, GS_EVENT_PLAYER_WARPOUT_STOP);
	EXPECT_EQ(pilot_.control_mode, PCM_WARPOUT_STAGE1);
	handle(GS_STATE_GAME_PLAY, GS_EVENT_PLAYER_WARPOUT_START);
	handle(GS_STATE_GAME_PLAY, GS_EVENT_PLAYER_WARPOUT_STOP);
	EXPECT_EQ(pilot_.control_mode, PCM_WARPOUT_STAGE1) << "a refused start leaves the warp-out forced";
	// Stage 2 is reported while stage 1 is running, so a stop is posted. It is not delivered, and
	// the proper order goes on below.
	EXPECT_EQ(handle(GS_STATE_GAME_PLAY, GS_EVENT_PLAYER_WARPOUT_DONE_STAGE2), GS_EVENT_PLAYER_WARPOUT_STOP);
	handle(GS_STATE_GAME_PLAY, GS_EVENT_PLAYER_WARPOUT_DONE_STAGE1);
	EXPECT_EQ(pilot_.control_mode, PCM_WARPOUT_STAGE2);
	// Finishing stage 1 adds the chase view to the saved view 1 instead of replacing it.
	EXPECT_EQ(Viewer_mode, 1 | VM_WARP_CHASE);
	handle(GS_STATE_GAME_PLAY, GS_EVENT_PLAYER_WARPOUT_DONE_STAGE2);
	EXPECT_EQ(pilot_.control_mode, PCM_WARPOUT_STAGE3);
	const sound_handle forced = Warpout_sound;
	// The last stage leads to the debriefing. Unlike an abort, it gives up the sound handle
	// without stopping the sound, which is why the copy above is still playing.
	EXPECT_EQ(handle(GS_STATE_GAME_PLAY, GS_EVENT_PLAYER_WARPOUT_DONE), GS_EVENT_DEBRIEF);
	EXPECT_EQ(pilot_.control_mode, PCM_NORMAL);
	EXPECT_EQ(Viewer_mode, 1);
	EXPECT_FALSE(Warpout_sound.isValid());
	EXPECT_TRUE(snd_is_playing(forced)) << "the sound plays out";

	// Without the warp camera the view stays and the start's saved view comes back.
	The_mission.ai_profile()->flags.set(AI::Profile_Flags::No_warp_camera);
	handle(GS_STATE_GAME_PLAY, GS_EVENT_PLAYER_WARPOUT_START);
	// Changed in the middle of the warp-out to tell two things apart: stage 1 must leave this 2
	// alone, and the end must bring back the 1 saved at the start.
	Viewer_mode = 2;
	handle(GS_STATE_GAME_PLAY, GS_EVENT_PLAYER_WARPOUT_DONE_STAGE1);
	EXPECT_EQ(Viewer_mode, 2);
	handle(GS_STATE_GAME_PLAY, GS_EVENT_PLAYER_WARPOUT_DONE);
	EXPECT_EQ(Viewer_mode, 1);

	The_mission.ai_profile()->flags.remove(AI::Profile_Flags::No_warp_camera);
	// A forced flag left set would keep warp-outs in later tests from being called off.
	Warpout_forced = 0;
	Snds.clear();
	snd_close();
	Game_mode = 0;
}

} // namespace
