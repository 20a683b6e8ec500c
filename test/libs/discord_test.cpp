/*
 * Drives the presence texts through the engine's own events and checks what reaches the service. A
 * fake client takes the place of the real one, records each update and lets a test announce that
 * the service is ready or lost. State changes are made as the game makes them: a leave event, the
 * change in the state machine, then an enter event. Time comes from a counter the tests move by
 * hand, so the periodic refresh needs no waiting. The client must be installed before the presence
 * code is initialised and removed only after it is shut down.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/events.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "libs/discord/discord.h"
#include "libs/discord/discord_rpc.h"
#include "mission/missioncampaign.h"
#include "mission/missionparse.h"
#include "playerman/player.h"
#include "test_util.h"

namespace {

// Holds copies of the texts, because the presence handed to the client only points at them and
// need not outlive the call.
struct SentPresence {
	std::string state;
	std::string details;
	int64_t start;
};

// Stands in for the service's client: keeps the handlers so a test can report ready or lost.
class FakeClient : public libs::discord::PresenceClient {
  public:
	void initialize(const char* applicationId, const DiscordEventHandlers& in) override
	{
		app_id = applicationId;
		// Kept by value so that ready() and the tests can call back later, as the service would.
		handlers = in;
		++inits;
	}
	void shutdown() override { ++shutdowns; }
	void runCallbacks() override { ++callback_runs; }
	void updatePresence(const DiscordRichPresence& presence) override
	{
		sent.push_back({presence.state, presence.details, presence.startTimestamp});
	}

	// Reports a connected user through the stored handler, so it may be called only after
	// initialize() has filled the handlers.
	void ready()
	{
		const DiscordUser user{"123", "pilot", "0001", nullptr};
		handlers.ready(&user);
	}

	std::string app_id;
	DiscordEventHandlers handlers{};
	int inits = 0;
	int shutdowns = 0;
	int callback_runs = 0;
	std::vector<SentPresence> sent;
};

// The time in ticks, at a million per second. It stands still unless advance() moves it.
uint64 Fake_counter = 0;
uint64 fake_counter()
{
	return Fake_counter;
}

// The mode bit that makes the presence text name the loaded campaign.
constexpr int Campaign_mode = 1 << 10;

class DiscordTest : public ::testing::Test {
  protected:
	test::ScopedStateMachine machine;

	void SetUp() override
	{
		Fake_counter = 1000000;
		timer_set_counter_source(fake_counter, 1000000);
		// Closed first so that the timer starts afresh from the fake counter instead of keeping a
		// start time from the real one.
		timer_close();
		timer_init();
		timer_start_frame();

		libs::discord::set_presence_client(&client);
		test::ScopedStateMachine::run([] { gameseq_push_state(GS_STATE_MAIN_MENU); });
		Game_mode = 0;
		Player = &pilot;
		The_mission.name = "Patrol";
		libs::discord::init();
		// Leaving play clears what an earlier test left behind.
		events::GameLeaveState(GS_STATE_GAME_PLAY, GS_STATE_MAIN_MENU);
		libs::discord::set_presence_string("");
	}

	void TearDown() override
	{
		// The order matters: shutdown still calls the fake client, which is a member of this
		// fixture, and only then is the pointer to it dropped.
		libs::discord::shutdown();
		libs::discord::set_presence_client(nullptr);
		Player = nullptr;
		Game_mode = 0;
		The_mission.name.clear();
		Campaign.name[0] = '\0';
		timer_close();
		timer_set_counter_source(nullptr, 0);
	}

	// Moves to a state with the events in the order the game sends them. With push the old state
	// stays beneath the new one, as for a pause or a menu over a mission; without it the old state
	// is replaced.
	static void enter(int new_state, bool push = false)
	{
		const int old_state = gameseq_get_state();
		events::GameLeaveState(old_state, new_state);
		test::ScopedStateMachine::run([&] {
			if (push) {
				gameseq_push_state(new_state);
			} else {
				gameseq_set_state(new_state);
			}
		});
		events::GameEnterState(old_state, new_state);
	}

	static void leave_pushed()
	{
		const int old_state = gameseq_get_state();
		// The state below the top is the one the pop returns to. It is read before the pop because
		// the leave event already needs it.
		const int new_state = gameseq_get_state(1);
		events::GameLeaveState(old_state, new_state);
		test::ScopedStateMachine::run([] { gameseq_pop_state(); });
		events::GameEnterState(old_state, new_state);
	}

	static void start_mission()
	{
		// The load event comes before play is entered, as in the game.
		events::GameMissionLoad("patrol.vms");
		enter(GS_STATE_GAME_PLAY);
	}

	static void advance(int ms)
	{
		// One millisecond is 1000 ticks of the fake counter. The frame has to start after the
		// move, or the update would still see the old time.
		Fake_counter += static_cast<uint64>(ms) * 1000;
		timer_start_frame();
		events::EngineUpdate();
	}

	// At least one update must have been sent, since back() on an empty list is undefined.
	const SentPresence& last() const { return client.sent.back(); }

	FakeClient client;
	player pilot;
};

} // namespace

TEST_F(DiscordTest, SendsOnlyWhenReadyAndOnlyChanges)
{
	EXPECT_EQ(client.app_id.size(), 18u);
	// Both changes happen before the service is ready, so neither may be sent; only the later one
	// is kept for ready().
	enter(GS_STATE_BRIEFING);
	enter(GS_STATE_MAIN_MENU);
	EXPECT_TRUE(client.sent.empty());

	// The newest activity is sent once the service is ready.
	client.ready();
	ASSERT_EQ(client.sent.size(), 1u);
	EXPECT_EQ(last().state, "In main hall");
	EXPECT_EQ(last().details, "In game");
	EXPECT_EQ(last().start, 0);

	libs::discord::set_presence_string("Testing");
	libs::discord::set_presence_string("Testing");
	// The repeated text adds nothing: one update from ready() and one from the first "Testing"
	// make two.
	EXPECT_EQ(client.sent.size(), 2u);

	client.handlers.disconnected(1, "gone");
	libs::discord::set_presence_string("Quiet");
	EXPECT_EQ(client.sent.size(), 2u);
	// Reconnecting sends the text that was set while the connection was lost.
	client.ready();
	EXPECT_EQ(last().state, "Quiet");

	advance(1);
	EXPECT_GT(client.callback_runs, 0);

	libs::discord::init(); // already connected
	EXPECT_EQ(client.inits, 1);
}

TEST_F(DiscordTest, MissionTextWithKillsAndRefresh)
{
	client.ready();
	start_mission();
	EXPECT_EQ(last().state, "In mission (0 kills)");
	EXPECT_EQ(last().details, "Patrol");
	// The start is wall-clock time, not the fake counter, so the service can show the elapsed
	// time; two seconds allow for a slow run.
	EXPECT_NEAR(static_cast<double>(last().start), static_cast<double>(time(nullptr)), 2.0);

	pilot.stats.m_kill_count_ok = 1;
	// A new kill sends nothing by itself. After 19 seconds the old text still stands, and the 1.5
	// seconds below bring the total to 20.5, past the refresh.
	advance(19000);
	EXPECT_EQ(last().state, "In mission (0 kills)");
	advance(1500);
	EXPECT_EQ(last().state, "In mission (1 kill)");
	pilot.stats.m_kill_count_ok = 2;
	advance(20500);
	EXPECT_EQ(last().state, "In mission (2 kills)");

	enter(GS_STATE_GAME_PAUSED, true);
	EXPECT_EQ(last().state, "Paused");
	// Coming back from the pause restores the mission text with its kill count, without a new load
	// event.
	leave_pushed();
	EXPECT_EQ(last().state, "In mission (2 kills)");

	// A menu over a running mission.
	enter(GS_STATE_OPTIONS_MENU, true);
	EXPECT_EQ(last().state, "In game menu");
	leave_pushed();

	enter(GS_STATE_DEBRIEF);
	EXPECT_EQ(last().state, "In debriefing");
	EXPECT_EQ(last().details, "In game");
	const size_t sent = client.sent.size();
	// Longer than a refresh period: outside play the timed refresh must send nothing.
	advance(30000);
	EXPECT_EQ(client.sent.size(), sent);
}

TEST_F(DiscordTest, StatesAndMenusOutsideMissions)
{
	client.ready();
	const struct {
		int state;
		const char* text;
	} states[] = {
		{GS_STATE_INITIAL_PLAYER_SELECT, "Selecting player"}, {GS_STATE_CMD_BRIEF, "In command briefing"},
		{GS_STATE_RED_ALERT, "In red-alert briefing"},        {GS_STATE_FICTION_VIEWER, "In fiction viewer"},
		{GS_STATE_BRIEFING, "In mission briefing"},           {GS_STATE_MAIN_MENU, "In main hall"},
	};
	// The main hall comes last in the table because the check after the loop opens the options
	// from it.
	for (const auto& s : states) {
		enter(s.state);
		EXPECT_EQ(last().state, s.text);
	}
	// Options from the main hall keep the main-hall text.
	const size_t sent = client.sent.size();
	enter(GS_STATE_OPTIONS_MENU, true);
	EXPECT_EQ(client.sent.size(), sent);
	EXPECT_EQ(last().state, "In main hall");
}

TEST_F(DiscordTest, CampaignContext)
{
	client.ready();
	// No campaign file has this name, which gives the empty title expected at the end; the title
	// of the loaded campaign is set separately.
	strcpy_s(pilot.current_campaign, "nosuch");
	strcpy_s(Campaign.name, "Long War");

	// In campaign mode the loaded campaign's title is used.
	Game_mode = Campaign_mode;
	enter(GS_STATE_BRIEFING);
	EXPECT_EQ(last().details, "Campaign Long War");
	start_mission();
	EXPECT_EQ(last().details, "Long War: Patrol");
	enter(GS_STATE_MAIN_MENU);

	// A single mission while a campaign is selected belongs to no campaign.
	Game_mode = 0;
	start_mission();
	EXPECT_EQ(last().details, "Patrol");
	enter(GS_STATE_MAIN_MENU);
	// Out of campaign mode the name comes from the pilot's campaign file; an unreadable one is empty.
	EXPECT_EQ(last().details, "Campaign ");
}

TEST_F(DiscordTest, NothingAfterShutdown)
{
	client.ready();
	libs::discord::shutdown();
	EXPECT_EQ(client.shutdowns, 1);
	const size_t sent = client.sent.size();
	const int runs = client.callback_runs;
	enter(GS_STATE_BRIEFING);
	start_mission();
	// Long enough for a refresh to fall due, so this also shows that the timed update has stopped.
	advance(25000);
	EXPECT_EQ(client.sent.size(), sent);
	EXPECT_EQ(client.callback_runs, runs);

	// Starting again reuses the subscriptions: one update per change.
	libs::discord::init();
	client.ready();
	const size_t before = client.sent.size();
	enter(GS_STATE_MAIN_MENU);
	EXPECT_EQ(client.sent.size(), before + 1);

	events::EngineShutdown();
	// The engine's shutdown event closes the restarted connection, the second shutdown after the
	// explicit one above.
	EXPECT_EQ(client.shutdowns, 2);
}
