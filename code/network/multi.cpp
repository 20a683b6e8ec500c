// The records of a network game, start-up, the multiplayer frame and the packet walk.

#include "network/multi.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "cmdline/cmdline.h"
#include "debugconsole/console.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/alphacolors.h"
#include "graphics/2d.h"
#include "hud/hud.h"
#include "mission/missiongoals.h"
#include "mission/missionparse.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "math/fix.h"
#include "missionui/missiondebrief.h"
#include "network/log_limiter.h"
#include "network/cvnet2.h"
#include "network/multi_endgame.h"
#include "network/multi_log.h"
#include "network/multi_lua.h"
#include "network/multi_packets.h"
#include "network/multi_ship_status.h"
#include "network/multi_join.h"
#include "network/multi_options.h"
#include "network/multi_ping.h"
#include "network/multi_rate.h"
#include "network/multi_signature.h"
#include "network/multimsgs_chat.h"
#include "network/multimsgs_game.h"
#include "network/multiui.h"
#include "network/stand_gui.h"
#include "network/multimsgs_lobby.h"
#include "network/multimsgs.h"
#include "network/multimsgs_io.h"
#include "network/multiutil.h"
#include "playerman/player.h"
#include "playerman/players.h"
#include "popup/popup.h"
#include "vantor2/vantor2.h"

#include <SDL.h>

net_player Net_players[MAX_PLAYERS];
netgame_info Netgame;

namespace {
// Until the network layer starts, the local machine plays as a player without flags.
net_player Offline_player;
} // namespace

// Points at Offline_player until multi_init or standalone_main_init moves it to slot 0 of
// Net_players.
net_player* Net_player = &Offline_player;

// While set, a client takes ACCEPT and DENY, and only from Multi_join_target; sender_may_send
// makes that check.
bool Multi_join_pending = false;
// Counts the walks ended by the direction check, not the packets lost: whatever followed the
// refused packet in its datagram is dropped too.
int Multi_refused_packets = 0;
net_addr Multi_join_target = {};

// ---- Records ------------------------------------------------------------------------------------

void net_player_server_info::init()
{
	ping = ping_struct();
	ping.ping_start = 0;
	ping.ping_avg = 0;
	wing_index_backup = -1;
	wing_index = -1;
	ingame_join_flags = 0;
	invul_timestamp = 0;
	xfer_handle = -1;
	kick_reason = 0;
	// -1 means no wait for a reliable connection is running; any other value is a wall-clock start
	// time that multi_process_reliable_details measures against.
	reliable_connect_time = -1;
	cur_primary_bank = 0;
	cur_secondary_bank = 0;
	cur_link_status = 0;
	ship_ets = 0;
	tracker_security_last = 0;
	tracker_checksum = 0;
	target_objnum = -1;
	rate_stamp = 0;
	rate_bytes = 0;
	accum_buttons = 0;
	std::memset(unreliable_buffer, 0, sizeof unreliable_buffer);
	unreliable_buffer_size = 0;
	std::memset(reliable_buffer, 0, sizeof reliable_buffer);
	reliable_buffer_size = 0;
}

// Overwrites the reliable socket handle without closing it, so a slot that may hold an open
// connection must have it closed first, as multi_level_init does.
void net_player::init()
{
	m_player = nullptr;
	player_id = -1;
	tracker_player_id = -1;
	flags = 0;
	state = NP_STATE_JOINING;
	reliable_socket = 0xFFFFFFFF;
	client_cinfo_seq = 0;
	client_server_seq = 0;
	last_heard_time = 0;
	p_info = net_player_info();
	sv_bytes_sent = 0;
	sv_last_pl = 0;
}

void netgame_info::init()
{
	*this = netgame_info();
}

// ---- Packet types -------------------------------------------------------------------------------

namespace {

using processor = void (*)(ubyte* data, header* hinfo);

// The two fields are independent: a type with a direction but no processor is known, yet the walk
// cannot get past it because nothing can tell its length.
struct packet_type_info {
	processor process = nullptr;
	packet_direction direction = packet_direction::unknown;
};

void pain_processor(ubyte* data, header* hinfo)
{
	process_player_pain_packet(data, hinfo);
}

// Indexed by the type byte. With 256 entries every byte value is a valid index, and a type no list
// below names keeps the direction unknown and is rejected at dispatch.
struct packet_table {
	packet_type_info types[256];

