/*
 * Carries a player into a network game and out of it again. A JOIN reaches the server, where it is
 * judged against the game's state, limits and mode, and is then seated, refused, or held while the
 * host is asked. Seating fills a Net_players slot and a pilot record, answers with ACCEPT and
 * tells the other players. The accepted client takes its slot and opens the reliable connection;
 * the later ACCEPT_PLAYER_DATA fills its table and picks its next screen. Each send function and
 * its process counterpart must handle the fields in the same order.
 */
#include "network/multi_join.h"

#include <cstdio>
#include <cstring>
#include <ctime>

// Before the packet types: one of them shares a name with a word of the model and sound layers.
#include "object/object.h"
#include "ship/ship.h"
#include "sound/sound.h"

#include "cmdline/cmdline.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/systemvars.h"
#include "hud/hudescort.h"
#include "hud/hudmessage.h"
#include "io/key.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "network/cvnet2.h"
#include "network/multi.h"
#include "network/multi_endgame.h"
#include "network/multi_kvn.h"
#include "network/multi_log.h"
#include "network/multi_packets.h"
#include "network/multi_ping.h"
#include "network/multi_rate.h"
#include "network/multimsgs.h"
#include "network/multimsgs_chat.h"
#include "network/multimsgs_io.h"
#include "network/multimsgs_lobby.h"
#include "network/multiui.h"
#include "network/multiutil.h"
#include "network/stand_gui.h"
#include "playerman/players.h"
#include "popup/popup.h"
#include "vantor2/vantor2.h"

namespace {

constexpr int Num_skill_levels = 5;

// Passwords are compared without an early exit, so the time taken tells nothing about them.
bool same_password(const char* a, const char* b)
{
	// The XOR of the lengths seeds the result, so a matching prefix is not enough: "abc" against
	// "abcd" starts with 3 ^ 4 = 7 and stays nonzero whatever the loop adds. Without it the loop,
	// which stops at the shorter length, would accept them.
	const size_t la = std::strlen(a);
	const size_t lb = std::strlen(b);
	unsigned diff = static_cast<unsigned>(la ^ lb);
	for (size_t i = 0; i < la && i < lb; ++i) {
		diff |= static_cast<unsigned>(a[i] ^ b[i]);
	}
	return diff == 0;
}

bool standalone()
{
	return (Game_mode & GM_STANDALONE_SERVER) != 0;
}

bool in_mission_or_paused()
{
	return Netgame.game_state == NETGAME_STATE_IN_MISSION || Netgame.game_state == NETGAME_STATE_PAUSED;
}

// Indexed directly by the code of a DENY packet, so an entry's position must equal its code. The
// last two literals have no comma between them and form one entry. The wingladder refusal is not
// in the table; process_deny_packet supplies its text.
const char* const Deny_texts[] = {
    "You have been rejected because the game is not in an appropriate state to accept",
    "You have been rejected because this is a Corvask Online game and you are not a registered Corvask Online pilot",
    "You have been rejected because this is a password protected game",
    "You have been rejected because this is a closed game and the mission is in progress",
    "You have been rejected because this is a rank limited game and your rank is too high",
    "You have been rejected because this is a rank limited game and your rank is too low",
    "You have been rejected because there is an identical player already in the game",
    "You have been rejected because the game is full",
    "You have been rejected because the netgame is forming and the host has temporarily closed it",
    "You have been rejected because you are banned from this server",
    "You have been rejected because this game does not allow observers",
    "You cannot join at this time since someone else is currently joining.  Try again shortly.",
    "You cannot join this game because you are running an older version of Vantor than the server.  Exit Vantor, "
    "and choose the 'Update Vantor' button in the Vantor launcher to download the latest version of Vantor.",
};

// Builds the address from the packet header, that is, from where the packet came and not from
// anything its body claims. Replies and the stored server address rely on this.
net_addr sender_of(const header* hinfo)
{
	net_addr a = {};
	std::memcpy(a.addr, hinfo->addr, 16);
	a.port = hinfo->port;
	return a;
}

// Gives an empty string for a slot without a pilot record, so callers can test the first character
// or pass the result on without a null check.
const char* callsign_of(const net_player& np)
{
	return np.m_player != nullptr ? np.m_player->callsign : "";
}

// One player record of ACCEPT_PLAYER_DATA: marker, slot, address, id, four strings, flags and,
// for an in-game joiner, the ship's signature.
constexpr int Max_player_record = 1 + 1 + 18 + 2 + (1 + 28) + (1 + 32) + (1 + 32) + (1 + 32) + 4 + 2;

} // namespace

// The single restricted join awaiting an answer: its request, return address, kind of question and
// deadline. Mode 3 asks for team 1 or 2; in the others Y accepts, mode 2 giving team index 1 and
// modes 0 and 1 index 0. A valid timestamp, not the mode, says that a query is open.
join_request Multi_restr_join_request;
net_addr Multi_restr_addr = {};
int Multi_join_restr_mode = -1;
UI_TIMESTAMP Multi_restr_query_timestamp;

// ---- Slots --------------------------------------------------------------------------------------

int multi_find_open_player_slot()
{
	// Finding a record does not reserve it. It counts as taken once multi_create_player sets the
	// in-use flag, so two searches without a creation between them return the same index.
	for (int i = 0; i < MAX_PILOT_RECORDS; ++i) {
		if (!(Players[i].flags & PLAYER_FLAGS_STRUCTURE_IN_USE)) {
			return i;
		}
	}
	return -1;
}

// Adds to the flags instead of replacing them, so a caller reusing a slot must clear them first.
void stuff_netplayer_info(net_player* nplayer, net_addr* addr, int ship_class, player* pplayer)
{
	nplayer->p_info.addr = *addr;
	nplayer->flags |= NETINFO_FLAG_CONNECTED;
	nplayer->state = NP_STATE_JOINING;
	nplayer->p_info.ship_class = ship_class;
	nplayer->m_player = pplayer;
	nplayer->p_info.options.obj_update_level = Cmdline_objupd;
	// For the local player this works only if Net_player already points at the slot, which is why
	// process_accept_packet moves the pointer before calling here.
	if (nplayer == Net_player) {
		nplayer->flags |= NETINFO_FLAG_NETWORK_ACTIVE;
	}
}

