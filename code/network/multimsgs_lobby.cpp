#include "network/multimsgs_lobby.h"

#include <ctime>

#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "network/multi.h"
#include "network/multi_packets.h"
#include "network/multi_ping.h"
#include "network/multimsgs_io.h"
#include "network/multiui.h"
#include "network/multiutil.h"
#include "network/stand_gui.h"

// Anyone may ping or ask for the game; answers to machines outside the game are capped so a
// flood of one-byte packets cannot make this machine flood back.
bool multi_stranger_reply_allowed()
{
	static time_t second = 0;
	static int count = 0;
	const time_t now = std::time(nullptr);
	if (now != second) {
		second = now;
		count = 0;
	}
	return ++count <= 20;
}

namespace {

net_addr sender_of(const header* hinfo)
{
	net_addr a = {};
	std::memcpy(a.addr, hinfo->addr, 16);
	a.port = hinfo->port;
	return a;
}

} // namespace

void send_ping(net_addr* addr)
{
	packet_writer p(PING);
	cvnet_send(addr, p.data(), p.size(), -1);
}

void send_pong(net_addr* addr)
{
	packet_writer p(PONG);
	cvnet_send(addr, p.data(), p.size(), -1);
}

void send_game_info_packet()
{
	packet_writer p(GAME_INFO);
	p.i32(Missiontime);
	p.u8(Netgame.game_state == NETGAME_STATE_PAUSED ? 1 : 0);
	multi_io_send_to_all(p.data(), p.size());
}

void process_ping_packet(ubyte* data, header* hinfo)
{
	packet_reader in(data, hinfo);
	in.finish(hinfo);
	if (hinfo->id < 0 && !multi_stranger_reply_allowed()) {
		return;
	}
	net_addr from = sender_of(hinfo);
	send_pong(&from);
}

void process_pong_packet(ubyte* data, header* hinfo)
{
	packet_reader in(data, hinfo);
	in.finish(hinfo);
	if (!MULTIPLAYER_MASTER) {
		if (gameseq_get_state() == GS_STATE_MULTI_JOIN_GAME) {
			net_addr from = sender_of(hinfo);
			multi_join_eval_pong(&from, timer_get_fixed_seconds());
		}
		return;
	}
	const int player = find_player_index(hinfo->id);
	if (player < 0) {
		return;
	}
	net_player& np = Net_players[player];
	multi_ping_eval_pong(&np.s_info.ping, timer_get_fixed_seconds());
	if (Game_mode & GM_STANDALONE_SERVER) {
		std_update_player_ping(&np);
	}
	cvnet_mark_received(np.reliable_socket);
}

void process_game_info_packet(ubyte* data, header* hinfo)
{
	packet_reader in(data, hinfo);
	in.i32();
	in.u8();
	in.finish(hinfo);
}