	packet_table()
	{
		using d = packet_direction;
		// Every known type; its processor is filled in as the packet's module lands.
		for (int t : {FIRING_INFO, INGAME_SHIP_UPDATE, INGAME_SHIP_REQUEST, RESPAWN, NETPLAYER_LOAD, STORE_STATS,
		              SHIP_WEAPON_CHANGE, WSS_REQUEST, WSS_UPDATE, PLAYER_KICK, PLAYER_STATS_BLOCK, PSLOT_UPDATE,
		              TEAM_UPDATE, OPTIONS_UPDATE, NEW_PRIMARY_FIRED, NEW_COUNTERMEASURE_FIRED, NON_HOMING_FIRED,
		              SECONDARY_FIRED_PLAYER, COUNTERMEASURE_FIRED, PAUSE, WL_QUERY, LEAVE_GAME, GAME_CHAT, SQUADMSG,
		              PING, PONG, XFER, VOICE, NETPLAYER_UPDATE, OBJECT_UPDATE, OBJECT_UPDATE_ALT, LUA, NETGAME_DESCRIPT}) {
			// On a client "any" still means the server once the sender is a known player: apart
			// from PING and PONG, sender_may_send refuses these types from other players.
			types[t].direction = d::any;
		}
		// What the server announces about the world and the session: a client must never make
		// the server obey these.
		for (int t : {FILE_SIG_REQUEST, JUMP_INTO_MISSION, REPAIR_INFO, CARGO_REVEALED,
		              SHIELD_EXPLOSION, SUBSYSTEM_DESTROYED, DEBRIS_UPDATE, MISSION_GOAL_INFO, ASTEROID_INFO,
		              PLAYER_PAIN, SUBSYSTEM_CARGO_REVEALED, PLAYER_SETTINGS, CLIENT_UPDATE, EVENT_UPDATE,
		              SECONDARY_FIRED_SHIP, TURRET_FIRED, AI_INFO_UPDATE, CAMPAIGN_UPDATE, CAMPAIGN_INGAME_START,
		              HOMING_WEAPON_INFO, FLAK_FIRED, ANIMATION_TRIGGERED, TURRET_TRACKING, ACCEPT, DENY,
		              NEW_PLAYER, MISSION_ITEM, HOST_CAPTAIN_CHANGE, ACCEPT_PLAYER_DATA, BEAM_FIRED,
		              MISSION_MESSAGE, SHIP_DEPART, INGAME_SHIPS, INGAME_WINGS, ENDGAME, INGAME_NAK,
		              FORCE_END_MISSION, HUD_MESSAGE, WEAPON_DETONATE, SHIP_KILL, WING_CREATE, SHIP_CREATE, NETGAME_END_ERROR,
		              COUNTERMEASURE_SUCCESS, REINFORCEMENT_AVAIL, LIGHTNING, WEAPON_KILL, GAME_ACTIVE,
		              NETGAME_UPDATE, MISSION_LOG, GAME_INFO, DEBRIEF_INFO, EMP_EFFECT, CARGO_HIDDEN,
		              SUBSYSTEM_CARGO_HIDDEN, VARIABLE_UPDATE, SEXP}) {
			types[t].direction = d::server_to_client;
		}
		for (int t : {FILE_SIG, SHIP_STATUS, PLAYER_ORDER, SELF_DESTRUCT, JOIN, MISSION_REQUEST, OBSERVER_UPDATE,
		              BYTES_RECVD, GAME_QUERY}) {
			// A client refuses these, with two exceptions in sender_may_send: JOIN, and
			// SHIP_STATUS when it comes from the server.
			types[t].direction = d::client_to_server;
		}
		// On the server this is checked just like server_or_host, by the sender's host flag. The
		// difference shows on a client, which refuses host_only but takes server_or_host from its
		// server.
		types[MISSION_SYNC].direction = d::host_only;
		// A standalone server relays what only the host can answer.
		for (int t : {POST_SYNC_DATA, WSS_SLOTS_DATA, HOST_RESTR, COUNTDOWN, NETPLAYER_SLOT}) {
			types[t].direction = d::server_or_host;
		}
		// LUA gets no entry here because its processor needs the extra reliable argument;
		// process_packet_normal calls it directly.
		types[SUBSYSTEM_DESTROYED].process = process_subsystem_destroyed_packet;
		types[PLAYER_PAIN].process = pain_processor;
		types[PING].process = process_ping_packet;
		types[PONG].process = process_pong_packet;
		types[GAME_INFO].process = process_game_info_packet;
		types[DEBRIEF_INFO].process = process_debrief_info;
		types[GAME_CHAT].process = process_game_chat_packet;
		types[HUD_MESSAGE].process = process_hud_message;
		types[JOIN].process = process_join_packet;
		types[DENY].process = process_deny_packet;
		types[ACCEPT].process = process_accept_packet;
		types[NEW_PLAYER].process = process_new_player_packet;
		types[ACCEPT_PLAYER_DATA].process = process_accept_player_data;
		types[LEAVE_GAME].process = process_leave_game_packet;
		types[OPTIONS_UPDATE].process = multi_options_process_packet;
		types[SHIP_STATUS].process = process_ship_status_packet;
		types[GAME_QUERY].process = process_game_query;
		types[GAME_ACTIVE].process = process_game_active_packet;
		types[NETGAME_UPDATE].process = process_netgame_update_packet;
		types[NETGAME_DESCRIPT].process = process_netgame_descript_packet;
		types[NETPLAYER_UPDATE].process = process_netplayer_update_packet;
		types[HOST_CAPTAIN_CHANGE].process = process_host_captain_change_packet;
		types[NETGAME_END_ERROR].process = process_netgame_end_error_packet;
		types[BYTES_RECVD].process = process_bytes_recvd_packet;
		types[HOST_RESTR].process = process_host_restr_packet;
		types[NETPLAYER_SLOT].process = process_netplayer_slot_packet;
		types[MISSION_REQUEST].process = process_mission_request_packet;
		types[MISSION_ITEM].process = process_mission_item_packet;
		types[PAUSE].process = process_multi_pause_packet;
		types[WL_QUERY].process = process_wl_query_packet;
		types[PLAYER_SETTINGS].process = process_player_settings_packet;
	}
};

// The table is built on the first call and is constant afterwards, so it is complete for whichever
// function asks first.
const packet_table& table()
{
	static const packet_table t;
	return t;
}

// One limiter serves every refusal message in this module, so together they share the ten lines a
// second, and a flood of one kind can hide another.
log_limiter Refusals;

// One buffer for each nesting level, so that a nested multi_process_incoming does not overwrite
// the datagram an outer call is still walking.
constexpr int NUM_REENTRANT_LEVELS = 3;
// cvnet_get is not told the buffer size, so each buffer must hold the largest datagram; the top
// layer's limit is 1232 bytes.
constexpr int NET_BUFFER_SIZE = 16384;
ubyte net_buffer[NUM_REENTRANT_LEVELS][NET_BUFFER_SIZE];
ubyte Multi_read_count = 0;

// Whether this machine takes a packet of the type from the sender; a refused packet ends the walk
// of its datagram, since only its processor could tell where it ends.
bool sender_may_send(ubyte type, const header& hinfo, const net_addr& from, int player)
{
	const packet_direction dir = multi_packet_direction(type);
	if (dir == packet_direction::unknown) {
		return true; // the dispatch reports it
	}
	if (!MULTIPLAYER_MASTER) {
		if (type == ACCEPT || type == DENY || type == ACCEPT_PLAYER_DATA) {
			// The player data follows the accept on the connection to the server it named.
			static const net_addr none = {};
			// An all-zero server address means no server has been named yet, so it must not count
			// as a match.
			if (type == ACCEPT_PLAYER_DATA && !cvnet_same(&Netgame.server_addr, &none) &&
			    cvnet_same(&from, &Netgame.server_addr)) {
				return true;
			}
			// An answer that arrives when no join is pending, or from an address other than the
			// one asked, is refused.
			return Multi_join_pending && cvnet_same(&from, &Multi_join_target);
		}
		// Every machine pings every other player; a JOIN's processor consumes and ignores it here.
		if (type == PING || type == PONG || type == JOIN) {
			return true;
		}
		if (dir == packet_direction::client_to_server || dir == packet_direction::host_only) {
			// The server echoes a client's ship status back to it.
			return type == SHIP_STATUS && cvnet_same(&from, &Netgame.server_addr);
		}
		if (player < 0) {
			return true; // discovery answers from anyone; the walk checked the type
		}
		// From a known player a client obeys only the server; the same packet sent by a fellow
		// client ends the walk.
		return cvnet_same(&from, &Netgame.server_addr);
	}
	(void)hinfo;
	switch (dir) {
	case packet_direction::server_to_client:
		return false;
	case packet_direction::host_only:
	case packet_direction::server_or_host:
		// The index test must come first, since an unknown sender has player -1 and no slot to
		// read flags from.
		return player >= 0 && (Net_players[player].flags & NETINFO_FLAG_GAME_HOST);
	// Reached by client_to_server and any; the unknown direction has already returned above.
	default:
		return true;
	}
}

} // namespace

