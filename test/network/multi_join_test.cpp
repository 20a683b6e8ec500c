// A server judging JOIN packets from raw loopback peers, and the player data it sends a joiner.

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "io/timer.h"

#include "globalincs/systemvars.h"
#include "network/cvnet2.h"
#include "network/multi.h"
#include "network/multi_join.h"
#include "network/multi_packets.h"
#include "network/multimsgs_io.h"
#include "network/multiutil.h"
#include "network/net_test_util.h"
#include "playerman/players.h"

namespace {

// Turns this process into a hosting server on a real loopback socket, with the global tables reset
// before and after each test. Server and peers share the test's thread, so the server answers only
// while ask runs its frames.
class JoinTest : public testing::Test {
  protected:
	void SetUp() override
	{
		timer_init();
		// Closes a socket that an earlier test may have left open, so that cvnet_init starts
		// afresh on the port chosen next.
		cvnet_close();
		port_ = nettest::free_port();
		cvnet_init(port_);
		ASSERT_TRUE(cvnet_is_active());
		saved_mode_ = Game_mode;
		saved_player_ = Net_player;
		Game_mode = GM_MULTIPLAYER;
		reset_tables();
		Net_player = &Net_players[0];
		Net_players[0].flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER | NETINFO_FLAG_GAME_HOST;
		Net_players[0].player_id = multi_get_new_id();
		Net_players[0].m_player = &Players[0];
		// Marks the server's own player record as taken before any joiner needs a record.
		Players[0].flags |= PLAYER_FLAGS_STRUCTURE_IN_USE;
		Netgame.game_state = NETGAME_STATE_FORMING;
		Netgame.mode = NETGAME_MODE_OPEN;
		Netgame.options.max_observers = 2;
	}
	void TearDown() override
	{
		reset_tables();
		Net_player = saved_player_;
		Game_mode = saved_mode_;
		cvnet_close();
	}

	static void reset_tables()
	{
		for (net_player& np : Net_players) {
			np = net_player();
		}
		for (player& p : Players) {
			p = player();
		}
		Netgame = netgame_info();
		// Ids restart with each test. The server takes the first one in SetUp, which lets a test
		// predict the id of the first joiner.
		Multi_id_num = 0;
	}

	// One argument sets both version fields, so request("Old", 62) is out of date in each of them.
	static join_request request(const char* callsign, ubyte version = NET_PROTOCOL_VERSION)
	{
		join_request jr;
		std::strcpy(jr.callsign, callsign);
		jr.version = version;
		jr.comp_version = version;
		jr.tracker_id = -1;
		return jr;
	}

	// Sends a JOIN from the peer and returns the server's direct answer (type byte and body).
	std::vector<ubyte> ask(nettest::raw_peer& peer, const join_request& jr)
	{
		packet_writer p(JOIN);
		p.join(jr);
		// The leading byte names the layer the datagram is for; the JOIN packet itself starts
		// after it.
		std::vector<ubyte> datagram = {CVNET_TOP_GAME};
		datagram.insert(datagram.end(), p.data(), p.data() + p.size());
		peer.send_to(port_, datagram);
		// Each pass runs one server frame, looks for an answer and sleeps a millisecond, so a
		// server that stays silent costs at least half a second and not a hang.
		for (int i = 0; i < 500; ++i) {
			multi_do_frame();
			if (peer.pending()) {
				std::vector<ubyte> got = peer.receive(1);
				// Other traffic to the peer is dropped and the wait goes on. The layer byte is
				// stripped from the answer, so index 0 is the packet type.
				if (got.size() > 1 && got[0] == CVNET_TOP_GAME && (got[1] == ACCEPT || got[1] == DENY)) {
					return std::vector<ubyte>(got.begin() + 1, got.end());
				}
			}
			usleep(1000);
		}
		// An empty answer means the wait ran out; deny_code turns it into -100.
		return {};
	}

	// Reads the code low byte first, after checking for exactly five bytes and the DENY type. A
	// timeout or an ACCEPT gives -100, so the comparison fails without an index past the end.
	static int deny_code(const std::vector<ubyte>& answer)
	{
		if (answer.size() != 5 || answer[0] != DENY) {
			return -100;
		}
		return answer[1] | (answer[2] << 8) | (answer[3] << 16) | (answer[4] << 24);
	}

	nettest::log_lines log_;
	ushort port_ = 0;

