// The session pieces that run without a peer: "multi.cfg", the headless server's own start, the
// two console commands, and a restricted joiner's wait for the host.

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cfile/cfile.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "io/key.h"
#include "io/timer.h"
#include "math/fix.h"
#include "network/cvnet2.h"
#include "network/multi.h"
#include "network/multi_endgame.h"
#include "network/multi_join.h"
#include "network/multi_options.h"
#include "network/multi_packets.h"
#include "network/multimsgs.h"
#include "network/multimsgs_game.h"
#include "network/multimsgs_io.h"
#include "network/multimsgs_lobby.h"
#include "network/multiui.h"
#include "network/net_test_util.h"
#include "osapi/dialogs.h"
#include "playerman/players.h"
#include "popup/popup_internal.h"
#include "test_util.h"

namespace {

// Keeps the records a test changes and puts them back afterwards.
class SessionTest : public testing::Test {
  protected:
	// The timer has to run before the tests that read the time or wait for answers. The globals
	// saved here are the ones TearDown puts back.
	void SetUp() override
	{
		timer_init();
		saved_mode_ = Game_mode;
		saved_player_ = Net_player;
		saved_pilot_ = Player;
		saved_standalone_ = Is_standalone;
		saved_options_ = Multi_options_g;
	}
	// The player records and Netgame are not restored but set to their defaults, so a test may
	// fill any slot without cleaning up. Only the mode, the two pointers, the standalone flag and
	// the options return to their saved values.
	void TearDown() override
	{
		for (net_player& np : Net_players) {
			np = net_player();
		}
		for (player& p : Players) {
			p = player();
		}
		Netgame = netgame_info();
		Multi_options_g = saved_options_;
		Is_standalone = saved_standalone_;
		Player = saved_pilot_;
		Net_player = saved_player_;
		Game_mode = saved_mode_;
	}

	// Collects log lines, so that a test can check a message with has() and drop earlier ones with
	// clear().
	nettest::log_lines log_;