packet_direction multi_packet_direction(int type)
{
	if (type < 0 || type > 255) {
		return packet_direction::unknown;
	}
	return table().types[type].direction;
}

// Lists what a sender without a player slot may open a conversation with, such as a JOIN, which by
// nature comes before the slot. Passing here is not enough: sender_may_send is asked next, so a
// server still refuses an ACCEPT from a stranger.
bool multi_is_valid_unknown_packet(ubyte type)
{
	switch (type) {
	case JOIN:
	case ACCEPT:
	case DENY:
	case GAME_INFO:
	case ACCEPT_PLAYER_DATA:
	case INGAME_NAK:
	case PING:
	case PONG:
	case GAME_ACTIVE:
	case GAME_QUERY:
	case NETGAME_DESCRIPT:
		return true;
	default:
		return false;
	}
}

// ---- Start-up -----------------------------------------------------------------------------------

void multi_init()
{
	multi_options_read_config();
	Multi_id_num = 0;
	for (net_player& np : Net_players) {
		np.init();
		np.reliable_socket = 0xFFFFFFFF;
	}
	// From here on the local player is slot 0, and the fields set below go into the shared player
	// array instead of Offline_player.
	Net_player = &Net_players[0];
	Net_player->tracker_player_id = -1;
	Net_player->m_player = Player;
	Net_player->flags = 0;
	Net_player->s_info.xfer_handle = -1;
	Net_player->player_id = multi_get_new_id();
	Net_player->client_cinfo_seq = 0;
	Net_player->client_server_seq = 0;
	multi_log_init();
}

