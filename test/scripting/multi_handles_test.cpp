// The multiplayer record handles and the multiplayer screen libraries of "ui" over a hand-made
// game: this machine is the server and host in slot 0, with clients in slots 2 and 4 and a
// standalone-style server record in slot 6 that no handle may reach.

#include "ship/ship_instance_fixture.h"

#include "gamesequence/gamesequence.h"
#include "globalincs/least_calls.h"
#include "globalincs/systemvars.h"
#include "missionui/chatbox.h"
#include "network/multi.h"
#include "network/multi_endgame.h"
#include "network/multi_options.h"
#include "network/multi_screen_records.h"
#include "network/multiui.h"
#include "osapi/dialogs.h"
#include "playerman/player.h"
#include "popup/popup_internal.h"
#include "scripting/ade_api.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/scripting.h"
#include "stats/scoring.h"
#include "vantor2/vantor2.h"

#include <cstring>
#include <string>
#include <vector>

using namespace scripting;

namespace {

// Runs short Lua chunks against the network globals that seat lays out by hand, then checks both
// what Lua reads back and what the globals hold. SetUp saves the globals the tests overwrite,
// clears the script system and seats the players; TearDown empties the records and puts the saved
// values back. Lua error reports gather in errors_ and recorded engine calls in calls_, which
// reported and noted search by substring. Both lists grow over a whole test, so an expected count
// is a running total unless the test clears the list first.
class ScriptMultiTest : public ShipInstanceTest {
  protected:
	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		// Taken after the base SetUp and before seat, which overwrites the mode and the local
		// player; saved any later, the test's own values would be put back.
		saved_mode_ = Game_mode;
		saved_player_ = Net_player;
		saved_skill_ = Game_skill_level;
		saved_ranks_ = Ranks;
		saved_pilot_ = Player;
		// No pilot file is written; a popup has nobody to answer it and ends after a frame.
		Player = nullptr;
		popup_set_headless_frame_budget(1);
		os::dialogs::set_warning_recorder(&warnings_);
		least_calls::record(&calls_);
		// Tests leave Lua globals such as P and G behind, so the script system is cleared before
		// the session is fetched.
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(&errors_);
		ASSERT_NE(Script_system.GetLuaSession(), nullptr);
		seat();
	}
	void TearDown() override
	{
		// The global records point into pilots_, which dies with the fixture, so they are replaced
		// by fresh ones before anything else is undone.
		reset();
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(nullptr);
		multi_endgame_init();
		Net_player = saved_player_;
		Game_mode = saved_mode_;
		Game_skill_level = saved_skill_;
		Ranks = saved_ranks_;
		Player = saved_pilot_;
		popup_set_headless_frame_budget(-1);
		ShipInstanceTest::TearDown();
	}
	// Fills even slots 0 to 6 and leaves the odd ones empty. Player ids are 10 plus the slot, so
	// slot 4 has id 14 and an id mistaken for a slot finds nobody. Slots 0 and 6 both carry the
	// master flag, but slot 0 alone is the host and the game's server.
	void seat()
	{
		reset();
		Game_mode = GM_MULTIPLAYER;
		Net_player = &Net_players[0];
		// Indexed by slot; the empty strings keep the places of the unused odd slots.
		const char* names[] = {"Host", "", "Alpha", "", "Bravo", "", "Server"};
		for (int i : {0, 2, 4, 6}) {
			net_player& np = Net_players[i];
			np.flags = NETINFO_FLAG_CONNECTED;
			np.player_id = static_cast<short>(10 + i);
			np.m_player = &pilots_[i];
			strcpy(pilots_[i].callsign, names[i]);
		}
		// The role flags are added with an or, because the connected flag set in the loop has to
		// stay.
		Net_players[0].flags |= NETINFO_FLAG_AM_MASTER | NETINFO_FLAG_GAME_HOST;
		Net_players[6].flags |= NETINFO_FLAG_AM_MASTER;
		Net_players[4].flags |= NETINFO_FLAG_OBSERVER | NETINFO_FLAG_TEAM_CAPTAIN;
		Net_players[4].state = NP_STATE_MISSION_SYNC;
		Netgame.server = &Net_players[0];
		Netgame.host = &Net_players[0];
		multi_endgame_init();
	}
	static void reset()
	{
		for (net_player& np : Net_players) {
			np = net_player();
		}
		Netgame = netgame_info();
		// The start-game screen writes through this pointer; aimed at Netgame, its results can be
		// checked there.
		Multi_sg_netgame = &Netgame;
		Active_games.clear();
		// Minus one means no game is selected; zero would already be the first entry.
		Multi_join_selected_item = -1;
		// A stamp left from an earlier request would make the next join request answer that it is
		// still waiting.
		Multi_join_sent_stamp = UI_TIMESTAMP();
		Multi_create_mission_list.clear();
		Multi_create_campaign_list.clear();
		Multi_common_notify_text[0] = '\0';
		Ingame_ship_choices.clear();
		Multi_df_score_count = 0;
		// Minus one is the value of a countdown that has not started.
		Multi_sync_countdown = -1;
		Brief_chat.clear();
	}
	// This machine becomes a plain client in slot 2.
	void be_client()
	{
		// Slot 0 loses the master flag but keeps its host flag and stays Netgame.host and
		// Netgame.server. Slot 2 has just the connected flag, so the local player is neither
		// server nor host.
		Net_players[0].flags &= ~NETINFO_FLAG_AM_MASTER;
		Net_player = &Net_players[2];
	}

