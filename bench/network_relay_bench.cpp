// CPU per delivered reliable block, the engine's reliable layer against ENet, both through the same
// lossy relay on 127.0.0.1. The engine's layer keeps one socket per process, so its client runs in
// a forked copy; ENet runs both hosts in this thread. The relay's own work is not counted.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <random>
#include <thread>
#include <vector>

#include <enet/enet.h>

#include "io/timer.h"
#include "network/cvnet2.h"

namespace {

constexpr int Blocks = 3000;
constexpr int Block_size = 200;
constexpr unsigned Loss_percent = 10;

double cpu_seconds(clockid_t clock)
{
	timespec t = {};
	clock_gettime(clock, &t);
	return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

int bound_socket(ushort port)
{
	const int fd = socket(AF_INET, SOCK_DGRAM, 0);
	sockaddr_in a = {};
	a.sin_family = AF_INET;
	a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	a.sin_port = htons(port);
	bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
	return fd;
}

ushort port_of(int fd)
{
	sockaddr_in a = {};
	socklen_t len = sizeof a;
	getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
	return ntohs(a.sin_port);
}

ushort free_port()
{
	const int fd = bound_socket(0);
	const ushort p = port_of(fd);
	close(fd);
	return p;
}

// Forwards between one client and the server port, losing a tenth of the datagrams each way.
class lossy_relay {
  public:
	explicit lossy_relay(ushort server_port) : server_port_(server_port), rng_(99)
	{
		client_side_ = bound_socket(0);
		server_side_ = bound_socket(0);
		thread_ = std::thread([this] { run(); });
	}
	~lossy_relay()
	{
		stop_ = true;
		thread_.join();
		close(client_side_);
		close(server_side_);
	}
	ushort port() const { return port_of(client_side_); }

  private:
	void run()
	{
		sockaddr_in client = {};
		bool have_client = false;
		sockaddr_in server = {};
		server.sin_family = AF_INET;
		server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		server.sin_port = htons(server_port_);
		ubyte buf[2048];
		while (!stop_) {
			pollfd p[2] = {{client_side_, POLLIN, 0}, {server_side_, POLLIN, 0}};
			if (poll(p, 2, 5) <= 0) {
				continue;
			}
			if (p[0].revents & POLLIN) {
				sockaddr_in from = {};
				socklen_t len = sizeof from;
				const ssize_t got = recvfrom(client_side_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
				client = from;
				have_client = true;
				if (got > 0 && rng_() % 100 >= Loss_percent) {
					sendto(server_side_, buf, static_cast<size_t>(got), 0, reinterpret_cast<sockaddr*>(&server),
					       sizeof server);
				}
			}
			if (p[1].revents & POLLIN) {
				const ssize_t got = recv(server_side_, buf, sizeof buf, 0);
				if (got > 0 && have_client && rng_() % 100 >= Loss_percent) {
					sendto(client_side_, buf, static_cast<size_t>(got), 0, reinterpret_cast<sockaddr*>(&client),
					       sizeof client);
				}
			}
		}
	}

	ushort server_port_;
	std::mt19937 rng_;
	int client_side_ = -1;
	int server_side_ = -1;
	std::atomic<bool> stop_{false};
	std::thread thread_;
};

void wait_on(int fd)
{
	pollfd p = {fd, POLLIN, 0};
	poll(&p, 1, 1);
}

int free_slots(CVNET_SOCKET_RELIABLE id)
{
	int n = 0;
	for (const auto* b : Reliable_sockets[id].sbuffers) {
		n += b == nullptr ? 1 : 0;
	}
	return n;
}

// The forked client sends every block, waits for all to be acknowledged and writes its CPU time.
[[noreturn]] void engine_client(ushort relay_port, int to_parent)
{
	cvnet_init(free_port());
	net_addr server = {};
	cvnet_string_to_addr("127.0.0.1", &server);
	server.port = relay_port;
	CVNET_SOCKET_RELIABLE id = 0xFFFFFFFF;
	for (int attempt = 0; attempt < 3 && id == 0xFFFFFFFF; ++attempt) {
		cvnet_rel_connect_to_server(&id, &server);
	}
	if (id == 0xFFFFFFFF) {
		_exit(1);
	}
	const double start = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID);
	ubyte block[Block_size] = {};
	int sent = 0;
	const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
	while (std::chrono::steady_clock::now() < give_up) {
		while (sent < Blocks && free_slots(id) > 0) {
			block[0] = static_cast<ubyte>(sent);
			cvnet_rel_send(id, block, Block_size, -1);
			++sent;
		}
		cvnet_rel_work();
		if (sent == Blocks && free_slots(id) == MAXNETBUFFERS) {
			break;
		}
		wait_on(Cvnet_socket);
	}
	const double used = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID) - start;
	(void)!write(to_parent, &used, sizeof used);
	// Stays a moment so the last acknowledgements' resends do not meet a closed port.
	usleep(200000);
	_exit(0);
}

// CPU seconds of both ends for the engine's layer; negative when the run failed.
double engine_run()
{
	timer_init();
	cvnet_close();
	const ushort server_port = free_port();
	cvnet_init(server_port);
	lossy_relay relay(server_port);
	int pipe_fd[2];
	if (pipe(pipe_fd) != 0) {
		return -1.0;
	}
	const pid_t child = fork();
	if (child == 0) {
		close(Cvnet_socket);
		Cvnet_socket = -1;
		Cvnet_active = false;
		engine_client(relay.port(), pipe_fd[1]);
	}
	net_addr from;
	int id = -1;
	const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
	while (id < 0 && std::chrono::steady_clock::now() < give_up) {
		id = cvnet_rel_check_for_listen(&from);
		wait_on(Cvnet_socket);
	}
	const double start = cpu_seconds(CLOCK_THREAD_CPUTIME_ID);
	int received = 0;
	ubyte buf[MAX_PACKET_SIZE];
	while (id > 0 && received < Blocks && std::chrono::steady_clock::now() < give_up) {
		cvnet_rel_work();
		while (cvnet_rel_get(static_cast<CVNET_SOCKET_RELIABLE>(id), buf, sizeof buf) > 0) {
			++received;
		}
		wait_on(Cvnet_socket);
	}
	// The acknowledgements of the last blocks still have to reach the client.
	double client_cpu = -1.0;
	while (std::chrono::steady_clock::now() < give_up) {
		cvnet_rel_work();
		pollfd p = {pipe_fd[0], POLLIN, 0};
		if (poll(&p, 1, 0) > 0) {
			(void)!read(pipe_fd[0], &client_cpu, sizeof client_cpu);
			break;
		}
		wait_on(Cvnet_socket);
	}
	const double server_cpu = cpu_seconds(CLOCK_THREAD_CPUTIME_ID) - start;
	int status = 0;
	waitpid(child, &status, 0);
	close(pipe_fd[0]);
	close(pipe_fd[1]);
	cvnet_close();
	if (received < Blocks || client_cpu < 0.0) {
		return -1.0;
	}
	return server_cpu + client_cpu;
}

// CPU seconds of both ENet hosts for the same traffic; negative when the run failed.
double enet_run()
{
	if (enet_initialize() != 0) {
		return -1.0;
	}
	const ushort server_port = free_port();
	ENetAddress server_addr = {};
	enet_address_set_host(&server_addr, "127.0.0.1");
	server_addr.port = server_port;
	ENetHost* server = enet_host_create(&server_addr, 1, 1, 0, 0);
	lossy_relay relay(server_port);
	ENetHost* client = enet_host_create(nullptr, 1, 1, 0, 0);
	ENetAddress relay_addr = {};
	enet_address_set_host(&relay_addr, "127.0.0.1");
	relay_addr.port = relay.port();
	ENetPeer* peer = enet_host_connect(client, &relay_addr, 1, 0);
	bool connected = false;
	int received = 0;
	int sent = 0;
	double start = 0.0;
	const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
	ubyte block[Block_size] = {};
	while (received < Blocks && std::chrono::steady_clock::now() < give_up) {
		ENetEvent ev;
		while (enet_host_service(client, &ev, 0) > 0) {
			if (ev.type == ENET_EVENT_TYPE_CONNECT && !connected) {
				connected = true;
				start = cpu_seconds(CLOCK_THREAD_CPUTIME_ID);
			}
		}
		// The same window as the engine's layer: at most 150 blocks unacknowledged.
		while (connected && sent < Blocks && sent - received < MAXNETBUFFERS) {
			block[0] = static_cast<ubyte>(sent);
			enet_peer_send(peer, 0, enet_packet_create(block, Block_size, ENET_PACKET_FLAG_RELIABLE));
			++sent;
		}
		enet_host_flush(client);
		while (enet_host_service(server, &ev, 1) > 0) {
			if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
				++received;
				enet_packet_destroy(ev.packet);
			}
		}
	}
	const double used = cpu_seconds(CLOCK_THREAD_CPUTIME_ID) - start;
	enet_host_destroy(client);
	enet_host_destroy(server);
	enet_deinitialize();
	return received == Blocks ? used : -1.0;
}

} // namespace

// Both layers deliver the same blocks through a relay that loses 10% each way; the counters give
// the CPU per delivered block of each and their ratio (goal: the engine's at most twice ENet's).
static void BM_ReliableCpuPerBlockAgainstEnet(benchmark::State& state)
{
	double ours = 0.0;
	double theirs = 0.0;
	for (auto _ : state) {
		ours = engine_run();
		theirs = enet_run();
	}
	if (ours < 0.0 || theirs < 0.0) {
		state.SkipWithError("a run did not deliver every block");
		return;
	}
	state.counters["engine_us/block"] = ours * 1e6 / Blocks;
	state.counters["enet_us/block"] = theirs * 1e6 / Blocks;
	state.counters["ratio"] = theirs > 0.0 ? ours / theirs : 0.0;
}
BENCHMARK(BM_ReliableCpuPerBlockAgainstEnet)->Iterations(1)->Unit(benchmark::kMillisecond);
