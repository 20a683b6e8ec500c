// The walk over a datagram's packets: the type table, senders that are not players, and the
// direction each type may travel in.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "io/timer.h"

#include "globalincs/systemvars.h"
#include "network/cvnet2.h"
#include "network/multi.h"
#include "network/multi_packets.h"
#include "network/multi_options.h"
#include "network/multimsgs_chat.h"
#include "playerman/player.h"
#include "network/multimsgs.h"
#include "network/multimsgs_io.h"
#include "network/net_test_util.h"
#include "object/object.h"
#include "test_util.h"

namespace {

// Sanitizer builds run a tenth of the rounds because each instrumented memory access costs extra
// time.
int test_rounds()
{
	return test::sanitizer_build ? 2000 : 20000;
}

// Keeps the global player table reset around each test and holds three loopback addresses that
// differ only in port. A test calls be_client or be_server to lay out the slots, hands raw bytes
// to multi_process_bigdata, and reads the outcome from log_, from Multi_refused_packets or from
// the global tables. Slot 0 is this machine in both roles.
class DispatchTest : public testing::Test {
  protected:
	void SetUp() override
	{
		timer_init();
		saved_mode_ = Game_mode;
		saved_player_ = Net_player;
		Game_mode |= GM_MULTIPLAYER;
		for (net_player& np : Net_players) {
			np = net_player();
		}
		Net_player = &Net_players[0];
		cvnet_string_to_addr("127.0.0.1", &server_);
		server_.port = 7000;
		client_ = server_;
		client_.port = 7001;
		stranger_ = server_;
		stranger_.port = 7002;
	}
	void TearDown() override
	{
		// The chat test points m_player at players on its own stack, which are gone by now.
		// Resetting the slots drops those pointers before other code can follow them.
		for (net_player& np : Net_players) {
			np = net_player();
		}
		Netgame = netgame_info();
		Multi_join_pending = false;
		Net_player = saved_player_;
		Game_mode = saved_mode_;
	}

	// This machine is a client of the server at server_, with one other client.
	void be_client()
	{
		Net_players[0].flags = NETINFO_FLAG_CONNECTED;
		Net_players[0].player_id = 5;
		Net_players[1].flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER;
		Net_players[1].player_id = 1;
		Net_players[1].p_info.addr = server_;
		Net_players[2].flags = NETINFO_FLAG_CONNECTED;
		Net_players[2].player_id = 6;
		Net_players[2].p_info.addr = client_;
		// The server's address is kept both in its slot and here. The admission test clears this
		// copy again to stand for a machine that has no server yet.
		Netgame.server_addr = server_;
	}

	// This machine is the server, with a client at client_ (the host when asked).
	void be_server(bool client_is_host)
	{
		Net_players[0].flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER;
		Net_players[0].player_id = 1;
		// The flags are assigned whole, not added to, so calling this again within one test can
		// take the host role away as well as grant it.
		Net_players[2].flags = NETINFO_FLAG_CONNECTED | (client_is_host ? NETINFO_FLAG_GAME_HOST : 0);
		Net_players[2].player_id = 6;
		Net_players[2].p_info.addr = client_;
	}

	// A subsystem-destroyed packet cut short: when it reaches its processor, it says so.
	static std::vector<ubyte> cut_subsystem_packet() { return {SUBSYSTEM_DESTROYED, 1}; }

	// Dispatch is observed through a complaint. The two-byte packet is too short for its
	// processor, which logs that it was cut short, so finding that line proves that neither the
	// type check nor the sender check stopped the walk. The log is cleared first so that a line
	// from an earlier call cannot count.
	bool walked_to_processor(std::vector<ubyte> datagram, net_addr from)
	{
		log_.clear();
		multi_process_bigdata(datagram.data(), static_cast<int>(datagram.size()), &from, 0);
		return log_.has("Subsystem destroyed packet cut short");
	}

	nettest::log_lines log_;
	net_addr server_ = {};
	net_addr client_ = {};
	net_addr stranger_ = {};