	// The result tells whether the chunk ran. A refused assignment, such as one to a read-only
	// property, is reported to errors_ and still gives true, so tests check reported as well.
	bool run(const std::string& code) { return Script_system.EvalString(code.c_str()); }
	std::string str(const std::string& expr)
	{
		const char* out = nullptr;
		Script_system.EvalStringWithReturn(("tostring(" + expr + ")").c_str(), "|s", &out);
		return out != nullptr ? out : "<none>";
	}
	// Counts entries that contain the text, not occurrences; an entry holding it twice adds one.
	int reported(const std::string& text) const
	{
		int n = 0;
		for (const auto& e : errors_) {
			n += e.find(text) != std::string::npos ? 1 : 0;
		}
		return n;
	}
	// Matches by substring too, so a bare function name counts its calls whatever arguments
	// follow, while a name with arguments narrows the count.
	int noted(const std::string& text) const
	{
		int n = 0;
		for (const auto& c : calls_) {
			n += c.find(text) != std::string::npos ? 1 : 0;
		}
		return n;
	}
	// File name and title are the same text, with 3 respawns and 8 players. A valid status of 0
	// reads in Lua as Tracker true, 1 as false and -1 as nil.
	static multi_create_info item(const char* file, int flags, signed char valid = 0)
	{
		multi_create_info m;
		strcpy(m.filename, file);
		strcpy(m.name, file);
		m.flags = flags;
		m.respawn = 3;
		m.max_players = 8;
		m.valid_status = valid;
		return m;
	}

	// Indexed like Net_players; seat stores the addresses of these elements in the slots, so the
	// array must stay in place while the slots are in use.
	player pilots_[MAX_PLAYERS];
	std::vector<std::string> errors_;
	std::vector<std::string> calls_;
	std::vector<std::string> warnings_;
	int saved_mode_ = 0;
	net_player* saved_player_ = nullptr;
	int saved_skill_ = 0;
	TQX_vector<rank_stuff> saved_ranks_;
	player* saved_pilot_ = nullptr;
};

