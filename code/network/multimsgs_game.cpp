/*
 * Sends and handles the messages that keep a session in step around the mission: queries,
 * descriptions, the netgame record, player states, ship slots, settings, host changes, the end of
 * a game and loss reports. Senders and handlers share field order and list markers, so each pair
 * must change together. Netgame and Net_players hold the shared state: the server's copy leads,
 * and clients take theirs from its packets. A new game state moves a client to another screen,
 * while slot and settings packets are answered with the player's own new state, which the server
 * then passes on to everyone.
 */
#include "network/multimsgs_game.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <cstring>

#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "hud/hudmessage.h"
#include "localization/localize.h"
#include "network/multi.h"
#include "network/multi_endgame.h"
#include "network/multi_join.h"
#include "network/multi_kvn.h"
#include "network/multi_options.h"
#include "network/multi_packets.h"
#include "network/multimsgs.h"
#include "network/multimsgs_io.h"
#include "network/multimsgs_lobby.h"
#include "network/multiui.h"
#include "network/multiutil.h"
#include "object/object.h"
#include "osapi/outwnd.h"
#include "playerman/player.h"
#include "vantor2/vantor2.h"

namespace {

// Replies go to the address the datagram came from; fields the header does not supply stay zero.
net_addr sender_of(const header* hinfo)
{
	net_addr a = {};
	std::memcpy(a.addr, hinfo->addr, 16);
	a.port = hinfo->port;
	return a;
}

// False outside a session, where Net_player is null. Code that has passed this test may therefore
// use Net_player without checking it again.
bool am_server()
{
	return Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_AM_MASTER);
}

constexpr int Team_bits = NETGAME_TYPE_TEAM | NETGAME_TYPE_WINGLADDER;

} // namespace

// Packs the game into one word: one type bit, at most one state bit, and independent extras. A
// cooperative game with a password that is still forming gives COOP, FORMING and PASSWORD
// together. A state outside the switch, such as none, leaves all the state bits clear.
ushort multi_game_status_word()
{
	ushort flags = 0;
	if (Netgame.type_flags & Team_bits) {
		flags |= GAME_STATUS_TEAM;
	} else if (Netgame.type_flags & NETGAME_TYPE_DOGFIGHT) {
		flags |= GAME_STATUS_DOGFIGHT;
	} else {
		flags |= GAME_STATUS_COOP;
	}
	switch (Netgame.game_state) {
	case NETGAME_STATE_FORMING:
		flags |= GAME_STATUS_FORMING;
		break;
	case NETGAME_STATE_BRIEFING:
	case NETGAME_STATE_MISSION_SYNC:
	case NETGAME_STATE_HOST_SETUP:
		flags |= GAME_STATUS_BRIEFING;
		break;
	case NETGAME_STATE_DEBRIEF:
	case NETGAME_STATE_ENDGAME:
		flags |= GAME_STATUS_DEBRIEF;
		break;
	case NETGAME_STATE_PAUSED:
		flags |= GAME_STATUS_PAUSED;
		break;
	case NETGAME_STATE_IN_MISSION:
		flags |= GAME_STATUS_IN_MISSION;
		break;
	default:
		break;
	}
	const bool standalone = (Game_mode & GM_STANDALONE_SERVER) != 0;
	// An empty standalone server with a password set reports itself as protected whatever the mode
	// says; once a player is in, only the mode counts.
	if (Netgame.mode == NETGAME_MODE_PASSWORD ||
	    (standalone && multi_num_players() == 0 && Multi_options_g.std_passwd[0] != '\0')) {
		flags |= GAME_STATUS_PASSWORD;
	}
	if (standalone) {
		flags |= GAME_STATUS_STANDALONE;
	}
	if (Netgame.campaign_mode == 1) {
		flags |= GAME_STATUS_CAMPAIGN;
	}
	if (Netgame.server != nullptr && (Netgame.server->flags & NETINFO_FLAG_TRACKER_REGISTERED)) {
		flags |= GAME_STATUS_TRACKER;
	}
	return flags;
}

// ---- GAME_QUERY and GAME_ACTIVE -----------------------------------------------------------------

