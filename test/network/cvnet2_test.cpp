// The UDP socket and its top-layer routing, and the reliable layer, against raw loopback peers.

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "io/timer.h"

#include "network/cvnet2.h"
#include "network/net_test_util.h"

namespace {

using nettest::rel_packet;

// Each test talks through a real UDP socket on its own port, while the test plays the other side
// with raw loopback sockets. The network layer lives in globals, so the fixture closes it both
// before and after a test, and log_ exists before SetUp runs so that start-up messages can be
// shown when the socket fails to open.
class CvnetTest : public testing::Test {
  protected:
	void SetUp() override
	{
		timer_init();
		// Closing comes first because a socket left open by an earlier test would still be held in
		// the globals when cvnet_init runs.
		cvnet_close();
		port_ = nettest::free_port();
		cvnet_init(port_);
		ASSERT_TRUE(cvnet_is_active()) << log_.all();
	}
	void TearDown() override
	{
		// The offset is global and outlives the fixture. Tests here shift the clock by 31 or 35 s,
		// and a leftover shift would leak into the timing of the next test.
		cvnet_set_time_offset_for_tests(0.0f);
		cvnet_close();
	}

	// Puts the top-layer type byte in front, as on the wire: {1, 2, 3} leaves as four bytes, and
	// the receiver gets three back.
	static std::vector<ubyte> game_datagram(std::vector<ubyte> payload, ubyte type = CVNET_TOP_GAME)
	{
		payload.insert(payload.begin(), type);
		return payload;
	}