TEST_F(ScriptMultiTest, NetPlayerSlotsAndFlags)
{
	// Lua counts from one and the slots from zero: P[3] is slot 2, Alpha, and P[5] is slot 4,
	// Bravo.
	ASSERT_TRUE(run("P = ui.MultiGeneral.NetPlayers"));
	EXPECT_EQ(str("#P"), "12");
	EXPECT_EQ(str("P[1].Name"), "Host");
	EXPECT_EQ(str("P[3].Name"), "Alpha");
	pilots_[2].stats.score = 1234;
	EXPECT_EQ(str("P[3]:getStats().Score"), "1234");
	EXPECT_EQ(str("P[1].Master and P[1].Host and P[1]:isSelf()"), "true");
	EXPECT_EQ(str("P[3]:isSelf()"), "false");
	EXPECT_EQ(str("P[5].Observer and P[5].Captain"), "true");
	EXPECT_EQ(str("P[5].State"), "Mission Sync");
	// Empty slots, the standalone server's record and out-of-range indices are no players.
	for (const char* h : {"P[2]", "P[7]", "P[0]", "P[13]"}) {
		SCOPED_TRACE(h);
		// An invalid handle answers with neutral values rather than raising an error, so scripts
		// can walk all 12 indices without a check. P[0] and P[13] lie one step outside that range.
		EXPECT_EQ(str(std::string(h) + ".Name"), "");
		EXPECT_EQ(str(std::string(h) + ".Master"), "false");
		EXPECT_EQ(str(std::string(h) + ".Team"), "-1");
		EXPECT_EQ(str(std::string(h) + ":getStats()"), "false");
	}
	// A key that is no number yields an empty string as well.
	EXPECT_EQ(str("P['x']"), "");

	ASSERT_TRUE(run("P[1].Name = 'x'"));
	EXPECT_EQ(reported("This property is read only."), 1);
	EXPECT_STREQ(pilots_[0].callsign, "Host");

	ASSERT_TRUE(run("P[3].Team = 2"));
	// The refused value is not limited to the nearest team; the old team 0 stays.
	EXPECT_EQ(reported("Team must be either 0 or 1!"), 1);
	EXPECT_EQ(Net_players[2].p_info.team, 0);
	ASSERT_TRUE(run("P[3].Team = 1"));
	EXPECT_EQ(Net_players[2].p_info.team, 1) << "the server stores the team";
	// Setting a team on the server also locks it.
	EXPECT_NE(Net_players[2].flags & NETINFO_FLAG_TEAM_LOCKED, 0);

	// From here the local machine is a client, so the same assignment must leave the local record
	// alone and show up as a recorded request.
	be_client();
	ASSERT_TRUE(run("P[5].Team = 1"));
	EXPECT_EQ(Net_players[4].p_info.team, 0) << "a client only asks the server";
	EXPECT_EQ(noted("multi_team_set_team request 1"), 1);

	// Outside a network game no slot is a player, while the netgame still reads.
	Game_mode = GM_NORMAL;
	strcpy(Netgame.name, "Offline");
	EXPECT_EQ(str("P[1].Name"), "");
	EXPECT_EQ(str("ui.MultiGeneral.getNetGame().Name"), "Offline");
}

TEST_F(ScriptMultiTest, NetgameSettersStoreTheirLimits)
{
	ASSERT_TRUE(run("G = ui.MultiGeneral.getNetGame()"));
	// The time limit is given in minutes and stored as seconds times 65536: 10 gives 10 * 60 *
	// 65536 = 39321600. Any negative input, like -5, is stored as -1 * 65536, and 900 is cut to
	// 500 minutes, which gives 1966080000.
	const struct {
		const char* assign;
		const char* read;
		const char* want;
	} cases[] = {
	    {"G.TimeLimit = 10", "G.TimeLimit", "39321600"},
	    {"G.TimeLimit = -5", "G.TimeLimit", "-65536"},
	    {"G.TimeLimit = 900", "G.TimeLimit", "1966080000"},
	    {"G.KillLimit = 12000", "G.KillLimit", "9999"},
	    {"G.KillLimit = -4", "G.KillLimit", "0"},
	    {"G.ObserverLimit = 7", "G.ObserverLimit", "4"},
	    {"G.RespawnLimit = -3", "G.RespawnLimit", "0"},
	    {"G.RespawnLimit = 6", "G.RespawnLimit", "6"},
	    {"G.SkillLevel = 3", "G.SkillLevel", "3"},
	    {"G.Orders = MULTI_OPTION_ANY", "G.Orders == MULTI_OPTION_ANY", "true"},
	    {"G.EndMission = MULTI_OPTION_HOST", "G.EndMission == MULTI_OPTION_HOST", "true"},
	    {"G.Type = MULTI_TYPE_DOGFIGHT", "G.Type == MULTI_TYPE_DOGFIGHT", "true"},
	    {"G.Closed = true", "G.Closed", "true"},
	};
	// The rows run in order on one netgame and their values stay, so the checks after the loop see
	// the last respawn limit, 6, and the dogfight type.
	for (const auto& c : cases) {
		SCOPED_TRACE(c.assign);
		ASSERT_TRUE(run(c.assign));
		EXPECT_EQ(str(c.read), c.want);
	}
	EXPECT_EQ(Netgame.respawn, 6u) << "the game's own respawn count follows";
	EXPECT_EQ(Netgame.type_flags, NETGAME_TYPE_DOGFIGHT);
	EXPECT_EQ(errors_.size(), 0u);

	// A skill level outside 0..4 is limited, with a report; a team game plays the middle level.
	ASSERT_TRUE(run("G.SkillLevel = 9"));
	EXPECT_EQ(str("G.SkillLevel"), "4");
	EXPECT_EQ(reported("Skill level 9 is out of range"), 1);
	// The type is written straight to the record, so that the next assignment meets a team game:
	// the 0 asked for becomes 2.
	Netgame.type_flags = NETGAME_TYPE_TEAM;
	ASSERT_TRUE(run("G.SkillLevel = 0"));
	EXPECT_EQ(str("G.SkillLevel"), "2");
	EXPECT_EQ(Netgame.options.skill_level, 2);

	// Another enumeration leaves the option but the host still sends.
	ASSERT_TRUE(run("G.Orders = MULTI_TYPE_COOP"));
	// The value still read here was stored by the table above.
	EXPECT_EQ(str("G.Orders == MULTI_OPTION_ANY"), "true");

	ASSERT_TRUE(run("G.HostModifiesShips = true"));
	EXPECT_EQ(str("G.HostModifiesShips"), "true");
	ASSERT_TRUE(run("ok = G:acceptOptions()"));
	EXPECT_EQ(str("ok"), "true");
	EXPECT_EQ(str("G.HostModifiesShips"), "false");
	// An exact comparison rather than a mask: accepting leaves these two flags and drops the
	// host-modifies-ships flag set just before.
	EXPECT_EQ(Netgame.options.flags, MSO_FLAG_INGAME_XFER | MSO_FLAG_ACCEPT_PIX);
}

