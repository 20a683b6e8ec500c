// Seeded mutation of real packets of every type the walk has a processor for, in each role a
// machine can have: the walk and the processors must read nothing past the datagram, index no
// table with a peer's number and never stop the program. The socket stays closed, so answers go
// nowhere.

#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "cmdline/cmdline.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "network/cvnet2.h"
#include "network/multi.h"
#include "network/multi_endgame.h"
#include "network/multi_join.h"
#include "network/multi_options.h"
#include "network/multi_packets.h"
#include "network/multimsgs.h"
#include "network/multimsgs_chat.h"
#include "network/multimsgs_game.h"
#include "network/multimsgs_io.h"
#include "network/multimsgs_lobby.h"
#include "network/net_test_util.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "playerman/player.h"
#include "popup/popup_internal.h"
#include "test_util.h"

namespace {

constexpr short Server_id = 1;
constexpr short Self_id = 5;
constexpr short Client_id = 6;

std::vector<ubyte> bytes_of(const packet_writer& p)
{
	return std::vector<ubyte>(p.data(), p.data() + p.size());
}

// One well-formed packet of each processed type, with the ids and versions of the session below
// so that mutations reach past the first checks.
std::vector<std::vector<ubyte>> seed_packets(const net_addr& someone)
{
	std::vector<std::vector<ubyte>> seeds;
	auto add = [&](packet_writer& p) { seeds.push_back(bytes_of(p)); };
	{
		packet_writer p(SUBSYSTEM_DESTROYED);
		p.u16(1);
		p.u8(0);
		p.vec(vm_vec_new(1.0f, 2.0f, 3.0f));
		add(p);
	}
	{
		packet_writer p(PLAYER_PAIN);
		p.u16(0);
		p.u16(10);
		p.vec(vm_vec_new(0.0f, 0.0f, 1.0f));
		p.vec(vm_vec_new(0.0f, 0.0f, 5.0f));
		p.i32(1);
		add(p);
	}
	for (int t : {PING, PONG, GAME_QUERY}) {
		packet_writer p(static_cast<ubyte>(t));
		add(p);
	}
	{
		packet_writer p(GAME_INFO);
		p.i32(0);
		p.u8(0);
		add(p);
	}
	for (int mode : {CHAT_MODE_ALL, CHAT_MODE_EXPR}) {
		packet_writer p(GAME_CHAT);
		p.pid(Client_id);
		p.u8(0);
		p.u8(static_cast<ubyte>(mode));
		if (mode == CHAT_MODE_EXPR) {
			p.pid(Server_id);
			p.string("Tester");
		}
		p.string("a line of chat");
		add(p);
	}
	{
		packet_writer p(HUD_MESSAGE);
		p.string("hud text");
		add(p);
	}
	{
		packet_writer p(JOIN);
		join_request jr;
		std::strcpy(jr.callsign, "Joiner");
		jr.version = NET_PROTOCOL_VERSION;
		jr.comp_version = NET_PROTOCOL_VERSION;
		jr.tracker_id = -1;
		p.join(jr);
		add(p);
	}
	{
		packet_writer p(DENY);
		p.i32(DENY_PASSWORD);
		add(p);
	}
	{
		packet_writer p(ACCEPT);
		p.i32(ACCEPT_HOST);
		p.i32(1);
		p.u8(3);
		p.pid(Self_id);
		p.i32(0);
		add(p);
	}
	{
		packet_writer p(NEW_PLAYER);
		p.u8(4);
		p.addr(someone);
		p.pid(9);
		p.i32(NETINFO_FLAG_CONNECTED);
		p.string("Newcomer");
		p.string("");
		p.string("");
		p.string("");
		p.u8(0);
		add(p);
	}
	{
		packet_writer p(ACCEPT_PLAYER_DATA);
		for (int slot : {1, 7}) {
			p.u8(0);
			p.u8(static_cast<ubyte>(slot));
			p.addr(someone);
			p.pid(static_cast<short>(20 + slot));
			p.string("Listed");
			p.string("");
			p.string("");
			p.string("");
			p.i32(NETINFO_FLAG_CONNECTED);
		}
		p.u8(2);
		add(p);
	}
	{
		packet_writer p(LEAVE_GAME);
		p.i8(-1);
		p.pid(Client_id);
		add(p);
	}
	{
		packet_writer p(OPTIONS_UPDATE);
		p.u8(OPTIONS_UPDATE_SERVER);
		const multi_server_options o;
		p.u8(o.squad_set);
		p.u8(o.endgame_set);
		p.i32(o.flags);
		p.u32(o.respawn);
		p.u8(o.max_observers);
		p.u8(o.skill_level);
		p.u8(o.voice_qos);
		p.i32(o.voice_token_wait);
		p.i32(o.voice_record_time);
		p.i32(o.mission_time_limit);
		p.i32(o.kill_limit);
		add(p);
	}
	{
		packet_writer p(OPTIONS_UPDATE);
		p.u8(OPTIONS_UPDATE_START_GAME);
		p.string("Game name");
		p.i32(NETGAME_MODE_PASSWORD);
		p.i32(0);
		p.string("pass");
		add(p);
	}
	{
		packet_writer p(OPTIONS_UPDATE);
		p.u8(OPTIONS_UPDATE_MISSION);
		p.i32(NETGAME_TYPE_COOP);
		p.u32(3);
		p.u8(0);
		p.string("mission.vt2");
		add(p);
	}
	{
		packet_writer p(OPTIONS_UPDATE);
		p.u8(OPTIONS_UPDATE_LOCAL);
		p.i32(0);
		p.i32(2);
		add(p);
	}
	{
		packet_writer p(SHIP_STATUS);
		p.pid(Client_id);
		p.i32(1);
		p.u32(0);
		add(p);
	}
	{
		packet_writer p(GAME_ACTIVE);
		p.u8(NET_PROTOCOL_VERSION);
		p.u8(NET_PROTOCOL_VERSION);
		p.string32("A game");
		p.string32("mission.vt2");
		p.string32("Title");
		p.u8(2);
		p.u16(GAME_STATUS_COOP | GAME_STATUS_FORMING);
		add(p);
	}
	{
		packet_writer p(NETGAME_UPDATE);
		for (const char* s : {"Game", "mission.vt2", "Title", ""}) {
			p.string(s);
		}
		for (int v : {0, 8, 0, 0, 0, 0, 0}) {
			p.i32(v);
		}
		p.u8(0);
		p.i32(NETGAME_STATE_FORMING);
		add(p);
	}
	for (int code : {0, 1}) {
		packet_writer p(NETGAME_DESCRIPT);
		p.u8(static_cast<ubyte>(code));
		if (code != 0) {
			p.string16("a description");
		}
		add(p);
	}
	{
		packet_writer p(NETPLAYER_UPDATE);
		for (short id : {Client_id, Self_id}) {
			p.u8(0);
			p.pid(id);
			p.i32(NP_STATE_STD_HOST_SETUP);
			p.i32(0);
			p.i32(-1);
			p.u8(1);
		}
		p.u8(0xFF);
		add(p);
	}
	{
		packet_writer p(HOST_CAPTAIN_CHANGE);
		p.pid(Client_id);
		p.u8(0);
		add(p);
	}
	{
		packet_writer p(NETGAME_END_ERROR);
		p.i8(MULTI_END_NOTIFY_NONE);
		p.i8(MULTI_END_ERROR_NONE);
		add(p);
	}
	{
		packet_writer p(BYTES_RECVD);
		p.i32(1000);
		add(p);
	}
	{
		packet_writer p(NETPLAYER_SLOT);
		p.u8(0xFF);
		p.pid(Client_id);
		p.sig(1);
		p.i16(0);
		p.i8(2);
		p.u8(0);
		add(p);
	}
	{
		packet_writer p(PLAYER_SETTINGS);
		for (short id : {Client_id, Self_id}) {
			p.u8(0);
			p.pid(id);
			p.i32(1);
			p.i8(3);
			p.i16(0);
		}
		p.u8(0xFF);
		add(p);
	}
	{
		packet_writer p(MISSION_ITEM);
		p.u8(1);
		for (const char* name : {"one.vt2", "two.vt2"}) {
			p.u8(0);
			p.string(name);
			p.string("A mission");
			p.i32(0);
			p.u8(8);
			p.u32(3);
			p.i8(1);
		}
		p.u8(1);
		add(p);
	}
	{
		packet_writer p(PAUSE);
		p.u8(1);
		add(p);
	}
	for (int code : {WL_STD_START, WL_STD_OK, WL_STD_BAD}) {
		packet_writer p(WL_QUERY);
		p.u8(static_cast<ubyte>(code));
		if (code != WL_STD_OK) {
			p.string("match");
		}
		add(p);
	}
	for (int t : {MISSION_REQUEST}) {
		packet_writer p(static_cast<ubyte>(t));
		add(p);
	}
	{
		packet_writer p(HOST_RESTR);
		p.u8(0);
		p.u8(1);
		p.string("Joiner");
		add(p);
	}
	return seeds;
}

enum class role { client, joining, server, host_server, standalone };

class ProcessorFuzzTest : public testing::Test {
  protected:
	void SetUp() override
	{
		timer_init();
		cvnet_close();
		saved_mode_ = Game_mode;
		saved_player_ = Net_player;
		saved_standalone_ = Is_standalone;
		cvnet_string_to_addr("127.0.0.1", &server_);
		server_.port = 7000;
		client_ = server_;
		client_.port = 7001;
		stranger_ = server_;
		stranger_.port = 7002;
		// Processors look objects up; the lists must be empty rather than unset.
		if (obj_used_list.next == nullptr) {
			obj_used_list.next = obj_used_list.prev = &obj_used_list;
			obj_create_list.next = obj_create_list.prev = &obj_create_list;
		}
		// A popup a processor opens has nobody to answer it in a test run: it ends after its first
		// frame, which waits for no frame-rate cap.
		os::dialogs::set_warning_recorder(&warnings_);
		popup_set_headless_frame_budget(1);
		saved_no_cap_ = Cmdline_NoFPSCap;
		Cmdline_NoFPSCap = 1;
	}
	void TearDown() override
	{
		// Screens the processors asked for, and a leave they began, are not the next test's.
		while (gameseq_get_event() != -1) {
		}
		multi_endgame_init();
		Multi_join_restr_mode = -1;
		Cmdline_NoFPSCap = saved_no_cap_;
		popup_set_headless_frame_budget(-1);
		os::dialogs::set_warning_recorder(nullptr);
		reset();
		Is_standalone = saved_standalone_;
		Net_player = saved_player_;
		Game_mode = saved_mode_;
	}

