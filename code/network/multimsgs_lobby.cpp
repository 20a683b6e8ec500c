/*
 * Handles the traffic around a game rather than in it: pings, mission lists for the host's setup
 * screen, pause requests and the weapon query between a host and a standalone server. Pings and
 * pongs go straight to an address, while the rest is queued through the multi_io calls. Each
 * process function reads its whole packet and calls finish() before it acts or returns, so
 * bytes_processed is set even when the packet is ignored. Received lists end up in
 * Multi_create_mission_list and Multi_create_campaign_list, and the answer to a weapon query in
 * Multi_wl_std_query and Multi_wl_bad_reply.
 */
#include "network/multimsgs_lobby.h"

#include <cstdio>
#include <ctime>

#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "network/multi.h"
#include "network/multi_kvn.h"
#include "network/multi_packets.h"
#include "network/multi_pause.h"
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
	// Any change of the second starts a new count, even a clock set back; a test for a later time
	// would then block replies until the clock caught up.
	if (now != second) {
		second = now;
		count = 0;
	}
	// One count serves all senders together: the first 20 calls in a second return true, the 21st
	// false.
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

// Bypasses the player buffers, so the ping does not wait for a flush and can reach a machine that
// has no player record; -1 stands in for the slot.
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
	// A client matches the pong to a game by the sender's address, and only on the join screen. A
	// server matches it to a player by id and updates that player's ping.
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

// Both values are dropped, but they must still be read: finish() then reports 6 bytes, 1 of type,
// 4 of time and 1 of pause, and the next packet in the datagram is found at the right place.
void process_game_info_packet(ubyte* data, header* hinfo)
{
	packet_reader in(data, hinfo);
	in.i32();
	in.u8();
	in.finish(hinfo);
}

// ---- MISSION_REQUEST, MISSION_ITEM --------------------------------------------------------------

namespace {

constexpr int Mission_list = 1;
constexpr int Campaign_list = 2;
// A record is at most 75 bytes: past this a packet could not take another.
constexpr int Mission_item_threshold = 1144;

// Writes a 0 before each record and a 1 after the last one in a packet. An empty list still sends
// one packet of three bytes: type, list and the closing 1.
void send_mission_list(net_player* pl, int list, const std::vector<multi_create_info>& entries)
{
	packet_writer p(MISSION_ITEM);
	p.u8(static_cast<ubyte>(list));
	for (const multi_create_info& e : entries) {
		p.u8(0);
		p.string(e.filename);
		p.string(e.name);
		p.i32(e.flags);
		p.u8(e.max_players);
		if (list == Mission_list) {
			p.u32(e.respawn);
			p.i8(e.valid_status);
		}
		// At exactly 1144 bytes a record of 75 and the closing marker make 1220, the most the
		// writer accepts. Above that the packet is closed and queued, and the next one repeats the
		// type and list bytes so that it can be read by itself.
		if (p.size() > Mission_item_threshold) {
			p.u8(1);
			multi_io_send_reliable(pl, p.data(), p.size());
			p = packet_writer(MISSION_ITEM);
			p.u8(static_cast<ubyte>(list));
		}
	}
	p.u8(1);
	multi_io_send_reliable(pl, p.data(), p.size());
}

} // namespace

void send_mission_list_request(int)
{
	if (Net_player == nullptr || MULTIPLAYER_MASTER) {
		return;
	}
	packet_writer p(MISSION_REQUEST);
	multi_io_send_reliable(Net_player, p.data(), p.size());
}

void send_mission_items(net_player* pl)
{
	if (pl == nullptr || !MULTIPLAYER_MASTER) {
		return;
	}
	send_mission_list(pl, Mission_list, Multi_create_mission_list);
	send_mission_list(pl, Campaign_list, Multi_create_campaign_list);
}

void process_mission_request_packet(ubyte* data, header* hinfo)
{
	packet_reader in(data, hinfo);
	if (!in.finish(hinfo) || !MULTIPLAYER_MASTER) {
		return;
	}
	const int player = find_player_index(hinfo->id);
	if (player < 0) {
		nprintf(("Network", "Could not find player to send mission list items to!\n"));
		return;
	}
	send_mission_items(&Net_players[player]);
}