TEST_F(ScriptMultiTest, NetgameOnOtherMachinesAndThePassword)
{
	strcpy(Netgame.passwd, "sesame");
	ASSERT_TRUE(run("G = ui.MultiGeneral.getNetGame()"));
	EXPECT_EQ(str("G.Password"), "true") << "only whether one is set";
	ASSERT_TRUE(run("G.Password = 'open'"));
	EXPECT_EQ(reported("This property is read only."), 1);
	EXPECT_STREQ(Netgame.passwd, "sesame");
	for (const auto& e : errors_) {
		// The chunk's own source may show in the trace, never the value on the stack.
		EXPECT_EQ(e.find("sesame"), std::string::npos);
		EXPECT_EQ(e.find("[open]"), std::string::npos) << e;
	}
	Netgame.passwd[0] = '\0';
	EXPECT_EQ(str("G.Password"), "false");

	// A plain client changes none of the host's settings.
	be_client();
	// Emptied so that the count below covers this chunk alone.
	errors_.clear();
	ASSERT_TRUE(run("G.HostModifiesShips = true; G.Orders = MULTI_OPTION_HOST; G.Type = MULTI_TYPE_TEAM; G.Closed = "
	                "true"));
	EXPECT_EQ(Netgame.options.flags & MSO_FLAG_HOST_MODIFIES_SHIPS, 0);
	EXPECT_EQ(Netgame.options.squad_set, 0);
	EXPECT_EQ(Netgame.type_flags, 0);
	EXPECT_EQ(Netgame.flags & NETGAME_FLAG_TEMP_CLOSED, 0);
	// Four assignments are ignored but two of them give this report; the other two are dropped
	// without it.
	EXPECT_EQ(reported("Only the game host can change"), 2);

	// A host on another machine's server asks for the closed state through the options.
	Net_players[2].flags |= NETINFO_FLAG_GAME_HOST;
	ASSERT_TRUE(run("G.Closed = true"));
	EXPECT_EQ(Netgame.flags & NETGAME_FLAG_TEMP_CLOSED, 0);
	EXPECT_NE(Netgame.options.flags & MSO_FLAG_TOGGLE_CLOSED, 0);

	// Outside a game the sending setters are refused too.
	Game_mode = GM_NORMAL;
	Net_player = saved_player_;
	// The same message was already reported twice above; without the clear the count would be 3.
	errors_.clear();
	ASSERT_TRUE(run("G.EndMission = MULTI_OPTION_LEAD"));
	EXPECT_EQ(Netgame.options.endgame_set, 0);
	EXPECT_EQ(reported("Only the game host can change"), 1);
}

