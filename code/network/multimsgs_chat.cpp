/*
 * Builds, routes and shows chat lines, and carries plain HUD texts to all players. A client hands
 * its line to the server alone; the server works out the sender, shows the line if it concerns
 * this machine, and relays it through the same send function that wrote it. The sender's team in
 * Net_players decides who counts as friendly or hostile. Both handlers read the whole packet
 * before acting on it, so a malformed one shows nothing.
 */
#include "network/multimsgs_chat.h"

#include <cstring>

#include "globalincs/systemvars.h"
#include "hud/hudmessage.h"
#include "network/multi.h"
#include "network/multi_packets.h"
#include "network/multimsgs.h"
#include "network/multimsgs_io.h"
#include "network/multiutil.h"
#include "playerman/player.h"
#include "globalincs/safe_strings.h"

namespace {

// A standalone server's own slot never receives chat.
bool chat_candidate(const net_player& np)
{
	return MULTI_CONNECTED(np) && !((np.flags & NETINFO_FLAG_AM_MASTER) && !(np.flags & NETINFO_FLAG_GAME_HOST));
}

// The whole callsign has to match, in either case; a slot without a player, or a null expression,
// matches nothing.
bool matches_expr(const net_player& np, const char* expr)
{
	return np.m_player != nullptr && expr != nullptr && stricmp(np.m_player->callsign, expr) == 0;
}

// Kind 2 goes to the HUD; of the others, only kind 0 passes 1 as the last argument.
void show_chat(const char* text, int player_index, ubyte server_msg)
{
	if (server_msg == 2) {
		HUD_printf("%s", text);
	} else {
		multi_display_chat_msg(text, player_index, server_msg == 0 ? 1 : 0);
	}
}

} // namespace

void send_game_chat_packet(net_player* from, const char* msg, int msg_mode, net_player* to, const char* expr,
                           ubyte server_msg)
{
	Assertion(from != nullptr && msg != nullptr, "from != NULL && msg != NULL");
	if (from == nullptr || msg == nullptr) {
		return;
	}
	Assertion(std::strlen(msg) <= UINT8_MAX, "strlen(msg) <= UINT8_MAX");
	packet_writer p(GAME_CHAT);
	p.pid(from->player_id);
	p.u8(server_msg);
	p.u8(static_cast<ubyte>(msg_mode));
	// The extra field sits between the mode and the text, and only in these two modes.
	// process_game_chat_packet reads it under the same conditions, so the two must change
	// together.
	if (msg_mode == CHAT_MODE_TARGET) {
		Assertion(to != nullptr, "to != NULL");
		p.pid(to != nullptr ? to->player_id : static_cast<short>(-1));
	} else if (msg_mode == CHAT_MODE_EXPR) {
		Assertion(expr != nullptr && std::strlen(expr) <= UINT8_MAX, "expr != NULL");
		p.string(expr != nullptr ? expr : "");
	}
	p.string(msg);

	if (!MULTIPLAYER_MASTER) {
		multi_io_send_reliable(Net_player, p.data(), p.size());
		return;
	}
	bool reached = false;
	for (net_player& np : Net_players) {
		// The sender gets no copy of its own line back.
		if (!chat_candidate(np) || &np == from) {
			continue;
		}
		bool send = false;
		switch (msg_mode) {
		case CHAT_MODE_ALL:
			send = true;
			break;
		case CHAT_MODE_FRIENDLY:
			send = np.p_info.team == from->p_info.team;
			break;
		case CHAT_MODE_HOSTILE:
			send = np.p_info.team != from->p_info.team;
			break;
		case CHAT_MODE_TARGET:
			send = &np == to;
			break;
		case CHAT_MODE_EXPR:
			send = matches_expr(np, expr);
			break;
		default:
			break;
		}
		if (send) {
			reached = true;
			multi_io_send_reliable(&np, p.data(), p.size());
		}
	}
	if (msg_mode == CHAT_MODE_EXPR && !reached) {
		const char* nobody = "Unable to send message, player does not exist";
		if (from == Net_player) {
			multi_display_chat_msg(nobody, 0, 0);
		} else {
			// The notice goes out in target mode, so the call cannot come back to this branch.
			send_game_chat_packet(Net_player, nobody, CHAT_MODE_TARGET, from, nullptr, 1);
		}
	}
}

void process_game_chat_packet(ubyte* data, header* hinfo)
{
	packet_reader in(data, hinfo);
	const short from_id = in.pid();
	const ubyte server_msg = in.u8();
	const int mode = in.u8();
	short to_id = -1;
	char expr[255] = {};
	if (mode == CHAT_MODE_TARGET) {
		to_id = in.pid();
	} else if (mode == CHAT_MODE_EXPR) {
		in.string(expr, sizeof expr);
	}
	char text[284];
	in.string(text, sizeof text);
	if (!in.finish(hinfo)) {
		return;
	}
	// The server knows who sent the line from the connection; the body's id could name anyone.
	const short sender_id = MULTIPLAYER_MASTER ? hinfo->id : from_id;
	const int sender = find_player_index(sender_id);
	if (sender < 0) {
		nprintf(("Network", "Could not find player for processing game chat packet!\n"));
		return;
	}
	if (!MULTIPLAYER_MASTER) {
		show_chat(text, sender, server_msg);
		return;
	}
	// Only the server announces and writes to the HUD.
	const ubyte kind = 0;
	(void)server_msg;
	net_player* to = nullptr;
	if (mode == CHAT_MODE_TARGET) {
		const int target = find_player_index(to_id);
		// The target may have left since the line was sent; the line is then neither shown nor
		// relayed.
		if (target < 0) {
			return;
		}
		to = &Net_players[target];
	}
	bool show = false;
	if (Game_mode & GM_STANDALONE_SERVER) {
		show = true;
	} else {
		switch (mode) {
		case CHAT_MODE_ALL:
			show = true;
			break;
		case CHAT_MODE_FRIENDLY:
			show = Net_player->p_info.team == Net_players[sender].p_info.team;
			break;
		case CHAT_MODE_HOSTILE:
			show = Net_player->p_info.team != Net_players[sender].p_info.team;
			break;
		case CHAT_MODE_TARGET:
			show = to == Net_player;
			break;
		case CHAT_MODE_EXPR:
			show = matches_expr(*Net_player, expr);
			break;
		default:
			return;
		}
	}
	if (show) {
		show_chat(text, sender, kind);
	}
	if (mode == CHAT_MODE_TARGET && to == Net_player) {
		return;
	}
	// Passing the sender's slot puts the id known from the connection into the relayed packet,
	// keeps the sender out of the receivers and gives the team modes the right team to compare
	// with.
	send_game_chat_packet(&Net_players[sender], text, mode, to, mode == CHAT_MODE_EXPR ? expr : nullptr, kind);
}

void send_hud_msg_to_all(const char* msg)
{
	packet_writer p(HUD_MESSAGE);
	p.string(msg);
	multi_io_send_to_all(p.data(), p.size());
}

void process_hud_message(ubyte* data, header* hinfo)
{
	packet_reader in(data, hinfo);
	char text[255];
	in.string(text, sizeof text);
	if (!in.finish(hinfo)) {
		return;
	}
	// Outside a mission the text is dropped, but only after finish has accounted for its bytes.
	if (Game_mode & GM_IN_MISSION) {
		HUD_printf("%s", text);
	}
}