void send_server_query(net_addr* addr)
{
	packet_writer p(GAME_QUERY);
	cvnet_send(addr, p.data(), p.size(), -1);
}

void broadcast_game_query()
{
	// The server list and LAN discovery belong to the join screen's game list; until it lands
	// there is nobody known to ask.
	nprintf(("Network", "No known servers to query\n"));
}

void send_game_active_packet(net_addr* addr)
{
	packet_writer p(GAME_ACTIVE);
	// Written twice because the handler reads a version and a compatible version; only the first
	// decides there whether the game is listed.
	p.u8(NET_PROTOCOL_VERSION);
	p.u8(NET_PROTOCOL_VERSION);
	p.string32(Netgame.name);
	p.string32(Netgame.mission_name);
	p.string32(Netgame.title);
	p.u8(static_cast<ubyte>(multi_num_players()));
	p.u16(multi_game_status_word());
	cvnet_send(addr, p.data(), p.size(), -1);
}

void process_game_query(ubyte* data, header* hinfo)
{
	packet_reader in(data, hinfo);
	// The query has no fields, but finish has to run before the early returns so that the bytes of
	// an ignored query are accounted for as well.
	in.finish(hinfo);
	if (!am_server() || Netgame.game_state == NETGAME_STATE_NONE ||
	    Netgame.game_state == NETGAME_STATE_STD_HOST_SETUP || Netgame.game_state == NETGAME_STATE_HOST_SETUP ||
	    Netgame.max_players == -1) {
		return;
	}
	net_addr from = sender_of(hinfo);
	if (cvnet_is_local_addr(&from)) {
		return;
	}
	// A one-byte query draws a longer answer: strangers get only a few a second.
	if (hinfo->id < 0 && !multi_stranger_reply_allowed()) {
		return;
	}
	send_game_active_packet(&from);
}

void process_game_active_packet(ubyte* data, header* hinfo)
{
	packet_reader in(data, hinfo);
	active_game ag;
	ag.server_addr = sender_of(hinfo);
	ag.version = in.u8();
	ag.comp_version = in.u8();
	in.string32(ag.name, sizeof ag.name);
	in.string32(ag.mission_name, sizeof ag.mission_name);
	in.string32(ag.title, sizeof ag.title);
	ag.num_players = in.u8();
	ag.flags = in.u16();
	if (!in.finish(hinfo) || ag.version != NET_PROTOCOL_VERSION) {
		return;
	}
	// The tracker option splits the list in two: with it on, only games registered with the
	// tracker are taken, and with it off, only the others.
	if (((ag.flags & GAME_STATUS_TRACKER) != 0) != Multi_options_g.kvn) {
		return;
	}
	multi_update_active_games(&ag);
}

// ---- NETGAME_DESCRIPT ---------------------------------------------------------------------------

namespace {

// With its terminator a piece takes 1211 bytes, which fits the 1221-byte buffer in
// process_netgame_descript_packet. Raising one means checking the other.
constexpr size_t Descript_piece = 1210;
// A stranger's one-byte request must not draw a whole long text: it gets the first pieces only.
constexpr size_t Stranger_pieces = 4;

// Cuts the description into numbered pieces, one packet each. Numbers start at 1 because 0 marks a
// request. A text of 3000 characters goes out as 1210, 1210 and 580; an empty one still sends a
// single empty piece. Text beyond max_pieces is left out.
void send_description_pieces(net_addr* addr, size_t max_pieces)
{
	const std::string& text = Multi_netgame_common_description;
	char piece[Descript_piece + 1];
	size_t at = 0;
	for (size_t index = 1; index <= max_pieces; ++index) {
		const size_t n = std::min(Descript_piece, text.size() - at);
		std::memcpy(piece, text.data() + at, n);
		piece[n] = '\0';
		packet_writer p(NETGAME_DESCRIPT);
		p.u8(static_cast<ubyte>(index));
		p.string16(piece);
		cvnet_send(addr, p.data(), p.size(), -1);
		at += n;
		// Testing after the step means a text of exactly 1210 characters ends with its first
		// piece, and keeps the subtraction above from wrapping below zero.
		if (at >= text.size()) {
			return;
		}
	}
}

} // namespace