// The signature counters start far apart to give each kind its own range: from 1 up to the debris
// start at 8192 there are 8191 ship values, and from 28672 up to 32768 there are 4096 waypoint
// values. Moving one start changes the room of its neighbour.
void multi_vars_init()
{
	Next_ship_signature = 1;
	Next_asteroid_signature = 16384;
	Next_non_perm_signature = 32768;
	Next_debris_signature = 8192;
	Next_waypoint_signature = 28672;
	Netgame.game_state = NETGAME_STATE_FORMING;
	Multi_read_count = 0;
	Multi_sexp_end_mission_pending = false;
	Multi_id_num = 0;
	// With the join no longer pending, a late ACCEPT or DENY for it is refused.
	Multi_join_pending = false;
}

// Returns every slot, the local player's included, to its empty state, so a caller that goes on
// playing must fill slot 0 again, as standalone_main_init does.
void multi_level_init()
{
	ml_string("multi_level_init()", 1);
	for (net_player& np : Net_players) {
		// Must run before init, which replaces the handle with all ones and would leave the
		// connection open with nobody holding it.
		cvnet_rel_close_socket(np.reliable_socket);
		np.init();
		np.reliable_socket = 0xFFFFFFFF;
		np.s_info.xfer_handle = -1;
		np.p_info.team = 0;
	}
	multi_vars_init();
	multi_endgame_init();
	multi_reset_timestamps();
	multi_ship_status_reset();
	// Game datagrams still queued belong to the session just wiped and must not be read into the
	// new one.
	cvnet_flush();
}

// ---- Incoming traffic ---------------------------------------------------------------------------

void process_packet_normal(ubyte* data, header* hinfo, bool reliable)
{
	if (Cmdline_dump_packet_type) {
		mprintf(("Game packet type of %d received.\n", data[0]));
	}
	// The type is a single byte, so the lookup needs no range check.
	const packet_type_info& info = table().types[data[0]];
	if (info.direction == packet_direction::unknown) {
		if (Refusals.allow()) {
			mprintf(("Received packet with unknown type %d\n", data[0]));
		}
		// More than any datagram can have left, which makes the caller's walk stop. At offset 20
		// of a 100-byte datagram the next offset becomes 10020, past the end.
		hinfo->bytes_processed = 10000;
	} else if (data[0] == LUA) {
		// This test has to precede the one for a missing processor, because the LUA entry in the
		// table has none and would be dropped there.
		process_lua_packet(data, hinfo, reliable);
	} else if (info.process == nullptr) {
		// Its module has not landed, so nothing knows where the packet ends.
		if (Refusals.allow()) {
			nprintf(("Network", "No processor yet for packet type %d, dropping the rest of the datagram\n", data[0]));
		}
		hinfo->bytes_processed = 10000;
	} else {
		info.process(data, hinfo);
	}
	if (Cmdline_dump_packet_type) {
		mprintf(("Game packet ended.  Total amount of data processed from packet is %d.\n", hinfo->bytes_processed));
	}
}

// Walks packets laid back to back in one datagram or one reliable block. They carry no common
// length field, so each processor reports its size through hinfo: in 50 bytes, a first packet of
// 12 puts the next type byte at offset 12. Hence any packet that is not processed ends the walk.
void multi_process_bigdata(ubyte* data, int len, net_addr* from, int reliable)
{
	const int player = find_player(from);
	if (player >= 0) {
		// Any traffic from a known sender counts as a sign of life, even if its packets are
		// refused below. multi_client_server_dead relies on this stamp to judge the server.
		Net_players[player].last_heard_time = timer_get_fixed_seconds();
	}
	header hinfo;
	std::memcpy(hinfo.addr, from->addr, 16);
	hinfo.port = from->port;
	// An id of -1 tells the processors that the sender has no player slot.
	hinfo.id = player >= 0 ? Net_players[player].player_id : static_cast<short>(-1);
	if (Cmdline_dump_packet_type) {
		mprintf(("Network packet with %d bytes of data received. ", len));
	}
	int offset = 0;
	while (offset >= 0 && offset < len) {
		const ubyte type = data[offset];
		if (player < 0 && !multi_is_valid_unknown_packet(type)) {
			if (Refusals.allow()) {
				mprintf(("Receiving unknown source packet of type %d that should have a source, aborting packet "
				         "processing!\n",
				         type));
			}
			break;
		}
		if (!sender_may_send(type, hinfo, *from, player)) {
			++Multi_refused_packets;
			if (Refusals.allow()) {
				nprintf(("Network", "Refusing packet type %d from a sender that may not send it\n", type));
			}
			break;
		}
		hinfo.bytes_processed = 0;
		// Counts from the type byte of this packet to the end of the data: 100 bytes with the walk
		// at offset 30 leave 70.
		hinfo.bytes_left = len - offset;
		process_packet_normal(data + offset, &hinfo, reliable != 0);
		// Every packet moves the walk on, however a processor reports.
		if (hinfo.bytes_processed < 1) {
			break;
		}
		offset += hinfo.bytes_processed;
	}
	// Only unreliable mission traffic is counted, with its full length even when the walk stopped
	// early. multi_do_frame reports the sum to the server and then clears it.
	if (!MULTIPLAYER_MASTER && !reliable && (Game_mode & GM_IN_MISSION) && Net_player != nullptr) {
		Net_player->cl_bytes_recvd += len;
	}
}