  private:
	int saved_mode_ = 0;
	net_player* saved_player_ = nullptr;
};

TEST_F(JoinTest, RequestsAreJudgedInOrder)
{
	nettest::raw_peer old_version;
	EXPECT_EQ(deny_code(ask(old_version, request("Old", 62))), DENY_OLD_VERSION);

	Netgame.mode = NETGAME_MODE_PASSWORD;
	std::strcpy(Netgame.passwd, "sesame");
	nettest::raw_peer guesser;
	join_request wrong = request("Guesser");
	// The wrong password has the right length and differs only in its last letter, so a comparison
	// that stops early would let it in.
	std::strcpy(wrong.passwd, "sesamf");
	EXPECT_EQ(deny_code(ask(guesser, wrong)), DENY_PASSWORD);

	nettest::raw_peer friendly;
	join_request right = request("Friend");
	std::strcpy(right.passwd, "sesame");
	const std::vector<ubyte> accepted = ask(friendly, right);
	ASSERT_GE(accepted.size(), 5u);
	EXPECT_EQ(accepted[0], ACCEPT);
	EXPECT_EQ(accepted[1], ACCEPT_CLIENT);
	// The server took the first id in SetUp and the two refused requests used none up, so the
	// first accepted client has id 1.
	const int slot = find_player_index(1);
	ASSERT_GE(slot, 0);
	EXPECT_STREQ(Net_players[slot].m_player->callsign, "Friend");
	EXPECT_EQ(Net_players[slot].p_info.addr.port, friendly.port());
	EXPECT_TRUE(log_.has("Server accepted Friend as new client"));
	EXPECT_FALSE(log_.has("sesame")) << "no password reaches a log";

	// The request that was just accepted is sent again unchanged, leaving the address already in
	// the table as the reason to refuse it.
	EXPECT_EQ(deny_code(ask(friendly, right)), DENY_DUP_PLAYER) << "same address and port";

	Netgame.mode = NETGAME_MODE_OPEN;
	Netgame.flags |= NETGAME_FLAG_TEMP_CLOSED;
	nettest::raw_peer late;
	EXPECT_EQ(deny_code(ask(late, request("Late"))), DENY_TEMP_CLOSED);
	// The closed flag is cleared first, so only the game state is left to cause the next refusal.
	// The same peer can ask twice because it was never seated.
	Netgame.flags = 0;
	Netgame.game_state = NETGAME_STATE_BRIEFING;
	EXPECT_EQ(deny_code(ask(late, request("Late"))), DENY_BAD_STATE);
}

TEST_F(JoinTest, AFullTableRefusesAndTheServerRunsOn)
{
	// Eight players (the hosting server one of them) and four observers fill all twelve slots.
	Netgame.options.max_observers = 4;
	for (int i = 1; i < MAX_PLAYERS; ++i) {
		// Slots 1 to 7 become players and 8 to 11 observers; with the server in slot 0 that makes
		// eight and four.
		Net_players[i].flags = NETINFO_FLAG_CONNECTED | (i >= 8 ? NETINFO_FLAG_IS_OBSERVER : 0);
		Net_players[i].player_id = multi_get_new_id();
		cvnet_string_to_addr("127.0.0.1", &Net_players[i].p_info.addr);
		// Each slot gets a port of its own, 1001 to 1011, so the slots are distinct connections on
		// the same host.
		Net_players[i].p_info.addr.port = static_cast<ushort>(1000 + i);
	}
	ASSERT_EQ(multi_num_players(), 8);
	ASSERT_EQ(multi_num_observers(), 4);
	nettest::raw_peer peer;
	EXPECT_EQ(deny_code(ask(peer, request("Thirteenth"))), DENY_FULL);
	join_request watcher = request("Watcher");
	// The observer places are counted apart from the player places, so a full table has to be
	// tried through both kinds of request.
	watcher.flags = JOIN_FLAG_AS_OBSERVER;
	EXPECT_EQ(deny_code(ask(peer, watcher)), DENY_FULL);
	EXPECT_TRUE(cvnet_is_active());
}

TEST_F(JoinTest, PlayerDataForElevenFullNamesNeverOverflowsAPacket)
{
	for (int i = 1; i < MAX_PLAYERS; ++i) {
		net_player& np = Net_players[i];
		np.flags = NETINFO_FLAG_CONNECTED;
		np.player_id = multi_get_new_id();
		np.m_player = &Players[i];
		// The last byte keeps the zero that reset_tables left there and ends the string. All names
		// are made long because they decide how large a record gets.
		std::memset(Players[i].callsign, 'c', sizeof Players[i].callsign - 1);
		std::memset(Players[i].m_squad_filename, 's', 32);
		std::memset(np.p_info.kvn_squad_name, 'k', 32);
	}
	// The joiner is slot 11; its connection goes to a raw peer.
	nettest::raw_peer peer;
	net_player* joiner = &Net_players[11];
	cvnet_string_to_addr("127.0.0.1", &joiner->p_info.addr);
	joiner->p_info.addr.port = peer.port();
	// The reliable connection is filled in by hand in place of a handshake. Both time stamps are
	// set to now so that it does not look idle, and the joiner is then pointed at entry 1.
	Reliable_sockets[1].status = REL_STATUS_CONNECTED;
	cvnet_net_addr_to_sockaddr(&joiner->p_info.addr, &Reliable_sockets[1].addr);
	Reliable_sockets[1].last_packet_received = cvnet_get_time();
	Reliable_sockets[1].last_packet_sent = cvnet_get_time();
	joiner->reliable_socket = 1;

	send_accept_player_data(joiner, 1);
	// The records queued by the call above go out here, in blocks that the loop below receives.
	multi_io_send_buffered_packets();

	// Walk every packet of every block: each stays within its limit and the list ends in 2.
	int records = 0;
	int last_marker = -1;
	// The loop ends at the marker that closes the whole list. The limit of ten blocks keeps a
	// missing marker from making it run on.
	for (int blocks = 0; blocks < 10 && last_marker != 2; ++blocks) {
		const std::vector<ubyte> d = peer.receive();
		ASSERT_GT(d.size(), 11u);
		ASSERT_EQ(d[1], REL_KIND_DATA);
		// The payload starts after the eleven bytes of the reliable header, whose second byte is
		// the kind.
		const ubyte* p = d.data() + 11;
		const int len = static_cast<int>(d.size()) - 11;
		int pos = 0;
		while (pos < len) {
			ASSERT_EQ(p[pos], ACCEPT_PLAYER_DATA);
			const int start = pos++;
			// A zero means another record follows; any other value closes this packet and is kept
			// as its marker.
			while (p[pos] == 0) {
				pos += 2 + 18 + 2;
				for (int s = 0; s < 4; ++s) {
					// Strings are the only part of a record that varies in size. Each is stepped
					// over by its length byte: an empty one moves pos by 1, one of 32 characters
					// by 33.
					pos += 1 + p[pos];
				}
				pos += 4 + 2;
				++records;
			}
			last_marker = p[pos++];
			EXPECT_LE(pos - start, MAX_PACKET_SIZE - 1);
		}
	}
	EXPECT_EQ(last_marker, 2);
	// Slots 0 to 10 are listed; the joiner in slot 11 is not told about itself.
	EXPECT_EQ(records, 11) << "every other player, the server included";
}

} // namespace