// Resets both the slot and the pilot record and fills them with starting values. Anything the
// caller wants to keep, such as extra flags, team or squad name, must be set after this call. A
// bad slot number or null pointer leaves everything untouched.
void multi_create_player(int net_player_num, player* pl, const char* name, net_addr* addr, int ship_class, short id)
{
	if (net_player_num < 0 || net_player_num >= MAX_PLAYERS || pl == nullptr || name == nullptr || addr == nullptr) {
		nprintf(("Network", "Refusing to create player in slot %d\n", net_player_num));
		return;
	}
	net_player& np = Net_players[net_player_num];
	np.init();
	// Counted before the slot is marked active and connected, so that the newcomer does not count
	// itself. A standalone server makes the player who finds it empty the host.
	const int players_before = multi_num_players();
	np.flags = NETINFO_FLAG_NETWORK_ACTIVE;
	*pl = player();
	// A negative ship class means none chosen and becomes 0; both callers here pass -1.
	stuff_netplayer_info(&np, addr, ship_class < 0 ? 0 : ship_class, pl);
	np.last_heard_time = timer_get_fixed_seconds();
	multi_rate_reset(net_player_num);
	// No reliable connection exists yet. The same value is what process_accept_packet takes as a
	// failed connect.
	np.reliable_socket = 0xFFFFFFFF;
	np.s_info.init();
	np.s_info.tracker_security_last = -1;
	np.s_info.rate_stamp = -1;
	multi_ping_reset(&np.s_info.ping);
	// Copies at most one byte less than the field holds, so a long name is cut and the terminator
	// comes from the freshly reset record.
	std::strncpy(pl->callsign, name, sizeof pl->callsign - 1);
	pl->flags |= PLAYER_FLAGS_STRUCTURE_IN_USE;
	pl->objnum = -1;
	pl->insignia_texture = -1;
	if (standalone() && players_before == 0) {
		np.flags |= NETINFO_FLAG_GAME_HOST;
	}
	np.player_id = id;
	np.sv_bytes_sent = 0;
	np.sv_last_pl = -1;
	np.cl_bytes_recvd = 0;
	np.cl_last_pl = -1;
	// With a mission running the escort list has to learn of the player at once; before a mission
	// there is nothing to add to.
	if (in_mission_or_paused()) {
		hud_escort_add_player(id);
	}
}

// ---- Judging a join -----------------------------------------------------------------------------

namespace {

// A joiner refused because the game is under way: the players hear of it, unless the game has a
// password (its name would tell who is guessing).
void tell_of_refused_joiner(const char* callsign)
{
	if (Netgame.mode == NETGAME_MODE_PASSWORD || Net_player == nullptr) {
		return;
	}
	char text[CALLSIGN_LEN + 40];
	std::snprintf(text, sizeof text, XSTR("%s has tried to join!", 719), callsign);
	// The message follows what the players are looking at: chat in the briefing, debriefing, pause
	// and sync screens, the HUD during flight. Other states stay silent.
	switch (Netgame.game_state) {
	case NETGAME_STATE_BRIEFING:
	case NETGAME_STATE_PAUSED:
	case NETGAME_STATE_DEBRIEF:
	case NETGAME_STATE_MISSION_SYNC:
		send_game_chat_packet(Net_player, text, CHAT_MODE_ALL, nullptr, nullptr, 1);
		multi_display_chat_msg(text, 0, 0);
		break;
	case NETGAME_STATE_IN_MISSION:
		// A standalone server has nobody watching its HUD, so the notice goes to the host alone as
		// a targeted chat line.
		if (standalone()) {
			if (Netgame.host != nullptr) {
				send_game_chat_packet(Net_player, text, CHAT_MODE_TARGET, Netgame.host, nullptr, 1);
			}
		} else {
			snd_play(gamesnd_get_game_sound(gamesnd_of(GameSounds::CUE_VOICE)));
			HUD_sourced_printf(HUD_SOURCE_HIDDEN, "%s", text);
		}
		break;
	default:
		break;
	}
}

} // namespace

// Counts, per team, the ships a joiner could still take over. Either pointer may be null when the
// caller does not need that count.
void multi_player_ships_available(int* team_0, int* team_1)
{
	int counts[2] = {0, 0};
	// Ships created this frame are in the world as well.
	for (object* list : {&obj_used_list, &obj_create_list}) {
		for (object* objp = GET_FIRST(list); objp != END_OF_LIST(list); objp = GET_NEXT(objp)) {
			// The instance range is tested before it indexes Ships, and an object already marked
			// to die is not offered.
			if (objp->type != OBJ_SHIP || objp->flags[Object::Object_Flags::Should_be_dead] ||
			    !objp->flags[Object::Object_Flags::Could_be_player] || objp->instance < 0 ||
			    objp->instance >= MAX_SHIPS) {
				continue;
			}
			// A ship whose name gives a team other than 0 or 1 is left out of both counts.
			const int team = multi_ts_get_team(Ships[objp->instance].ship_name);
			if (team == 0 || team == 1) {
				++counts[team];
			}
		}
	}
	if (team_0 != nullptr) {
		*team_0 = counts[0];
	}
	if (team_1 != nullptr) {
		*team_1 = counts[1];
	}
}