// Code 0 asks for the description, and any other code sends it. The limit of 255 pieces is the
// highest number the index byte can hold.
void send_netgame_descript_packet(net_addr* addr, int code)
{
	if (code == 0) {
		packet_writer p(NETGAME_DESCRIPT);
		p.u8(0);
		cvnet_send(addr, p.data(), p.size(), -1);
		return;
	}
	send_description_pieces(addr, 255);
}

void process_netgame_descript_packet(ubyte* data, header* hinfo)
{
	packet_reader in(data, hinfo);
	const int code = in.u8();
	char piece[1221];
	// A request ends after its code, so reading a string from it would run past the packet. The
	// buffer stays unset in that case and is not used on the request path.
	if (code != 0) {
		in.string16(piece, sizeof piece);
	}
	if (!in.finish(hinfo)) {
		return;
	}
	net_addr from = sender_of(hinfo);
	if (code == 0) {
		if (!am_server()) {
			return;
		}
		if (hinfo->id >= 0) {
			send_netgame_descript_packet(&from, 1);
		} else if (multi_stranger_reply_allowed()) {
			send_description_pieces(&from, Stranger_pieces);
		}
		return;
	}
	// On any other screen the piece is read and dropped.
	const int screen = gameseq_get_state();
	if (screen == GS_STATE_MULTI_JOIN_GAME || screen == GS_STATE_MULTI_HOST_SETUP ||
	    screen == GS_STATE_MULTI_CLIENT_SETUP) {
		multi_mission_desciption_set(piece, code);
	}
}

// ---- NETGAME_UPDATE -----------------------------------------------------------------------------

void send_netgame_update_packet(net_player* pl, bool interval)
{
	(void)interval;
	packet_writer p(NETGAME_UPDATE);
	p.string(Netgame.name);
	p.string(Netgame.mission_name);
	p.string(Netgame.title);
	p.string(Netgame.campaign_name);
	p.i32(Netgame.campaign_mode);
	p.i32(Netgame.max_players);
	p.i32(Netgame.security);
	p.u32(Netgame.respawn);
	p.i32(Netgame.flags);
	p.i32(Netgame.type_flags);
	p.i32(Netgame.version_info);
	p.u8(Netgame.debug_flags);
	if (!am_server()) {
		// Only the server tells the game's state; no caller sends this from a client.
		return;
	}
	p.i32(Netgame.game_state);
	if (pl == nullptr) {
		multi_io_send_to_all_reliable(p.data(), p.size());
		for (net_player& np : Net_players) {
			if (MULTI_CONNECTED(np) && &np != Net_player) {
				send_netgame_descript_packet(&np.p_info.addr, 1);
			}
		}
	} else {
		multi_io_send_reliable(pl, p.data(), p.size());
		send_netgame_descript_packet(&pl->p_info.addr, 1);
	}
	// Runs only on a server that is also the game host, not on a standalone one.
	if (Net_player->flags & NETINFO_FLAG_GAME_HOST) {
		multi_options_update_netgame();
	}
}