namespace {

// The joiner's side against a raw server on loopback that answers the reliable handshake.
class ClientJoinTest : public testing::Test {
  protected:
	void SetUp() override
	{
		timer_init();
		cvnet_close();
		port_ = nettest::free_port();
		cvnet_init(port_);
		ASSERT_TRUE(cvnet_is_active());
		saved_mode_ = Game_mode;
		saved_player_ = Net_player;
		Game_mode = GM_MULTIPLAYER;
		for (net_player& np : Net_players) {
			np = net_player();
		}
		for (player& p : Players) {
			p = player();
		}
		Netgame = netgame_info();
		Net_player = &Net_players[0];
		std::strcpy(local_.callsign, "Joiner");
		Net_player->m_player = &local_;
		cvnet_string_to_addr("127.0.0.1", &server_);
		server_.port = server_peer_.port();
		// The thread starts last because it reads port_ and server_peer_. Running apart from the
		// test, it can acknowledge packets even while the test's thread is busy inside the network
		// code.
		answering_ = std::thread([this] { answer_handshake(); });
	}
	void TearDown() override
	{
		// The thread must end before the members it uses go away, and destroying a std::thread
		// that was not joined would terminate the program. Its short receive timeout lets it
		// notice the flag soon.
		stop_ = true;
		answering_.join();
		for (net_player& np : Net_players) {
			np = net_player();
		}
		for (player& p : Players) {
			p = player();
		}
		Netgame = netgame_info();
		Multi_join_pending = false;
		Net_player = saved_player_;
		Game_mode = saved_mode_;
		cvnet_close();
	}

	void answer_handshake()
	{
		while (!stop_) {
			const std::vector<ubyte> d = server_peer_.receive(1);
			// The send time ends at byte 10, so a reliable datagram shorter than eleven bytes
			// cannot be read below. An empty vector only means that receive timed out.
			if (d.size() < 11 || d[0] != CVNET_TOP_RELIABLE) {
				if (!d.empty()) {
					std::lock_guard<std::mutex> lock(seen_mutex_);
					seen_.push_back(d);
				}
				continue;
			}
			const ubyte kind = d[1];
			const ushort seq = static_cast<ushort>(d[3] | (d[4] << 8));
			float send_time;
			// Byte 7 need not be aligned for a float, so the value is copied out and not read
			// through a cast pointer.
			std::memcpy(&send_time, &d[7], sizeof send_time);
			// The acknowledgement carries the sequence number as a two-byte body, low byte first,
			// and echoes the sender's own time stamp. Other kinds, acknowledgements among them,
			// get no reply.
			if (kind == REL_KIND_CONNECT || kind == REL_KIND_IAMHERE || kind == REL_KIND_DATA) {
				server_peer_.send_to(port_, nettest::rel_packet(REL_KIND_ACK, 0,
				                                                {static_cast<ubyte>(seq & 0xff), static_cast<ubyte>(seq >> 8)},
				                                                send_time));
			}
		}
	}