// Returns JOIN_ACCEPTED, JOIN_HOST_QUERY or the code of the first check that fails, so the order
// decides which reason the joiner sees. It reserves nothing: multi_process_valid_join_request does
// the seating.
int multi_eval_join_request(join_request* jr, net_addr* addr)
{
	if (jr->version < NET_PROTOCOL_VERSION) {
		return DENY_OLD_VERSION;
	}
	const bool observer = (jr->flags & JOIN_FLAG_AS_OBSERVER) != 0;
	const bool forming = Netgame.game_state == NETGAME_STATE_FORMING;
	// Past this point the game is either forming or in a mission with in-game joining switched on.
	// A paused game is refused here, even though later tests mention it.
	if (!forming && !(Netgame.game_state == NETGAME_STATE_IN_MISSION && Cmdline_ingamejoin)) {
		tell_of_refused_joiner(jr->callsign);
		return DENY_BAD_STATE;
	}
	// The first player on an empty standalone server will become its host, so the server's own
	// password applies and the netgame's mode, rank and closed settings are not consulted. An
	// observer cannot host and is refused.
	if (standalone() && multi_num_players() == 0) {
		if (Multi_options_g.kvn && jr->tracker_id < 0) {
			return DENY_TRACKER_INVALID;
		}
		if (Multi_options_g.std_passwd[0] != '\0' && !same_password(jr->passwd, Multi_options_g.std_passwd)) {
			return DENY_PASSWORD;
		}
		return observer ? DENY_NO_OBSERVERS : JOIN_ACCEPTED;
	}
	const int players = multi_num_players();
	// Each limit is compared with the count before the newcomer is added: on a standalone server
	// with 10 players an eleventh passes, with 11 the next is refused. A std_max_players of -1
	// sets no extra limit.
	if (multi_num_connections() >= 16 || (observer && multi_num_observers() >= 4) || (standalone() && players >= 11) ||
	    players >= MAX_PLAYERS || (Multi_options_g.std_max_players != -1 && players >= Multi_options_g.std_max_players)) {
		return DENY_FULL;
	}
	if (Multi_options_g.kvn && jr->tracker_id < 0) {
		return DENY_TRACKER_INVALID;
	}
	if (in_mission_or_paused() && Netgame.mode == NETGAME_MODE_CLOSED) {
		return DENY_CLOSED;
	}
	if (Netgame.mode == NETGAME_MODE_PASSWORD && !same_password(jr->passwd, Netgame.passwd)) {
		return DENY_PASSWORD;
	}
	if (forming && (Netgame.flags & NETGAME_FLAG_TEMP_CLOSED)) {
		return DENY_TEMP_CLOSED;
	}
	// The base rank itself passes in both rank modes. With a base of 3, rank 2 is too low for
	// RANK_ABOVE, rank 4 too high for RANK_BELOW, and rank 3 is let in by either.
	if (Netgame.mode == NETGAME_MODE_RANK_ABOVE && jr->player_rank < Netgame.rank_base) {
		return DENY_RANK_LOW;
	}
	if (Netgame.mode == NETGAME_MODE_RANK_BELOW && jr->player_rank > Netgame.rank_base) {
		return DENY_RANK_HIGH;
	}
	if (!forming && (Netgame.type_flags & NETGAME_TYPE_WINGLADDER)) {
		return DENY_WINGLADDER_IN_PROGRESS;
	}
	if (standalone() && std_player_is_banned(jr->callsign)) {
		char text[64];
		cvnet_addr_to_string(addr, text, sizeof text);
		char line[256];
		std::snprintf(line, sizeof line, "Banned user %s with IP: %s attempted to join server", jr->callsign, text);
		ml_string(line, 1);
		return DENY_BANNED;
	}
	// A pilot joining a running mission has to take over an existing ship, so one free ship on
	// either team is required. Observers need none.
	if (in_mission_or_paused() && !observer) {
		int team_0 = 0;
		int team_1 = 0;
		multi_player_ships_available(&team_0, &team_1);
		if (team_0 == 0 && team_1 == 0) {
			return DENY_FULL;
		}
	}
	// Both a seated in-game joiner and a pending host query set this flag, and whoever arrives
	// while it is set is told to try again shortly.
	if (Netgame.flags & NETGAME_FLAG_INGAME_JOINING) {
		return DENY_INGAME_BUSY;
	}
	// Counts the newcomer in: with max_observers 2 and two already watching, 3 > 2 refuses the
	// third.
	if (observer && multi_num_observers() + 1 > Netgame.options.max_observers) {
		return DENY_FULL;
	}
	// A queried joiner leaves before the slot checks below; multi_process_valid_join_request makes
	// its own when the answer comes.
	if (Netgame.mode == NETGAME_MODE_RESTRICTED && in_mission_or_paused()) {
		return JOIN_HOST_QUERY;
	}
	// An address already in the table means the same machine is seated, so a repeated JOIN does
	// not take a second slot.
	if (find_player(addr) >= 0) {
		return DENY_DUP_PLAYER;
	}
	// The table has twelve slots and twelve pilot records; the counts above may pass with all of
	// them taken (eight players and four observers).
	if (multi_find_open_netplayer_slot() < 0 || multi_find_open_player_slot() < 0) {
		return DENY_FULL;
	}
	return JOIN_ACCEPTED;
}

