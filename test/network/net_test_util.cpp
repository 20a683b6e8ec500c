/*
 * Lets the network tests drive the engine from both sides: through its own code, by resetting the
 * session globals and sending a join, and from outside, through a plain UDP socket. A raw peer
 * binds to a loopback port when built, and each send records the destination port. Its receiving
 * side then throws away datagrams from other ports, so a send normally comes before a receive. Log
 * capture reopens the engine's log under a filter and searches the history it keeps in memory.
 */
#include "network/net_test_util.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "cfile/cfilesystem.h"
#include "globalincs/systemvars.h"
#include "network/cvnet2.h"
#include "network/multi.h"
#include "network/multi_endgame.h"
#include "network/multi_join.h"
#include "network/multimsgs_io.h"
#include "playerman/players.h"
#include "osapi/osapi.h"
#include "osapi/outwnd.h"
#include "test_util.h"

namespace nettest {

void reset_session()
{
	for (int i = 1; i < MAX_OPEN_SOCKETS; ++i) {
		cvnet_rel_close_socket(static_cast<CVNET_SOCKET_RELIABLE>(i));
	}
	for (net_player& np : Net_players) {
		np = net_player();
	}
	for (player& p : Players) {
		p = player();
	}
	Netgame = netgame_info();
	multi_endgame_init();
}

void send_test_join(ushort port)
{
	net_addr server = {};
	cvnet_string_to_addr("127.0.0.1", &server);
	// The address string carries no port, so it is set here, in host order as free_port() returns
	// it.
	server.port = port;
	join_request jr;
	std::strcpy(jr.callsign, "Tester");
	jr.version = NET_PROTOCOL_VERSION;
	jr.comp_version = NET_PROTOCOL_VERSION;
	jr.tracker_id = -1;
	send_join_packet(&server, &jr);
}

ushort free_port()
{
	const int s = socket(AF_INET6, SOCK_DGRAM, 0);
	int off = 0;
	// With V6ONLY off the probe covers IPv4 too, so the kernel picks a port that is free in both
	// families.
	setsockopt(s, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
	sockaddr_in6 a = {};
	a.sin6_family = AF_INET6;
	// Port 0 asks the kernel to choose; getsockname() then reads the choice back.
	bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
	socklen_t len = sizeof a;
	getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
	close(s);
	return ntohs(a.sin6_port);
}

raw_peer::raw_peer(bool v6) : v6_(v6)
{
	fd_ = socket(v6 ? AF_INET6 : AF_INET, SOCK_DGRAM, 0);
	if (v6) {
		sockaddr_in6 a = {};
		a.sin6_family = AF_INET6;
		a.sin6_addr = in6addr_loopback;
		bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
		socklen_t len = sizeof a;
		getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
		port_ = ntohs(a.sin6_port);
	} else {
		sockaddr_in a = {};
		a.sin_family = AF_INET;
		a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
		socklen_t len = sizeof a;
		getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
		port_ = ntohs(a.sin_port);
	}
}

raw_peer::~raw_peer()
{
	if (fd_ >= 0) {
		close(fd_);
	}
}

void raw_peer::send_to(ushort port, const std::vector<ubyte>& bytes) const
{
	// Remembered for drop_stray(); mutable because sending is const.
	sent_to_ = port;
	if (v6_) {
		sockaddr_in6 a = {};
		a.sin6_family = AF_INET6;
		a.sin6_addr = in6addr_loopback;
		a.sin6_port = htons(port);
		sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
	} else {
		sockaddr_in a = {};
		a.sin_family = AF_INET;
		a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		a.sin_port = htons(port);
		sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
	}
}

// The source port of the waiting datagram, or -1 when none waits.
static int waiting_port(int fd)
{
	sockaddr_storage from = {};
	socklen_t len = sizeof from;
	ubyte b;
	// Peeking leaves the datagram queued for the real recv(), so a one-byte buffer is enough to
	// learn its source.
	if (recvfrom(fd, &b, 1, MSG_PEEK | MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &len) < 0) {
		return -1;
	}
	return from.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&from)->sin6_port)
	                                  : ntohs(reinterpret_cast<sockaddr_in*>(&from)->sin_port);
}

// Drops every waiting stray; true when a datagram from the expected port is left at the head.
bool raw_peer::drop_stray() const
{
	for (;;) {
		const int port = waiting_port(fd_);
		if (port < 0) {
			return false;
		}
		// Before the first send, 0 accepts any source. After a send to 7000, a datagram from 7001
		// is dropped and one from 7000 stays.
		if (sent_to_ == 0 || port == sent_to_) {
			return true;
		}
		ubyte buf[2048];
		recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
	}
}

std::vector<ubyte> raw_peer::receive(int polls) const
{
	for (int i = 0; i < polls; ++i) {
		pollfd p = {fd_, POLLIN, 0};
		// A stray wakes poll() early and uses up one pass, so 100 polls last at most about a
		// second.
		if (poll(&p, 1, 10) > 0 && drop_stray()) {
			ubyte buf[2048];
			const ssize_t got = recv(fd_, buf, sizeof buf, 0);
			if (got >= 0) {
				return std::vector<ubyte>(buf, buf + got);
			}
		}
	}
	return {};
}

bool raw_peer::pending() const
{
	pollfd p = {fd_, POLLIN, 0};
	return poll(&p, 1, 0) > 0 && drop_stray();
}

log_lines::log_lines() : saved_(running_unittests)
{
	test::load_log_filters("+multilog\n+Network\n+general\n");
	running_unittests = false;
	outwnd_init();
	// Cleared after opening, so lines logged earlier or by the opening itself are not counted.
	outwnd_clear_log_history();
}

log_lines::~log_lines()
{
	// Closing runs with the flag down, as opening did; the caller's value returns last.
	running_unittests = false;
	outwnd_close();
	outwnd_clear_log_history();
	running_unittests = saved_;
}

int log_lines::count(const std::string& text) const
{
	// Counts entries, not occurrences: a line holding the text twice adds one.
	int n = 0;
	for (const auto& entry : outwnd_get_log_history()) {
		if (entry.text.find(text) != std::string::npos) {
			++n;
		}
	}
	return n;
}

std::string log_lines::all() const
{
	std::string text;
	for (const auto& entry : outwnd_get_log_history()) {
		text += entry.text;
	}
	return text;
}

void log_lines::clear()
{
	outwnd_clear_log_history();
}

std::vector<ubyte> rel_packet(ubyte kind, ushort seq, const std::vector<ubyte>& data, float send_time, int claimed_len)
{
	// A claimed length can disagree with the data: 500 with three bytes of data writes F4 01, and
	// three bytes still follow.
	const auto len = static_cast<ushort>(claimed_len >= 0 ? claimed_len : static_cast<int>(data.size()));
	std::vector<ubyte> out = {1, kind, 0, static_cast<ubyte>(seq & 0xff), static_cast<ubyte>(seq >> 8),
	                          static_cast<ubyte>(len & 0xff), static_cast<ubyte>(len >> 8)};
	uint bits;
	// Copies the float's bit pattern, low byte first: 1.0f goes out as 00 00 80 3F.
	std::memcpy(&bits, &send_time, sizeof bits);
	for (int i = 0; i < 4; ++i) {
		out.push_back(static_cast<ubyte>(bits >> (8 * i)));
	}
	out.insert(out.end(), data.begin(), data.end());
	return out;
}

} // namespace nettest