void process_netgame_update_packet(ubyte* data, header* hinfo)
{
	packet_reader in(data, hinfo);
	// Starting from a copy keeps what the packet does not carry, such as the host and server
	// pointers, when the whole record is assigned back. A broken packet leaves Netgame as it was.
	netgame_info ng = Netgame;
	in.string(ng.name, sizeof ng.name);
	in.string(ng.mission_name, sizeof ng.mission_name);
	in.string(ng.title, sizeof ng.title);
	in.string(ng.campaign_name, sizeof ng.campaign_name);
	ng.campaign_mode = in.i32();
	ng.max_players = in.i32();
	ng.security = in.i32();
	ng.respawn = in.u32();
	ng.flags = in.i32();
	ng.type_flags = in.i32();
	ng.version_info = in.i32();
	ng.debug_flags = in.u8();
	const int new_state = in.i32();
	if (!in.finish(hinfo) || am_server()) {
		return;
	}
	// The copy still holds the old game state, and the new one is stored at the very end, after
	// the transitions have been chosen.
	const int old_state = Netgame.game_state;
	Netgame = ng;
	const int screen = gameseq_get_state();
	const bool in_debrief = screen == GS_STATE_DEBRIEF || screen == GS_STATE_MULTI_DOGFIGHT_DEBRIEF;
	// The state left behind and the current screen count as much as the new state. Going from
	// FORMING to MISSION_SYNC opens the sync before the briefing, while BRIEFING straight after
	// FORMING on a setup screen posts no event.
	if (new_state == NETGAME_STATE_MISSION_SYNC) {
		if (old_state == NETGAME_STATE_FORMING || screen == GS_STATE_MULTI_HOST_SETUP ||
		    screen == GS_STATE_MULTI_CLIENT_SETUP || old_state == NETGAME_STATE_DEBRIEF || in_debrief) {
			Multi_sync_mode = MULTI_SYNC_PRE_BRIEFING;
			std::snprintf(Game_current_mission_filename, sizeof Game_current_mission_filename, "%s",
			              Netgame.mission_name);
			gameseq_post_event(GS_EVENT_MULTI_MISSION_SYNC);
		}
	} else if (new_state == NETGAME_STATE_BRIEFING) {
		// The sync screen also serves after the briefing; testing its mode keeps the screen alone
		// from starting the briefing a second time.
		if (old_state == NETGAME_STATE_MISSION_SYNC ||
		    (screen == GS_STATE_MULTI_MISSION_SYNC && Multi_sync_mode != MULTI_SYNC_POST_BRIEFING)) {
			std::snprintf(Game_current_mission_filename, sizeof Game_current_mission_filename, "%s",
			              Netgame.mission_name);
			gameseq_post_event(GS_EVENT_START_BRIEFING);
		}
	} else if (new_state == NETGAME_STATE_FORMING) {
		if (old_state == NETGAME_STATE_DEBRIEF || in_debrief) {
			const bool host = Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_GAME_HOST);
			gameseq_post_event(host ? GS_EVENT_MULTI_HOST_SETUP : GS_EVENT_MULTI_CLIENT_SETUP);
		}
	}
	// Stored for every value, also those that open no screen, because the next update compares
	// against it.
	Netgame.game_state = new_state;
}

// ---- NETPLAYER_UPDATE ---------------------------------------------------------------------------

void send_netplayer_update_packet(net_player* pl)
{
	// Outside a session there is nobody to tell.
	if (Net_player == nullptr || !MULTI_CONNECTED(*Net_player)) {
		return;
	}
	packet_writer p(NETPLAYER_UPDATE);
	// A 0 byte opens each record and 0xFF closes the list. The final 1 is read and ignored by the
	// handler, but it is part of the record's length.
	const auto record = [&p](const net_player& np, int tracker_id) {
		p.u8(0);
		p.pid(np.player_id);
		p.i32(np.state);
		p.i32(np.p_info.ship_class);
		p.i32(tracker_id);
		p.u8(1);
	};
	// The server describes every connected player, itself included; a client describes only
	// itself.
	if (am_server()) {
		for (const net_player& np : Net_players) {
			if (MULTI_CONNECTED(np)) {
				record(np, np.tracker_player_id);
			}
		}
	} else {
		record(*Net_player, Multi_tracker_id);
	}
	p.u8(0xFF);
	// During a mission the update goes out unreliably and may be lost.
	const bool reliable = !(Game_mode & GM_IN_MISSION);
	if (am_server() && pl == nullptr) {
		reliable ? multi_io_send_to_all_reliable(p.data(), p.size()) : multi_io_send_to_all(p.data(), p.size());
		return;
	}
	// A client has only the server to talk to, so pl is ignored there and its own slot is used.
	net_player* to = am_server() ? pl : Net_player;
	reliable ? multi_io_send_reliable(to, p.data(), p.size()) : multi_io_send(to, p.data(), p.size());
}