// Seats a joiner whose request was accepted, by the rules or by the host. The team is -1 when
// nobody chose one.
void multi_process_valid_join_request(join_request* jr, net_addr* who_from, int ingame_join_team)
{
	const int slot = multi_find_open_netplayer_slot();
	const int pilot = multi_find_open_player_slot();
	// Looked up afresh because a host's answer may come seconds after the request was judged, and
	// others may have taken the places meanwhile.
	if (slot < 0 || pilot < 0) {
		send_deny_packet(who_from, DENY_FULL);
		return;
	}
	const short id = multi_get_new_id();
	const bool observer = (jr->flags & JOIN_FLAG_AS_OBSERVER) != 0;
	// Must be worked out before multi_create_player, which adds the joiner to the table and so
	// changes the player count.
	const bool new_host = standalone() && multi_num_players() == 0 && !observer;
	multi_create_player(slot, &Players[pilot], jr->callsign, who_from, -1, id);
	net_player& np = Net_players[slot];
	// The flags from here down go in after the creation, which resets them, and before
	// send_accept_packet, which passes them on to the other players.
	if (observer) {
		np.flags |= NETINFO_FLAG_IS_OBSERVER;
	}
	if (in_mission_or_paused()) {
		np.flags |= NETINFO_FLAG_INGAME_JOIN;
		np.s_info.ingame_join_flags = 0;
	}
	np.flags |= NETINFO_FLAG_CONNECTED;
	np.player_id = id;
	np.tracker_player_id = jr->tracker_id;
	std::strncpy(np.p_info.kvn_squad_name, jr->kvn_squad_name, sizeof np.p_info.kvn_squad_name - 1);
	if (jr->flags & JOIN_FLAG_HAS_MODIFIED_DATA) {
		np.flags |= NETINFO_FLAG_MODIFIED_DATA;
	}
	np.s_info.reliable_connect_time = std::time(nullptr);
	np.p_info.options.flags = jr->player_options_flags;
	np.p_info.options.obj_update_level = jr->player_options_obj_update_level;

	const bool ingame = (np.flags & NETINFO_FLAG_INGAME_JOIN) != 0;
	if (observer) {
		send_accept_packet(slot, ACCEPT_OBSERVER | (ingame ? ACCEPT_INGAME : 0));
	} else if (new_host) {
		np.flags |= NETINFO_FLAG_GAME_HOST;
		Netgame.host = &np;
		// This state is neither forming nor in mission, so multi_eval_join_request turns further
		// joiners away until the state changes.
		Netgame.game_state = NETGAME_STATE_STD_HOST_SETUP;
		send_accept_packet(slot, ACCEPT_HOST);
	} else if (ingame) {
		// The slot gets a team only in team games. The ACCEPT packet below carries the host's
		// choice in either case.
		if (Netgame.type_flags & (NETGAME_TYPE_TEAM | NETGAME_TYPE_WINGLADDER)) {
			np.p_info.team = ingame_join_team;
		}
		send_accept_packet(slot, ACCEPT_INGAME, ingame_join_team);
	} else {
		send_accept_packet(slot, ACCEPT_CLIENT);
	}
	// Set for in-game observers as well as pilots, and keeps the next joiner waiting.
	if (ingame) {
		Netgame.flags |= NETGAME_FLAG_INGAME_JOINING;
	}
}

// ---- JOIN and DENY ------------------------------------------------------------------------------

void send_join_packet(net_addr* server_addr, join_request* jr)
{
	packet_writer p(JOIN);
	p.join(*jr);
	Multi_join_pending = true;
	Multi_join_target = *server_addr;
	cvnet_send(server_addr, p.data(), p.size(), -1);
}

// Handles a join request on the server; other machines read the packet and drop it. The outcome is
// a seat, a question to the host or a refusal.
void process_join_packet(ubyte* data, header* hinfo)
{
	packet_reader in(data, hinfo);
	join_request jr;
	in.join(&jr);
	if (!in.finish(hinfo) || !MULTIPLAYER_MASTER) {
		return;
	}
	net_addr addr = sender_of(hinfo);
	const int code = multi_eval_join_request(&jr, &addr);
	if (code == JOIN_ACCEPTED) {
		multi_process_valid_join_request(&jr, &addr, -1);
		return;
	}
	if (code == JOIN_HOST_QUERY) {
		// The host's answer arrives through its own packet; until it does the joiner waits.
		Multi_restr_query_timestamp = ui_timestamp(5000);
		// Holds other joiners off while the host decides. A refusal relayed to a standalone server
		// or the passing of the deadline lowers it again.
		Netgame.flags |= NETGAME_FLAG_INGAME_JOINING;
		// In a team game the host must pick a side, so the question becomes mode 3; otherwise mode
		// 0 asks for a plain yes or no.
		const bool teams = (Netgame.type_flags & (NETGAME_TYPE_TEAM | NETGAME_TYPE_WINGLADDER)) != 0;
		// Which team has free ships is the team selection's to say; until it lands both are offered.
		Multi_join_restr_mode = teams ? 3 : 0;
		// The answer brings neither the request nor the address, so both are kept here until it
		// arrives.
		Multi_restr_join_request = jr;
		Multi_restr_addr = addr;
		// A standalone server has no player to ask and sends the question to the host. Elsewhere
		// it appears on this machine's HUD and multi_process_restricted_keys picks up the reply.
		if (standalone()) {
			send_host_restr_packet(jr.callsign, 0, Multi_join_restr_mode);
		} else if (Multi_join_restr_mode == 0) {
			HUD_printf("Player %s has tried to join, accept y/n ?", jr.callsign);
		} else {
			HUD_printf("Player %s has tried to join. Accept on team 1 or 2 ?", jr.callsign);
		}
		ml_printf("Receive restricted join request from %s", jr.callsign);
		return;
	}
	// Every joiner is a stranger still: refusals share the allowance of answers to strangers.
	if (multi_stranger_reply_allowed()) {
		send_deny_packet(&addr, code);
	}
	Netgame.flags &= ~NETGAME_FLAG_INGAME_JOINING;
}

void send_deny_packet(net_addr* addr, int code)
{
	packet_writer p(DENY);
	p.i32(code);
	cvnet_send(addr, p.data(), p.size(), -1);
}

void process_deny_packet(ubyte* data, header* hinfo)
{
	packet_reader in(data, hinfo);
	const int code = in.i32();
	if (!in.finish(hinfo)) {
		return;
	}
	// Lowered before the popup test, so the refusal ends the wait even when another popup keeps
	// its text from being shown.
	Multi_join_pending = false;
	if (popup_active()) {
		return;
	}
	// The code comes from the network and indexes Deny_texts, so it is checked at both ends. An
	// unknown code shows nothing.
	if ((code >= 0 && code <= DENY_OLD_VERSION) || code == DENY_WINGLADDER_IN_PROGRESS) {
		const char* text =
		    code == DENY_WINGLADDER_IN_PROGRESS ? "You cannot join an in progress wingladder mission." : Deny_texts[code];
		popup(0x200000, 1, "&Ok", text);
	}
}