// Empties the game datagram queue first, then the reliable connections: one for each client on the
// server, the single one to the server on a client. Both kinds go through multi_process_bigdata.
void multi_process_incoming()
{
	// Returning before anything is read leaves the queues untouched, so a later call finds the
	// data still there.
	if (Multi_read_count >= NUM_REENTRANT_LEVELS) {
		nprintf(("Network", "Packet reading nested too deeply, leaving it for the next frame\n"));
		return;
	}
	ubyte* buffer = net_buffer[Multi_read_count];
	++Multi_read_count;

	net_addr from;
	int len;
	while ((len = cvnet_get(buffer, &from)) > 0) {
		// A player joining a running game discards datagrams until the ship selection state; the
		// reliable blocks below are still processed, and they carry the join forward.
		if (Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_INGAME_JOIN) &&
		    Net_player->state != NP_STATE_INGAME_SHIP_SELECT) {
			nprintf(("Network", "Tossing UDP like a good little ingame joiner...\n"));
			continue;
		}
		multi_process_bigdata(buffer, len, &from, 0);
	}

	if (MULTIPLAYER_MASTER) {
		for (net_player& np : Net_players) {
			if (!MULTI_CONNECTED(np) || &np == Net_player || np.reliable_socket == 0xFFFFFFFF) {
				continue;
			}
			while ((len = cvnet_rel_get(np.reliable_socket, buffer, NET_BUFFER_SIZE)) > 0) {
				// A copy, because a processor may reset the player's record while the walk still
				// reads the address through its pointer.
				net_addr addr = np.p_info.addr;
				multi_process_bigdata(buffer, len, &addr, 1);
				// A packet just handled may have removed the player, and then the handle in the
				// record must not be read again.
				if (!MULTI_CONNECTED(np)) {
					break;
				}
			}
		}
	} else if (Net_player != nullptr && Net_player->reliable_socket != 0xFFFFFFFF && Net_player->reliable_socket != 0) {
		while ((len = cvnet_rel_get(Net_player->reliable_socket, buffer, NET_BUFFER_SIZE)) > 0) {
			// A reliable block comes without an address, so the server's is supplied and the
			// sender check recognises it. It is read again for each block because a processor may
			// change it.
			net_addr addr = Netgame.server_addr;
			multi_process_bigdata(buffer, len, &addr, 1);
		}
	}
	--Multi_read_count;
}

// ---- Reliable upkeep ----------------------------------------------------------------------------

void multi_check_listen()
{
	net_addr from;
	const int sock = cvnet_rel_check_for_listen(&from);
	if (sock < 0) {
		return;
	}
	if (!cvnet_same(&Net_player->p_info.addr, &Cvnet_my_addr)) {
		Net_player->p_info.addr = Cvnet_my_addr;
	}
	if (!cvnet_same(&Netgame.server_addr, &Cvnet_my_addr)) {
		Netgame.server_addr = Cvnet_my_addr;
	}
	// A connection is accepted only for someone who already has a slot, so the join must have been
	// handled before the reliable connection arrives.
	const int player = find_player(&from);
	if (player < 0) {
		if (Refusals.allow()) {
			nprintf(("Network", "Got accept on my listen socket, but unknown player.  Closing socket.\n"));
		}
		// No player record holds this handle, so it has to be closed here or the socket would stay
		// occupied.
		cvnet_rel_close_socket(static_cast<CVNET_SOCKET_RELIABLE>(sock));
		return;
	}
	net_player& np = Net_players[player];
	np.flags |= NETINFO_FLAG_RELIABLE_CONNECTED;
	np.reliable_socket = static_cast<CVNET_SOCKET_RELIABLE>(sock);
	// Sent only after the handle is stored in the record, since the player data travels over this
	// new connection.
	send_accept_player_data(&np, (np.flags & NETINFO_FLAG_INGAME_JOIN) != 0);
	send_netgame_update_packet();
	ml_printf("Accepted TCP connection from %s", np.m_player != nullptr ? np.m_player->callsign : "Unknown");
}