void process_netplayer_update_packet(ubyte* data, header* hinfo)
{
	packet_reader in(data, hinfo);
	int last_slot = -1;
	int last_state = -1;
	ubyte marker = in.u8();
	while (marker == 0 && in.ok()) {
		const short id = in.pid();
		const int state = in.i32();
		const int ship_class = in.i32();
		const int tracker_id = in.i32();
		// The value is unused, but the byte has to be consumed or the next marker would be read
		// from the wrong place.
		in.u8();
		if (!in.ok()) {
			break;
		}
		// The server takes a client's word only about that client itself.
		const bool own_record = !am_server() || id == hinfo->id;
		const int slot = find_player_index(id);
		// The server's list includes the receiver too; skipping the own slot keeps an older echo
		// from overwriting the state this machine has set for itself.
		if (own_record && slot >= 0 && &Net_players[slot] != Net_player) {
			net_player& np = Net_players[slot];
			np.p_info.ship_class = ship_class;
			np.tracker_player_id = tracker_id;
			np.state = state;
			last_slot = slot;
			last_state = state;
		}
		marker = in.u8();
	}
	if (!in.finish(hinfo) || marker != 0xFF) {
		return;
	}
	if (!am_server()) {
		return;
	}
	// Only the server gets this far, so a client's report is passed on to all once and is not sent
	// round again by its receivers.
	send_netplayer_update_packet(nullptr);
	// A standalone server has no host of its own and follows the state its host player reports.
	// The host's setup state means FORMING, except during the mission sync, which it would
	// otherwise undo.
	if ((Game_mode & GM_STANDALONE_SERVER) && last_slot >= 0 &&
	    (Net_players[last_slot].flags & NETINFO_FLAG_GAME_HOST)) {
		if (last_state == NP_STATE_STD_HOST_SETUP) {
			Netgame.game_state = NETGAME_STATE_STD_HOST_SETUP;
		} else if (last_state == NP_STATE_HOST_SETUP && Netgame.game_state != NETGAME_STATE_MISSION_SYNC) {
			Netgame.game_state = NETGAME_STATE_FORMING;
		}
	}
}

// ---- NETPLAYER_SLOT -----------------------------------------------------------------------------

void send_netplayer_slot_packet()
{
	if (Net_player == nullptr || !MULTI_CONNECTED(*Net_player)) {
		return;
	}
	packet_writer p(NETPLAYER_SLOT);
	// The markers are the reverse of NETPLAYER_UPDATE: 0xFF opens a record and 0 ends the list.
	// Observers and a standalone server's own slot are left out.
	for (const net_player& np : Net_players) {
		const bool plays = !(np.flags & NETINFO_FLAG_AM_MASTER) || (np.flags & NETINFO_FLAG_GAME_HOST);
		if (!MULTI_CONNECTED(np) || (np.flags & NETINFO_FLAG_IS_OBSERVER) || !plays) {
			continue;
		}
		const int objnum = np.m_player != nullptr ? np.m_player->objnum : -1;
		p.u8(0xFF);
		p.pid(np.player_id);
		// A player without an object sends signature 0, for which the lookup finds nothing, so the
		// receiver drops that record.
		p.sig(objnum >= 0 && objnum < MAX_OBJECTS ? Objects[objnum].net_signature : 0);
		p.i16(static_cast<short>(np.p_info.ship_class));
		p.i8(static_cast<char>(np.p_info.ship_index));
	}
	p.u8(0);
	if (am_server()) {
		multi_io_send_to_all_reliable(p.data(), p.size());
	} else {
		multi_io_send_reliable(Net_player, p.data(), p.size());
	}
}

