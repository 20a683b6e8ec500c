// Two engines, a server and a client (a forked copy with its own socket), trade reliable blocks
// through a relay on 127.0.0.1 that loses, reorders and duplicates datagrams.

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <random>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "network/cvnet2.h"
#include "network/net_test_util.h"
#include "test_util.h"

namespace {

constexpr ushort Start_sequence = 65536 - 300; // the sequence numbers wrap during the run

int block_count()
{
	return test::sanitizer_build ? 600 : 3000;
}

std::vector<ubyte> block(int index, ubyte direction)
{
	const int len = 1 + (index * 7919) % MAX_PACKET_SIZE;
	std::vector<ubyte> b(static_cast<size_t>(len));
	for (int k = 0; k < len; ++k) {
		b[static_cast<size_t>(k)] = static_cast<ubyte>(index * 31 + k * 7 + direction);
	}
	return b;
}

// Loopback only: both sockets sit on 127.0.0.1 and forward to 127.0.0.1 ports only.
class lossy_relay {
  public:
	lossy_relay(ushort server_port, unsigned seed) : server_port_(server_port), rng_(seed)
	{
		client_side_ = open();
		server_side_ = open();
		sockaddr_in a = {};
		socklen_t len = sizeof a;
		getsockname(client_side_, reinterpret_cast<sockaddr*>(&a), &len);
		port_ = ntohs(a.sin_port);
	}
	// Apart from the constructor so a test can fork first: a child forked beside a running thread
	// can inherit a lock that thread held and wait on it for ever.
	void start() { thread_ = std::thread([this] { run(); }); }
	~lossy_relay()
	{
		stop_ = true;
		if (thread_.joinable()) {
			thread_.join();
		}
		close(client_side_);
		close(server_side_);
	}
	ushort port() const { return port_; }

  private:
	struct held {
		int fd;
		sockaddr_in to;
		std::vector<ubyte> bytes;
		int release_after;
	};

	static int open()
	{
		const int fd = socket(AF_INET, SOCK_DGRAM, 0);
		sockaddr_in a = {};
		a.sin_family = AF_INET;
		a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
		return fd;
	}

	void forward(int fd, const sockaddr_in& to, const std::vector<ubyte>& bytes)
	{
		// Impairments begin with the data: the handshake is not what this test is about.
		if (bytes.size() >= 2 && bytes[0] == CVNET_TOP_RELIABLE && bytes[1] == REL_KIND_DATA) {
			impaired_ = true;
		}
		if (impaired_) {
			std::uniform_real_distribution<double> u(0.0, 1.0);
			if (u(rng_) < 0.3) {
				return;
			}
			if (u(rng_) < 0.1) {
				held_.push_back({fd, to, bytes, 1 + static_cast<int>(u(rng_) * 4)});
				return;
			}
			if (u(rng_) < 0.05) {
				send(fd, to, bytes);
			}
		}
		send(fd, to, bytes);
		for (auto it = held_.begin(); it != held_.end();) {
			if (--it->release_after <= 0) {
				send(it->fd, it->to, it->bytes);
				it = held_.erase(it);
			} else {
				++it;
			}
		}
	}

	static void send(int fd, const sockaddr_in& to, const std::vector<ubyte>& bytes)
	{
		sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
	}

	void run()
	{
		sockaddr_in server = {};
		server.sin_family = AF_INET;
		server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		server.sin_port = htons(server_port_);
		sockaddr_in client = {};
		bool have_client = false;
		ubyte buf[2048];
		while (!stop_) {
			pollfd fds[2] = {{client_side_, POLLIN, 0}, {server_side_, POLLIN, 0}};
			if (poll(fds, 2, 5) <= 0) {
				continue;
			}
			if (fds[0].revents & POLLIN) {
				sockaddr_in from = {};
				socklen_t len = sizeof from;
				const ssize_t got = recvfrom(client_side_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
				if (got > 0 && (ntohl(from.sin_addr.s_addr) >> 24) == 127) {
					client = from;
					have_client = true;
					forward(server_side_, server, std::vector<ubyte>(buf, buf + got));
				}
			}
			if ((fds[1].revents & POLLIN) != 0) {
				const ssize_t got = recv(server_side_, buf, sizeof buf, 0);
				if (got > 0 && have_client) {
					forward(client_side_, client, std::vector<ubyte>(buf, buf + got));
				}
			}
		}
	}

	ushort server_port_;
	std::mt19937 rng_;
	int client_side_ = -1;
	int server_side_ = -1;
	ushort port_ = 0;
	std::atomic<bool> stop_{false};
	bool impaired_ = false;
	std::deque<held> held_;
	std::thread thread_;
};

// One side's traffic: sends its blocks as the window allows, checks every block it receives.
struct stream_side {
	CVNET_SOCKET_RELIABLE id;
	ubyte send_direction;
	int next_send = 0;
	int next_receive = 0;
	bool corrupt = false;

	void step(int total)
	{
		// As many as the window takes; 0: it is full and nothing was stored.
		while (next_send < total) {
			std::vector<ubyte> b = block(next_send, send_direction);
			if (cvnet_rel_send(id, b.data(), static_cast<int>(b.size()), -1) == 0) {
				break;
			}
			++next_send;
		}
		ubyte in[MAX_PACKET_SIZE];
		for (;;) {
			const int got = cvnet_rel_get(id, in, sizeof in);
			if (got <= 0) {
				break;
			}
			const std::vector<ubyte> want = block(next_receive, static_cast<ubyte>(send_direction ^ 1));
			if (got != static_cast<int>(want.size()) || std::memcmp(in, want.data(), want.size()) != 0) {
				corrupt = true;
			}
			++next_receive;
		}
	}

