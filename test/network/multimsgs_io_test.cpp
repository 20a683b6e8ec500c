// The packet field encoding and the per-player outgoing buffers, sent through a real socket to a
// raw loopback peer.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "io/timer.h"

#include "globalincs/systemvars.h"
#include "network/cvnet2.h"
#include "network/multi.h"
#include "network/multimsgs_io.h"
#include "network/net_test_util.h"

namespace {

// One packet goes out and back through writer and reader, checked at three levels: raw byte
// positions, decoded values, and the count of bytes consumed. The free address functions then
// repeat the round trip on a plain array.
TEST(PacketCodecTest, FieldsRoundTripLittleEndianAndStringsAreCut)
{
	packet_writer w(42);
	w.u8(0xfe);
	w.i16(-2);
	w.u32(0x01020304);
	w.f32(1.5f);
	w.string("");
	w.string(std::string(40, 'x').c_str());
	w.i32(-7);
	net_addr a = {};
	a.addr[10] = a.addr[11] = 0xff;
	a.addr[15] = 9;
	a.port = 7808;
	// The two sides get different padding bytes, so the reader's 0x77 surviving proves that the
	// writer's 0x55 was not sent.
	a.__pad[0] = 0x55;
	w.addr(a);
	const ubyte* d = w.data();
	EXPECT_EQ(d[0], 42);
	// The type is byte 0 and the u8 byte 1, so this is the low byte of -2, whose high byte 0xff
	// follows. The u32 fills bytes 4 to 7 and the float 8 to 11, which puts the empty string's
	// length at 12 and the long one's at 13.
	EXPECT_EQ(d[2], 0xfe);
	EXPECT_EQ(d[3], 0xff);
	EXPECT_EQ(d[4], 0x04) << "little-endian";
	EXPECT_EQ(d[12], 0) << "an empty string is its length byte alone";
	EXPECT_EQ(d[13], 40);
	// In field order: type, u8, i16, u32, f32, the empty string, 40 characters with their length,
	// i32, and an address of 16 bytes plus a 2-byte port.
	EXPECT_EQ(w.size(), 1 + 1 + 2 + 4 + 4 + 1 + 41 + 4 + 18);

	header h;
	h.bytes_left = w.size();
	packet_reader r(w.data(), &h);
	EXPECT_EQ(r.u8(), 0xfe);
	EXPECT_EQ(r.i16(), -2);
	EXPECT_EQ(r.u32(), 0x01020304u);
	EXPECT_EQ(r.f32(), 1.5f);
	char empty[8] = "junk";
	r.string(empty, sizeof empty);
	EXPECT_STREQ(empty, "");
	// Room for 32 characters and the terminator, 8 fewer than were sent. The reader still has to
	// step over all 41 bytes, or the -7 behind them would be misread.
	char cut[33];
	const int before = r.pos();
	r.string(cut, sizeof cut);
	EXPECT_EQ(std::string(cut), std::string(32, 'x'));
	EXPECT_EQ(r.pos(), before + 41) << "the next field starts behind the whole text";
	EXPECT_EQ(r.i32(), -7);
	net_addr b = {};
	b.__pad[0] = 0x77;
	r.addr(&b);
	EXPECT_EQ(std::memcmp(a.addr, b.addr, 16), 0);
	EXPECT_EQ(b.port, 7808);
	EXPECT_EQ(b.__pad[0], 0x77) << "padding is not transmitted";
	EXPECT_TRUE(r.finish(&h));
	EXPECT_EQ(h.bytes_processed, w.size());

	// Offsets start at 1, behind the type byte; an address adds 18, which gives 19.
	int size = 1;
	ubyte raw[64] = {7};
	add_net_addr(raw, &size, &a);
	EXPECT_EQ(size, 19);
	int offset = 1;
	net_addr c = {};
	get_net_addr(raw, &offset, &c);
	EXPECT_EQ(offset, 19);
	EXPECT_TRUE(cvnet_same(&a, &c));
}

TEST(PacketCodecTest, AJoinRequestRoundTrips)
{
	join_request jr;
	std::strcpy(jr.passwd, "sesame");
	std::strcpy(jr.callsign, "Ace");
	std::strcpy(jr.kvn_squad_name, "Squad");
	// Distinct values throughout, so that two fields swapped between writing and reading would
	// show.
	jr.flags = JOIN_FLAG_AS_OBSERVER;
	jr.tracker_id = -5;
	jr.player_options_obj_update_level = 3;
	jr.version = 63;
	jr.comp_version = 62;
	ubyte data[MAX_PACKET_SIZE] = {177};
	int size = 1;
	add_join_request(data, &size, &jr);
	join_request back;
	int offset = 1;
	get_join_request(data, &offset, &back);
	// Reading must end exactly where writing did, or whatever follows the request in a packet
	// would be read from the wrong place.
	EXPECT_EQ(offset, size);
	EXPECT_STREQ(back.passwd, "sesame");
	EXPECT_STREQ(back.callsign, "Ace");
	EXPECT_STREQ(back.kvn_squad_name, "Squad");
	EXPECT_EQ(back.flags, JOIN_FLAG_AS_OBSERVER);
	EXPECT_EQ(back.tracker_id, -5);
	EXPECT_EQ(back.player_options_obj_update_level, 3);
	EXPECT_EQ(back.version, 63);
	EXPECT_EQ(back.comp_version, 62);
}

TEST(PacketCodecTest, TheLastByteOfAPacketIsTheTwelveHundredTwentieth)
{
	packet_writer w(1);
	// The type byte plus MAX_PACKET_SIZE - 2 more make 1220 bytes, one less than MAX_PACKET_SIZE.
	// The next byte must throw.
	for (int i = 1; i < MAX_PACKET_SIZE - 1; ++i) {
		w.u8(static_cast<ubyte>(i));
	}
	EXPECT_EQ(w.size(), 1220);
	EXPECT_ANY_THROW(w.u8(0));
	packet_writer s(1);
	// The packet has room for 256 characters; it is the length byte that cannot hold the number.
	EXPECT_ANY_THROW(s.string(std::string(256, 'a').c_str())) << "a one-byte length holds 255";
}

TEST(PacketCodecTest, ReadsNeverPassTheDatagram)
{
	// Each datagram starts with type 9. The first has 2 bytes where a u32 needs 4; the second
	// announces 200 characters and carries 2; the third's length bytes read as -2 in
	// little-endian.
	struct {
		const char* what;
		std::vector<ubyte> bytes;
	} const cases[] = {
	    {"field cut short", {9, 1, 2}},
	    {"string longer than the rest", {9, 1, 2, 3, 4, 200, 'a', 'b'}},
	    {"negative string32 length", {9, 1, 2, 3, 4, 0, 0xfe, 0xff, 0xff, 0xff}},
	};
	for (const auto& c : cases) {
		header h;
		h.bytes_left = static_cast<int>(c.bytes.size());
		packet_reader r(c.bytes.data(), &h);
		r.u32();
		char text[300];
		// The size is tested first because the shortest case has no byte 5.
		if (c.bytes.size() > 5 && c.bytes[5] == 200) {
			r.string(text, sizeof text);
		} else {
			r.u8();
			r.string32(text, sizeof text);
		}
		// Reading on after a failure must do no harm: callers read all fields and ask finish()
		// once at the end. The count then covers the whole datagram, so no later packet is looked
		// for at a wrong offset.
		r.u32();
		EXPECT_FALSE(r.finish(&h)) << c.what;
		EXPECT_EQ(h.bytes_processed, static_cast<int>(c.bytes.size())) << c.what << ": the walk ends with the datagram";
	}
}

// A server with one client at a raw peer's address, or a client of a raw peer's server.
class OutgoingBufferTest : public testing::Test {
  protected:
	void SetUp() override
	{
		timer_init();
		cvnet_close();
		// A real socket on a free port, so that what the buffers send can be received by the
		// peers.
		cvnet_init(nettest::free_port());
		ASSERT_TRUE(cvnet_is_active());
		saved_mode_ = Game_mode;
		saved_player_ = Net_player;
		Game_mode |= GM_MULTIPLAYER;
		for (net_player& np : Net_players) {
			np = net_player();
		}
		Net_player = &Net_players[0];
		Net_players[0].flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER;
		for (int i : {1, 2}) {
			Net_players[i].flags = NETINFO_FLAG_CONNECTED;
			cvnet_string_to_addr("127.0.0.1", &Net_players[i].p_info.addr);
			// Slot i talks to peers_[i - 1]: slot 1 to the first peer, slot 2 to the second.
			Net_players[i].p_info.addr.port = peers_[i - 1].port();
		}
	}
	void TearDown() override
	{
		for (net_player& np : Net_players) {
			np = net_player();
		}
		Netgame = netgame_info();
		Net_player = saved_player_;
		Game_mode = saved_mode_;
		cvnet_close();
	}