TEST_F(ScriptMultiTest, MissionAndCampaignListsAndTheCommit)
{
	// The flag bits choose the type: 0x08 is cooperative, 0x20 dogfight and 0x10 team. An entry
	// with 0x08 and 0x20 reads as dogfight, and one with no bit gets the invalid enumeration.
	Multi_create_mission_list = {item("coop.vt2", 0x08), item("both.vt2", 0x08 | 0x20, -1), item("none.vt2", 0, 1)};
	Multi_create_campaign_list = {item("camp.vtc", 0x10)};
	ASSERT_TRUE(run("M = ui.MultiHostSetup.NetMissions; C = ui.MultiHostSetup.NetCampaigns; G = "
	                "ui.MultiGeneral.getNetGame()"));
	EXPECT_EQ(str("#M .. ' ' .. #C"), "3 1");
	// Three values run together: the file name "coop.vt2", 8 players and 3 respawns.
	EXPECT_EQ(str("M[1].Filename .. M[1].Players .. M[1].Respawn"), "coop.vt283");
	EXPECT_EQ(str("M[1].Type == MULTI_TYPE_COOP"), "true");
	EXPECT_EQ(str("M[2].Type == MULTI_TYPE_DOGFIGHT"), "true") << "the later bit wins";
	EXPECT_EQ(str("M[3].Type"), str("M[4].Type")) << "the invalid enumeration";
	EXPECT_NE(str("M[3].Type"), str("M[1].Type"));
	EXPECT_EQ(str("M[1].Tracker"), "true");
	EXPECT_EQ(str("M[2].Tracker"), "nil") << "validation pending";
	EXPECT_EQ(str("M[3].Tracker"), "false");
	// M[4] is past the end of the list; its empty name joined to 0 players gives "0".
	EXPECT_EQ(str("M[4].Name .. M[4].Players"), "0");
	EXPECT_EQ(str("C[1].Type == MULTI_TYPE_TEAM"), "true");

	// No mission chosen: the commit finds nothing and does nothing.
	ASSERT_TRUE(run("ui.MultiHostSetup.closeMultiHostSetup(true)"));
	EXPECT_EQ(noted("multi_create_accept_hit"), 0);

	ASSERT_TRUE(run("ok = G:setMission(M[2])"));
	EXPECT_EQ(str("ok"), "true");
	EXPECT_STREQ(Netgame.mission_name, "both.vt2");
	EXPECT_EQ(Netgame.type_flags, NETGAME_TYPE_DOGFIGHT);
	ASSERT_TRUE(run("ui.MultiHostSetup.closeMultiHostSetup(true)"));
	// The first number is 0 for a mission and 1 for a campaign, the second the zero-based entry:
	// M[2] gives 0 1, and C[1] further down gives 1 0.
	EXPECT_EQ(noted("multi_create_accept_hit 0 1"), 1);

	ASSERT_TRUE(run("ok = G:setMission(C[1])"));
	EXPECT_EQ(str("ok"), "true");
	EXPECT_EQ(Netgame.campaign_mode, 1);
	EXPECT_STREQ(Netgame.campaign_name, "camp.vtc");
	ASSERT_TRUE(run("ui.MultiHostSetup.closeMultiHostSetup(true)"));
	EXPECT_EQ(noted("multi_create_accept_hit 1 0"), 1);

	// A handle left behind by a shorter list reaches nothing.
	ASSERT_TRUE(run("stale = M[3]"));
	// The handle was made for the third entry, index 2, and one entry is left. The index therefore
	// has to be checked when the handle is used, not just when it is made.
	Multi_create_mission_list.resize(1);
	EXPECT_EQ(str("G:setMission(stale)"), "false");
	EXPECT_EQ(str("stale.Filename"), "");
	EXPECT_EQ(noted("multi_create_list_set_item 2"), 0);
}