	nettest::log_lines log_;
	ushort port_ = 0;
};

TEST(CvnetStartTest, LowPortsTakeTheDefaultAndABusyPortNamesTheNext)
{
	nettest::log_lines log;
	cvnet_close();
	// Port 80 is too low to be accepted, so the layer falls back to 7808. Whether that port is
	// free depends on the machine, hence the two accepted outcomes below.
	cvnet_init(80);
	EXPECT_EQ(Cvnet_default_port, 7808);
	if (cvnet_is_active()) {
		EXPECT_TRUE(log.has("Socket set to dual-stack mode")) << log.all();
		sockaddr_in6 bound = {};
		socklen_t len = sizeof bound;
		// Asks the kernel for the port really bound instead of trusting the layer's own variable;
		// the answer is in network byte order.
		getsockname(Cvnet_socket, reinterpret_cast<sockaddr*>(&bound), &len);
		EXPECT_EQ(ntohs(bound.sin6_port), 7808);
		EXPECT_EQ(Network_status, 5);
	} else {
		// Another program on this machine holds the default port.
		EXPECT_TRUE(log.has("(Try using the \"-port 7809\" cmdline option)")) << log.all();
	}
	cvnet_close();

	// A second instance: somebody already holds the port.
	nettest::raw_peer holder(true);
	const int fd = socket(AF_INET6, SOCK_DGRAM, 0);
	// With IPV6_V6ONLY off, this wildcard socket occupies the port for IPv4 and IPv6 alike. The
	// port in the address is 0, so the kernel picks a free one, which getsockname then reports.
	int off = 0;
	setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
	sockaddr_in6 a = {};
	a.sin6_family = AF_INET6;
	ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
	socklen_t len = sizeof a;
	getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
	const int taken = ntohs(a.sin6_port);
	// Drops the messages of the first start, so the checks below can match only what the second
	// one logs.
	log.clear();
	cvnet_init(static_cast<ushort>(taken));
	EXPECT_FALSE(cvnet_is_active());
	EXPECT_EQ(Network_status, 3);
	// After a failed start the getter gives the stored status negated: 3 is read as -3.
	EXPECT_EQ(cvnet_get_network_status(), -3);
	EXPECT_TRUE(log.has("Socket already in use!  Another instance running?  (Try using the \"-port " +
	                    std::to_string(taken + 1) + "\" cmdline option)"))
	    << log.all();
	EXPECT_TRUE(log.has("Error on UDP startup"));
	close(fd);

	// Address ::1 and port 9 are both non-zero, so the refusal below comes from the missing socket
	// and not from the checks on the destination.
	net_addr to = {};
	to.addr[15] = 1;
	to.port = 9;
	ubyte byte = 0;
	EXPECT_EQ(cvnet_send(&to, &byte, 1, -1), 0);
	EXPECT_TRUE(log.has("Network ==> Socket not inited in cvnet_send"));
}

TEST_F(CvnetTest, InvalidTypesAreLoggedTwentyTimesAWindow)
{
	// Count and window start are globals that other tests may have moved; the figures below hold
	// only when counting starts at zero.
	Cvnet_bad_packet_count = 0;
	Cvnet_bad_packet_time = 0;
	nettest::raw_peer peer;
	for (int i = 0; i < 25; ++i) {
		peer.send_to(port_, {7, 0xab, 0xcd});
	}
	// The datagrams arrive on loopback in order; drain until all 25 were counted.
	for (int i = 0; i < 1000 && Cvnet_bad_packet_count < 25; ++i) {
		CVNET_TOP_LAYER_PROCESS();
		usleep(1000);
	}
	// The length of 3 includes the type byte, and the dump shows it as 07 before the payload. An
	// IPv4 sender appears as a mapped IPv6 address because the socket is dual-stack.
	EXPECT_EQ(log_.count("WARNING: Invalid packet type 7 with length 3 received from [::ffff:127.0.0.1]:" +
	                     std::to_string(peer.port()) + " ... 07abcd"),
	          20)
	    << log_.all();
	EXPECT_EQ(log_.count("WARNING: Max invalid packet limit reached for this log window!"), 1);
	EXPECT_FALSE(log_.has("log window reset"));
	// A highest id of -1 marks an empty queue; a single stored datagram would raise it.
	for (auto& list : Cvnet_top_buffers) {
		EXPECT_EQ(list.cvnet_highest_id, -1) << "nothing of an invalid type is queued";
	}

	// Once the hour is over, the next one opens a new window and tells what the old one hid.
	Cvnet_bad_packet_time = 1;
	log_.clear();
	peer.send_to(port_, {9});
	// A count back at 1 shows that the new window has opened and counted its first datagram. The
	// expected 6 equals the 26 datagrams sent so far less the 20 that were logged in full.
	for (int i = 0; i < 1000 && Cvnet_bad_packet_count != 1; ++i) {
		CVNET_TOP_LAYER_PROCESS();
		usleep(1000);
	}
	EXPECT_TRUE(log_.has("WARNING: Invalid packet log window reset ... 6 non-logged packets received during "
	                     "previous window!"))
	    << log_.all();
	EXPECT_TRUE(log_.has("WARNING: Invalid packet type 9 with length 1"));
}

TEST_F(CvnetTest, QueuesFileByTypeInOrderAndOverrunAtSeventyFive)
{
	nettest::raw_peer peer;
	// A lone type byte has no payload. Were it queued, the first read further down would not
	// return the datagram numbered 0.
	peer.send_to(port_, {CVNET_TOP_PILOT_TRACKER});
	// One more than the queue holds: 0 to 74 are kept, and number 75 triggers the overrun warning.
	for (int i = 0; i < 76; ++i) {
		peer.send_to(port_, {CVNET_TOP_PILOT_TRACKER, static_cast<ubyte>(i), 0, 0});
	}
	// Sent last on purpose. Loopback keeps the order, so once this one can be fetched, all tracker
	// datagrams before it have been sorted into their queue.
	peer.send_to(port_, game_datagram({1, 2, 3}));
	net_addr from;
	ubyte data[MAX_TOP_LAYER_PACKET_SIZE];
	int got = 0;
	for (int i = 0; i < 2000 && got == 0; ++i) {
		CVNET_TOP_LAYER_PROCESS();
		got = cvnet_get(data, &from);
		if (got == 0) {
			usleep(1000);
		}
	}
	ASSERT_EQ(got, 3);
	EXPECT_EQ(from.port, peer.port());
	EXPECT_EQ(from.addr[10], 0xff);
	EXPECT_EQ(from.addr[12], 127);
	EXPECT_TRUE(log_.has("WARNING - Buffer overrun in cvnet")) << log_.all();

	// Type 3 is empty though other queues hold datagrams.
	fd_set read_set;
	FD_ZERO(&read_set);
	FD_SET(Cvnet_socket, &read_set);
	// SELECT answers per type and not per socket: it clears the socket's bit when the queue of
	// that type is empty. An unknown type such as 7 gives -1 instead of 0.
	EXPECT_EQ(SELECT(0, &read_set, nullptr, nullptr, nullptr, CVNET_TOP_GAME_TRACKER), 0);
	EXPECT_FALSE(FD_ISSET(Cvnet_socket, &read_set));
	EXPECT_EQ(SELECT(0, &read_set, nullptr, nullptr, nullptr, 7), -1);

	for (int i = 0; i < 75; ++i) {
		// The bit must be set again before each call, because SELECT uses the set for its answer
		// as well and the call above cleared it.
		FD_SET(Cvnet_socket, &read_set);
		ASSERT_EQ(SELECT(0, &read_set, nullptr, nullptr, nullptr, CVNET_TOP_PILOT_TRACKER), 1);
		char buf[16];
		sockaddr_in6 sender;
		int sender_len = sizeof sender;
		// The payload is {i, 0, 0} without its type byte, and only two bytes are asked for. The
		// third is lost rather than kept for the next read, which starts at i + 1.
		ASSERT_EQ(RECVFROM(Cvnet_socket, buf, 2, 0, reinterpret_cast<sockaddr*>(&sender), &sender_len,
		                   CVNET_TOP_PILOT_TRACKER),
		          2)
		    << "a payload longer than the buffer is cut";
		EXPECT_EQ(static_cast<ubyte>(buf[0]), i) << "read in arrival order; the one-byte datagram queued nothing";
		// 28 is the size of sockaddr_in6, so the address length is reported back as recvfrom would
		// do.
		EXPECT_EQ(sender_len, 28);
	}
	char buf[16];
	sockaddr_in6 sender;
	int sender_len = sizeof sender;
	EXPECT_EQ(RECVFROM(Cvnet_socket, buf, 16, 0, reinterpret_cast<sockaddr*>(&sender), &sender_len,
	                   CVNET_TOP_PILOT_TRACKER),
	          -1)
	    << "the 76th was dropped";
	sender_len = 16;
	EXPECT_EQ(RECVFROM(Cvnet_socket, buf, 16, 0, reinterpret_cast<sockaddr*>(&sender), &sender_len, 0), -1);
}

TEST_F(CvnetTest, LocalDestinationsAreRefusedOnTheGamePortOnly)
{
	nettest::raw_peer peer;
	net_addr to = {};
	ASSERT_TRUE(cvnet_string_to_addr("127.0.0.1", &to));
	ubyte payload[3] = {9, 8, 7};
	// The layer's own port on a loopback address would be a send to itself. It is refused with 0,
	// in the IPv4 form here and as ::1 below.
	to.port = port_;
	EXPECT_EQ(cvnet_send(&to, payload, 3, -1), 0);
	to = {};
	to.addr[15] = 1; // ::1
	to.port = port_;
	EXPECT_EQ(cvnet_send(&to, payload, 3, -1), 0);
	to.port = 0;
	EXPECT_EQ(cvnet_send(&to, payload, 3, -1), 0);
	EXPECT_TRUE(log_.has("Network ==> destination port 0 invalid in cvnet_send"));
	net_addr zero = {};
	zero.port = 5;
	EXPECT_EQ(cvnet_send(&zero, payload, 3, -1), 0);
	EXPECT_TRUE(log_.has("Network ==> send to address is 0 in cvnet_send"));

	// The same loopback address with another port goes through, which shows that it was the port
	// that made the first send fail. The peer receives four bytes, since cvnet_send adds the game
	// type in front.
	ASSERT_TRUE(cvnet_string_to_addr("127.0.0.1", &to));
	to.port = peer.port();
	EXPECT_EQ(cvnet_send(&to, payload, 3, -1), 1);
	EXPECT_EQ(peer.receive(), (std::vector<ubyte>{CVNET_TOP_GAME, 9, 8, 7}));
}

TEST(CvnetAddressTest, TextSplitsIntoHostAndPort)
{
	struct {
		const char* text;
		bool ok;
		const char* host;
		// A port is split off after a closing bracket or after the single colon of an IPv4
		// address. A bare IPv6 address has several colons and stays whole with an empty port,
		// while an unclosed bracket fails.
		const char* port;
	} const cases[] = {
	    {"[::1]:7810", true, "::1", "7810"},   {"10.0.0.5:7900", true, "10.0.0.5", "7900"},
	    {"::ffff:10.0.0.5", true, "::ffff:10.0.0.5", ""}, {"[::1", false, "", ""},
	    {"host.example", true, "host.example", ""},     {"[fe80::1]", true, "fe80::1", ""},
	    {"plainname", true, "plainname", ""},
	};
	for (const auto& c : cases) {
		// Both buffers start as "x", so an expected empty port proves that the function wrote the
		// terminator itself.
		char host[64] = "x";
		char port[16] = "x";
		EXPECT_EQ(cvnet_explode_ip_string(c.text, host, sizeof host, port, sizeof port), c.ok) << c.text;
		if (c.ok) {
			EXPECT_STREQ(host, c.host) << c.text;
			EXPECT_STREQ(port, c.port) << c.text;
		}
	}
	EXPECT_FALSE(cvnet_explode_ip_string(nullptr, nullptr, 0, nullptr, 0));

	net_addr a;
	char text[64];
	ASSERT_TRUE(cvnet_string_to_addr("10.0.0.5", &a));
	EXPECT_STREQ(cvnet_addr_to_string(&a, text, sizeof text), "::ffff:10.0.0.5");
	EXPECT_EQ(a.port, 0);
	// A port that is not a number does not make the address fail; it just leaves port 0.
	ASSERT_TRUE(cvnet_string_to_addr("10.0.0.5:abc", &a));
	EXPECT_STREQ(cvnet_addr_to_string(&a, text, sizeof text), "::ffff:10.0.0.5");
	EXPECT_EQ(a.port, 0);
	ASSERT_TRUE(cvnet_string_to_addr("[::1]:7810", &a));
	EXPECT_EQ(a.port, 7810);
	EXPECT_STREQ(cvnet_addr_to_string(&a, text, sizeof text), "::1");
	EXPECT_TRUE(cvnet_is_valid_ip_string("10.1.2.3"));

	in_addr four;
	inet_pton(AF_INET, "0.0.0.0", &four);
	in6_addr six;
	// The IPv4 wildcard becomes the IPv6 wildcard ::, not ::ffff:0.0.0.0. In the other direction
	// ::1 is refused, as it is not a mapped IPv4 address.
	cvnet_map4to6(&four, &six);
	EXPECT_TRUE(IN6_IS_ADDR_UNSPECIFIED(&six));
	EXPECT_FALSE(cvnet_map6to4(&in6addr_loopback, &four));
}

// ---- Reliable layer -----------------------------------------------------------------------------

class ReliableTest : public CvnetTest {
  protected:
	// Runs the handshake of a raw client and returns the server's connection id for it.
	int connect_peer(nettest::raw_peer& peer)
	{
		// The handshake has two steps, CONNECT and then IAMHERE, each acknowledged with its
		// sequence, low byte first, and with the peer's send time echoed. The checks are EXPECT
		// because gtest's fatal assertions cannot be used in a function that returns a value.
		peer.send_to(port_, rel_packet(REL_KIND_CONNECT, CONNECTSEQ, {}, 1.5f));
		EXPECT_EQ(next_reply(peer), rel_packet(REL_KIND_ACK, 0, {CONNECTSEQ & 0xff, CONNECTSEQ >> 8}, 1.5f));
		peer.send_to(port_, rel_packet(REL_KIND_IAMHERE, IAMHERESEQ, {}, 2.5f));
		EXPECT_EQ(next_reply(peer), rel_packet(REL_KIND_ACK, 0, {IAMHERESEQ & 0xff, IAMHERESEQ >> 8}, 2.5f));
		EXPECT_TRUE(log_.has("Got IAMHERE!")) << log_.all();
		net_addr from;
		const int id = cvnet_rel_check_for_listen(&from);
		EXPECT_GT(id, 0);
		EXPECT_EQ(from.port, peer.port());
		return id;
	}

