#include "hud/hudconfig.h"
#include "shell_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/image_writers.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/alphacolors.h"
#include "bmpman/bitmap_fixture.h"
#include "menuui/mainhall.h"
#include "menuui/mainhall_fixture.h"
#include "menuui/mainhallmenu.h"
#include "menuui/playermenu.h"
#include "mission/campaign_fixture.h"
#include "mission/missioncampaign.h"
#include "mission/missiongoals.h"
#include "mission/missionparse.h"
#include "missionui/missionbrief.h"
#include "missionui/missioncmdbrief.h"
#include "missionui/missiondebrief.h"
#include "missionui/missionloopbrief.h"
#include "missionui/redalert.h"
#include "network/multi.h"
#include "object/object.h"
#include "weapon/emp.h"
#include "network/multiui.h"
#include "pilotfile/pilotfile.h"
#include "playerman/player.h"
#include "playerman/players.h"
#include "stats/medals.h"
#include "globalincs/least_calls.h"
#include "missionui/missionscreencommon.h"
#include "osapi/outwnd.h"

namespace {

using shelltest::ShellClockTest;
using Trace = std::vector<std::string>;

// Runs the shell's state handlers directly and records the screen calls they make.
class ShellStateRowsTest : public ShellClockTest {
  protected:
	void SetUp() override
	{
		ShellClockTest::SetUp();
		obj_init(); // closing a mission walks the object lists
		Player = &pilot_;
		// What closing a level and stopping its sounds note themselves: checked by the level tests,
		// left out here so each row shows its screen calls only.
		least_calls::record(&upkeep_);
		game_stop_looped_sounds();
		game_level_close();
		least_calls::record(&calls_);
		// Entering a briefing opens the loadout frame, which needs its wing slot icons.
		const imgtest::image slot = imgtest::image::solid(8, 8, 0x808080ff);
		art_.put("data/interface/iconwing01.png",
		         imgtest::apng(8, 8, {imgtest::apng_frame{slot}, imgtest::apng_frame{slot}}));
		// The debriefing and the loop offer need their backgrounds.
		art_.put("data/interface/DebriefSingle.png", imgtest::png(imgtest::image::solid(640, 480, 0x101010ff)));
		art_.put("data/interface/LoopBrief.png", imgtest::png(imgtest::image::solid(640, 480, 0x101010ff)));
	}
	void TearDown() override
	{
		common_select_close();
		least_calls::record(nullptr);
		Player = nullptr;
		Multi_sync_mode = MULTI_SYNC_PRE_BRIEFING;
		Campaign = {};
		Cmdline_start_mission = nullptr;
		Cmdline_start_netgame = 0;
		Main_hall_netgame_started = 0;
		ShellClockTest::TearDown();
	}

	Trace take()
	{
		Trace out;
		// What the loadout frame asks of ship and weapon selection is the frame's, not the shell's.
		static const char* const Frame_parts[] = {"ship_select_common_init", "weapon_select_common_init",
		                                          "ship_select_common_close", "weapon_select_common_close",
		                                          "ship_select_close", "weapon_select_close",
		                                          "ss_synch_interface", "wl_synch_interface"};
		for (const auto& call : calls_) {
			if (std::find(std::begin(Frame_parts), std::end(Frame_parts), call) != std::end(Frame_parts)) {
				continue;
			}
			if (std::find(upkeep_.begin(), upkeep_.end(), call) == upkeep_.end()) {
				out.push_back(call);
			}
		}
		calls_.clear();
		return out;
	}
	// The calls of one leave or enter, without the upkeep every change makes.
	Trace leave(int old_state, int new_state)
	{
		calls_.clear();
		outwnd_clear_log_history();
		logged([&] { game_leave_state(old_state, new_state); });
		return take();
	}
	Trace enter(int old_state, int new_state)
	{
		calls_.clear();
		outwnd_clear_log_history();
		logged([&] { game_enter_state(old_state, new_state); });
		return take();
	}
	// What the last leave or enter did to the loadout frame and the mission's cutscenes, from
	// their log lines.
	static Trace frame_calls()
	{
		Trace out;
		for (const auto& entry : outwnd_get_log_history()) {
			for (const char* name : {"common_select_init", "common_select_close"}) {
				if (entry.text.find(std::string(name) + "()") != std::string::npos) {
					out.push_back(name);
				}
			}
			const std::string cutscenes = "Playing the mission's cutscenes of kind ";
			const size_t at = entry.text.find(cutscenes);
			if (at != std::string::npos) {
				out.push_back("cutscenes " + entry.text.substr(at + cutscenes.size(), 1));
			}
		}
		return out;
	}
	// A row's calls split into the screens' own and the frame's (checked through frame_calls);
	// releasing the interface palette and a fiction viewer without a story leave no trace.
	static std::pair<Trace, Trace> split(const Trace& calls)
	{
		std::pair<Trace, Trace> out;
		for (const auto& call : calls) {
			if (call == "common_free_interface_palette" || call == "fiction_viewer_close" || call == "fiction_viewer_init") {
				continue;
			}
			const bool frame = call.rfind("common_select_", 0) == 0 || call.rfind("cutscenes ", 0) == 0;
			(frame ? out.second : out.first).push_back(call);
		}
		return out;
	}