// Runs the reliable layer first so that the statuses read below are current. A client then only
// watches its server connection; the server takes in new connections and removes players whose
// connection has ended.
void multi_process_reliable_details()
{
	cvnet_rel_work();
	if (!MULTIPLAYER_MASTER) {
		if (Serverconn != 0xFFFFFFFF && cvnet_rel_get_status(Serverconn) == REL_STATUS_BROKEN) {
			mprintf(("CLIENT SOCKET DISCONNECTED\n"));
			// When an ending is already under way the broken connection is expected, and a second
			// quit with an error must not be started.
			if (!multi_endgame_ending()) {
				multi_quit_game(false, -1, MULTI_END_ERROR_CONTACT_LOST);
			}
		}
		return;
	}
	multi_check_listen();
	const time_t now = std::time(nullptr);
	for (int i = 0; i < MAX_PLAYERS; ++i) {
		net_player& np = Net_players[i];
		if (!MULTI_CONNECTED(np) || &np == Net_player) {
			continue;
		}
		if (np.reliable_socket != 0xFFFFFFFF) {
			const int status = cvnet_rel_get_status(np.reliable_socket);
			// The remaining states, such as waiting or limbo, leave the player in the game.
			if (status == REL_STATUS_UNUSED || status == REL_STATUS_BROKEN || status == REL_STATUS_DISCONNECTED) {
				ml_string("Shutting down rel socket because of disconnect!", 1);
				delete_player(i, -1);
				continue;
			}
		}
		// The timer runs only until a socket exists. A player who started at second 100 is kept at
		// 115 and deleted at 116; one who connected in time has the timer cleared.
		if (np.s_info.reliable_connect_time != -1) {
			if (np.reliable_socket == 0xFFFFFFFF) {
				if (now - np.s_info.reliable_connect_time > 15) {
					ml_string("Player timed out while connecting on reliable socket!", 1);
					delete_player(i, -1);
				}
			} else {
				np.s_info.reliable_connect_time = -1;
			}
		}
	}
}

// ---- The frame ----------------------------------------------------------------------------------

namespace {

// Wall-clock seconds of the periodic sends; -1: at the next frame.
time_t Next_ping_time = -1;
time_t Netgame_send_time = -1;
time_t State_send_time = -1;
time_t Gameinfo_send_time = -1;
time_t Next_bytes_time = -1;

// Answering true also restarts the interval, so in a condition this call must come last, after
// every test that could reject the send. The comparison is strict and in whole seconds: a stamp of
// 100 with an interval of 2 is not due at 102 but is at 103.
bool due(time_t& stamp, int seconds)
{
	const time_t now = std::time(nullptr);
	if (stamp == -1 || now - stamp > seconds) {
		stamp = now;
		return true;
	}
	return false;
}

} // namespace

bool multi_client_server_dead()
{
	if (Netgame.server == nullptr) {
		return false;
	}
	const fix now = timer_get_fixed_seconds();
	const fix last = Netgame.server->last_heard_time;
	// A last-heard time ahead of the clock would give a negative age, so the server counts as
	// alive.
	if (now < last) {
		return false;
	}
	const bool in_mission = Netgame.game_state == NETGAME_STATE_IN_MISSION || Netgame.game_state == NETGAME_STATE_PAUSED;
	// The limit is 4 seconds in a mission, paused or not, and 40 elsewhere, converted to fixed
	// point to match the timer.
	return now - last > i2f(in_mission ? 4 : 40);
}

// The condition for the popup in multi_client_check_server: 0 keeps it waiting, and 2 ends it once
// the server is heard again. The 2 differs from the 0 and 1 which that function takes as a wish to
// quit.
int multi_client_wait_on_server()
{
	return multi_client_server_dead() ? 0 : 2;
}

void multi_client_check_server()
{
	// Keeps a nested call from opening a second popup while the first is waiting; it is raised
	// before the check and lowered at the end.
	static int check_count = 0;
	if (!MULTIPLAYER_CLIENT || check_count != 0 || Netgame.server == nullptr) {
		return;
	}
	++check_count;
	if (multi_client_server_dead()) {
		Netgame.flags |= NETGAME_FLAG_SERVER_LOST;
	} else {
		Netgame.flags &= ~NETGAME_FLAG_SERVER_LOST;
	}
	// In a mission the flag alone tells the game; the flight goes on.
	if ((Netgame.flags & NETGAME_FLAG_SERVER_LOST) && !(Game_mode & GM_IN_MISSION) && !popup_active()) {
		const int choice = popup_till_condition(multi_client_wait_on_server, XSTR("Cancel", 641), "%s",
		                                        XSTR("Contact lost with server.  Stopping simulation until contact "
		                                             "reestablished.  Press Cancel to exit game.",
		                                             642));
		if (choice == 0 || choice == 1) {
			multi_quit_game(false, MULTI_END_NOTIFY_NONE, MULTI_END_ERROR_CONTACT_LOST);
		}
		Netgame.flags &= ~NETGAME_FLAG_SERVER_LOST;
	}
	--check_count;
}