// ---- ACCEPT -------------------------------------------------------------------------------------

void send_accept_packet(int new_player_num, int code, int ingame_join_team)
{
	if (new_player_num < 0 || new_player_num >= MAX_PLAYERS) {
		return;
	}
	net_player& np = Net_players[new_player_num];
	// Restarts the silence clock, so the time the joiner has to be heard again counts from the
	// acceptance.
	np.last_heard_time = timer_get_fixed_seconds();
	packet_writer p(ACCEPT);
	p.i32(code);
	if (code & ACCEPT_INGAME) {
		p.string(Game_current_mission_filename);
		// One byte says whether a team follows. Team 1 is written as 1, 1; no team (-1) as a
		// single 0, and the receiver then keeps its default of 0.
		p.u8(ingame_join_team >= 0 ? 1 : 0);
		if (ingame_join_team >= 0) {
			p.u8(static_cast<ubyte>(ingame_join_team));
		}
	}
	if (Game_skill_level < 0 || Game_skill_level >= Num_skill_levels) {
		Warning(LOCATION, "Trying to send packet containing invalid skill level %i! Valid range 0 to %i. Resetting to default",
		        Game_skill_level, Num_skill_levels - 1);
		Game_skill_level = Default_skill_level;
	}
	p.i32(Game_skill_level);
	p.u8(static_cast<ubyte>(new_player_num));
	p.pid(np.player_id);
	p.i32(Netgame.type_flags);
	cvnet_send(&np.p_info.addr, p.data(), p.size(), -1);

	for (int i = 0; i < MAX_PLAYERS; ++i) {
		net_player& other = Net_players[i];
		// The joiner is skipped by address, because it learns about itself from the ACCEPT and
		// about the others from ACCEPT_PLAYER_DATA.
		if (MULTI_CONNECTED(other) && &other != Net_player && !cvnet_same(&other.p_info.addr, &np.p_info.addr)) {
			send_new_player_packet(new_player_num, &other);
		}
	}
	if (callsign_of(np)[0] != '\0') {
		char line[64];
		std::snprintf(line, sizeof line, "<%s has joined>", callsign_of(np));
		multi_display_chat_msg(line, new_player_num, 0);
	}
	if (np.tracker_player_id >= 0) {
		ml_printf("Server accepted %s (tracker id %d) as new client", callsign_of(np), np.tracker_player_id);
	} else {
		ml_printf("Server accepted %s as new client", callsign_of(np));
	}
}

// Turns this client into the player the server seated: adopts the slot, id and game settings, then
// opens the reliable connection. The next screen is not chosen here but when the player list
// arrives.
void process_accept_packet(ubyte* data, header* hinfo)
{
	packet_reader in(data, hinfo);
	const int code = in.i32();
	int team = 0;
	if (code & ACCEPT_INGAME) {
		in.string(Game_current_mission_filename, 32);
		if (in.u8() == 1) {
			team = in.u8();
		}
	}
	int skill = in.i32();
	const int slot = in.u8();
	const short id = in.pid();
	const int type_flags = in.i32();
	if (!in.finish(hinfo) || MULTIPLAYER_MASTER) {
		return;
	}
	// Only the machine the JOIN went to may seat this one, and only in a slot that exists.
	const bool combination_ok = !((code & ACCEPT_OBSERVER) && (code & (ACCEPT_CLIENT | ACCEPT_HOST))) &&
	                            !((code & ACCEPT_HOST) && (code & (ACCEPT_CLIENT | ACCEPT_OBSERVER | ACCEPT_INGAME))) &&
	                            !((code & ACCEPT_CLIENT) && (code & (ACCEPT_HOST | ACCEPT_OBSERVER | ACCEPT_INGAME)));
	// Being host or ordinary client excludes every other role, while observer and in-game may go
	// together. ACCEPT_OBSERVER with ACCEPT_INGAME passes; ACCEPT_HOST with ACCEPT_INGAME is
	// dropped. The slot was read as an unsigned byte, so testing the upper end is enough.
	if (slot >= MAX_PLAYERS || !combination_ok) {
		nprintf(("Network", "Ignoring an accept packet with slot %d and code %d\n", slot, code));
		return;
	}
	Multi_join_pending = false;
	Netgame.server_addr = sender_of(hinfo);
	if (skill < 0 || skill >= Num_skill_levels) {
		Warning(LOCATION, "Received packet containing invalid skill level %i! Valid range 0 to %i.  Resetting to default",
		        skill, Num_skill_levels - 1);
		skill = Default_skill_level;
	}
	Game_skill_level = skill;
	Netgame.type_flags = type_flags;

	// Fetched through the old slot before Net_player moves; the new slot may have no pilot record
	// or a stale one.
	player* local_pilot = Net_player != nullptr ? Net_player->m_player : Player;
	Net_player = &Net_players[slot];
	// Cleared because stuff_netplayer_info and the lines below only add flags; anything left over
	// would mix with the new role.
	Net_player->flags = 0;
	Net_player->tracker_player_id = Multi_tracker_id;
	Net_player->player_id = id;
	Net_player->s_info.xfer_handle = -1;
	net_addr me = Cvnet_my_addr;
	stuff_netplayer_info(Net_player, &me, 0, local_pilot);
	Net_player->p_info.team = team;
	// These flags remember the role the server granted. process_accept_player_data reads them
	// later to pick the setup screen, the mission sync or hosting.
	if (code & ACCEPT_INGAME) {
		Net_player->flags |= NETINFO_FLAG_ACCEPTED_INGAME;
	}
	if (code & ACCEPT_OBSERVER) {
		Net_player->flags |= NETINFO_FLAG_ACCEPTED_OBSERVER;
	}
	if (code & ACCEPT_HOST) {
		Net_player->flags |= NETINFO_FLAG_ACCEPTED_HOST;
	}
	if (code & ACCEPT_CLIENT) {
		Net_player->flags |= NETINFO_FLAG_ACCEPTED_CLIENT;
	}
	Net_player->sv_bytes_sent = 0;
	Net_player->cl_bytes_recvd = 0;
	Net_player->sv_last_pl = -1;
	Net_player->cl_last_pl = -1;

	cvnet_rel_connect_to_server(&Net_player->reliable_socket, &Netgame.server_addr);
	// Without the reliable connection the player list could never arrive, so the client leaves the
	// game with a connect error.
	if (Net_player->reliable_socket == 0xFFFFFFFF) {
		multi_quit_game(false, MULTI_END_NOTIFY_NONE, MULTI_END_ERROR_CONNECT_FAIL);
	}
}

