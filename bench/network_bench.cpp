#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "alloc_counter.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "network/cvnet2.h"
#include "network/multi.h"
#include "network/multi_packets.h"
#include "network/multimsgs.h"
#include "network/multimsgs_io.h"
#include "network/multiutil.h"
#include "object/object.h"

namespace {

// A client of a server at 127.0.0.1:7808, as the walk sees it.
struct client_session {
	client_session()
	{
		timer_init();
		saved_mode = Game_mode;
		saved_player = Net_player;
		for (net_player& np : Net_players) {
			np = net_player();
		}
		Game_mode = GM_MULTIPLAYER;
		Net_player = &Net_players[0];
		Net_players[0].flags = NETINFO_FLAG_CONNECTED;
		Net_players[0].player_id = 1;
		cvnet_string_to_addr("127.0.0.1", &server);
		server.port = 7808;
		Net_players[1].flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER;
		Net_players[1].player_id = 0;
		Net_players[1].p_info.addr = server;
		Netgame = netgame_info();
		Netgame.server_addr = server;
		Netgame.server = &Net_players[1];
	}
	~client_session()
	{
		for (net_player& np : Net_players) {
			np = net_player();
		}
		Netgame = netgame_info();
		Net_player = saved_player;
		Game_mode = saved_mode;
	}
	net_addr server = {};
	int saved_mode = 0;
	net_player* saved_player = nullptr;
};

void append(std::vector<ubyte>& d, const packet_writer& p)
{
	d.insert(d.end(), p.data(), p.data() + p.size());
}

} // namespace

// The walk over a typical datagram from the server: the game clock, player states and a chat line,
// each handed to its processor in place. Reports datagrams per second and the heap allocations of
// the whole run (none expected).
static void BM_PacketWalkTypicalMix(benchmark::State& state)
{
	client_session session;
	std::vector<ubyte> datagram;
	packet_writer info(GAME_INFO);
	info.i32(0);
	info.u8(0);
	packet_writer players(NETPLAYER_UPDATE);
	for (short id : {0, 1, 2}) {
		players.u8(0);
		players.pid(id);
		players.i32(NP_STATE_JOINED);
		players.i32(0);
		players.i32(-1);
		players.u8(1);
	}
	players.u8(0xFF);
	packet_writer hud(HUD_MESSAGE);
	hud.string("Alpha 1 has joined the game");
	for (int i = 0; i < 4; ++i) {
		append(datagram, info);
		append(datagram, players);
		append(datagram, hud);
	}
	net_addr from = session.server;
	const std::size_t before = bench_allocation_count();
	for (auto _ : state) {
		multi_process_bigdata(datagram.data(), static_cast<int>(datagram.size()), &from, 0);
		benchmark::ClobberMemory();
	}
	state.counters["allocations"] = static_cast<double>(bench_allocation_count() - before);
	state.counters["datagrams/s"] =
	    benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
	state.counters["bytes"] = static_cast<double>(datagram.size());
}
BENCHMARK(BM_PacketWalkTypicalMix);

// The signature lookup every packet naming an object makes, with the pool at the given size and
// the looked-up objects spread over it.
static void BM_NetworkObjectLookup(benchmark::State& state)
{
	obj_init();
	The_mission = mission();
	const int count = static_cast<int>(state.range(0));
	for (int i = 0; i < count; ++i) {
		const vec3d pos = vm_vec_new(static_cast<float>(i), 0.0f, 0.0f);
		const int objnum = obj_create(OBJ_DEBRIS, -1, -1, nullptr, &pos, 1.0f, {}, false);
		Objects[objnum].net_signature = static_cast<ushort>(8192 + i);
	}
	int found = 0;
	int next = 0;
	for (auto _ : state) {
		for (int k = 0; k < 1000; ++k) {
			next = (next + 7919) % count;
			found += multi_get_network_object(static_cast<ushort>(8192 + next)) != nullptr ? 1 : 0;
		}
		benchmark::DoNotOptimize(found);
	}
	state.counters["lookups/s"] =
	    benchmark::Counter(static_cast<double>(state.iterations()) * 1000, benchmark::Counter::kIsRate);
	obj_delete_all();
}
BENCHMARK(BM_NetworkObjectLookup)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The reliable layer's upkeep with 39 connections whose send windows are full and not yet due for a
// resend: the scan alone.
static void BM_ReliableResendScanFullWindows(benchmark::State& state)
{
	timer_init();
	cvnet_close();
	// A port nobody holds: the kernel names one, and the layer takes it.
	const int probe = socket(AF_INET6, SOCK_DGRAM, 0);
	sockaddr_in6 any = {};
	any.sin6_family = AF_INET6;
	bind(probe, reinterpret_cast<sockaddr*>(&any), sizeof any);
	socklen_t len = sizeof any;
	getsockname(probe, reinterpret_cast<sockaddr*>(&any), &len);
	close(probe);
	cvnet_init(ntohs(any.sin6_port));
	if (!cvnet_is_active()) {
		state.SkipWithError("no socket");
		return;
	}
	const float now = cvnet_get_time();
	for (int i = 1; i < MAX_OPEN_SOCKETS; ++i) {
		reliable_socket& rs = Reliable_sockets[i];
		rs.status = REL_STATUS_CONNECTED;
		rs.addr = {};
		rs.addr.sin6_family = AF_INET6;
		rs.addr.sin6_port = htons(static_cast<ushort>(40000 + i));
		rs.addr.sin6_addr = in6addr_loopback;
		// A slow link's resend interval keeps every slot waiting while the scan is measured.
		rs.mean_ping = 2.9f;
		rs.last_packet_received = now;
		rs.last_packet_sent = now;
		for (int k = 0; k < MAXNETBUFFERS; ++k) {
			rs.sbuffers[k] = new reliable_net_buffer;
			rs.send_len[k] = MAX_PACKET_SIZE;
			rs.ssequence[k] = static_cast<ushort>(k);
			rs.timesent[k] = now;
		}
	}
	for (auto _ : state) {
		cvnet_rel_work();
		benchmark::ClobberMemory();
	}
	state.counters["slots/scan"] = static_cast<double>((MAX_OPEN_SOCKETS - 1) * MAXNETBUFFERS);
	cvnet_rel_close();
	cvnet_close();
}
BENCHMARK(BM_ReliableResendScanFullWindows)->Unit(benchmark::kMicrosecond);