	// The layer below sorts what the socket received before the game packets are processed, so one
	// pass can take a datagram all the way through. The sleep gives the answering thread time to
	// run.
	void frames(int n)
	{
		for (int i = 0; i < n; ++i) {
			CVNET_TOP_LAYER_PROCESS();
			multi_process_incoming();
			usleep(1000);
		}
	}

	nettest::raw_peer server_peer_;
	nettest::raw_peer stranger_;
	nettest::log_lines log_;
	net_addr server_ = {};
	player local_;
	ushort port_ = 0;
	// Written by the test's thread and read by the answering one, so it has to be atomic.
	std::atomic<bool> stop_{false};
	std::thread answering_;
	std::mutex seen_mutex_;
	std::vector<std::vector<ubyte>> seen_;

  private:
	int saved_mode_ = 0;
	net_player* saved_player_ = nullptr;
};

// Builds the server's answer with a seat of the test's choosing: accept_datagram(3, 7) offers slot
// 3 and player id 7.
std::vector<ubyte> accept_datagram(int slot, short id)
{
	packet_writer p(ACCEPT);
	p.i32(ACCEPT_CLIENT);
	p.i32(1);
	p.u8(static_cast<ubyte>(slot));
	p.pid(id);
	p.i32(0);
	std::vector<ubyte> d = {CVNET_TOP_GAME};
	d.insert(d.end(), p.data(), p.data() + p.size());
	return d;
}

TEST_F(ClientJoinTest, AnAcceptFromTheServerAskedSeatsTheJoinerAndItsPlayerDataFollows)
{
	// Before any JOIN, and from a stranger after it, an accept changes nothing.
	server_peer_.send_to(port_, accept_datagram(3, 7));
	frames(20);
	EXPECT_EQ(Net_player, &Net_players[0]);
	join_request jr;
	std::strcpy(jr.callsign, "Joiner");
	jr.version = NET_PROTOCOL_VERSION;
	send_join_packet(&server_, &jr);
	stranger_.send_to(port_, accept_datagram(4, 9));
	frames(20);
	EXPECT_EQ(Net_player, &Net_players[0]);
	// Slot 200 lies far outside the player table; coming from a stranger, it must be dropped
	// before it is used as an index.
	stranger_.send_to(port_, accept_datagram(200, 9));
	frames(5);

	server_peer_.send_to(port_, accept_datagram(3, 7));
	// Waits only as long as needed: the loop ends once Net_player leaves slot 0, or after 500
	// frames.
	for (int i = 0; i < 500 && Net_player == &Net_players[0]; ++i) {
		frames(1);
	}
	ASSERT_EQ(Net_player, &Net_players[3]);
	EXPECT_EQ(Net_player->player_id, 7);
	EXPECT_TRUE(Net_player->flags & NETINFO_FLAG_ACCEPTED_CLIENT);
	EXPECT_TRUE(cvnet_same(&Netgame.server_addr, &server_));
	ASSERT_NE(Net_player->reliable_socket, 0xFFFFFFFFu);
	EXPECT_EQ(cvnet_rel_get_status(Net_player->reliable_socket), REL_STATUS_CONNECTED) << log_.all();

	// The server's player data on the reliable connection: the server itself, then the end.
	packet_writer p(ACCEPT_PLAYER_DATA);
	// The first zero says that a record follows and the second is its slot. Slot 0 is where the
	// joiner sat before the accept moved it to slot 3.
	p.u8(0);
	p.u8(0);
	p.addr(server_);
	p.pid(1);
	p.string("Host");
	p.string("");
	p.string("");
	p.string("");
	p.i32(NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER | NETINFO_FLAG_GAME_HOST);
	p.u8(2);
	server_peer_.send_to(port_, nettest::rel_packet(REL_KIND_DATA, 0, std::vector<ubyte>(p.data(), p.data() + p.size())));
	for (int i = 0; i < 500 && Netgame.server == nullptr; ++i) {
		frames(1);
	}
	// The packet names no server or host directly; both pointers must come from the master and
	// host flags in the record for slot 0.
	ASSERT_EQ(Netgame.server, &Net_players[0]);
	EXPECT_EQ(Netgame.host, &Net_players[0]);
	ASSERT_NE(Net_players[0].m_player, nullptr);
	EXPECT_STREQ(Net_players[0].m_player->callsign, "Host");
	EXPECT_EQ(find_player_index(1), 0);
}

} // namespace