// The order matters: the top layer first sorts the socket's datagrams into their queues, the
// reliable layer then works on its own, and only afterwards are packets read and processed. The
// periodic sends come last and so reflect what has just arrived.
void multi_do_frame()
{
	CVNET_TOP_LAYER_PROCESS();
	multi_io_send_buffered_packets();
	multi_endgame_process();
	multi_process_reliable_details();
	multi_rate_process();
	multi_process_incoming();
	// The traffic steps above run without a local player; everything below reads its record.
	if (Net_player == nullptr) {
		return;
	}
	const bool server = MULTIPLAYER_MASTER;
	if (!server && MULTI_CONNECTED(*Net_player)) {
		multi_client_check_server();
	}
	if (due(Next_ping_time, 2)) {
		if (server) {
			send_netplayer_update_packet(nullptr);
		}
		multi_ping_send_all();
	}
	if (MULTI_CONNECTED(*Net_player)) {
		if (!(Game_mode & GM_IN_MISSION)) {
			// The due call stands behind the server test so that a client never uses up this
			// stamp.
			if (server && due(Netgame_send_time, 2)) {
				send_netgame_update_packet(nullptr, true);
			} else if (!server && !(Net_player->flags & NETINFO_FLAG_IS_OBSERVER) && due(State_send_time, 2)) {
				send_netplayer_update_packet(nullptr);
			}
		} else if (server && due(Gameinfo_send_time, 3)) {
			send_game_info_packet();
		}
	}
	multi_restr_query_expire();
	if (!server && (Game_mode & GM_IN_MISSION) && due(Next_bytes_time, 5)) {
		send_bytes_recvd_packet(Net_player);
		// Cleared right after the report, so each report covers only the bytes received since the
		// one before.
		Net_player->cl_bytes_recvd = 0;
	}
	if (Game_mode & GM_STANDALONE_SERVER) {
		std_do_gui_frame();
	}
}

// With -1 in a stamp due answers true at once, so all periodic sends go out at the next
// opportunity instead of waiting out an old interval.
void multi_reset_timestamps()
{
	Next_ping_time = -1;
	Netgame_send_time = -1;
	State_send_time = -1;
	Gameinfo_send_time = -1;
	Next_bytes_time = -1;
	std_reset_timestamps();
}

// ---- The standalone server's states -------------------------------------------------------------

namespace {

const char* const Update_level_lines[] = {
    "STANDALONE USING LOW UPDATES\n",
    "STANDALONE USING MEDIUM UPDATES\n",
    "STANDALONE USING HIGH UPDATE\n",
    "STANDALONE USING LAN UPDATE\n",
};

} // namespace

// Sets up an empty netgame with this machine as its server. multi_level_init wipes all slots, so
// the server's own slot 0 can be filled only after it, and Netgame.server is pointed there at the
// end.
void standalone_main_init()
{
	std_debug_set_standalone_state_string("Main Init");
	Game_mode = GM_MULTIPLAYER | GM_STANDALONE_SERVER;
	ml_string("Standalone server initializing", 1);

	Netgame.init();
	Netgame.game_state = NETGAME_STATE_FORMING;
	Netgame.security = 0;
	Netgame.server_addr = Cvnet_my_addr;

	The_mission.Reset();
	multi_level_init();
	multi_endgame_init();

	// The server's pilot is the default one; it needs no file.
	if (Player == nullptr) {
		Player = &Players[0];
		*Player = player();
	}
	Player->flags |= PLAYER_FLAGS_STRUCTURE_IN_USE;
	std::snprintf(Player->callsign, sizeof Player->callsign, "%s", "server");

	Net_player = &Net_players[0];
	net_player& me = *Net_player;
	me.tracker_player_id = -1;
	me.flags |= NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER | NETINFO_FLAG_FILE_VERIFIED |
	            NETINFO_FLAG_NETWORK_ACTIVE;
	me.state = NP_STATE_WAITING;
	me.m_player = Player;
	me.p_info.addr = Cvnet_my_addr;
	me.s_info.xfer_handle = -1;
	me.player_id = multi_get_new_id();
	Netgame.server = &me;

	// The mark goes on both the netgame and the server's own player record.
	if (game_hacked_data()) {
		Netgame.flags |= NETGAME_FLAG_MODIFIED_DATA;
		me.flags |= NETINFO_FLAG_MODIFIED_DATA;
	}
	Netgame.debug_flags = 0;
	std_connect_set_gamename(nullptr);

	multi_options_set_netgame_defaults(&Netgame.options);
	multi_options_set_local_defaults(&me.p_info.options);
	const int level = Multi_options_g.std_datarate;
	me.p_info.options.obj_update_level = level;
	// The level is stored whatever its value; the range test only protects the index into the four
	// log lines.
	if (level >= 0 && level <= 3) {
		nprintf(("Network", "%s", Update_level_lines[level]));
	}

	cvnet_flush();
	game_flush();

	std_debug_set_standalone_state_string("Main Do");
	std_set_standalone_fps(0.0f);
	std_multi_set_standalone_missiontime(0.0f);
	multi_create_list_load_missions();
	multi_create_list_load_campaigns();
}

void standalone_main_do()
{
	// Gives up the processor for 10 ms, which holds an idle server to about 100 passes a second.
	SDL_Delay(10);
}

void standalone_main_close()
{
	std_debug_set_standalone_state_string("Main Close");
}

void multi_standalone_wait_init()
{
	std_debug_set_standalone_state_string("Wait Do");
	std_multi_add_goals();
	multi_reset_timestamps();
}