// ---- NEW_PLAYER and ACCEPT_PLAYER_DATA ----------------------------------------------------------

void send_new_player_packet(int new_player_num, net_player* target)
{
	if (new_player_num < 0 || new_player_num >= MAX_PLAYERS) {
		return;
	}
	const net_player& np = Net_players[new_player_num];
	packet_writer p(NEW_PLAYER);
	p.u8(static_cast<ubyte>(new_player_num));
	p.addr(np.p_info.addr);
	p.pid(np.player_id);
	// The flags go out as they stand; the receiving client strips the master and host rights.
	p.i32(np.flags);
	p.string(callsign_of(np));
	// Keeps the place of a string the receiver reads between callsign and squad. Leaving it out
	// would shift every field after it.
	p.string("");
	p.string(np.m_player != nullptr ? np.m_player->m_squad_filename : "");
	p.string(np.p_info.kvn_squad_name);
	p.u8(static_cast<ubyte>(np.p_info.team));
	if (target != nullptr) {
		multi_io_send_reliable(target, p.data(), p.size());
	} else {
		multi_io_send_to_all_reliable(p.data(), p.size());
	}
}

namespace {

// Fills a slot from the server's description of a player; false when no pilot record is free.
bool seat_player(int slot, const net_addr& addr, short id, int flags, const char* callsign, const char* kvn_squad)
{
	const int pilot = multi_find_open_player_slot();
	if (pilot < 0) {
		nprintf(("Network", "No pilot record free for player %s\n", callsign));
		return false;
	}
	net_addr a = addr;
	multi_create_player(slot, &Players[pilot], callsign, &a, -1, id);
	net_player& np = Net_players[slot];
	// Added after the creation, which overwrites the flags. CONNECTED is forced on so the slot
	// counts as taken whatever was received.
	np.flags |= flags | NETINFO_FLAG_CONNECTED;
	std::strncpy(np.p_info.kvn_squad_name, kvn_squad, sizeof np.p_info.kvn_squad_name - 1);
	np.last_heard_time = timer_get_fixed_seconds();
	multi_ping_reset(&np.s_info.ping);
	return true;
}

} // namespace

void process_new_player_packet(ubyte* data, header* hinfo)
{
	packet_reader in(data, hinfo);
	const int slot = in.u8();
	net_addr addr = {};
	in.addr(&addr);
	const short id = in.pid();
	const int flags = in.i32();
	char callsign[28];
	char image[33];
	char squad[33];
	char kvn_squad[33];
	in.string(callsign, sizeof callsign);
	in.string(image, sizeof image);
	in.string(squad, sizeof squad);
	in.string(kvn_squad, sizeof kvn_squad);
	const int team = in.u8();
	if (!in.finish(hinfo) || MULTIPLAYER_MASTER) {
		return;
	}
	// The local player's own slot is never rebuilt from the network, as that would wipe its pilot
	// record and reliable socket.
	if (slot >= MAX_PLAYERS || &Net_players[slot] == Net_player) {
		nprintf(("Network", "Ignoring a new player packet for slot %d\n", slot));
		return;
	}
	// A slot already in use is left as it is, so a repeated packet neither reseats the player nor
	// announces the join twice.
	if (!MULTI_CONNECTED(Net_players[slot])) {
		// The server's own rights never come with another player's record.
		if (!seat_player(slot, addr, id, flags & ~(NETINFO_FLAG_AM_MASTER | NETINFO_FLAG_GAME_HOST), callsign,
		                 kvn_squad)) {
			return;
		}
		Net_players[slot].p_info.team = team;
		if (callsign[0] != '\0') {
			char line[64];
			std::snprintf(line, sizeof line, "<%s has joined>", callsign);
			multi_display_chat_msg(line, slot, 0);
		}
	}
	ml_printf("Received notification of new player %s", callsign);
}

// Sends a newcomer the players already connected, split over several packets if necessary. A
// marker byte leads each step: 0 a player record, 1 the end of this packet with more to come, 2
// the end of the list.
void send_accept_player_data(net_player* npp, int is_ingame)
{
	packet_writer p(ACCEPT_PLAYER_DATA);
	for (int i = 0; i < MAX_PLAYERS; ++i) {
		const net_player& np = Net_players[i];
		if (!MULTI_CONNECTED(np) || np.player_id == npp->player_id) {
			continue;
		}
		// Close the packet before a record that might not fit; the marker after it needs a byte.
		if (p.size() + Max_player_record + 1 >= MAX_PACKET_SIZE) {
			// The longest record takes 156 bytes: 22 for marker, slot, address and id, 29 for the
			// callsign, 99 for three more strings, 4 for flags and 2 for the signature. Marker 1
			// ends the packet without starting the client's next step.
			p.u8(1);
			multi_io_send_reliable(npp, p.data(), p.size());
			p = packet_writer(ACCEPT_PLAYER_DATA);
		}
		p.u8(0);
		p.u8(static_cast<ubyte>(i));
		p.addr(np.p_info.addr);
		p.pid(np.player_id);
		p.string(callsign_of(np));
		p.string("");
		p.string(np.m_player != nullptr ? np.m_player->m_squad_filename : "");
		p.string(np.p_info.kvn_squad_name);
		p.i32(np.flags);
		// The receiver reads this field when it holds ACCEPTED_INGAME, so is_ingame must agree
		// with the role given in the ACCEPT, or every later record is misread.
		if (is_ingame) {
			p.sig(0);
		}
	}
	p.u8(2);
	multi_io_send_reliable(npp, p.data(), p.size());
}