void process_mission_item_packet(ubyte* data, header* hinfo)
{
	packet_reader in(data, hinfo);
	const int list = in.u8();
	// Collected here first, so a packet that turns out to be damaged adds none of its records to
	// the shared lists.
	std::vector<multi_create_info> entries;
	int marker = in.u8();
	// A failed read returns 0, the same value that announces another record, so only in.ok() ends
	// the loop on a packet cut short.
	while (marker == 0 && in.ok()) {
		multi_create_info e;
		in.string(e.filename, sizeof e.filename);
		in.string(e.name, sizeof e.name);
		e.flags = in.i32();
		e.max_players = in.u8();
		if (list == Mission_list) {
			e.respawn = in.u32();
			e.valid_status = in.i8();
		}
		if (!in.ok()) {
			break;
		}
		entries.push_back(e);
		marker = in.u8();
	}
	// Lists that come after the host has left its setup screen are read and dropped.
	if (!in.finish(hinfo) || marker != 1 || (list != Mission_list && list != Campaign_list) ||
	    gameseq_get_state() != GS_STATE_MULTI_HOST_SETUP) {
		return;
	}
	// Records are appended and the list is not cleared, because one list may arrive in several
	// packets.
	std::vector<multi_create_info>& to = list == Mission_list ? Multi_create_mission_list : Multi_create_campaign_list;
	for (multi_create_info& e : entries) {
		// The campaign form of a record carries no respawn value.
		if (list == Campaign_list) {
			e.respawn = 0;
		}
		to.push_back(e);
	}
	multi_create_setup_list_data(-1);
}

// ---- PAUSE --------------------------------------------------------------------------------------

void send_multi_pause_packet(int pause)
{
	if (Net_player == nullptr || MULTIPLAYER_MASTER) {
		return;
	}
	packet_writer p(PAUSE);
	p.u8(static_cast<ubyte>(pause));
	multi_io_send_reliable(Net_player, p.data(), p.size());
}

void process_multi_pause_packet(ubyte* data, header* hinfo)
{
	packet_reader in(data, hinfo);
	const int pause = in.u8();
	if (!in.finish(hinfo) || !MULTIPLAYER_MASTER) {
		return;
	}
	// The requester comes from the packet header's id, not from the packet's contents.
	const int player = find_player_index(hinfo->id);
	if (player < 0) {
		return;
	}
	multi_pause_server_eval_request(&Net_players[player], pause);
}

// ---- WL_QUERY -----------------------------------------------------------------------------------

int Multi_wl_std_query = -1;
// Text of the last answer that was not WL_STD_OK, empty if that answer carried none.
char Multi_wl_bad_reply[256] = {};

void send_wl_query_packet(ubyte code, const char* txt)
{
	if (!(Game_mode & GM_MULTIPLAYER) || Net_player == nullptr) {
		return;
	}
	net_player* to = nullptr;
	if (Net_player->flags & NETINFO_FLAG_GAME_HOST) {
		// The host asks; only a standalone server answers.
		if (MULTIPLAYER_MASTER || code != WL_STD_START) {
			return;
		}
		to = Net_player;
	} else {
		if (!(Game_mode & GM_STANDALONE_SERVER) || code == WL_STD_START || Netgame.host == nullptr) {
			return;
		}
		to = Netgame.host;
	}
	packet_writer p(WL_QUERY);
	p.u8(code);
	// process_wl_query_packet tests for the same two codes before it reads a text; the two
	// conditions must stay alike.
	if (code == WL_STD_START || code == WL_STD_BAD) {
		p.string(txt != nullptr ? txt : "");
	}
	multi_io_send_reliable(to, p.data(), p.size());
}

void process_wl_query_packet(ubyte* data, header* hinfo)
{
	packet_reader in(data, hinfo);
	const int code = in.u8();
	// A length byte counts to 255, so with the terminator any text fits uncut.
	char text[256] = {};
	if (code == WL_STD_START || code == WL_STD_BAD) {
		in.string(text, sizeof text);
	}
	if (!in.finish(hinfo) || Net_player == nullptr) {
		return;
	}
	if (MULTIPLAYER_MASTER) {
		// Only the host of a standalone server starts a query.
		const int player = find_player_index(hinfo->id);
		if (!(Game_mode & GM_STANDALONE_SERVER) || code != WL_STD_START || player < 0 ||
		    !(Net_players[player].flags & NETINFO_FLAG_GAME_HOST)) {
			return;
		}
		multi_wl_std_query(text);
		return;
	}
	if (!(Net_player->flags & NETINFO_FLAG_GAME_HOST)) {
		return;
	}
	if (code == WL_STD_OK) {
		Multi_wl_std_query = 1;
	} else {
		// The text is stored before the result changes to 0, so code that sees the 0 finds the
		// matching reply.
		std::snprintf(Multi_wl_bad_reply, sizeof Multi_wl_bad_reply, "%s", text);
		Multi_wl_std_query = 0;
	}
}