	// What the engine answers, running its work pass while waiting.
	std::vector<ubyte> next_reply(nettest::raw_peer& peer, int polls = 500)
	{
		// The layer has no thread of its own here: without the call to cvnet_rel_work no answer
		// would ever leave. An empty vector means that about half a second passed without one.
		for (int i = 0; i < polls; ++i) {
			cvnet_rel_work();
			if (peer.pending()) {
				return peer.receive(1);
			}
			usleep(1000);
		}
		return {};
	}

	// Whether the engine answers anything within a short while.
	bool silent(nettest::raw_peer& peer)
	{
		// Runs all 50 passes before looking, so a late answer counts too. An answer left over from
		// an earlier step would also count, so callers fetch those first.
		for (int i = 0; i < 50; ++i) {
			cvnet_rel_work();
			usleep(1000);
		}
		return !peer.pending();
	}

	// The acknowledged sequence travels as data, low byte first, while the packet's own sequence
	// field is 0. The send time is the acknowledged packet's, echoed back.
	static std::vector<ubyte> ack_of(ushort seq, float send_time)
	{
		return rel_packet(REL_KIND_ACK, 0, {static_cast<ubyte>(seq & 0xff), static_cast<ubyte>(seq >> 8)}, send_time);
	}
};

TEST_F(ReliableTest, BlocksComeOutInSequenceAndEveryAcceptedOneIsAcknowledged)
{
	nettest::raw_peer peer;
	const int id = connect_peer(peer);
	reliable_socket& rs = Reliable_sockets[id];
	// Moves the next expected block to 5. Block 7 then arrives early: it is acknowledged at once
	// but held back until 6 has closed the gap.
	rs.oursequence = 5;
	for (ushort seq : {5, 7, 6}) {
		peer.send_to(port_, rel_packet(REL_KIND_DATA, seq, {static_cast<ubyte>(seq)}, 4.0f));
		EXPECT_EQ(next_reply(peer), ack_of(seq, 4.0f)) << seq;
	}
	ubyte out[MAX_PACKET_SIZE];
	for (int seq : {5, 6, 7}) {
		ASSERT_EQ(cvnet_rel_get(id, out, sizeof out), 1);
		EXPECT_EQ(out[0], seq);
	}
	EXPECT_EQ(cvnet_rel_get(id, out, sizeof out), 0);

	// Already delivered: acknowledged again, not stored.
	peer.send_to(port_, rel_packet(REL_KIND_DATA, 6, {6}, 4.0f));
	EXPECT_EQ(next_reply(peer), ack_of(6, 4.0f));
	EXPECT_EQ(cvnet_rel_get(id, out, sizeof out), 0);

	// Far behind is delivered long ago: acknowledged again, so the sender frees its slot.
	const auto far_behind = static_cast<ushort>(8 - 200);
	peer.send_to(port_, rel_packet(REL_KIND_DATA, far_behind, {6}, 4.0f));
	// 8 - 200 wraps to 65344 as a ushort, so a plain comparison would take the block for one far
	// ahead. The distance has to be taken modulo 65536.
	EXPECT_EQ(next_reply(peer), ack_of(far_behind, 4.0f));
	EXPECT_EQ(cvnet_rel_get(id, out, sizeof out), 0);

	// 149 ahead is out of the window; 148 ahead is kept.
	peer.send_to(port_, rel_packet(REL_KIND_DATA, 8 + 149, {1}));
	EXPECT_TRUE(silent(peer));
	EXPECT_TRUE(log_.has("Received reliable packet out of order!"));
	peer.send_to(port_, rel_packet(REL_KIND_DATA, 8 + 148, {1}));
	// Block 8 is the next one due, so 156 is still kept and 157 is not. Silence for 157 matters:
	// an acknowledgement would make the sender drop a block that was not stored.
	EXPECT_EQ(next_reply(peer), ack_of(8 + 148, 0.0f));

	// A block claiming more bytes than its datagram holds is refused without an acknowledgement.
	peer.send_to(port_, rel_packet(REL_KIND_DATA, 8, {1, 2, 3}, 0.0f, 40));
	EXPECT_TRUE(silent(peer));
	EXPECT_EQ(cvnet_rel_get(id, out, sizeof out), 0);
	peer.send_to(port_, rel_packet(REL_KIND_DATA, 8, std::vector<ubyte>(1222, 1)));
	EXPECT_TRUE(silent(peer)) << "a datagram can carry 1221 data bytes at most";

	// A block too large for the caller's buffer stays stored.
	peer.send_to(port_, rel_packet(REL_KIND_DATA, 8, std::vector<ubyte>(100, 3)));
	// The acknowledgement stands for storing, not for delivery. The read with room for 50 bytes
	// returns 0 and leaves the block, so the retry with a larger buffer gets all 100.
	EXPECT_EQ(next_reply(peer), ack_of(8, 0.0f));
	EXPECT_EQ(cvnet_rel_get(id, out, 50), 0);
	EXPECT_TRUE(log_.has("Data too large for buffer - size 100, max 50."));
	EXPECT_EQ(cvnet_rel_get(id, out, sizeof out), 100);
}

TEST_F(ReliableTest, AFullReceiveWindowAcknowledgesNothingItCannotKeep)
{
	nettest::raw_peer peer;
	const int id = connect_peer(peer);
	// 150 blocks ahead of a gap at 0 fill every receive slot.
	for (int seq = 1; seq <= MAXNETBUFFERS - 2; ++seq) {
		peer.send_to(port_, rel_packet(REL_KIND_DATA, static_cast<ushort>(seq), {static_cast<ubyte>(seq)}));
		ASSERT_EQ(next_reply(peer), ack_of(static_cast<ushort>(seq), 0.0f));
	}
	reliable_socket& rs = Reliable_sockets[id];
	// Only 148 fit the window ahead; fill the last two slots through blocks stored but undelivered.
	rs.rbuffers[MAXNETBUFFERS - 2] = new reliable_net_buffer;
	// Sequences 60000 and 60001 are not the expected 0, so cvnet_rel_get does not hand these
	// blocks out and their slots stay taken.
	rs.rsequence[MAXNETBUFFERS - 2] = 60000;
	rs.recv_len[MAXNETBUFFERS - 2] = 1;
	rs.rbuffers[MAXNETBUFFERS - 1] = new reliable_net_buffer;
	rs.rsequence[MAXNETBUFFERS - 1] = 60001;
	rs.recv_len[MAXNETBUFFERS - 1] = 1;
	peer.send_to(port_, rel_packet(REL_KIND_DATA, 0, {0}));
	// Block 0 is exactly the one due, yet no slot is left for it. Without an acknowledgement the
	// peer still has it to send again.
	EXPECT_TRUE(silent(peer)) << "the sender must keep the block";
	ubyte out[MAX_PACKET_SIZE];
	EXPECT_EQ(cvnet_rel_get(id, out, sizeof out), 0);
}

TEST_F(ReliableTest, RoundTripsSetTheResendInterval)
{
	nettest::raw_peer peer;
	const int id = connect_peer(peer);
	reliable_socket& rs = Reliable_sockets[id];
	for (int i = 1; i <= 10; ++i) {
		// The echoed send time says how long ago the block left.
		peer.send_to(port_, ack_of(999, cvnet_get_time() - 0.1f * static_cast<float>(i)));
		// Sequence 999 matches no block sent, but its echoed time still counts as a sample.
		// Waiting for each sample keeps them in order.
		for (int k = 0; k < 500 && rs.num_ping_samples < static_cast<uint>(i); ++k) {
			cvnet_rel_work();
			usleep(200);
		}
		ASSERT_EQ(rs.num_ping_samples, static_cast<uint>(i));
		if (i < 10) {
			EXPECT_EQ(rs.mean_ping, 0.0f);
		}
	}
	// 0.65 is the mean of 0.3 to 1.0, that is 5.2 / 8, so the first two samples do not count; all
	// ten would give 0.55. The tolerance covers the delay between stamping and receiving.
	EXPECT_NEAR(rs.mean_ping, 0.65f, 0.02f);
	EXPECT_NEAR(cvnet_rel_resend_interval(&rs), 0.8125f, 0.03f);

	reliable_socket probe = {};
	struct {
		float mean;
		float interval;
	} const table[] = {{0.0f, 0.75f}, {0.1f, 0.2f}, {4.0f, 0.75f}, {1.0f, 1.25f}};
	for (const auto& row : table) {
		probe.mean_ping = row.mean;
		EXPECT_FLOAT_EQ(cvnet_rel_resend_interval(&probe), row.interval) << row.mean;
	}
}

TEST_F(ReliableTest, SendWindowHeartbeatsAndTimeOuts)
{
	nettest::raw_peer peer;
	const int id = connect_peer(peer);
	ubyte block[4] = {1, 2, 3, 4};
	// Nothing is acknowledged meanwhile, so each block keeps its send slot until all are taken and
	// the next send returns 0.
	for (int i = 0; i < MAXNETBUFFERS; ++i) {
		ASSERT_GT(cvnet_rel_send(id, block, 4, -1), 0) << i;
	}
	EXPECT_EQ(cvnet_rel_send(id, block, 4, -1), 0);
	EXPECT_TRUE(log_.has("CVNET RELIABLE SEND BUFFER OVERRUN. socket = " + std::to_string(id)));
	std::vector<ubyte> first = peer.receive();
	// 11 header bytes plus the 4 of the block.
	ASSERT_EQ(first.size(), 15u);
	EXPECT_EQ(first[1], REL_KIND_DATA);
	EXPECT_EQ(first[3], 0);

	// Acknowledging frees exactly that slot.
	peer.send_to(port_, ack_of(0, cvnet_get_time()));
	// The first block sent has sequence 0 and sits in slot 0. Its pointer turning null is the sign
	// that the acknowledgement was handled.
	for (int k = 0; k < 500 && Reliable_sockets[id].sbuffers[0] != nullptr; ++k) {
		cvnet_rel_work();
		usleep(200);
	}
	EXPECT_EQ(Reliable_sockets[id].sbuffers[0], nullptr);
	EXPECT_GT(cvnet_rel_send(id, block, 4, -1), 0);

	// Silence for longer than the time-out breaks the connection.
	cvnet_set_time_offset_for_tests(31.0f);
	// One pass is enough, because the shifted clock makes the last packet look more than 30 s old.
	cvnet_rel_work();
	EXPECT_EQ(cvnet_rel_get_status(id), REL_STATUS_BROKEN);
	EXPECT_TRUE(log_.has("Reliable Socket (" + std::to_string(id) + ") timed out in cvnet_rel_work()."));

	log_.clear();
	// An id of all ones is accepted quietly: closing it logs nothing.
	cvnet_rel_close_socket(0xFFFFFFFF);
	EXPECT_EQ(log_.all(), "");
	// A timed-out socket stays BROKEN, so its owner can still see what happened; only closing it
	// makes it UNUSED.
	cvnet_rel_close_socket(id);
	EXPECT_EQ(cvnet_rel_get_status(id), REL_STATUS_UNUSED);
	EXPECT_EQ(cvnet_rel_get_status(40), -1);
}

TEST_F(ReliableTest, StrangersAndDuplicatesAndLimboTimeOut)
{
	nettest::raw_peer stranger;
	stranger.send_to(port_, rel_packet(REL_KIND_DATA, 0, {1}));
	EXPECT_TRUE(silent(stranger));
	EXPECT_TRUE(log_.has("Received reliable data from unconnected client."));

	nettest::raw_peer peer;
	const int id = connect_peer(peer);
	// A repeated request is answered again but takes no second socket.
	peer.send_to(port_, rel_packet(REL_KIND_CONNECT, CONNECTSEQ, {}, 1.0f));
	EXPECT_EQ(next_reply(peer), ack_of(CONNECTSEQ, 1.0f));
	// next_reply has taken the one acknowledgement, so anything still pending would be a second
	// answer to the same request.
	EXPECT_TRUE(silent(peer)) << "acknowledged once";
	EXPECT_TRUE(log_.has("Received duplicate connection request. " + std::to_string(id)));
	// Gives the first socket in limbo, or -1. The search starts at 1, as connection ids are
	// greater than 0.
	auto limbo_socket = [] {
		for (int i = 1; i < MAX_OPEN_SOCKETS; ++i) {
			if (Reliable_sockets[i].status == REL_STATUS_LIMBO) {
				return i;
			}
		}
		return -1;
	};
	EXPECT_EQ(limbo_socket(), -1);
	nettest::raw_peer caller;
	caller.send_to(port_, rel_packet(REL_KIND_CONNECT, CONNECTSEQ, {}, 1.0f));
	// The caller sends CONNECT but no IAMHERE, so it has its acknowledgement and a socket that
	// stays in limbo.
	EXPECT_EQ(next_reply(caller), ack_of(CONNECTSEQ, 1.0f));
	const int limbo = limbo_socket();
	ASSERT_GT(limbo, id);
	// A live connection keeps hearing from its peer; the limbo one times out by itself.
	cvnet_set_time_offset_for_tests(31.0f);
	// The stamps must be taken after the clock is shifted, or they would be 31 s old as well.
	// Renewing the receive time keeps the connection alive, and renewing the send time keeps a
	// heartbeat from falling due.
	Reliable_sockets[id].last_packet_received = cvnet_get_time();
	Reliable_sockets[id].last_packet_sent = cvnet_get_time();
	cvnet_rel_work();
	// A socket in limbo goes straight to UNUSED, unlike a connected one, which becomes BROKEN
	// first.
	EXPECT_EQ(cvnet_rel_get_status(limbo), REL_STATUS_UNUSED);
	EXPECT_EQ(cvnet_rel_get_status(id), REL_STATUS_CONNECTED);
	EXPECT_TRUE(log_.has("Reliable (but in limbo) socket (" + std::to_string(limbo) + ") timed out"));

	// An idle connection sends a heartbeat after 3 s.
	while (peer.pending()) {
		// Empties the peer's queue, so that the next datagram read can only be the heartbeat.
		peer.receive(1);
	}
	// From 31 s to 35 s is 4 s of idling: past the 3 s for a heartbeat, far short of the time-out.
	cvnet_set_time_offset_for_tests(35.0f);
	cvnet_rel_work();
	const std::vector<ubyte> beat = peer.receive();
	// A heartbeat is the bare 11-byte header without data.
	ASSERT_EQ(beat.size(), 11u);
	EXPECT_EQ(beat[1], REL_KIND_HEARTBEAT);
}

} // namespace