TEST_F(ScriptMultiTest, JoinRequestsAndFoundGames)
{
	// The status text is wrapped in a function so that it is read afresh at each check.
	ASSERT_TRUE(run("J = ui.MultiJoinGame; S = function() return ui.MultiGeneral.StatusText end"));
	EXPECT_EQ(str("J.ActiveGames[1].Server"), "");
	// With no games found, that message comes before the one about a missing selection.
	EXPECT_EQ(str("J.sendJoinRequest()"), "false");
	EXPECT_EQ(str("S()"), "No games found!");

	active_game_entry ag;
	strcpy(ag.name, "Far Server");
	strcpy(ag.mission_name, "m.vt2");
	ag.num_players = 3;
	// The connection speed sits in the flags from bit 12 up; 3 there reads as cable.
	ag.flags = GAME_STATUS_TEAM | GAME_STATUS_IN_MISSION | GAME_STATUS_STANDALONE | (3 << 12);
	ag.ping.ping_avg = 42;
	Active_games.push_back(ag);
	EXPECT_EQ(str("#J.ActiveGames"), "1");
	EXPECT_EQ(str("J.ActiveGames[1].Server .. '|' .. J.ActiveGames[1].Mission"), "Far Server|m.vt2");
	EXPECT_EQ(str("J.ActiveGames[1].Status .. '|' .. J.ActiveGames[1].Type .. '|' .. J.ActiveGames[1].Speed"),
	          "Playing|team|cable");
	// The sum checks two fields at once: a ping of 42 plus 3 players.
	EXPECT_EQ(str("J.ActiveGames[1].Ping + J.ActiveGames[1].Players"), "45");
	EXPECT_EQ(str("J.ActiveGames[1].Standalone and not J.ActiveGames[1].Campaign"), "true");

	EXPECT_EQ(str("J.sendJoinRequest()"), "false");
	EXPECT_EQ(str("S()"), "No game selected!");
	ASSERT_TRUE(run("J.ActiveGames[1]:setSelected()"));
	EXPECT_EQ(Multi_join_selected_item, 0);
	EXPECT_EQ(str("J.sendJoinRequest(true)"), "true");
	EXPECT_EQ(noted("multi_join_send_join_request observer"), 1);
	// No time has been advanced since the accepted request, so a second one is refused as still
	// waiting.
	EXPECT_EQ(str("J.sendJoinRequest()"), "false");
	EXPECT_EQ(str("S()"), "Still waiting on previous join request!");

	// Selecting through a handle outside the one-entry list clears the selection instead of
	// keeping the old one.
	ASSERT_TRUE(run("J.ActiveGames[5]:setSelected()"));
	EXPECT_EQ(Multi_join_selected_item, -1);
}

TEST_F(ScriptMultiTest, StartGameNameAndType)
{
	// Four ranks make 3 the highest rank index, so the 99 below is limited to 3 and the -3 to 0.
	Ranks.assign(4, rank_stuff());
	ASSERT_TRUE(run("St = ui.MultiStartGame"));
	const std::string n32(32, 'n');
	EXPECT_EQ(str("St.setName(('n'):rep(32))"), "true");
	EXPECT_EQ(Netgame.name, n32);
	// A name of 33 characters is refused whole, not cut, and the 32 characters stored before
	// remain.
	EXPECT_EQ(str("St.setName(('x'):rep(33))"), "false");
	EXPECT_EQ(Netgame.name, n32);

	// The call fails for want of a password, yet the mode has already been switched; callers
	// cannot take false to mean that nothing changed.
	EXPECT_EQ(str("St.setGameType(MULTI_GAME_TYPE_PASSWORD)"), "false");
	EXPECT_EQ(Netgame.mode, NETGAME_MODE_PASSWORD) << "the mode stays";
	// The password limit is tested from both sides: 17 characters fail and 16 are stored.
	EXPECT_EQ(str("St.setGameType(MULTI_GAME_TYPE_PASSWORD, ('p'):rep(17))"), "false");
	EXPECT_EQ(str("St.setGameType(MULTI_GAME_TYPE_PASSWORD, ('p'):rep(16))"), "true");
	EXPECT_EQ(std::string(Netgame.passwd), std::string(16, 'p'));
	EXPECT_EQ(str("St.setGameType(MULTI_GAME_TYPE_RANK_ABOVE, 99)"), "true");
	EXPECT_EQ(Netgame.rank_base, 3);
	EXPECT_EQ(str("St.setGameType(MULTI_GAME_TYPE_RANK_BELOW, -3)"), "true");
	EXPECT_EQ(Netgame.rank_base, 0);
	EXPECT_EQ(Netgame.mode, NETGAME_MODE_RANK_BELOW);
	EXPECT_EQ(str("St.setGameType(MULTI_GAME_TYPE_OPEN)"), "true");
	EXPECT_EQ(Netgame.mode, NETGAME_MODE_OPEN);
	// An enumeration of another kind is refused and leaves the mode open.
	EXPECT_EQ(str("St.setGameType(MULTI_TYPE_COOP)"), "false");
	EXPECT_EQ(Netgame.mode, NETGAME_MODE_OPEN);
}