	void reset()
	{
		for (net_player& np : Net_players) {
			np = net_player();
		}
		for (int i = 0; i < 3; ++i) {
			pilots_[i] = player();
			Net_players[i].m_player = &pilots_[i];
		}
		std::strcpy(pilots_[0].callsign, "Tester");
		std::strcpy(pilots_[1].callsign, "Other");
		std::strcpy(pilots_[2].callsign, "Third");
		Netgame = netgame_info();
		Multi_join_pending = false;
		Net_player = &Net_players[0];
		Game_mode = GM_MULTIPLAYER;
		Is_standalone = 0;
	}

	// Slot 0 is this machine; the server (or this machine) and one client at client_.
	void be(role r)
	{
		reset();
		const bool server = r == role::server || r == role::host_server || r == role::standalone;
		Net_players[0].player_id = server ? Server_id : Self_id;
		Net_players[0].flags = NETINFO_FLAG_CONNECTED | (server ? NETINFO_FLAG_AM_MASTER : 0);
		if (server) {
			Netgame.server = &Net_players[0];
			Net_players[2].flags = NETINFO_FLAG_CONNECTED | (r == role::host_server ? NETINFO_FLAG_GAME_HOST : 0);
		} else {
			Net_players[1].flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER;
			Net_players[1].player_id = Server_id;
			Net_players[1].p_info.addr = server_;
			Netgame.server = &Net_players[1];
			Netgame.server_addr = server_;
			Net_players[2].flags = NETINFO_FLAG_CONNECTED;
		}
		Net_players[2].player_id = Client_id;
		Net_players[2].p_info.addr = client_;
		if (r == role::joining) {
			Multi_join_pending = true;
			Multi_join_target = server_;
			Netgame.server_addr = net_addr();
			Net_players[0].flags = 0;
		}
		if (r == role::standalone) {
			Is_standalone = 1;
			Game_mode |= GM_STANDALONE_SERVER;
		}
	}