	bool done(int total) const
	{
		if (next_send < total || next_receive < total) {
			return false;
		}
		for (const auto* b : Reliable_sockets[id].sbuffers) {
			if (b != nullptr) {
				return false;
			}
		}
		return true;
	}
};

bool byte_waiting(int fd)
{
	pollfd p = {fd, POLLIN, 0};
	return poll(&p, 1, 0) > 0;
}

// Waits at most a millisecond for the engine's socket, so the loops neither spin nor lag.
void wait_for_traffic()
{
	pollfd p = {Cvnet_socket, POLLIN, 0};
	poll(&p, 1, 1);
}

// The client's life in the forked copy; its exit status is the verdict.
[[noreturn]] void run_client(ushort relay_port, int to_parent, int from_parent)
{
	cvnet_init(nettest::free_port());
	if (!cvnet_is_active()) {
		_exit(10);
	}
	net_addr server = {};
	cvnet_string_to_addr("127.0.0.1", &server);
	server.port = relay_port;
	CVNET_SOCKET_RELIABLE id = 0xFFFFFFFF;
	for (int attempt = 0; attempt < 3 && id == 0xFFFFFFFF; ++attempt) {
		cvnet_rel_connect_to_server(&id, &server);
	}
	if (id == 0xFFFFFFFF) {
		_exit(11);
	}
	Reliable_sockets[id].theirsequence = Start_sequence;
	Reliable_sockets[id].oursequence = Start_sequence;
	// The server sends only once this side counts from the same start: a block from before
	// would look long delivered.
	const char ready = 0;
	(void)!write(to_parent, &ready, 1);
	stream_side side{id, 1};
	const int total = block_count();
	bool told = false;
	const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(55);
	while (std::chrono::steady_clock::now() < give_up) {
		cvnet_rel_work();
		side.step(total);
		if (side.corrupt) {
			_exit(12);
		}
		if (!told && side.done(total)) {
			const char c = 1;
			(void)!write(to_parent, &c, 1);
			told = true;
		}
		if (told && byte_waiting(from_parent)) {
			_exit(0);
		}
		if (cvnet_rel_get_status(id) == REL_STATUS_BROKEN) {
			_exit(13);
		}
		wait_for_traffic();
	}
	std::fprintf(stderr, "client: sent %d, received %d of %d, socket %d status %d ours %u theirs %u\n", side.next_send,
	             side.next_receive, total, id, cvnet_rel_get_status(id), Reliable_sockets[id].oursequence,
	             Reliable_sockets[id].theirsequence);
	_exit(14);
}

TEST(ReliableRelayTest, BlocksCrossALossyLinkOnceInOrderAndIntact)
{
	cvnet_close();
	const ushort server_port = nettest::free_port();
	int up[2];
	int down[2];
	ASSERT_EQ(pipe(up), 0);
	ASSERT_EQ(pipe(down), 0);
	cvnet_init(server_port);
	ASSERT_TRUE(cvnet_is_active());
	lossy_relay relay(server_port, 1234);

	const pid_t child = fork();
	ASSERT_GE(child, 0);
	if (child == 0) {
		// The child must not touch the parent's socket: shutting it down would shut it for both.
		close(Cvnet_socket);
		Cvnet_socket = -1;
		Cvnet_active = false;
		run_client(relay.port(), up[1], down[0]);
	}
	relay.start();

	const int total = block_count();
	net_addr from;
	int id = -1;
	const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(55);
	while (id < 0 && std::chrono::steady_clock::now() < give_up) {
		id = cvnet_rel_check_for_listen(&from);
		usleep(200);
	}
	ASSERT_GT(id, 0);
	Reliable_sockets[id].theirsequence = Start_sequence;
	Reliable_sockets[id].oursequence = Start_sequence;
	stream_side side{static_cast<CVNET_SOCKET_RELIABLE>(id), 0};
	bool child_ready = false;
	bool child_done = false;
	while (!(child_done && side.done(total)) && std::chrono::steady_clock::now() < give_up && !side.corrupt) {
		cvnet_rel_work();
		side.step(child_ready ? total : 0);
		if (!child_done && byte_waiting(up[0])) {
			char c;
			if (read(up[0], &c, 1) == 1) {
				child_done = child_ready;
				child_ready = true;
			}
		}
		wait_for_traffic();
	}
	const char c = 1;
	(void)!write(down[1], &c, 1);
	// A child that never finishes is stopped rather than waited for without end.
	int status = 0;
	const auto wait_until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
	while (waitpid(child, &status, WNOHANG) == 0) {
		if (std::chrono::steady_clock::now() > wait_until) {
			kill(child, SIGKILL);
			waitpid(child, &status, 0);
			break;
		}
		usleep(1000);
	}
	EXPECT_FALSE(side.corrupt);
	EXPECT_EQ(side.next_receive, total);
	EXPECT_TRUE(side.done(total)) << "sent " << side.next_send;
	ASSERT_TRUE(WIFEXITED(status));
	EXPECT_EQ(WEXITSTATUS(status), 0) << "10 no socket, 11 no connection, 12 a block out of order or damaged, "
	                                     "13 broken, 14 not finished";
	EXPECT_NE(Reliable_sockets[id].oursequence, Start_sequence);
	EXPECT_LT(Reliable_sockets[id].oursequence, Start_sequence) << "the sequence wrapped";
	for (int fd : {up[0], up[1], down[0], down[1]}) {
		close(fd);
	}
	cvnet_close();
}

} // namespace