TEST_F(ScriptMultiTest, ChatAndPlayerState)
{
	EXPECT_EQ(str("#ui.MultiGeneral.getChat()"), "0");
	const struct {
		int pid;
		bool indent;
		const char* text;
		const char* callsign;
	} lines[] = {{0, false, "one ", "Host"}, {0, true, "two ", ""}, {0, true, "three", ""}, {2, false, "hi", "Alpha"}};
	// An indented line continues the message above it, so the first three lines become one entry,
	// "one two three", and four lines give two entries.
	for (const auto& l : lines) {
		brief_chat c;
		c.player_id = l.pid;
		c.indent = l.indent;
		strcpy(c.text, l.text);
		strcpy(c.callsign, l.callsign);
		Brief_chat.push_back(c);
	}
	ASSERT_TRUE(run("chat = ui.MultiGeneral.getChat()"));
	EXPECT_EQ(str("#chat"), "2");
	EXPECT_EQ(str("chat[1].Callsign .. ':' .. chat[1].Message"), "Host:one two three");
	EXPECT_EQ(str("chat[2].Callsign .. ':' .. chat[2].Message"), "Alpha:hi");
	EXPECT_EQ(str("type(chat[1].Color)"), "userdata");

	ASSERT_TRUE(run("ui.MultiGeneral.sendChat(('c'):rep(200))"));
	ASSERT_GE(chatbox_recall_count(), 1);
	// The 200 characters sent are cut to 124.
	EXPECT_EQ(std::string(chatbox_recall_line(0)), std::string(124, 'c'));

	// setPlayerState follows the game state; a state without a player state changes nothing.
	Net_players[0].state = NP_STATE_WAITING;
	ASSERT_TRUE(run("ui.MultiGeneral.setPlayerState()"));
	// In the mission sync state the call may change the player state, so the check applies to
	// other game states.
	if (gameseq_get_state(0) != GS_STATE_MULTI_MISSION_SYNC) {
		EXPECT_EQ(Net_players[0].state, NP_STATE_WAITING);
	}
}

TEST_F(ScriptMultiTest, SyncCountdown)
{
	ASSERT_TRUE(run("Sy = ui.MultiSync; Sy.initMultiSync()"));
	EXPECT_EQ(str("Sy.getCountdownTime()"), "-1");
	ASSERT_TRUE(run("Sy.startCountdown()"));
	EXPECT_EQ(str("Sy.getCountdownTime()"), "5");
	// Set by hand to a value between the start of 5 and the end, to show that a second start does
	// not begin again at 5.
	Multi_sync_countdown = 3;
	ASSERT_TRUE(run("Sy.startCountdown()"));
	EXPECT_EQ(str("Sy.getCountdownTime()"), "3") << "a countdown under way is kept";

	// Resets the countdown of 3 to -1, so the read after the refused start shows that the client
	// did not set it.
	ASSERT_TRUE(run("Sy.initMultiSync()"));
	be_client();
	ASSERT_TRUE(run("Sy.startCountdown()"));
	EXPECT_EQ(str("Sy.getCountdownTime()"), "-1");
	EXPECT_EQ(reported("Only the game host can start the countdown."), 1);

	ASSERT_TRUE(run("Sy.closeMultiSync(false)"));
	EXPECT_EQ(noted("multi_sync_close"), 1);
}