	player pilot_;
	bmtest::ImageFolder art_;

  private:
	TQX_vector<TQX_string> calls_;
	TQX_vector<TQX_string> upkeep_;
};

// The halls of a test table in the campaign folder; each entry's hall is closed again so the next
// entry opens afresh, as leaving the main menu does.
class HallsOpen {
  public:
	HallsOpen(campaigntest::ScopedCampaignFolder& folder, const std::vector<std::string>& names)
	{
		const std::filesystem::path root =
			std::filesystem::path(folder.players("x")).parent_path().parent_path().parent_path();
		mainhalltest::write_hall_files(root, mainhalltest::hall_table(names));
		folder.put("halls.txt", "");
		main_hall_table_init();
	}
	~HallsOpen()
	{
		main_hall_close();
		Main_hall = nullptr;
		Main_hall_defines.clear();
	}
	// The hall the entry opened, nothing else noted.
	std::string entered(const Trace& calls) const
	{
		EXPECT_EQ(calls, Trace{});
		const std::string name = Main_hall != nullptr ? Main_hall->name : "";
		main_hall_close();
		return name;
	}

  private:
	bmtest::ScopedBmpman bitmaps_;
};

// One state change in a game mode and the screen calls it makes.
struct ChangeRow {
	int game_mode;
	int old_state;
	int new_state;
	Trace calls;
};

TEST_F(ShellStateRowsTest, LeavingAScreenClosesOnlyWhatTheNextOneDoesNotShow)
{
	const ChangeRow cases[] = {
		{GM_NORMAL, GS_STATE_BARRACKS_MENU, GS_STATE_VIEW_MEDALS, {}},
		{GM_NORMAL, GS_STATE_BRIEFING, GS_STATE_SHIP_SELECT, {}},
		{GM_NORMAL, GS_STATE_BRIEFING, GS_STATE_TECH_MENU, {"common_select_close"}},
		{GM_NORMAL, GS_STATE_SHIP_SELECT, GS_STATE_WEAPON_SELECT, {}},
		{GM_NORMAL, GS_STATE_CMD_BRIEF, GS_STATE_OPTIONS_MENU, {}},
		{GM_NORMAL, GS_STATE_CMD_BRIEF, GS_STATE_BRIEFING, {}},
		{GM_NORMAL, GS_STATE_RED_ALERT, GS_STATE_MAIN_MENU, {"common_select_close"}},
		{GM_NORMAL, GS_STATE_DEBRIEF, GS_STATE_VIEW_MEDALS, {}},
		{GM_NORMAL, GS_STATE_DEBRIEF, GS_STATE_MAIN_MENU, {"cutscenes 5"}},
		{GM_NORMAL, GS_STATE_HOTKEY_SCREEN, GS_STATE_OPTIONS_MENU, {}},
		{GM_NORMAL, GS_STATE_HOTKEY_SCREEN, GS_STATE_GAME_PLAY,
		 {"common_free_interface_palette"}},
		// The lab's own leave (its shadow settings given back, its manager kept for the options menu)
		// is checked by the lab's tests.
		{GM_NORMAL, GS_STATE_LAB, GS_STATE_OPTIONS_MENU, {}},
		{GM_NORMAL, GS_STATE_LAB, GS_STATE_MAIN_MENU, {}},
		{GM_NORMAL, GS_STATE_SCRIPTING, GS_STATE_MAIN_MENU, {"common_select_close"}},
		{GM_NORMAL, GS_STATE_FICTION_VIEWER, GS_STATE_CMD_BRIEF, {"fiction_viewer_close"}},
		{GM_NORMAL, GS_STATE_END_OF_CAMPAIGN, GS_STATE_MAIN_MENU, {}},
		{GM_MULTIPLAYER, GS_STATE_MULTI_HOST_SETUP, GS_STATE_MULTI_HOST_OPTIONS, {}},
		{GM_MULTIPLAYER, GS_STATE_MULTI_HOST_SETUP, GS_STATE_MAIN_MENU, {"multi_create_game_close"}},
		{GM_MULTIPLAYER, GS_STATE_MULTI_CLIENT_SETUP, GS_STATE_OPTIONS_MENU, {}},
		{GM_MULTIPLAYER, GS_STATE_MULTI_JOIN_GAME, GS_STATE_OPTIONS_MENU, {}},
		{GM_MULTIPLAYER, GS_STATE_MULTI_JOIN_GAME, GS_STATE_MAIN_MENU, {"multi_join_game_close"}},
		{GM_MULTIPLAYER, GS_STATE_STANDALONE_MAIN, GS_STATE_MULTI_STD_WAIT, {}},
		{GM_MULTIPLAYER, GS_STATE_MULTI_PAUSED, GS_STATE_MAIN_MENU, {"multi_pause_close end"}},
		{GM_MULTIPLAYER, GS_STATE_KVN, GS_STATE_KVN_HELP, {}},
		{GM_MULTIPLAYER, GS_STATE_KVN, GS_STATE_MAIN_MENU, {"multi_kvn_close"}},
		{GM_MULTIPLAYER, GS_STATE_MULTI_MISSION_SYNC, GS_STATE_OPTIONS_MENU, {}},
		{GM_MULTIPLAYER, GS_STATE_MULTI_MISSION_SYNC, GS_STATE_MAIN_MENU, {"common_select_close", "multi_sync_close"}},
	};
	// Leaving the options logs every option, some of which have no value in a test run.
	test::ReportCapture reports;
	for (const auto& c : cases) {
		SCOPED_TRACE(testing::Message() << GS_state_text[c.old_state] << " -> " << GS_state_text[c.new_state]);
		Game_mode = c.game_mode;
		const auto [screens, frame] = split(c.calls);
		// Only leaving for the main hall closes the debriefing.
		const bool closes_debriefing = c.old_state == GS_STATE_DEBRIEF && c.new_state == GS_STATE_MAIN_MENU;
		if (c.old_state == GS_STATE_DEBRIEF && !Debrief_inited) {
			debrief_init(true);
		}
		EXPECT_EQ(leave(c.old_state, c.new_state), screens);
		EXPECT_EQ(frame_calls(), frame);
		EXPECT_EQ(Debrief_inited, c.old_state == GS_STATE_DEBRIEF && !closes_debriefing ? 1 : 0);
	}
	// A standalone server going back to waiting starts every slot's mission statistics afresh.
	Game_mode = GM_MULTIPLAYER;
	Players[3].stats.m_score = 7;
	Players[3].stats.m_assists = 2;
	leave(GS_STATE_STANDALONE_MAIN, GS_STATE_MULTI_STD_WAIT);
	EXPECT_EQ(Players[3].stats.m_score, 0);
	EXPECT_EQ(Players[3].stats.m_assists, 0);
}

TEST_F(ShellStateRowsTest, EnteringAScreenOpensItUnlessItWasOnlyCovered)
{
	const ChangeRow cases[] = {
		{GM_NORMAL, GS_STATE_CMD_BRIEF, GS_STATE_BRIEFING, {"common_select_init", "cutscenes 2"}},
		{GM_NORMAL, GS_STATE_SHIP_SELECT, GS_STATE_BRIEFING, {"common_select_init"}},
		{GM_NORMAL, GS_STATE_OPTIONS_MENU, GS_STATE_CMD_BRIEF, {}},
		{GM_NORMAL, GS_STATE_START_GAME, GS_STATE_CMD_BRIEF, {"common_select_init", "cutscenes 1"}},
		{GM_NORMAL, GS_STATE_START_GAME, GS_STATE_RED_ALERT, {"common_select_init", "cutscenes 2"}},
		{GM_NORMAL, GS_STATE_START_GAME, GS_STATE_FICTION_VIEWER,
		 {"common_select_init", "cutscenes 0", "fiction_viewer_init"}},
		{GM_NORMAL, GS_STATE_GAME_PLAY, GS_STATE_DEBRIEF, {"cutscenes 4"}},
		{GM_NORMAL, GS_STATE_VIEW_MEDALS, GS_STATE_DEBRIEF, {}},
		{GM_NORMAL, GS_STATE_VIEW_MEDALS, GS_STATE_BARRACKS_MENU, {}},
		{GM_NORMAL, GS_STATE_GAME_PLAY, GS_STATE_DEATH_DIED, {}},
		{GM_NORMAL, GS_STATE_MAIN_MENU, GS_STATE_LAB, {}},
		{GM_NORMAL, GS_STATE_MAIN_MENU, GS_STATE_LOOP_BRIEF, {}},
		{GM_NORMAL, GS_STATE_DEBRIEF, GS_STATE_END_OF_CAMPAIGN, {}},
		{GM_MULTIPLAYER, GS_STATE_DEATH_DIED, GS_STATE_DEATH_DIED, {}},
		{GM_MULTIPLAYER, GS_STATE_OPTIONS_MENU, GS_STATE_MULTI_JOIN_GAME, {"multi_join_clear_game_list"}},
		{GM_MULTIPLAYER, GS_STATE_MAIN_MENU, GS_STATE_MULTI_JOIN_GAME,
		 {"multi_join_clear_game_list", "multi_join_game_init"}},
		{GM_MULTIPLAYER, GS_STATE_MULTI_HOST_OPTIONS, GS_STATE_MULTI_HOST_SETUP, {}},
		{GM_MULTIPLAYER, GS_STATE_STANDALONE_POSTGAME, GS_STATE_STANDALONE_MAIN, {}},
		{GM_MULTIPLAYER, GS_STATE_INVALID, GS_STATE_STANDALONE_MAIN,
		 {"std_set_standalone_fps 0.0", "multi_create_list_load_missions", "multi_create_list_load_campaigns"}},
		{GM_MULTIPLAYER, GS_STATE_KVN_HELP, GS_STATE_KVN, {}},
		{GM_MULTIPLAYER, GS_STATE_MAIN_MENU, GS_STATE_KVN, {"multi_kvn_init"}},
		{GM_MULTIPLAYER, GS_STATE_OPTIONS_MENU, GS_STATE_MULTI_MISSION_SYNC, {}},
	};
	net_player* const local = Net_player;
	// The briefing of a red-alert mission only hands on to the red-alert screen: no screen art needed.
	The_mission.flags.set(Mission::Mission_Flags::Red_alert);
	for (const auto& c : cases) {
		SCOPED_TRACE(testing::Message() << GS_state_text[c.old_state] << " -> " << GS_state_text[c.new_state]);
		Game_mode = c.game_mode;
		const auto [screens, frame] = split(c.calls);
		EXPECT_EQ(enter(c.old_state, c.new_state), screens);
		EXPECT_EQ(frame_calls(), frame);
		common_select_close();
	}
	The_mission.flags.set(Mission::Mission_Flags::Red_alert, false);
	// Coming back from the medals opened the debriefing no second time.
	EXPECT_EQ(Debrief_inited, 1);
	debrief_close(false);
	red_alert_close();
	loop_brief_close();
	EXPECT_EQ(Cur_cmd_brief, &Cmd_briefs[0]);
	EXPECT_EQ(Brief_inited, 0);
	// The server's start took the local slot and the game record; later tests start without them.
	for (net_player& np : Net_players) {
		np = net_player();
	}
	Netgame = netgame_info();
	Net_player = local;

	// Dying shows how the player died.
	player pilot;
	strcpy(pilot.callsign, "Ace");
	pilot.killer_objtype = OBJ_ASTEROID;
	player* const saved_player = Player;
	Player = &pilot;
	Game_mode = GM_NORMAL;
	enter(GS_STATE_GAME_PLAY, GS_STATE_DEATH_DIED);
	EXPECT_EQ(pilot.death_message, "Ace was killed by a collision with an asteroid");

	// The medals screen shows the current pilot; without its pictures its frame goes back at once.
	Medals_player = nullptr;
	test::ReportCapture missing_pictures;
	enter(GS_STATE_BARRACKS_MENU, GS_STATE_VIEW_MEDALS);
	EXPECT_EQ(Medals_player, &pilot);
	EXPECT_EQ(Medals_mode, 0);
	EXPECT_EQ(medal_main_do(), 0);
	medal_main_close();
	EXPECT_NE(missing_pictures.reports().find("Error loading medal mask file"), std::string::npos);
	Player = saved_player;

	// The debriefing gives an observer back the player's own HUD configuration.
	const HUD_CONFIG_TYPE saved = HUD_config;
	HUD_config_backup = HUD_CONFIG_TYPE();
	HUD_config_backup.rp_dist = 1;
	HUD_config.is_observer = true;
	Game_mode = GM_NORMAL;
	enter(GS_STATE_VIEW_MEDALS, GS_STATE_DEBRIEF);
	EXPECT_FALSE(HUD_config.is_observer);
	EXPECT_EQ(HUD_config.rp_dist, 1);
	HUD_config = saved;
}

TEST_F(ShellStateRowsTest, TheStandaloneStatesRunTheirFrames)
{
	Game_mode = GM_MULTIPLAYER | GM_STANDALONE_SERVER;
	Netgame.game_state = NETGAME_STATE_IN_MISSION;
	game_do_state(GS_STATE_STANDALONE_POSTGAME);
	EXPECT_EQ(Netgame.game_state, NETGAME_STATE_DEBRIEF) << "nobody else is still in the mission";
	game_do_state(GS_STATE_STANDALONE_MAIN);
	game_do_state(GS_STATE_MULTI_STD_WAIT);
	EXPECT_EQ(take(), Trace{});
	Netgame = netgame_info();
	Game_mode = GM_NORMAL;
}

TEST_F(ShellStateRowsTest, MissionSyncAfterTheBriefingReportsBothAcknowledgements)
{
	Game_mode = GM_MULTIPLAYER;
	Multi_sync_mode = MULTI_SYNC_POST_BRIEFING;
	EXPECT_EQ(enter(GS_STATE_BRIEFING, GS_STATE_MULTI_MISSION_SYNC), (Trace{"multi_sync_init"}));
	EXPECT_EQ(Net_player->state, NETPLAYER_STATE_POST_DATA_ACK);
	Multi_sync_mode = 5;
	EXPECT_EQ(enter(GS_STATE_BRIEFING, GS_STATE_MULTI_MISSION_SYNC), Trace{});

	// Handing over to play puts the local player in the mission.
	Multi_sync_mode = MULTI_SYNC_PRE_BRIEFING;
	EXPECT_EQ(leave(GS_STATE_MULTI_MISSION_SYNC, GS_STATE_GAME_PLAY), (Trace{"multi_sync_close"}));
	EXPECT_EQ(frame_calls(), (Trace{"common_select_close"}));
	EXPECT_EQ(Net_player->state, NETPLAYER_STATE_IN_MISSION);
	EXPECT_TRUE(Game_mode & GM_IN_MISSION);
	Game_mode = GM_NORMAL;
	EXPECT_THROW(game_leave_state(GS_STATE_MULTI_MISSION_SYNC, GS_STATE_GAME_PLAY), os::dialogs::AssertException);
	Net_player->state = 0;
}

TEST_F(ShellStateRowsTest, OptionsOverFlightSuspendItOnceAcrossTheConfigurationScreens)
{
	bmtest::ImageFolder images;
	images.write("data/interface/OptionsMain-M.png", imgtest::png(imgtest::image::solid(640, 480, 0xffffffff), 1));
	images.rescan();
	Game_mode = GM_NORMAL | GM_IN_MISSION;
	enter(GS_STATE_GAME_PLAY, GS_STATE_OPTIONS_MENU);
	EXPECT_TRUE(game_time_is_stopped());

	test::ReportCapture reports; // leaving the options logs options without a value in a test run
	leave(GS_STATE_OPTIONS_MENU, GS_STATE_CONTROL_CONFIG);
	enter(GS_STATE_CONTROL_CONFIG, GS_STATE_OPTIONS_MENU);
	EXPECT_TRUE(game_time_is_stopped());

	leave(GS_STATE_OPTIONS_MENU, GS_STATE_GAME_PLAY);
	EXPECT_FALSE(game_time_is_stopped());

	// Outside a mission the options screen touches neither time nor sounds.
	Game_mode = GM_NORMAL;
	enter(GS_STATE_MAIN_MENU, GS_STATE_OPTIONS_MENU);
	EXPECT_FALSE(game_time_is_stopped());
	leave(GS_STATE_OPTIONS_MENU, GS_STATE_MAIN_MENU);
}

TEST_F(ShellStateRowsTest, PausesStopTimeUntilTheirLeave)
{
	const int pauses[] = {GS_STATE_GAME_PAUSED, GS_STATE_DEBUG_PAUSED, GS_STATE_TRAINING_PAUSED};
	for (const int state : pauses) {
		SCOPED_TRACE(GS_state_text[state]);
		Game_mode = GM_NORMAL | GM_IN_MISSION;
		Training_num_lines = 3;
		enter(GS_STATE_GAME_PLAY, state);
		EXPECT_TRUE(game_time_is_stopped());
		leave(state, GS_STATE_GAME_PLAY);
		EXPECT_FALSE(game_time_is_stopped());
		EXPECT_EQ(Training_num_lines, state == GS_STATE_TRAINING_PAUSED ? 0 : 3);
	}
	Training_num_lines = 0;
}

TEST_F(ShellStateRowsTest, DeathStatesKeepTheirBitsUntilTheMissionEnds)
{
	Game_mode = GM_NORMAL | GM_IN_MISSION;
	pilot_.flags = PLAYER_FLAGS_AUTO_TARGETING | PLAYER_FLAGS_IS_MULTI;
	enter(GS_STATE_GAME_PLAY, GS_STATE_DEATH_DIED);
	EXPECT_TRUE(Game_mode & GM_DEAD_DIED);
	Show_viewing_from_self = 1;
	emp_start_local(300.0f, 5.0f);
	EXPECT_EQ(enter(GS_STATE_DEATH_DIED, GS_STATE_DEATH_BLEW_UP), Trace{});
	EXPECT_FALSE(emp_active_local());
	EXPECT_TRUE(Game_mode & GM_DEAD_BLEW_UP);
	EXPECT_EQ(pilot_.flags, PLAYER_FLAGS_IS_MULTI);
	EXPECT_EQ(Show_viewing_from_self, 0);
	EXPECT_TRUE(Player_died_popup_wait.isValid());

	// Dying further clears only the first bit and stops nothing.
	leave(GS_STATE_DEATH_DIED, GS_STATE_DEATH_BLEW_UP);
	EXPECT_FALSE(Game_mode & GM_DEAD_DIED);
	EXPECT_TRUE(Game_mode & GM_IN_MISSION);
	EXPECT_TRUE(Game_mode & GM_DEAD_BLEW_UP);
	Game_mode = 0;
}

// Nobody chooses ships or weapons in a headless run: both screens commit the loadout at once.
TEST_F(ShellStateRowsTest, AHeadlessRunCommitsTheLoadoutScreensAtOnce)
{
	test::ScopedStateMachine machine;
	test::ScopedStateMachine::run([] { gameseq_set_state(GS_STATE_MAIN_MENU); });
	Game_mode = GM_NORMAL;
	const bool saved = Cmdline_benchmark_mode;
	Cmdline_benchmark_mode = true;
	for (const int state : {GS_STATE_SHIP_SELECT, GS_STATE_WEAPON_SELECT}) {
		SCOPED_TRACE(GS_state_text[state]);
		while (gameseq_get_event() != -1) {
		}
		game_do_state(state);
		EXPECT_EQ(gameseq_get_event(), GS_EVENT_ENTER_GAME);
	}
	Cmdline_benchmark_mode = saved;
	Game_mode = 0;
}

TEST_F(ShellStateRowsTest, EachScreenStateRunsItsOwnFrame)
{
	struct Case {
		int state;
		const char* frame;
	};
	const Case cases[] = {
		{GS_STATE_MULTI_JOIN_GAME, "multi_join_game_do_frame"},
		{GS_STATE_MULTI_HOST_SETUP, "multi_create_game_do"},
		{GS_STATE_MULTI_CLIENT_SETUP, "multi_game_client_setup_do_frame"},
		{GS_STATE_MULTI_PAUSED, "multi_pause_do"},
		{GS_STATE_TEAM_SELECT, "multi_ts_do"},
		{GS_STATE_INGAME_PRE_JOIN, "multi_ingame_select_do"},
		{GS_STATE_MULTI_MISSION_SYNC, "multi_sync_do"},
		{GS_STATE_MULTI_START_GAME, "multi_start_game_do"},
		{GS_STATE_MULTI_HOST_OPTIONS, "multi_host_options_do"},
		{GS_STATE_MULTI_DOGFIGHT_DEBRIEF, "multi_df_debrief_do"},
		{GS_STATE_KVN, "multi_kvn_do"},
		{GS_STATE_KVN_HELP, "multi_kvn_help_do"},
	};
	Game_mode = GM_NORMAL;
	for (const auto& c : cases) {
		SCOPED_TRACE(GS_state_text[c.state]);
		take();
		game_do_state(c.state);
		EXPECT_EQ(take(), Trace{c.frame});
	}
	// The debriefing and red alert run their real frames: the debriefing shows its first tab, the
	// title of the red alert pulses.
	alpha_colors_init();
	debrief_init(true);
	game_do_state(GS_STATE_DEBRIEF);
	EXPECT_EQ(Current_mode, 0);
	debrief_close(true);
	red_alert_init();
	const float flash = Ra_flash_time;
	flFrametime = 0.01f;
	game_do_state(GS_STATE_RED_ALERT);
	EXPECT_NE(Ra_flash_time, flash);
	red_alert_close();
	take();
	// The tech room and the fiction viewer, never entered, only ask to leave at their first frame.
	for (const int state : {GS_STATE_TECH_MENU, GS_STATE_FICTION_VIEWER}) {
		SCOPED_TRACE(GS_state_text[state]);
		game_do_state(state);
		EXPECT_EQ(take(), Trace{});
	}
	// The end of a campaign closes the level's goals and scoring and plays the campaign's end movie.
	player pilot;
	player* const saved_player = Player;
	Player = &pilot;
	pilot.stats.m_score = 50;
	take();
	outwnd_clear_log_history();
	logged([] { game_do_state(GS_STATE_END_OF_CAMPAIGN); });
	EXPECT_EQ(take(), Trace{});
	EXPECT_EQ(frame_calls(), (Trace{"cutscenes 6"}));
	EXPECT_EQ(pilot.stats.score, 50); // the level's results were accepted
	Player = saved_player;
	Pilot.reset_stats();
	const int quiet[] = {GS_STATE_INVALID, GS_STATE_QUIT_GAME, GS_STATE_START_GAME, GS_STATE_GAME_PAUSED};
	for (const int state : quiet) {
		game_do_state(state);
		EXPECT_EQ(take(), Trace{}) << GS_state_text[state];
	}
}

TEST_F(ShellStateRowsTest, MainMenuStartsAFreshGameModeFromThePilot)
{
	struct Case {
		int game_mode;
		int pilot_flags;
		int expected;
	};
	const Case cases[] = {
		{GM_MULTIPLAYER | GM_IN_MISSION | GM_CAMPAIGN_MODE, 0, GM_NORMAL},
		{GM_NORMAL | GM_DEAD_DIED, PLAYER_FLAGS_IS_MULTI, GM_MULTIPLAYER},
		{GM_MULTIPLAYER | GM_STANDALONE_SERVER, PLAYER_FLAGS_IS_MULTI, GM_MULTIPLAYER},
	};
	test::ScopedStateMachine machine;
	test::ScopedStateMachine::run([] { gameseq_set_state(GS_STATE_MAIN_MENU); });
	campaigntest::ScopedCampaignFolder folder;
	const HallsOpen halls(folder, {"hall one"});
	for (const auto& c : cases) {
		Game_mode = c.game_mode;
		pilot_.flags = c.pilot_flags;
		Net_player->flags = NETINFO_FLAG_DO_NETWORKING;
		halls.entered(enter(GS_STATE_BARRACKS_MENU, GS_STATE_MAIN_MENU));
		EXPECT_EQ(Game_mode, c.expected) << c.game_mode;
		EXPECT_EQ(Net_player->flags, (c.game_mode & GM_MULTIPLAYER) ? 0 : NETINFO_FLAG_DO_NETWORKING);
	}
	Net_player->flags = 0;
	Player = nullptr;
	EXPECT_THROW(game_enter_state(GS_STATE_BARRACKS_MENU, GS_STATE_MAIN_MENU), os::dialogs::AssertException);
	Game_mode = 0;
}

// A campaign save that holds only where the pilot stands: the flags and an info section with
// empty name lists and the given next mission.
std::string campaign_save_with_next(int next)
{
	std::string bytes("CSG_\x08", 5);
	auto put = [&bytes](uint32_t v, int width) {
		for (int i = 0; i < width; ++i) {
			bytes += static_cast<char>((v >> (8 * i)) & 0xff);
		}
	};
	put(1, 2);
	put(5, 4);
	put(1, 1);
	put(0, 4);
	const int info[] = {0, 0, 0, 0, -1, -1, next, 0, 0, 0, 0, 0};
	put(2, 2);
	put(sizeof(info), 4);
	for (const int v : info) {
		put(static_cast<uint32_t>(v), 4);
	}
	return bytes;
}

TEST_F(ShellStateRowsTest, MainMenuOpensTheHallOfTheCampaignsNextMission)
{
	test::ScopedStateMachine machine;
	test::ScopedStateMachine::run([] { gameseq_set_state(GS_STATE_MAIN_MENU); });
	campaigntest::ScopedCampaignFolder folder;
	const HallsOpen halls(folder, {"hall one", "hall two"});
	strcpy(pilot_.callsign, "Tester");
	pilot_.current_campaign[0] = '\0';
	Player_select_pilot_just_committed = true;
	EXPECT_EQ(halls.entered(enter(GS_STATE_INITIAL_PLAYER_SELECT, GS_STATE_MAIN_MENU)), "hall one")
		<< "no campaign: the first hall";
	EXPECT_FALSE(Player_select_pilot_just_committed) << "the main menu takes the flag";

	folder.put("c.vc2", campaigntest::campaign_text("C", {{"m1.vt2", "+Main Hall: hall one\n"},
	                                                      {"m2.vt2", "+Main Hall: hall two\n"}}));
	strcpy(pilot_.current_campaign, "c");
	// The save file says where the pilot stands in the campaign.
	test::TempConfigFolder::write(folder.players("Tester.c.csg"), campaign_save_with_next(1));
	EXPECT_EQ(halls.entered(enter(GS_STATE_BARRACKS_MENU, GS_STATE_MAIN_MENU)), "hall two");
	test::TempConfigFolder::write(folder.players("Tester.c.csg"), campaign_save_with_next(-1));
	EXPECT_EQ(halls.entered(enter(GS_STATE_BARRACKS_MENU, GS_STATE_MAIN_MENU)), "hall one");
	Game_mode = 0;
}

TEST_F(ShellStateRowsTest, StartMissionSwitchGoesStraightToTheMissionOnce)
{
	char mission[] = "straight.vt2";
	test::ScopedStateMachine machine;
	test::ScopedStateMachine::run([] { gameseq_set_state(GS_STATE_MAIN_MENU); });
	campaigntest::ScopedCampaignFolder folder;
	const HallsOpen halls(folder, {"hall one"});

	Cmdline_start_mission = mission;
	pilot_.flags = PLAYER_FLAGS_IS_MULTI;
	logged([&] { halls.entered(enter(GS_STATE_INITIAL_PLAYER_SELECT, GS_STATE_MAIN_MENU)); });
	EXPECT_STREQ(Game_current_mission_filename, "straight.vt2");
	EXPECT_TRUE(log_contains("Straight to mission 'straight.vt2'"));
	EXPECT_TRUE(log_contains("Forcing to single player mode."));
	EXPECT_EQ(Game_mode, GM_NORMAL);
	EXPECT_EQ(gameseq_get_event(), GS_EVENT_START_GAME);
	EXPECT_EQ(Cmdline_start_mission, nullptr);

	halls.entered(enter(GS_STATE_BARRACKS_MENU, GS_STATE_MAIN_MENU));
	EXPECT_EQ(gameseq_get_event(), -1) << "the switch acts only once";

	// A network start from the command line wins, once, and the switch is forgotten.
	Cmdline_start_mission = mission;
	Cmdline_start_netgame = 1;
	logged([&] { EXPECT_EQ(halls.entered(enter(GS_STATE_INITIAL_PLAYER_SELECT, GS_STATE_MAIN_MENU)), "hall one"); });
	EXPECT_EQ(Main_hall_netgame_started, 1) << "the network start was asked for";
	EXPECT_TRUE(log_contains("Ignoring the -start_mission commandline because it is incompatible with multiplayer."));
	EXPECT_EQ(Cmdline_start_mission, nullptr);
	EXPECT_EQ(gameseq_get_event(), -1);
	EXPECT_EQ(halls.entered(enter(GS_STATE_BARRACKS_MENU, GS_STATE_MAIN_MENU)), "hall one");
	Game_current_mission_filename[0] = '\0';
	Game_mode = 0;
}

TEST_F(ShellStateRowsTest, StartOfAMissionLeadsToTheBriefingInMultiplayer)
{
	test::ScopedStateMachine machine;
	test::ScopedStateMachine::run([] { gameseq_set_state(GS_STATE_MAIN_MENU); });
	Game_mode = GM_MULTIPLAYER;
	EXPECT_EQ(enter(GS_STATE_MAIN_MENU, GS_STATE_START_GAME), Trace{}) << "no campaign mission, no movie";
	EXPECT_EQ(gameseq_get_event(), GS_EVENT_START_BRIEFING);
	Game_mode = 0;
}

} // namespace