  private:
	int saved_mode_ = 0;
	net_player* saved_player_ = nullptr;
};

TEST_F(DispatchTest, TheTableKnowsOneHundredFiveTypes)
{
	int known = 0;
	// Every value a type byte can hold is tried, so giving one more type a direction moves the
	// count and the expected number has to follow.
	for (int t = 0; t < 256; ++t) {
		if (multi_packet_direction(t) != packet_direction::unknown) {
			++known;
		}
	}
	EXPECT_EQ(known, 105);
	int from_strangers = 0;
	for (int t = 0; t < 256; ++t) {
		from_strangers += multi_is_valid_unknown_packet(static_cast<ubyte>(t)) ? 1 : 0;
	}
	EXPECT_EQ(from_strangers, 11);
}

TEST_F(DispatchTest, UnknownTypesAndSourcelessPacketsEndTheWalk)
{
	be_client();
	// Type 5 is unknown: the packet after it is never reached.
	std::vector<ubyte> d = {5, 0, 0};
	const auto tail = cut_subsystem_packet();
	d.insert(d.end(), tail.begin(), tail.end());
	// The sender is the server, from which the tail alone would be processed, so only the unknown
	// type in front can explain why the tail is not reached.
	EXPECT_FALSE(walked_to_processor(d, server_));
	EXPECT_TRUE(log_.has("Received packet with unknown type 5")) << log_.all();

	EXPECT_FALSE(walked_to_processor({GAME_CHAT, 1, 2}, stranger_));
	EXPECT_TRUE(log_.has("Receiving unknown source packet of type 195 that should have a source, aborting packet "
	                     "processing!"))
	    << log_.all();
}

TEST_F(DispatchTest, ClientsTakeGamePacketsFromTheirServerOnly)
{
	be_client();
	// This is the control case: the same bytes do pass from the server, so the two refusals below
	// depend on the sender's address alone. client_ belongs to slot 2 and is a known player, while
	// stranger_ matches no slot.
	EXPECT_TRUE(walked_to_processor(cut_subsystem_packet(), server_));
	EXPECT_FALSE(walked_to_processor(cut_subsystem_packet(), client_)) << "another client is not the server";
	EXPECT_FALSE(walked_to_processor(cut_subsystem_packet(), stranger_));
}

TEST_F(DispatchTest, TheServerObeysNoServerPacketAndHostPacketsOnlyFromTheHost)
{
	// MISSION_SYNC and HOST_RESTR appear twice with only the host flag changed, which ties their
	// refusal to the sender's role and not to the bytes.
	struct {
		bool client_is_host;
		ubyte type;
		bool refused;
	} const cases[] = {
	    {false, SUBSYSTEM_DESTROYED, true}, {false, SHIP_KILL, true}, {false, SEXP, true},
	    {false, VARIABLE_UPDATE, true},     {false, MISSION_SYNC, true}, {true, MISSION_SYNC, false},
	    {false, HOST_RESTR, true},          {true, HOST_RESTR, false},   {false, GAME_CHAT, false},
	};
	for (const auto& c : cases) {
		be_server(c.client_is_host);
		std::vector<ubyte> d = {c.type, 0, 0, 0};
		// The counter is global and keeps growing, so each case compares against its value just
		// before the call. A refused datagram must add exactly one, although three more bytes
		// follow its type.
		const int before = Multi_refused_packets;
		multi_process_bigdata(d.data(), static_cast<int>(d.size()), &client_, 0);
		EXPECT_EQ(Multi_refused_packets - before, c.refused ? 1 : 0)
		    << static_cast<int>(c.type) << " host " << c.client_is_host << "\n"
		    << log_.all();
	}
}

TEST_F(DispatchTest, AdmissionAnswersOnlyForAPendingJoinFromItsTarget)
{
	be_client();
	Netgame.server_addr = {};
	for (ubyte type : {ACCEPT, DENY, ACCEPT_PLAYER_DATA}) {
		std::vector<ubyte> d = {type, 0};
		int before = Multi_refused_packets;
		multi_process_bigdata(d.data(), 2, &stranger_, 0);
		EXPECT_EQ(Multi_refused_packets - before, 1) << "no join pending";

		Multi_join_pending = true;
		Multi_join_target = server_;
		before = Multi_refused_packets;
		multi_process_bigdata(d.data(), 2, &stranger_, 0);
		EXPECT_EQ(Multi_refused_packets - before, 1) << "not the machine asked";
		before = Multi_refused_packets;
		// Only the refusal counter is checked here. The body is a single byte, so this shows that
		// the sender check lets the answer through, not that a complete answer was acted on.
		multi_process_bigdata(d.data(), 2, &server_, 0);
		EXPECT_EQ(Multi_refused_packets - before, 0) << static_cast<int>(type);
		Multi_join_pending = false;
	}
}

TEST_F(DispatchTest, OnlyTheHostChangesTheGameSettings)
{
	for (bool host : {false, true}) {
		be_server(host);
		Netgame.options = multi_server_options();
		packet_writer p(OPTIONS_UPDATE);
		p.u8(OPTIONS_UPDATE_SERVER);
		multi_server_options o;
		o.max_observers = 3;
		o.kill_limit = 25;
		o.flags = MSO_FLAG_TOGGLE_CLOSED;
		// The fields must be written in the order the receiver reads them, since the packet
		// carries no field names or tags.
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
		// The type and the subcode take two bytes. The body has five single bytes and six
		// four-byte fields, 5 + 24 = 29.
		EXPECT_EQ(p.size(), 2 + 29);
		multi_process_bigdata(p.data(), p.size(), &client_, 1);
		EXPECT_EQ(Netgame.options.kill_limit, host ? 25 : 0) << host;
		EXPECT_EQ(Netgame.options.max_observers, host ? 3 : 0) << host;
		EXPECT_EQ((Netgame.flags & NETGAME_FLAG_TEMP_CLOSED) != 0, host) << host;
		// The toggle bit is a request and not a setting: from the host it closes the game, and it
		// must not remain in the stored options.
		EXPECT_EQ(Netgame.options.flags & MSO_FLAG_TOGGLE_CLOSED, 0);
		Netgame.flags = 0;
	}
}

TEST_F(DispatchTest, TheServerRelaysChatUnderTheSendersOwnId)
{
	be_server(false);
	player pilots[3];
	std::strcpy(pilots[0].callsign, "Server");
	std::strcpy(pilots[1].callsign, "Alpha");
	std::strcpy(pilots[2].callsign, "Beta");
	// The pilot index is not the slot index: pilots[1] sits in slot 2 and pilots[2] in slot 3.
	Net_players[0].m_player = &pilots[0];
	Net_players[2].m_player = &pilots[1];
	Net_players[3].flags = NETINFO_FLAG_CONNECTED;
	Net_players[3].player_id = 7;
	Net_players[3].m_player = &pilots[2];
	Net_players[3].p_info.team = 1;

	// The body claims player 7 sent it; the connection says player 6 did.
	packet_writer p(GAME_CHAT);
	p.pid(7);
	p.u8(2);
	p.u8(CHAT_MODE_ALL);
	p.string("hello");
	multi_process_bigdata(p.data(), p.size(), &client_, 1);
	const net_player_server_info& beta = Net_players[3].s_info;
	// The relayed line keeps its layout and size; only the sender id and the announcement byte are
	// rewritten.
	ASSERT_EQ(beta.reliable_buffer_size, p.size());
	// The id is stored low byte first, so the bytes 6, 0 read back as 6 where the client had
	// written 7.
	EXPECT_EQ(beta.reliable_buffer[1] | (beta.reliable_buffer[2] << 8), 6) << "relayed under the real sender";
	EXPECT_EQ(beta.reliable_buffer[3], 0) << "a client's line is never an announcement";
	EXPECT_EQ(Net_players[2].s_info.reliable_buffer_size, 0) << "not back to the sender";
	EXPECT_TRUE(log_.has("Chat line (player 2, id 1): hello"));

	// A line for the other team reaches nobody of the sender's team; a name nobody has comes back.
	Net_players[3].s_info.reliable_buffer_size = 0;
	packet_writer q(GAME_CHAT);
	q.pid(6);
	q.u8(0);
	q.u8(CHAT_MODE_EXPR);
	q.string("Nobody");
	q.string("psst");
	multi_process_bigdata(q.data(), q.size(), &client_, 1);
	EXPECT_EQ(Net_players[3].s_info.reliable_buffer_size, 0);
	const net_player_server_info& alpha = Net_players[2].s_info;
	ASSERT_GT(alpha.reliable_buffer_size, 5);
	EXPECT_EQ(alpha.reliable_buffer[3], 1) << "the server's announcement";
	EXPECT_EQ(alpha.reliable_buffer[4], CHAT_MODE_TARGET);
	// The type is at 0, the id at 1 and 2, the announcement byte at 3, the mode at 4 and two more
	// bytes at 5 and 6. The string follows as a length byte at 7 and its characters from 8, with
	// no terminator to rely on.
	const std::string text(reinterpret_cast<const char*>(alpha.reliable_buffer) + 8, alpha.reliable_buffer[7]);
	EXPECT_EQ(text, "Unable to send message, player does not exist");
}

TEST_F(DispatchTest, RandomDatagramsNeverReadPastTheirEnd)
{
	be_client();
	// Processors look objects up; the lists must be empty rather than unset.
	if (obj_used_list.next == nullptr) {
		// A list head linked to itself is an empty circular list. This is done only when the heads
		// were never set up, because overwriting live ones would lose their objects.
		obj_used_list.next = obj_used_list.prev = &obj_used_list;
		obj_create_list.next = obj_create_list.prev = &obj_create_list;
	}
	const int rounds = test_rounds();
	uint seed = 12345;
	for (int i = 0; i < rounds; ++i) {
		// The fixed seed makes a failing round repeat exactly, and unsigned overflow wraps by
		// definition. The low bits of such a generator have short periods, so the length and the
		// bytes are taken from higher ones. The length comes out as 1 to 64.
		seed = seed * 1103515245u + 12345u;
		const int len = 1 + static_cast<int>((seed >> 8) % 64);
		// A heap copy of exactly the datagram's size lets the address sanitizer see any overrun.
		std::vector<ubyte> d(static_cast<size_t>(len));
		for (auto& b : d) {
			seed = seed * 1103515245u + 12345u;
			b = static_cast<ubyte>(seed >> 16);
		}
		if (i % 2 == 0) {
			// A random type byte would seldom reach a processor, so every second round gets a real
			// type: round 0 SUBSYSTEM_DESTROYED, round 2 PLAYER_PAIN, round 4 SUBSYSTEM_DESTROYED
			// again.
			d[0] = (i % 4 == 0) ? SUBSYSTEM_DESTROYED : PLAYER_PAIN;
		}
		multi_process_bigdata(d.data(), len, (i % 3 == 0) ? &stranger_ : &server_, i % 5 == 0);
	}
	// Nothing is compared; the test passes by getting here without a crash or a sanitizer report.
	SUCCEED();
}

} // namespace