// Seats the listed players and, once the end marker has come, moves the client on to its next
// screen. Packets closed by marker 1 just add players.
void process_accept_player_data(ubyte* data, header* hinfo)
{
	packet_reader in(data, hinfo);
	int marker = in.u8();
	while (marker == 0 && in.ok()) {
		const int slot = in.u8();
		net_addr addr = {};
		in.addr(&addr);
		const short id = in.pid();
		char callsign[28];
		char image[33];
		char squad[33];
		char kvn_squad[33];
		in.string(callsign, sizeof callsign);
		in.string(image, sizeof image);
		in.string(squad, sizeof squad);
		in.string(kvn_squad, sizeof kvn_squad);
		const int flags = in.i32();
		if (Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_ACCEPTED_INGAME)) {
			in.sig();
		}
		// A record cut short is not seated. The marker is still 0 at that point, so the test after
		// the loop also stops the client from moving on; players seated earlier stay.
		if (!in.ok()) {
			break;
		}
		if (slot < MAX_PLAYERS && &Net_players[slot] != Net_player && !MULTI_CONNECTED(Net_players[slot]) &&
		    seat_player(slot, addr, id, flags, callsign, kvn_squad)) {
			net_player& np = Net_players[slot];
			// Unlike a NEW_PLAYER packet, this list keeps the master and host flags, as it is how
			// a client learns who the server and host are. The server's address is taken from the
			// header, where its packets really come from.
			if (flags & NETINFO_FLAG_AM_MASTER) {
				Netgame.server = &np;
				np.p_info.addr = sender_of(hinfo);
			}
			if (flags & NETINFO_FLAG_GAME_HOST) {
				Netgame.host = &np;
			}
		}
		marker = in.u8();
	}
	// Marker 1 ends up here too: its records are seated, but the role is acted on only after
	// marker 2.
	if (!in.finish(hinfo) || marker != 2 || Net_player == nullptr) {
		return;
	}
	if (Net_player->flags & NETINFO_FLAG_ACCEPTED_HOST) {
		Net_player->flags |= NETINFO_FLAG_GAME_HOST;
		Net_player->state = NP_STATE_STD_HOST_SETUP;
		gameseq_post_event(GS_EVENT_MULTI_START_GAME);
	} else if (Net_player->flags & NETINFO_FLAG_ACCEPTED_OBSERVER) {
		Net_player->flags |= NETINFO_FLAG_IS_OBSERVER;
		// An in-game observer skips client setup and goes to the mission sync below, so that two
		// competing events are not posted.
		if (!(Net_player->flags & NETINFO_FLAG_ACCEPTED_INGAME)) {
			gameseq_post_event(GS_EVENT_MULTI_CLIENT_SETUP);
		}
	} else if (Net_player->flags & NETINFO_FLAG_ACCEPTED_CLIENT) {
		gameseq_post_event(GS_EVENT_MULTI_CLIENT_SETUP);
	}
	if (Net_player->flags & NETINFO_FLAG_ACCEPTED_INGAME) {
		Net_player->flags |= NETINFO_FLAG_INGAME_JOIN;
		Multi_sync_mode = 2;
		gameseq_post_event(GS_EVENT_MULTI_MISSION_SYNC);
	}
}

// ---- LEAVE_GAME ---------------------------------------------------------------------------------

void send_leave_game_packet(short player_id, int kicked_reason, net_player* target)
{
	packet_writer p(LEAVE_GAME);
	p.i8(static_cast<char>(kicked_reason));
	if (player_id < 0) {
		p.pid(Net_player->player_id);
		if (MULTIPLAYER_MASTER) {
			multi_io_send_to_all_reliable(p.data(), p.size());
		} else {
			multi_io_send_reliable(Net_player, p.data(), p.size());
		}
		return;
	}
	if (!MULTIPLAYER_MASTER || player_id == Net_player->player_id) {
		return;
	}
	nprintf(("Network", "Sending a leave game packet to all players (server)\n"));
	p.pid(player_id);
	if (target != nullptr) {
		multi_io_send_reliable(target, p.data(), p.size());
	} else {
		multi_io_send_to_all_reliable(p.data(), p.size());
	}
}

// Removes a player who left or was kicked. The server trusts the header for who is leaving, a
// client trusts the id in the body, since there the server speaks for others.
void process_leave_game_packet(ubyte* data, header* hinfo)
{
	packet_reader in(data, hinfo);
	const int kicked_reason = in.i8();
	const short body_id = in.pid();
	if (!in.finish(hinfo)) {
		return;
	}
	// A client leaves only for itself, and only the server may say that someone was kicked.
	const short id = MULTIPLAYER_MASTER ? hinfo->id : body_id;
	if (MULTIPLAYER_MASTER && kicked_reason >= 0) {
		return;
	}
	const int slot = find_player_index(id);
	if (slot < 0) {
		nprintf(("Network", "Received leave game packet for unknown player, ignoring\n"));
		return;
	}
	net_player& np = Net_players[slot];
	nprintf(("Network", "Received a leave game notice for %s\n", callsign_of(np)));
	// A negative reason is a voluntary departure, zero or more a kick. A kicked local player quits
	// with a matching notice, reason 2 giving KICKED_CANT_XFER and an unlisted one plain KICKED;
	// someone else's kick falls through to the removal.
	if (kicked_reason >= 0) {
		if (&np == Net_player) {
			const int code = kicked_reason == 1   ? MULTI_END_NOTIFY_KICKED_BAD_XFER
			                 : kicked_reason == 2 ? MULTI_END_NOTIFY_KICKED_CANT_XFER
			                 : kicked_reason == 3 ? MULTI_END_NOTIFY_KICKED_INGAME_ENDED
			                                      : MULTI_END_NOTIFY_KICKED;
			multi_quit_game(false, code);
			return;
		}
		nprintf(("Network", "%s was kicked\n", callsign_of(np)));
	}
	if (&np == Net_player) {
		return;
	}
	// Only the server hears the leaver directly, so it passes the news on with reason -1, leaving
	// out the player who is going. This comes before delete_player because it still needs the
	// slot's name and connection.
	if (MULTIPLAYER_MASTER) {
		char line[64];
		std::snprintf(line, sizeof line, "%s has left the game", callsign_of(np));
		send_hud_msg_to_all(line);
		packet_writer relay(LEAVE_GAME);
		relay.i8(-1);
		relay.pid(id);
		multi_io_send_to_all_reliable(relay.data(), relay.size(), &np);
	}
	delete_player(slot, -1);
}