void multi_standalone_wait_do() {}

void multi_standalone_wait_close()
{
	std_debug_set_standalone_state_string("Wait Close / Game Play");
	if (Net_player != nullptr && MULTI_CONNECTED(*Net_player)) {
		// The sequence counters of all slots start again from zero as play begins, so none carries
		// over from an earlier mission.
		for (net_player& np : Net_players) {
			np.client_cinfo_seq = 0;
			np.client_server_seq = 0;
		}
	}
}

void multi_standalone_postgame_init()
{
	std_debug_set_standalone_state_string("Postgame / Send Stats");
	ml_string("Standlone entering postgame", 1);
	mission_goal_fail_incomplete();
	if (Net_player != nullptr) {
		Net_player->state = NP_STATE_DEBRIEF_ACCEPT;
	}
	Netgame.flags &= ~NETGAME_FLAG_STATS_STORED;
	multi_reset_timestamps();
}

void multi_standalone_postgame_do()
{
	// Makes the step to the debriefing happen once; later frames return here and send nothing.
	if (Netgame.game_state == NETGAME_STATE_DEBRIEF) {
		return;
	}
	if (!multi_netplayer_state_check(NP_STATE_DEBRIEF, true)) {
		return;
	}
	// Set before the update is sent, so that the clients receive the new state.
	Netgame.game_state = NETGAME_STATE_DEBRIEF;
	send_netgame_update_packet();
}

void multi_standalone_postgame_close() {}

void multi_standalone_reset_all()
{
	ml_string("Standalone resetting", 1);
	game_level_close();
	std_reset_standalone_gui();
	for (int i = 0; i < MAX_PLAYERS; ++i) {
		// The server's own slot is passed over, since it must survive the removal of the clients.
		if (&Net_players[i] != Net_player && MULTI_CONNECTED(Net_players[i])) {
			delete_player(i, -1);
		}
	}
	// When the server is already in the main state, it is set up directly here rather than by
	// entering that state.
	if (gameseq_get_state() == GS_STATE_STANDALONE_MAIN) {
		standalone_main_init();
	}
	gameseq_post_event(GS_EVENT_STANDALONE_MAIN);
}

// ---- The network information overlay and the console commands ----------------------------------

int Multi_display_netinfo = 0;
// Whether the local player's eye is stored for the server each frame.
int eye_tog = 1;

void multi_display_netinfo()
{
	if (!(Game_mode & GM_MULTIPLAYER) || !HUD_draw || Net_player == nullptr ||
	    (Net_player->m_player != nullptr && (Net_player->m_player->flags & PLAYER_FLAGS_MSG_MODE))) {
		return;
	}
	gr_set_color_fast(&Color_normal);
	const int x = gr_screen.center_offset_x + gr_screen.center_w - 200;
	const int heading_y = gr_screen.center_offset_y + 20;
	// With a font 10 pixels high and no offset, the heading is at 20, the first row at 20 + 21 +
	// 10 = 51, and the next at 62.
	int y = heading_y + 21 + gr_get_font_height();
	const int step = gr_get_font_height() + 1;
	char line[128];
	if (MULTIPLAYER_MASTER) {
		gr_string(x, heading_y, "SERVER", GR_RESIZE_NONE);
		for (const net_player& np : Net_players) {
			if (&np == Net_player || !MULTI_CONNECTED(np) || np.m_player == nullptr) {
				continue;
			}
			// A negative loss value is shown as 0.
			std::snprintf(line, sizeof line, "%s: %d, %d pl", np.m_player->callsign, np.sv_bytes_sent,
			              np.sv_last_pl < 0 ? 0 : np.sv_last_pl);
			gr_string(x, y, line, GR_RESIZE_NONE);
			y += step;
		}
	} else {
		gr_string(x, heading_y, "CLIENT", GR_RESIZE_NONE);
		std::snprintf(line, sizeof line, "PL: %d %d pl\n", Net_player->cl_bytes_recvd,
		              Net_player->cl_last_pl < 0 ? 0 : Net_player->cl_last_pl);
		gr_string(x, y, line, GR_RESIZE_NONE);
	}
}

DCF(eye_tog, "Toggles setting of the local player eyepoint on every frame (Multiplayer)")
{
	// Asking for the status or for help prints the setting without changing it.
	if (!dc_optional_string_either("status", "--status") && !dc_optional_string_either("?", "--?")) {
		eye_tog = !eye_tog;
	}
	dc_printf("proper eye stuff is %s\n", eye_tog ? "ON" : "OFF");
}

DCF(netd, "change netgame debug flags (Mulitplayer)")
{
	int value = -1;
	dc_stuff_int(&value);
	// Only the server may change the flags, and the range keeps the shifted bit within one byte.
	// The exclusive or toggles: entering 3 flips the bit of value 8, and entering it again
	// restores it.
	if (MULTIPLAYER_MASTER && value >= 0 && value <= 7) {
		Netgame.debug_flags ^= static_cast<ubyte>(1 << value);
	}
	dc_printf("BITS\n");
}