void process_netplayer_slot_packet(ubyte* data, header* hinfo)
{
	struct record {
		short id;
		ushort sig;
		int ship_class;
		int ship_index;
	};
	// Records are collected first and applied only when the packet has proved complete, so a
	// cut-off one leaves no ships half assigned.
	record records[MAX_PLAYERS];
	int count = 0;
	packet_reader in(data, hinfo);
	ubyte marker = in.u8();
	while (marker == 0xFF && in.ok()) {
		record r;
		r.id = in.pid();
		r.sig = in.sig();
		r.ship_class = in.i16();
		r.ship_index = in.i8();
		if (!in.ok()) {
			break;
		}
		// More records than slots can only repeat players.
		if (count < MAX_PLAYERS) {
			// Any further records are still read, so that the end marker is reached.
			records[count++] = r;
		}
		marker = in.u8();
	}
	if (!in.finish(hinfo) || marker != 0 || Net_player == nullptr) {
		return;
	}
	// The old tags go before new ones are given; after the loop this would undo the assignments
	// just made.
	multi_untag_player_ships();
	const bool standalone = (Game_mode & GM_STANDALONE_SERVER) != 0;
	for (int i = 0; i < count; ++i) {
		const record& r = records[i];
		const int slot = find_player_index(r.id);
		if (slot < 0) {
			nprintf(("Network", "Error looking up player for object/slot assignment!!\n"));
			continue;
		}
		if (standalone && slot == 0) {
			continue;
		}
		// A signature naming no ship is the peer's error: the record is dropped, the game goes on.
		object* objp = multi_get_network_object(r.sig);
		if (objp == nullptr || objp->type != OBJ_SHIP) {
			nprintf(("Network", "Could not retrieve net object for signature %d!\n", r.sig));
			continue;
		}
		multi_assign_player_ship(slot, objp, r.ship_class);
		Net_players[slot].p_info.ship_index = r.ship_index;
		// A ship with a player is no longer a mere candidate for one, so the two flags are swapped
		// together.
		objp->flags.remove(Object::Object_Flags::Could_be_player);
		objp->flags.set(Object::Object_Flags::Player_ship);
	}
	// The relayed packet is built from Net_players and the objects, so it has to follow the loop
	// that fills them in.
	if (standalone) {
		send_netplayer_slot_packet();
	}
	// Set before the update goes out, because the update carries this state as the
	// acknowledgement.
	Net_player->state = NP_STATE_SLOT_ACK;
	send_netplayer_update_packet(nullptr);
}

// ---- PLAYER_SETTINGS ----------------------------------------------------------------------------

void send_player_settings_packet(net_player* pl)
{
	if (!am_server()) {
		return;
	}
	packet_writer p(PLAYER_SETTINGS);
	// Here 0 opens a record and 0xFF ends the list, as in NETPLAYER_UPDATE but not as in
	// NETPLAYER_SLOT.
	for (const net_player& np : Net_players) {
		if (!MULTI_CONNECTED(np)) {
			continue;
		}
		p.u8(0);
		p.pid(np.player_id);
		p.i32(np.p_info.team);
		p.i8(static_cast<char>(np.p_info.ship_index));
		p.i16(static_cast<short>(np.p_info.ship_class));
	}
	p.u8(0xFF);
	if (pl == nullptr) {
		multi_io_send_to_all_reliable(p.data(), p.size());
	} else {
		multi_io_send_reliable(pl, p.data(), p.size());
	}
}

void process_player_settings_packet(ubyte* data, header* hinfo)
{
	struct record {
		short id;
		int team;
		int ship_index;
		int ship_class;
	};
	record records[MAX_PLAYERS];
	int count = 0;
	packet_reader in(data, hinfo);
	ubyte marker = in.u8();
	while (marker == 0 && in.ok()) {
		record r;
		r.id = in.pid();
		r.team = in.i32();
		r.ship_index = in.i8();
		r.ship_class = in.i16();
		if (!in.ok()) {
			break;
		}
		if (count < MAX_PLAYERS) {
			records[count++] = r;
		}
		marker = in.u8();
	}
	if (!in.finish(hinfo) || marker != 0xFF || Net_player == nullptr) {
		return;
	}
	// Unlike a player update, the settings also overwrite this machine's own slot. Players not
	// known here are skipped.
	for (int i = 0; i < count; ++i) {
		const int slot = find_player_index(records[i].id);
		if (slot < 0) {
			continue;
		}
		net_player_info& info = Net_players[slot].p_info;
		info.team = records[i].team;
		info.ship_index = records[i].ship_index;
		info.ship_class = records[i].ship_class;
	}
	// In a mission the settings are taken without acknowledgement, since the state would otherwise
	// fall back to waiting for entry.
	if (!(Game_mode & GM_IN_MISSION)) {
		Net_player->state = NP_STATE_READY_TO_ENTER;
		send_netplayer_update_packet(nullptr);
	}
	multi_common_add_text(XSTR("Received player settings packet\n", 721), 1);
}