	static std::vector<ubyte> packet_of(int len, ubyte fill)
	{
		return std::vector<ubyte>(static_cast<size_t>(len), fill);
	}

	nettest::raw_peer peers_[2];
	nettest::log_lines log_;

  private:
	int saved_mode_ = 0;
	net_player* saved_player_ = nullptr;
};

TEST_F(OutgoingBufferTest, ABufferLeavesEarlyOnlyWhenTheNextPacketWouldNotFit)
{
	net_player* client = &Net_players[1];
	const auto big = packet_of(1000, 1);
	const auto mid = packet_of(300, 2);
	multi_io_send(client, big.data(), 1000);
	multi_io_send(client, mid.data(), 300);
	// 1000 + 300 = 1300 exceeds the 1221 of MAX_PACKET_SIZE, so the queued bytes leave first and
	// the 300 start a new buffer. The datagram carries one leading byte of its own, hence 1001;
	// sv_bytes_sent does not count that byte.
	std::vector<ubyte> first = peers_[0].receive();
	ASSERT_EQ(first.size(), 1001u) << "the 1000 bytes left as one datagram";
	EXPECT_EQ(client->s_info.unreliable_buffer_size, 300);
	EXPECT_EQ(client->sv_bytes_sent, 1000);

	// 300 + 621 = 921, and 300 more make exactly 1221. A full buffer still fits and waits for the
	// frame's flush, which sends 1222 bytes with the leading one.
	multi_io_send(client, packet_of(621, 3).data(), 621);
	EXPECT_EQ(client->s_info.unreliable_buffer_size, 921);
	multi_io_send(client, mid.data(), 300);
	EXPECT_EQ(client->s_info.unreliable_buffer_size, MAX_PACKET_SIZE);
	EXPECT_FALSE(peers_[0].pending());
	multi_io_send_buffered_packets();
	EXPECT_EQ(peers_[0].receive().size(), static_cast<size_t>(MAX_PACKET_SIZE + 1));
	EXPECT_EQ(client->s_info.unreliable_buffer_size, 0);

	// A frame with nothing queued sends nothing; the server never queues for itself.
	multi_io_send(Net_player, mid.data(), 300);
	multi_io_send_buffered_packets();
	EXPECT_EQ(Net_player->s_info.unreliable_buffer_size, 0);
	EXPECT_TRUE(peers_[0].receive(5).empty());
	// A record that is not one of the connected slots gets nothing queued.
	net_player stranger;
	multi_io_send(&stranger, mid.data(), 300);
	EXPECT_EQ(stranger.s_info.unreliable_buffer_size, 0);
}

TEST_F(OutgoingBufferTest, SendingToAllSkipsTheIgnoredAndPlayersStillJoining)
{
	// Both are still joining; the observer flag is what lets slot 4 receive the traffic that slot
	// 3 is spared.
	Net_players[3].flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_INGAME_JOIN;
	Net_players[4].flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_INGAME_JOIN | NETINFO_FLAG_OBS_PLAYER;
	const ubyte p[3] = {1, 2, 3};
	multi_io_send_to_all(p, 3, &Net_players[2]);
	EXPECT_EQ(Net_players[1].s_info.unreliable_buffer_size, 3);
	EXPECT_EQ(Net_players[2].s_info.unreliable_buffer_size, 0);
	EXPECT_EQ(Net_players[3].s_info.unreliable_buffer_size, 0);
	EXPECT_EQ(Net_players[4].s_info.unreliable_buffer_size, 3);
	EXPECT_EQ(Net_players[0].s_info.unreliable_buffer_size, 0);
	multi_io_send_to_all_reliable(p, 3, nullptr);
	EXPECT_EQ(Net_players[2].s_info.reliable_buffer_size, 3);

	// A client addresses only the server, through its own record.
	Net_players[0].flags = NETINFO_FLAG_CONNECTED;
	// Empties what the broadcast left there, so that the 0 below shows that the send was ignored.
	Net_players[1].s_info.unreliable_buffer_size = 0;
	multi_io_send(&Net_players[1], p, 3);
	EXPECT_EQ(Net_players[1].s_info.unreliable_buffer_size, 0);
	multi_io_send(Net_player, p, 3);
	EXPECT_EQ(Net_player->s_info.unreliable_buffer_size, 3);
	// A client's flush goes to the server address, here set to the second peer's, and not to an
	// address in its own slot.
	Netgame.server_addr = Net_players[2].p_info.addr;
	multi_io_send_buffered_packets();
	EXPECT_EQ(peers_[1].receive(), (std::vector<ubyte>{CVNET_TOP_GAME, 1, 2, 3}));
}

TEST_F(OutgoingBufferTest, AReliableFlushAFullWindowRefusedKeepsItsBytes)
{
	// The client's connection: a raw server on the peer's port, in the connected state.
	nettest::raw_peer& server = peers_[0];
	// The connection is put into its connected state by hand, without a handshake. Current times
	// keep it from looking idle.
	Reliable_sockets[1].status = REL_STATUS_CONNECTED;
	cvnet_net_addr_to_sockaddr(&Net_players[1].p_info.addr, &Reliable_sockets[1].addr);
	Reliable_sockets[1].last_packet_received = cvnet_get_time();
	Reliable_sockets[1].last_packet_sent = cvnet_get_time();
	Net_players[1].reliable_socket = 1;
	for (int i = 0; i < MAXNETBUFFERS; ++i) {
		// Occupying all the send buffers fills the window, so the flush finds no room for its
		// block.
		Reliable_sockets[1].sbuffers[i] = new reliable_net_buffer;
		Reliable_sockets[1].timesent[i] = cvnet_get_time();
	}
	const ubyte p[5] = {9, 9, 9, 9, 9};
	multi_io_send_reliable(&Net_players[1], p, 5);
	multi_io_send_buffered_packets();
	EXPECT_EQ(Net_players[1].s_info.reliable_buffer_size, 5) << "the refused block stays queued";
	EXPECT_TRUE(log_.has("CVNET RELIABLE SEND BUFFER OVERRUN"));

	delete Reliable_sockets[1].sbuffers[0];
	// A null entry is what marks a buffer as free, so deleting alone would not open the window.
	Reliable_sockets[1].sbuffers[0] = nullptr;
	multi_io_send_buffered_packets();
	EXPECT_EQ(Net_players[1].s_info.reliable_buffer_size, 0);
	// Resends of the stand-in window may come first; the queued block is the one with data.
	std::vector<ubyte> got;
	// The expected length picks out the block: the leading byte, the reliable header and the 5
	// queued bytes. An empty receive ends the search early.
	for (int i = 0; i < 400 && got.size() != 1u + RELIABLE_HEADER_SIZE + 5u; ++i) {
		got = server.receive();
		if (got.empty()) {
			break;
		}
	}
	ASSERT_EQ(got.size(), 1u + RELIABLE_HEADER_SIZE + 5u);
	EXPECT_EQ(got[1], REL_KIND_DATA);
	EXPECT_EQ(got[11], 9);
}

} // namespace