TEST_F(ScriptMultiTest, PreJoinChoicesAndAccept)
{
	object* a = create(0, "Alpha 1");
	object* b = create(0, "Alpha 2");
	create(0, "Beta 1");
	ASSERT_TRUE(a != nullptr && b != nullptr);
	// The third ship, Beta 1, goes without this flag and so is not among the two choices.
	a->flags.set(Object::Object_Flags::Could_be_player);
	b->flags.set(Object::Object_Flags::Could_be_player);
	for (object* o : {a, b}) {
		Ships[o->instance].weapons.num_primary_banks = 2;
		Ships[o->instance].weapons.primary_bank_weapons[0] = 3;
		Ships[o->instance].weapons.primary_bank_weapons[1] = 7;
		Ships[o->instance].ship_max_shield_strength = 80.0f;
		// Each of the four quadrants holds a quarter of the 80 maximum, so the shares read below
		// are 1.00.
		o->shield_quadrant.assign(4, 20.0f);
	}

	ASSERT_TRUE(run("Pj = ui.MultiPreJoin; Pj.initPreJoin()"));
	EXPECT_EQ(str("#Pj.JoinShipChoices"), "0") << "nothing before the first frame";
	// The first call starts the 15 second limit and fills the choices. The result is in whole
	// seconds, so 14 is accepted in case the clock moves on a little.
	const std::string left = str("Pj.runNetwork()");
	EXPECT_TRUE(left == "15" || left == "14") << left;
	EXPECT_EQ(str("#Pj.JoinShipChoices"), "2");
	ASSERT_TRUE(run("c = Pj.JoinShipChoices[1]"));
	ASSERT_EQ(Ingame_ship_choices.size(), 2u);
	EXPECT_EQ(str("c.Name .. c.ShipIndex"), std::string(Ships[Objects[Ingame_ship_choices[0]].instance].ship_name) + "0");
	EXPECT_EQ(str("Pj.JoinShipChoices[0].Name"), "nil");
	ASSERT_TRUE(run("w = c:getPrimaryWeaponsList()"));
	// The weapon list counts from zero, unlike the choices and the shield shares, which start at
	// one.
	EXPECT_EQ(str("w[0] .. ',' .. w[1] .. ',' .. tostring(w[2])"), "3,7,nil");
	ASSERT_TRUE(run("hull, shields = c:getStatus()"));
	EXPECT_EQ(str("('%.2f %d %.2f %.2f'):format(hull, #shields, shields[1], shields[4])"), "1.00 4 1.00 1.00");

	// Accepting with nothing chosen fails; the choices are emptied either way.
	EXPECT_EQ(str("Pj:closePreJoin(true)"), "false");
	EXPECT_EQ(str("#Pj.JoinShipChoices"), "0");

	ASSERT_TRUE(run("Pj.runNetwork()"));
	ASSERT_EQ(Ingame_ship_choices.size(), 2u);
	// Kept before the choice is made, because closing empties the list. The second Lua entry is
	// index 1 here, and the accept call is expected to carry this object number.
	const int chosen = Ingame_ship_choices[1];
	ASSERT_TRUE(run("ok = Pj.JoinShipChoices[2]:setChoice()"));
	EXPECT_EQ(str("ok"), "true");
	EXPECT_EQ(str("Pj:closePreJoin(true)"), "true");
	EXPECT_EQ(noted("multi_ingame_join_accept " + std::to_string(chosen)), 1);

	// Called with a dot the flag is missing: the argument error, then the quit path.
	errors_.clear();
	// With a colon Lua passes Pj as the first argument and the flag as the second; with a dot,
	// true takes the first place and no flag follows.
	ASSERT_TRUE(run("Pj.runNetwork(); r = Pj.closePreJoin(true)")) << (errors_.empty() ? "" : errors_.back());
	EXPECT_FALSE(errors_.empty());
	EXPECT_EQ(noted("multi_ingame_join_accept"), 1) << "no second accept";

	// The time limit passed: no seconds left, and the game is being left.
	advance(16000);
	EXPECT_EQ(str("Pj.runNetwork()"), "0");
}

TEST_F(ScriptMultiTest, DogfightScoresFollowTheSlot)
{
	// Kills are indexed by the victim's slot: Alpha in slot 2 has 3 kills on slot 4, and Bravo has
	// 5 on slot 2.
	pilots_[2].stats.m_dogfight_kills[4] = 3;
	pilots_[4].stats.m_dogfight_kills[2] = 5;
	// Observers get no score entry, so Bravo has to stop being one.
	Net_players[4].flags &= ~NETINFO_FLAG_OBSERVER;
	// An observer in slot 1 leaves a gap: the scored slots are 0, 2 and 4 while the entries are 0,
	// 1 and 2. A lookup by position would miss Bravo.
	Net_players[1].flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_OBSERVER;
	Net_players[1].m_player = &pilots_[1];
	ASSERT_TRUE(run("D = ui.MultiDogfightDebrief; D.initDebrief(); P = ui.MultiGeneral.NetPlayers"));
	EXPECT_EQ(Multi_df_score_count, 3) << "host and two clients; observer and server left out";
	EXPECT_EQ(str("D.getDogfightScores(P[5]).Callsign"), "Bravo") << "the entry of the slot, not of the position";
	EXPECT_EQ(str("D.getDogfightScores(P[3]):getKillsOnPlayer(P[5])"), "3");
	EXPECT_EQ(str("D.getDogfightScores(P[5]):getKillsOnPlayer(P[3])"), "5");
	EXPECT_EQ(str("D.getDogfightScores(P[2]).Callsign"), "nil");
	EXPECT_EQ(str("D.getDogfightScores(P[3]):getKillsOnPlayer(P[13])"), "0");
	errors_.clear();
	// An argument that is no player handle returns no value at all, not nil, which is why the
	// returned values are counted.
	EXPECT_EQ(str("select('#', D.getDogfightScores(3))"), "0");
	EXPECT_EQ(reported("invalid type"), 1);
}

} // namespace