// ---- HOST_CAPTAIN_CHANGE ------------------------------------------------------------------------

void send_host_captain_change_packet(short player_id, bool captain_change)
{
	packet_writer p(HOST_CAPTAIN_CHANGE);
	p.pid(player_id);
	p.u8(captain_change ? 1 : 0);
	multi_io_send_to_all_reliable(p.data(), p.size());
}

void process_host_captain_change_packet(ubyte* data, header* hinfo)
{
	packet_reader in(data, hinfo);
	const short id = in.pid();
	const int captain = in.u8();
	if (!in.finish(hinfo) || am_server()) {
		return;
	}
	const int slot = find_player_index(id);
	if (captain) {
		if (slot >= 0 && Net_players[slot].m_player != nullptr) {
			HUD_printf("%s is the new captain of team %d", Net_players[slot].m_player->callsign,
			           Net_players[slot].p_info.team + 1);
		}
		return;
	}
	// The flag is cleared in every slot first, so that at most one host remains.
	for (net_player& np : Net_players) {
		np.flags &= ~NETINFO_FLAG_GAME_HOST;
	}
	// A new host this machine does not know leaves the game without one, so it is quit.
	if (slot < 0) {
		multi_quit_game(false, MULTI_END_NOTIFY_NONE, MULTI_END_ERROR_HOST_LEFT);
		return;
	}
	Net_players[slot].flags |= NETINFO_FLAG_GAME_HOST;
	// The flag and this pointer both name the host and have to move together.
	Netgame.host = &Net_players[slot];
	if (Net_players[slot].m_player != nullptr) {
		HUD_printf("%s is the new game host", Net_players[slot].m_player->callsign);
	}
}

// ---- NETGAME_END_ERROR --------------------------------------------------------------------------

void send_netgame_end_error_packet(int notify_code, int err_code)
{
	if (!am_server()) {
		return;
	}
	packet_writer p(NETGAME_END_ERROR);
	// Each code travels as a single byte, so it must fit one.
	p.i8(static_cast<char>(notify_code));
	p.i8(static_cast<char>(err_code));
	multi_io_send_to_all_reliable(p.data(), p.size());
}

void process_netgame_end_error_packet(ubyte* data, header* hinfo)
{
	packet_reader in(data, hinfo);
	const int notify_code = in.i8();
	const int err_code = in.i8();
	if (!in.finish(hinfo) || am_server()) {
		return;
	}
	multi_quit_game(false, notify_code, err_code, -1);
}

// ---- BYTES_RECVD --------------------------------------------------------------------------------

void send_bytes_recvd_packet(net_player* pl)
{
	if (pl == nullptr) {
		return;
	}
	packet_writer p(BYTES_RECVD);
	p.i32(pl->cl_bytes_recvd);
	// pl only supplies the count; the packet leaves through this machine's own slot, towards the
	// server.
	multi_io_send_reliable(Net_player, p.data(), p.size());
}

void process_bytes_recvd_packet(ubyte* data, header* hinfo)
{
	packet_reader in(data, hinfo);
	const int bytes = in.i32();
	if (!in.finish(hinfo) || !(Game_mode & GM_MULTIPLAYER) || !am_server()) {
		return;
	}
	// The reporting player is found by the connection's id, as the packet names nobody.
	const int slot = find_player_index(hinfo->id);
	if (slot < 0) {
		return;
	}
	net_player& np = Net_players[slot];
	np.cl_bytes_recvd = bytes;
	// With nothing sent since the last report there is no loss to tell.
	// A count past what was sent is the peer's error, not a negative loss the int cannot hold.
	if (bytes >= 0 && np.sv_bytes_sent > 0) {
		// With 2000 bytes sent and 1500 received, 500 are lost and the result is 25 percent. The
		// 64-bit type matters for the product: times 100, a loss above about 21 million bytes
		// would overflow an int.
		const int64_t lost = std::max<int64_t>(0, static_cast<int64_t>(np.sv_bytes_sent) - bytes);
		np.sv_last_pl = static_cast<int>(lost * 100 / np.sv_bytes_sent);
		// Starting over measures the next report against what is sent from now on.
		np.sv_bytes_sent = 0;
	}
}