// ---- HOST_RESTR ---------------------------------------------------------------------------------

void send_host_restr_packet(const char* callsign, int code, int mode)
{
	packet_writer p(HOST_RESTR);
	p.u8(static_cast<ubyte>(code));
	p.u8(static_cast<ubyte>(mode));
	p.string(callsign);
	if (standalone()) {
		if (Netgame.host != nullptr) {
			multi_io_send_reliable(Netgame.host, p.data(), p.size());
		}
		return;
	}
	if (Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_GAME_HOST)) {
		multi_io_send_reliable(Net_player, p.data(), p.size());
	}
}

void process_host_restr_packet(ubyte* data, header* hinfo)
{
	packet_reader in(data, hinfo);
	const int code = in.u8();
	const int mode = in.u8();
	char callsign[255];
	in.string(callsign, sizeof callsign);
	if (!in.finish(hinfo) || Net_player == nullptr) {
		return;
	}
	switch (code) {
	case 0:
		// The mode comes from the wire: one outside the four known ones is dropped, not obeyed.
		if (!(Net_player->flags & NETINFO_FLAG_GAME_HOST) || (Net_player->flags & NETINFO_FLAG_AM_MASTER) ||
		    mode > 3) {
			nprintf(("Network", "Ignoring a host restriction query with mode %d\n", mode));
			return;
		}
		Multi_join_restr_mode = mode;
		// Opens the query on the host's machine too; without a valid timestamp
		// multi_process_restricted_keys would ignore the keys.
		Multi_restr_query_timestamp = ui_timestamp(5000);
		HUD_printf("Player %s has tried to join - allow (y/n) ?", callsign);
		return;
	case 1:
		// An acceptance counts only while the query is open, so a late or repeated one is dropped.
		// The mode is now a team index, hence 0 or 1.
		if (!standalone() || !Multi_restr_query_timestamp.isValid() || mode > 1) {
			return;
		}
		// One answer seats the joiner once.
		Multi_restr_query_timestamp = UI_TIMESTAMP::invalid();
		multi_process_valid_join_request(&Multi_restr_join_request, &Multi_restr_addr, mode);
		return;
	case 2:
		if (!standalone()) {
			return;
		}
		Netgame.flags &= ~NETGAME_FLAG_INGAME_JOINING;
		// Closing the query makes a later acceptance of the same request ineffective.
		Multi_restr_query_timestamp = UI_TIMESTAMP::invalid();
		return;
	default:
		return;
	}
}

// Offers a key press to the open query and returns true when it was used as an answer, so the
// caller can tell it from an ordinary key.
bool multi_process_restricted_keys(int k)
{
	if (!Multi_restr_query_timestamp.isValid() || Multi_join_restr_mode < 0) {
		return false;
	}
	if (Multi_join_restr_mode > 3) {
		nprintf(("Network", "An invalid value for Multi_join_restr_mode was set, probably by a corrupted packet or by "
		                    "some other packet error.\n"));
		Multi_restr_query_timestamp = UI_TIMESTAMP::invalid();
		return false;
	}
	int team = -1;
	bool answered = false;
	// Here 1 and 2 stand for team indexes 0 and 1. Any other key, N included, leaves the question
	// open until it expires.
	if (Multi_join_restr_mode == 3) {
		if (k == KEY_1 || k == KEY_2) {
			team = k == KEY_1 ? 0 : 1;
			answered = true;
		}
	} else if (k == KEY_Y) {
		team = Multi_join_restr_mode == 2 ? 1 : 0;
		answered = true;
	} else if (k == KEY_N) {
		// The team stays -1, which is how the code below tells a refusal from an acceptance.
		answered = true;
	}
	if (!answered) {
		return false;
	}
	// Closed before the answer is carried out, so a second key press cannot answer the same query
	// again.
	Multi_restr_query_timestamp = UI_TIMESTAMP::invalid();
	if (!MULTIPLAYER_MASTER) {
		// Y in mode 0 sends code 1 with team 0; N sends code 2 with 255, which the receiver does
		// not look at. Nor does it use the name in an answer, as the server kept the request
		// itself.
		send_host_restr_packet("null", team >= 0 ? 1 : 2, team >= 0 ? team : 255);
	} else if (team >= 0) {
		multi_process_valid_join_request(&Multi_restr_join_request, &Multi_restr_addr, team);
	}
	return true;
}

// Drops a query whose time has run out and lets the next joiner in. Nothing happens at the
// deadline itself, so this has to be called regularly; once it has run, a late answer finds the
// timestamp invalid.
void multi_restr_query_expire()
{
	if (Multi_restr_query_timestamp.isValid() && ui_timestamp_elapsed(Multi_restr_query_timestamp)) {
		Multi_restr_query_timestamp = UI_TIMESTAMP::invalid();
		Netgame.flags &= ~NETGAME_FLAG_INGAME_JOINING;
	}
}