  private:
	int saved_mode_ = 0;
	net_player* saved_player_ = nullptr;
	player* saved_pilot_ = nullptr;
	int saved_standalone_ = 0;
	multi_global_options saved_options_;
};

TEST_F(SessionTest, MultiCfgKeysIgnoreCaseAndRangesAndServerOnlyKeysNeedAServer)
{
	test::TempConfigFolder folder;
	// A byte-order mark, tabs, keys in any case, values out of range and a key without a value.
	test::TempConfigFolder::write(folder.file("data/multi.cfg"), "\xEF\xBB\xBF+NAME \t Night Watch  \n"
	                                                             "+max_players 13\n"
	                                                             "+Fps_Cap 60\n"
	                                                             "+passwd\n"
	                                                             "+lan_update\n"
	                                                             "+webapi_server_port 80\n"
	                                                             "+datarate 3999\n"
	                                                             "+http_proxy proxy.example:3128\n"
	                                                             "unknown key\n");
	// An already running file system is closed first, so that cfile_init starts over and finds the
	// temporary folder.
	if (cfile_inited) {
		cfile_close();
	}
	cfile_init(nullptr);
	struct Case {
		int standalone;
		const char* name;
		int framecap;
		int datarate;
	};
	// The same file is read first as a standalone server, then as a client. The options are not
	// reset in between, so the empty name, 30 and 2 of the second pass also show that nothing of
	// the server's values stays behind.
	const Case cases[] = {{1, "Night Watch", 60, 3}, {0, "", 30, 2}};
	for (const Case& c : cases) {
		Is_standalone = c.standalone;
		log_.clear();
		multi_options_read_config();
		EXPECT_STREQ(Multi_options_g.std_pname, c.name) << c.standalone;
		EXPECT_EQ(Multi_options_g.std_max_players, -1) << "13 is more than the slots";
		EXPECT_EQ(Multi_options_g.std_framecap, c.framecap);
		// The 3999 in the file becomes update level 3 on a server, while a client stays at 2.
		EXPECT_EQ(Multi_options_g.std_datarate, c.datarate);
		EXPECT_STREQ(Multi_options_g.std_passwd, "");
		EXPECT_EQ(Multi_options_g.datarate_cap, 11000);
		// The proxy value is split at its colon into host and port, and this key counts for
		// clients as well as servers.
		EXPECT_STREQ(Multi_options_proxy, "proxy.example");
		EXPECT_EQ(Multi_options_proxy_port, 3128);
		EXPECT_FALSE(Multi_cfg_missing);
		// The port key is for servers only, so the complaint about 80 must appear in the first
		// pass and be absent in the second. The log is cleared before each read to keep the two
		// apart.
		EXPECT_EQ(log_.has("webapi_server_port '80' in multi.cfg is too low"), c.standalone != 0);
	}
	cfile_close();
}

TEST_F(SessionTest, TheHeadlessServerTakesSlotZeroAndItsConfiguredUpdateLevel)
{
	Player = &Players[0];
	Multi_options_g.std_datarate = 3;
	std::strcpy(Multi_options_g.std_pname, "Night Watch");
	standalone_main_init();
	// Compared as a whole and not bit by bit, so a mode bit left from before the start would fail
	// here.
	EXPECT_EQ(Game_mode, GM_MULTIPLAYER | GM_STANDALONE_SERVER);
	EXPECT_EQ(Net_player, &Net_players[0]);
	EXPECT_STREQ(Net_player->m_player->callsign, "server");
	EXPECT_TRUE(Net_player->flags & NETINFO_FLAG_AM_MASTER);
	EXPECT_TRUE(Net_player->flags & NETINFO_FLAG_NETWORK_ACTIVE);
	EXPECT_EQ(Net_player->state, NP_STATE_WAITING);
	// The configured data rate ends up as the update level of slot zero, and the configured name
	// as the name of the game, while the callsign is the fixed "server".
	EXPECT_EQ(Net_player->p_info.options.obj_update_level, 3);
	EXPECT_EQ(Netgame.server, Net_player);
	EXPECT_EQ(Netgame.game_state, NETGAME_STATE_FORMING);
	EXPECT_STREQ(Netgame.name, "Night Watch");
	EXPECT_EQ(Netgame.options.kill_limit, 9999);
	EXPECT_TRUE(log_.has("STANDALONE USING LAN UPDATE"));
	EXPECT_TRUE(log_.has("Standalone server initializing"));
}

TEST_F(SessionTest, NetdTogglesDebugBitsOnTheServerOnly)
{
	Game_mode = GM_MULTIPLAYER;
	Net_player = &Net_players[0];
	Net_players[0].flags = NETINFO_FLAG_CONNECTED;
	// On a client the command answers with a text that mentions BITS and leaves the flags at 0.
	// The same command takes effect once the slot is marked as master.
	EXPECT_NE(test::run_console_command("netd 3").find("BITS"), std::string::npos);
	EXPECT_EQ(Netgame.debug_flags, 0) << "a client changes nothing";
	Net_players[0].flags |= NETINFO_FLAG_AM_MASTER;
	test::run_console_command("netd 3");
	// The argument is a bit number, not a mask: 3 sets the value 8, and the refused 9 leaves that
	// 8 in place.
	EXPECT_EQ(Netgame.debug_flags, 1 << 3);
	test::run_console_command("netd 9");
	EXPECT_EQ(Netgame.debug_flags, 1 << 3) << "only bits 0 to 7";

	// The switch may stand either way when the test starts, so its state is read first. Toggling
	// twice checks both messages and leaves the switch as it was found.
	const std::string status = test::run_console_command("eye_tog status");
	const bool on = status.find("proper eye stuff is ON") != std::string::npos;
	EXPECT_NE(test::run_console_command("eye_tog").find(on ? "is OFF" : "is ON"), std::string::npos);
	EXPECT_NE(test::run_console_command("eye_tog").find(on ? "is ON" : "is OFF"), std::string::npos);
}

TEST_F(SessionTest, AHostAnswersARestrictedJoinerOnceAndOnlyWithAKnownMode)
{
	// A hosting client of a standalone server, asked by its server.
	Game_mode = GM_MULTIPLAYER;
	Net_player = &Net_players[1];
	Net_players[1].flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_GAME_HOST;
	// Builds the question as it arrives from the server and returns how many bytes the handler
	// read. The packet is 10 bytes: three single bytes for type, zero and mode, then seven for the
	// six-letter name.
	const auto query = [](int mode) {
		packet_writer p(HOST_RESTR);
		p.u8(0);
		p.u8(static_cast<ubyte>(mode));
		p.string("Joiner");
		header h;
		h.bytes_left = p.size();
		process_host_restr_packet(p.data(), &h);
		return h.bytes_processed;
	};
	// A packet with an unknown mode must still be consumed in full, because a reader of several
	// packets in a row finds the next one by the count of bytes processed.
	EXPECT_EQ(query(7), 10) << "read whole";
	EXPECT_FALSE(multi_process_restricted_keys(KEY_Y)) << "a mode past 3 opens no question";
	EXPECT_EQ(query(0), 10);
	EXPECT_EQ(Multi_join_restr_mode, 0);
	// A key that does not fit the mode leaves the question open, which is why Y still succeeds on
	// the next line. Once answered, the same Y is refused.
	EXPECT_FALSE(multi_process_restricted_keys(KEY_1)) << "mode 0 takes Y and N";
	EXPECT_TRUE(multi_process_restricted_keys(KEY_Y));
	EXPECT_FALSE(multi_process_restricted_keys(KEY_Y)) << "the question is closed";
	EXPECT_EQ(query(3), 10);
	EXPECT_FALSE(multi_process_restricted_keys(KEY_Y)) << "mode 3 takes the team keys";
	EXPECT_TRUE(multi_process_restricted_keys(KEY_2));
}

TEST_F(SessionTest, TheMissionDescriptionTravelsInPiecesOfAtMost1210Characters)
{
	timer_init();
	cvnet_close();
	// The network is closed and opened again on a free port, so that the test's own peer can reach
	// it by a known number.
	const ushort port = nettest::free_port();
	cvnet_init(port);
	ASSERT_TRUE(cvnet_is_active());
	Game_mode = GM_MULTIPLAYER;
	Net_player = &Net_players[0];
	Net_players[0].flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER;
	const std::string saved = Multi_netgame_common_description;
	struct Case {
		size_t length;
		std::vector<size_t> pieces;
	};
	// 2500 characters split into 1210 + 1210 + 80, and an empty text still gives one piece of
	// length 0. 6000 would need five pieces, but four are sent, which carry 4840 characters.
	const Case cases[] = {{2500, {1210, 1210, 80}}, {0, {0}}, {6000, {1210, 1210, 1210, 1210}}};
	for (const Case& c : cases) {
		Multi_netgame_common_description.assign(c.length, 'd');
		nettest::raw_peer asker;
		std::vector<size_t> got;
		// Answers to strangers share one allowance a second, which earlier tests in this process
		// may have spent: a request that drew nothing is asked again in a later second.
		int settle = 200;
		// Waits up to 3000 rounds of about a millisecond and repeats the request every 300 rounds
		// until the first piece arrives. From then on 200 more rounds are allowed, so a surplus
		// piece would be noticed; the limit of one more than expected ends the loop as soon as one
		// does.
		for (int i = 0; i < 3000 && settle > 0 && got.size() < c.pieces.size() + 1; ++i) {
			settle -= got.empty() ? 0 : 1;
			if (got.empty() && i % 300 == 0) {
				asker.send_to(port, {CVNET_TOP_GAME, NETGAME_DESCRIPT, 0});
			}
			// Both ends live in this process, so each round has to run the network layer and the
			// game's packet handling itself, or no request would ever be answered.
			CVNET_TOP_LAYER_PROCESS();
			multi_process_incoming();
			while (asker.pending()) {
				const std::vector<ubyte> d = asker.receive(1);
				ASSERT_GE(d.size(), 5u);
				EXPECT_EQ(d[1], NETGAME_DESCRIPT);
				EXPECT_EQ(d[2], got.size() + 1) << "indices count from 1";
				// Byte 0 is the top layer's type, byte 1 the packet type and byte 2 the index. The
				// length follows with its low byte first: 1210 arrives as 0xBA, 0x04, which is 186
				// + 4 * 256.
				got.push_back(static_cast<size_t>(d[3] | (d[4] << 8)));
			}
			usleep(1000);
		}
		// A stranger gets the first four pieces only of a longer text.
		EXPECT_EQ(got, c.pieces) << c.length;
	}
	Multi_netgame_common_description = saved;
	cvnet_close();
}

TEST_F(SessionTest, AClientsByteCountGivesTheLossOfWhatWasSentOnly)
{
	Game_mode = GM_MULTIPLAYER;
	Net_player = &Net_players[0];
	Net_players[0].flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER;
	Net_players[2].flags = NETINFO_FLAG_CONNECTED;
	Net_players[2].player_id = 6;
	struct Case {
		int sent;
		int received;
		int loss; // -1: no report taken
	};
	// The loss is the missing share in percent: 1000 sent and 900 received give 10. With nothing
	// sent there is nothing to divide by, so no loss is set. A count far above what was sent gives
	// 0 and not a negative loss, and a negative count is not taken as a report.
	const Case cases[] = {
	    {1000, 900, 10}, {1000, 1000, 0}, {1000, 0, 100}, {0, 500, -1},
	    {1, 0x7FFFFFFF, 0}, {1000, -5, -1},
	};
	for (const Case& c : cases) {
		Net_players[2].sv_bytes_sent = c.sent;
		// Starting from -1, which is no percentage, shows whether the handler wrote a loss at all.
		Net_players[2].sv_last_pl = -1;
		packet_writer p(BYTES_RECVD);
		p.i32(c.received);
		header h;
		// The sender is found by player id, so 6 leads to slot 2, whose counters are checked
		// below.
		h.id = 6;
		h.bytes_left = p.size();
		process_bytes_recvd_packet(const_cast<ubyte*>(p.data()), &h);
		EXPECT_EQ(Net_players[2].sv_last_pl, c.loss) << c.sent << " " << c.received;
		// The raw count is stored in every case, even where no loss is worked out from it.
		EXPECT_EQ(Net_players[2].cl_bytes_recvd, c.received);
	}
}

// The mission lists a standalone server sends its host: records in packets that each end in the
// marker 1 and stay within the packet limit, taken only on the host's setup screen.
TEST_F(SessionTest, AServersMissionListTravelsInBoundedPacketsToTheHostsSetupScreen)
{
	Game_mode = GM_MULTIPLAYER | GM_STANDALONE_SERVER;
	Net_player = &Net_players[0];
	Net_players[0].flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER;
	Net_players[1].flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_GAME_HOST;
	Net_players[1].player_id = 4;
	const auto saved_missions = Multi_create_mission_list;
	const auto saved_campaigns = Multi_create_campaign_list;
	Multi_create_mission_list.clear();
	Multi_create_campaign_list.clear();
	// Copies what is queued for the host and empties the queue, so the next check sees only bytes
	// sent after this one.
	auto take_buffer = [] {
		net_player_server_info& s = Net_players[1].s_info;
		std::vector<ubyte> b(s.reliable_buffer, s.reliable_buffer + s.reliable_buffer_size);
		s.reliable_buffer_size = 0;
		return b;
	};

	// Nothing to list: one mission and one campaign packet of the list byte and the end marker.
	send_mission_items(&Net_players[1]);
	// Each packet is its type, the list (1 for missions, 2 for campaigns) and the end marker 1.
	EXPECT_EQ(take_buffer(), (std::vector<ubyte>{MISSION_ITEM, 1, 1, MISSION_ITEM, 2, 1}));

	// File name and title are 31 characters each, so a record takes more than 62 bytes and forty
	// of them overflow one packet. The running number in the names and in respawn makes every
	// record distinct, so a wrong order would show.
	for (int i = 0; i < 40; ++i) {
		multi_create_info e;
		std::snprintf(e.filename, sizeof e.filename, "m%02d%s", i, std::string(28, 'f').c_str());
		std::snprintf(e.name, sizeof e.name, "Mission %02d%s", i, std::string(21, 'n').c_str());
		e.max_players = 8;
		e.respawn = static_cast<uint>(i);
		Multi_create_mission_list.push_back(e);
	}
	const auto sent = Multi_create_mission_list;
	send_mission_items(&Net_players[1]);
	// Without a connection each full packet leaves and is lost; the last mission packet and the
	// campaign packet are still queued.
	const std::vector<ubyte> queued = take_buffer();
	ASSERT_GT(queued.size(), 3u);
	EXPECT_EQ(std::vector<ubyte>(queued.end() - 3, queued.end()), (std::vector<ubyte>{MISSION_ITEM, 2, 1}));

	// The host takes the records in order, on its setup screen only.
	Game_mode = GM_MULTIPLAYER;
	// This machine changes sides: the bytes it queued as the server are now read back as the host,
	// with slot 1 as the server they come from. The id 4 used below belongs to that slot.
	Net_players[0].flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_GAME_HOST;
	Net_players[1].flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER;
	// Packet by packet, as the walk reads them; the sizes each packet claimed.
	auto feed = [&queued] {
		std::vector<ubyte> d(queued);
		std::vector<int> sizes;
		for (size_t at = 0; at < d.size();) {
			header h;
			h.id = 4;
			h.bytes_left = static_cast<int>(d.size() - at);
			process_mission_item_packet(d.data() + at, &h);
			// The position moves on by what the handler processed, so a count of zero or less has
			// to end the loop, which would otherwise never advance.
			if (h.bytes_processed <= 0) {
				break;
			}
			sizes.push_back(h.bytes_processed);
			at += static_cast<size_t>(h.bytes_processed);
		}
		return sizes;
	};
	// The list still holds the forty records that were sent. It is cleared so that anything found
	// afterwards came out of the packets.
	Multi_create_mission_list.clear();
	feed();
	EXPECT_TRUE(Multi_create_mission_list.empty()) << "not on the setup screen";
	std::vector<int> sizes;
	{
		// The same bytes are fed again, now with the host setup state set, so the screen is the
		// only difference from the run that took nothing. The state machine lasts for this block
		// only.
		test::ScopedStateMachine machine;
		test::ScopedStateMachine::run([] { gameseq_set_state(GS_STATE_MULTI_HOST_SETUP); });
		sizes = feed();
	}
	ASSERT_EQ(sizes.size(), 2u) << "one mission packet and the campaign packet";
	EXPECT_LE(sizes[0], MAX_PACKET_SIZE);
	// The first packet's size points just past its end, so the byte before that is its marker.
	EXPECT_EQ(queued[static_cast<size_t>(sizes[0]) - 1], 1) << "a packet ends in marker 1";
	const size_t got = Multi_create_mission_list.size();
	ASSERT_GT(got, 0u);
	ASSERT_LT(got, sent.size()) << "forty records do not fit one packet";
	for (size_t i = 0; i < got; ++i) {
		// The earlier packets were lost, so the received records are the tail of the sent list. If
		// 10 arrived, the first of them is compared with sent[30].
		const multi_create_info& want = sent[sent.size() - got + i];
		EXPECT_STREQ(Multi_create_mission_list[i].filename, want.filename);
		EXPECT_STREQ(Multi_create_mission_list[i].name, want.name);
		EXPECT_EQ(Multi_create_mission_list[i].respawn, want.respawn);
	}
	EXPECT_TRUE(Multi_create_campaign_list.empty());
	Multi_create_mission_list = saved_missions;
	Multi_create_campaign_list = saved_campaigns;
}

TEST_F(SessionTest, OnlyAStandaloneServersHostAsksForAMatchAndOnlyTheHostTakesTheAnswer)
{
	// Returns the number of bytes the handler took from a packet of the given sender. The bytes
	// are passed by value, so each call works on its own copy.
	auto feed = [](std::vector<ubyte> d, short from) {
		header h;
		h.id = from;
		h.bytes_left = static_cast<int>(d.size());
		process_wl_query_packet(d.data(), &h);
		return h.bytes_processed;
	};
	// The host of a game hears the server's answers.
	Game_mode = GM_MULTIPLAYER;
	Net_player = &Net_players[0];
	Net_players[0].flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_GAME_HOST;
	// The value -1 stands for no answer yet; the handler sets 1 for a good answer and 0 for a bad
	// one.
	Multi_wl_std_query = -1;
	EXPECT_EQ(feed({WL_QUERY, WL_STD_OK}, 1), 2);
	EXPECT_EQ(Multi_wl_std_query, 1);
	// A refusal carries its reason as a length and that many characters: type, code, length 2 and
	// two letters make 5 bytes.
	EXPECT_EQ(feed({WL_QUERY, WL_STD_BAD, 2, 'n', 'o'}, 1), 5);
	EXPECT_EQ(Multi_wl_std_query, 0);
	EXPECT_STREQ(Multi_wl_bad_reply, "no");
	// A client that is not the host ignores them.
	Net_players[0].flags = NETINFO_FLAG_CONNECTED;
	Multi_wl_std_query = -1;
	feed({WL_QUERY, WL_STD_OK}, 1);
	EXPECT_EQ(Multi_wl_std_query, -1);
	// The length claims 40 characters but one is left, so reading stops after the 4 bytes there
	// are. A client that ignores the answer still consumes the packet.
	EXPECT_EQ(feed({WL_QUERY, WL_STD_BAD, 40, 'x'}, 1), 4) << "cut short: the datagram ends";
}

// A client's watch on its server: silence of 4 s ends contact in a mission, 40 s elsewhere; in a
// mission only the flag tells of it, elsewhere a popup holds the game until contact returns.
TEST_F(SessionTest, AClientLosesItsServerAfterFourSecondsInAMissionAndFortyElsewhere)
{
	Game_mode = GM_MULTIPLAYER;
	Net_player = &Net_players[0];
	Net_players[0].flags = NETINFO_FLAG_CONNECTED;
	Net_players[1].flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER;
	Netgame.server = &Net_players[1];
	struct Case {
		int game_state;
		int silent_seconds;
		bool dead;
	};
	// The silences lie on either side of the limits: 3 and 5 seconds around 4, then 5 and 41
	// around 40. A paused game counts as a mission and uses the short limit.
	const Case cases[] = {
	    {NETGAME_STATE_IN_MISSION, 3, false}, {NETGAME_STATE_IN_MISSION, 5, true}, {NETGAME_STATE_PAUSED, 5, true},
	    {NETGAME_STATE_FORMING, 5, false},    {NETGAME_STATE_FORMING, 41, true},
	};
	for (const Case& c : cases) {
		Netgame.game_state = c.game_state;
		// The silence is made by moving the last contact into the past, in the fixed-point seconds
		// of the timer, so the test need not wait.
		Net_players[1].last_heard_time = timer_get_fixed_seconds() - i2f(c.silent_seconds);
		EXPECT_EQ(multi_client_server_dead(), c.dead) << c.game_state << " " << c.silent_seconds;
		// A dead server gives 0; as long as contact holds, the result is 2.
		EXPECT_EQ(multi_client_wait_on_server(), c.dead ? 0 : 2);
	}

	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	// No one is there to close a popup, so it is given two frames to run. Without such a limit it
	// would wait for contact that never returns.
	popup_set_headless_frame_budget(2);
	Game_mode |= GM_IN_MISSION;
	Netgame.game_state = NETGAME_STATE_IN_MISSION;
	Net_players[1].last_heard_time = timer_get_fixed_seconds() - i2f(5);
	multi_client_check_server();
	EXPECT_TRUE(Netgame.flags & NETGAME_FLAG_SERVER_LOST);
	EXPECT_TRUE(warnings.empty()) << "no popup in a mission";

	// Both the mode bit and the game state leave the mission, and the silence grows to 41 seconds,
	// since 5 would no longer count as lost.
	Game_mode &= ~GM_IN_MISSION;
	Netgame.game_state = NETGAME_STATE_FORMING;
	Net_players[1].last_heard_time = timer_get_fixed_seconds() - i2f(41);
	multi_client_check_server();
	// The frame limit and the recorder are global; the recorder points at a local list, so it has
	// to be removed before the test returns.
	popup_set_headless_frame_budget(-1);
	os::dialogs::set_warning_recorder(nullptr);
	bool shown = false;
	// Other warnings may be recorded too, so the text is searched for in all of them and not
	// expected at a fixed place.
	for (const std::string& w : warnings) {
		shown = shown || w.find("Contact lost with server.") != std::string::npos;
	}
	EXPECT_TRUE(shown) << testing::PrintToString(warnings);
	EXPECT_FALSE(Netgame.flags & NETGAME_FLAG_SERVER_LOST) << "cleared once the popup is gone";
	multi_endgame_init();
}

} // namespace