	std::vector<std::string> warnings_;
	net_addr server_ = {};
	net_addr client_ = {};
	net_addr stranger_ = {};
	player pilots_[3];

  private:
	int saved_mode_ = 0;
	net_player* saved_player_ = nullptr;
	int saved_standalone_ = 0;
	int saved_no_cap_ = 0;
};

int fuzz_rounds()
{
	return test::sanitizer_build ? 10000 : 100000;
}

TEST_F(ProcessorFuzzTest, MutatedPacketsOfEveryTypeInEveryRoleStayInsideTheirDatagram)
{
	nettest::log_lines log; // the refusals go to the log, not to the test's output
	const std::vector<std::vector<ubyte>> seeds = seed_packets(client_);
	std::mt19937 rng(8585);
	auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
	const role roles[] = {role::client, role::joining, role::server, role::host_server, role::standalone};
	const net_addr* senders[] = {&server_, &client_, &stranger_};
	for (int i = 0; i < fuzz_rounds(); ++i) {
		be(roles[pick(std::size(roles))]);
		std::vector<ubyte> d = seeds[pick(seeds.size())];
		switch (pick(4)) {
		case 0: // a few bytes changed
			for (size_t k = 0, n = 1 + pick(4); k < n; ++k) {
				d[pick(d.size())] = static_cast<ubyte>(rng());
			}
			break;
		case 1: // cut short
			d.resize(1 + pick(d.size()));
			break;
		case 2: // another packet, or what looks like one, follows in the same datagram
		{
			const std::vector<ubyte>& next = seeds[pick(seeds.size())];
			d.insert(d.end(), next.begin(), next.begin() + static_cast<long>(1 + pick(next.size())));
			break;
		}
		default: // a count, length or index field at its extremes
			d[(1 + pick(d.size() > 1 ? d.size() - 1 : 1)) % d.size()] = (rng() & 1) ? 0xFF : 0x00;
			break;
		}
		// A heap copy of exactly the datagram's size lets the address sanitizer see any overrun.
		std::vector<ubyte> exact(d);
		net_addr from = *senders[pick(std::size(senders))];
		multi_process_bigdata(exact.data(), static_cast<int>(exact.size()), &from, static_cast<int>(pick(2)));
		ASSERT_GE(static_cast<int>(Net_player - Net_players), 0) << "round " << i;
		ASSERT_LT(static_cast<int>(Net_player - Net_players), MAX_PLAYERS) << "round " << i;
	}
	// The corpus gets past the sender checks: a joiner's refusals were shown.
	EXPECT_FALSE(warnings_.empty());
}

} // namespace
