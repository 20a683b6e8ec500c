/*
 * Finds, counts and checks the players in Net_players, ties a player to a ship and takes a leaving
 * player out of the game. The searches for a player walk the slots from 0 and pass over those
 * without the connected flag; most answer -1 when nothing matches. From a slot, the path to a ship
 * runs through m_player->objnum into Objects and then by instance into Ships, with a range check
 * before each index is used. delete_player relies on the same path, and resets the slot only after
 * the steps that still read it.
 */
#include "network/multiutil.h"

#include <cstdio>
#include <cstring>

#include "ai/ai.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "hud/hudescort.h"
#include "localization/localize.h"
#include "mission/missionparse.h"
#include "network/cvnet2.h"
#include "network/multi.h"
#include "network/multi_endgame.h"
#include "network/multi_join.h"
#include "network/multi_kick.h"
#include "network/multi_log.h"
#include "network/multi_rate.h"
#include "network/multi_respawn.h"
#include "network/multi_team.h"
#include "network/multimsgs_game.h"
#include "network/multiui.h"
#include "network/stand_gui.h"
#include "object/object.h"
#include "playerman/player.h"
#include "playerman/players.h"
#include "ship/ship.h"

short Multi_id_num = 0;

// Hands out the current number, then steps on. After 20000 has been given the counter stands at
// 20001, so the next call starts again at 0; ids therefore stay within 0 to 20000 and fit a short.
short multi_get_new_id()
{
	if (Multi_id_num > 20000) {
		Multi_id_num = 0;
	}
	return Multi_id_num++;
}

int find_player(const net_addr* addr)
{
	for (int i = 0; i < MAX_PLAYERS; ++i) {
		if (MULTI_CONNECTED(Net_players[i]) && cvnet_same(addr, &Net_players[i].p_info.addr)) {
			return i;
		}
	}
	return -1;
}

// Compares just the 16 address bytes. Several players on one address all match, and the lowest
// slot wins.
int find_player_no_port(const net_addr* addr)
{
	for (int i = 0; i < MAX_PLAYERS; ++i) {
		if (MULTI_CONNECTED(Net_players[i]) && std::memcmp(addr->addr, Net_players[i].p_info.addr.addr, 16) == 0) {
			return i;
		}
	}
	return -1;
}

// Turns a player id, as carried in packets, into a slot index. The two are different numbers and
// must not be swapped.
int find_player_index(short player_id)
{
	for (int i = 0; i < MAX_PLAYERS; ++i) {
		if (MULTI_CONNECTED(Net_players[i]) && Net_players[i].player_id == player_id) {
			return i;
		}
	}
	return -1;
}

int find_player_socket(CVNET_SOCKET_RELIABLE sock)
{
	for (int i = 0; i < MAX_PLAYERS; ++i) {
		if (MULTI_CONNECTED(Net_players[i]) && Net_players[i].reliable_socket == sock) {
			return i;
		}
	}
	return -1;
}

// A slot is open as soon as its connected flag is off; -1 means that all are taken.
int multi_find_open_netplayer_slot()
{
	for (int i = 0; i < MAX_PLAYERS; ++i) {
		if (!MULTI_CONNECTED(Net_players[i])) {
			return i;
		}
	}
	return -1;
}

namespace {

// True for a server that does not play: it is the master but not the game host. A player who hosts
// on his own machine carries both flags and counts as a player.
bool standalone_slot(const net_player& np)
{
	return (np.flags & NETINFO_FLAG_AM_MASTER) && !(np.flags & NETINFO_FLAG_GAME_HOST);
}

} // namespace

// Observers are left out unless they also carry the OBS_PLAYER flag. With a standalone server,
// three pilots and one pure observer connected, this gives 3, multi_num_observers 1 and
// multi_num_connections 4.
int multi_num_players()
{
	int count = 0;
	for (const net_player& np : Net_players) {
		if (!MULTI_CONNECTED(np) || standalone_slot(np)) {
			continue;
		}
		if ((np.flags & NETINFO_FLAG_IS_OBSERVER) && !(np.flags & NETINFO_FLAG_OBS_PLAYER)) {
			continue;
		}
		++count;
	}
	return count;
}

int multi_num_observers()
{
	int count = 0;
	for (const net_player& np : Net_players) {
		if (MULTI_CONNECTED(np) && (np.flags & NETINFO_FLAG_IS_OBSERVER) && !(np.flags & NETINFO_FLAG_OBS_PLAYER)) {
			++count;
		}
	}
	return count;
}

int multi_num_connections()
{
	int count = 0;
	for (const net_player& np : Net_players) {
		if (MULTI_CONNECTED(np) && !standalone_slot(np)) {
			++count;
		}
	}
	return count;
}

// Gives an index into Ships, not an object number. Observers, standalone servers and pilots whose
// object is not a ship all give -1.
int multi_get_player_ship(int np_index)
{
	if (np_index < 0 || np_index >= MAX_PLAYERS) {
		return -1;
	}
	const net_player& np = Net_players[np_index];
	if (!MULTI_CONNECTED(np) || (np.flags & NETINFO_FLAG_IS_OBSERVER) || standalone_slot(np) || np.m_player == nullptr) {
		return -1;
	}
	const int objnum = np.m_player->objnum;
	if (objnum < 0 || objnum >= MAX_OBJECTS || Objects[objnum].type != OBJ_SHIP) {
		return -1;
	}
	const int shipnum = Objects[objnum].instance;
	return shipnum >= 0 && shipnum < MAX_SHIPS ? shipnum : -1;
}

int multi_find_player_by_object(const object* objp)
{
	if (objp == nullptr) {
		return -1;
	}
	// The object number is the distance from the start of Objects, so objp must point into that
	// array.
	const int objnum = static_cast<int>(objp - Objects);
	for (int i = 0; i < MAX_PLAYERS; ++i) {
		const net_player& np = Net_players[i];
		if (MULTI_CONNECTED(np) && np.m_player != nullptr && np.m_player->objnum == objnum) {
			return i;
		}
	}
	return -1;
}

namespace {

// The ship of the slot's pilot when its object number names a ship in range, else null.
ship* pilot_ship(const net_player& np)
{
	if (np.m_player == nullptr) {
		return nullptr;
	}
	const int objnum = np.m_player->objnum;
	if (objnum < 0 || objnum >= MAX_OBJECTS || Objects[objnum].type != OBJ_SHIP) {
		return nullptr;
	}
	const int shipnum = Objects[objnum].instance;
	return shipnum >= 0 && shipnum < MAX_SHIPS ? &Ships[shipnum] : nullptr;
}

// The players whose slot must match: connected, not the local player, and (when asked) not a
// server that does not play.
template <typename Match>
bool every_other_player(bool ignore_standalone, Match match)
{
	// multi_get_new_id never gives -1, so without a local player no slot is skipped as being one's
	// own.
	const short self = Net_player != nullptr ? Net_player->player_id : -1;
	for (const net_player& np : Net_players) {
		if (!MULTI_CONNECTED(np) || np.player_id == self || (ignore_standalone && standalone_slot(np))) {
			continue;
		}
		if (!match(np)) {
			return false;
		}
	}
	// Also reached when there was nobody to ask: the state and flag checks built on this pass for
	// a player who is alone.
	return true;
}

} // namespace

// Matches any object type, not only ships. The signature is compared as well as the number because
// an object slot can be used again for something else.
int multi_find_player_by_signature(int signature)
{
	for (int i = 0; i < MAX_PLAYERS; ++i) {
		const net_player& np = Net_players[i];
		if (!MULTI_CONNECTED(np) || np.m_player == nullptr) {
			continue;
		}
		const int objnum = np.m_player->objnum;
		if (objnum >= 0 && objnum < MAX_OBJECTS && Objects[objnum].signature == signature) {
			return i;
		}
	}
	return -1;
}

int multi_find_player_by_net_signature(ushort net_signature)
{
	for (int i = 0; i < MAX_PLAYERS; ++i) {
		const net_player& np = Net_players[i];
		if (!MULTI_CONNECTED(np) || np.m_player == nullptr) {
			continue;
		}
		const int objnum = np.m_player->objnum;
		if (objnum >= 0 && objnum < MAX_OBJECTS && Objects[objnum].net_signature == net_signature) {
			return i;
		}
	}
	return -1;
}

int multi_find_player_by_parse_object(const p_object* p_objp)
{
	for (int i = 0; i < MAX_PLAYERS; ++i) {
		if (MULTI_CONNECTED(Net_players[i]) && Net_players[i].p_info.p_objp == p_objp) {
			return i;
		}
	}
	return -1;
}

// The name is compared without regard to case. Ships in the world come first; the arrival list is
// asked only when none of them matched.
int multi_find_player_by_ship_name(const char* ship_name, bool inc_respawning)
{
	if (ship_name == nullptr) {
		return -1;
	}
	for (int i = 0; i < MAX_PLAYERS; ++i) {
		const net_player& np = Net_players[i];
		if (!MULTI_CONNECTED(np) || (np.flags & NETINFO_FLAG_IS_OBSERVER)) {
			continue;
		}
		const ship* shipp = pilot_ship(np);
		if (shipp != nullptr && !stricmp(shipp->ship_name, ship_name)) {
			return i;
		}
	}
	if (inc_respawning) {
		// A respawning player's ship is not in the world yet, only waiting to arrive.
		const p_object* waiting = mission_parse_get_arrival_ship(ship_name);
		// Without this test a null record would match the first connected player whose p_objp is
		// null.
		if (waiting != nullptr) {
			return multi_find_player_by_parse_object(waiting);
		}
	}
	return -1;
}

// Unlike the ship name, the callsign must match in case too. When a ship is required, a namesake
// without one does not end the search; otherwise the first match returns with -1 as its ship.
multi_player_ship_match multi_find_player_by_callsign(const char* callsign, bool requires_ship)
{
	if (callsign == nullptr) {
		return {};
	}
	for (int i = 0; i < MAX_PLAYERS; ++i) {
		const net_player& np = Net_players[i];
		if (!MULTI_CONNECTED(np) || standalone_slot(np) || np.m_player == nullptr ||
		    std::strcmp(np.m_player->callsign, callsign) != 0) {
			continue;
		}
		if (!requires_ship) {
			return {i, -1};
		}
		const int shipnum = multi_get_player_ship(i);
		if (shipnum >= 0) {
			return {i, shipnum};
		}
	}
	return {};
}

bool multi_netplayer_state_check(int state, bool ignore_standalone)
{
	return every_other_player(ignore_standalone, [&](const net_player& np) { return np.state == state; });
}

bool multi_netplayer_state_check2(int state1, int state2, bool ignore_standalone)
{
	return every_other_player(ignore_standalone,
	                          [&](const net_player& np) { return np.state == state1 || np.state == state2; });
}

bool multi_netplayer_state_check3(int state1, int state2, int state3, bool ignore_standalone)
{
	return every_other_player(ignore_standalone, [&](const net_player& np) {
		return np.state == state1 || np.state == state2 || np.state == state3;
	});
}

// One common bit is enough: asked for two flags at once, a player with either of them passes.
bool multi_netplayer_flag_check(int flags, bool ignore_standalone)
{
	return every_other_player(ignore_standalone, [&](const net_player& np) { return (np.flags & flags) != 0; });
}

// Ties a ship to a player's slot. Nothing changes unless the slot is connected and has a player
// record, and the object is a ship with a valid instance.
void multi_assign_player_ship(int net_player_num, object* objp, int ship_class)
{
	if (net_player_num < 0 || net_player_num >= MAX_PLAYERS || objp == nullptr || objp->type != OBJ_SHIP ||
	    objp->instance < 0 || objp->instance >= MAX_SHIPS) {
		return;
	}
	net_player& np = Net_players[net_player_num];
	if (!MULTI_CONNECTED(np) || np.m_player == nullptr) {
		return;
	}
	ship* shipp = &Ships[objp->instance];
	np.m_player->objnum = static_cast<int>(objp - Objects);
	np.p_info.ship_class = ship_class;
	const bool local = &np == Net_player;
	// The local player is also reached through these globals, so they have to move together with
	// the slot. Player_ai becomes null when the ship has no valid AI index.
	if (local) {
		Player_obj = objp;
		Player_ship = shipp;
		Player_ai = shipp->ai_index >= 0 && shipp->ai_index < MAX_AI_INFO ? &Ai_info[shipp->ai_index] : nullptr;
	}
	// This record is what multi_find_player_by_parse_object compares, and so how a respawning
	// player is found by ship name. It is overwritten even when none is found.
	np.p_info.p_objp = mission_parse_get_arrival_ship(shipp->ship_name);
	if (np.p_info.p_objp == nullptr) {
		mprintf(("Network ==> no arrival record for %s, the ship of player %d\n", shipp->ship_name, net_player_num));
	}
	// The server sets the starting eye point for every player, a client only for itself.
	if (MULTIPLAYER_MASTER || local) {
		np.s_info.eye_pos = objp->pos;
		np.s_info.eye_orient = objp->orient;
	}
}

void multi_make_player_ai(object* pobj)
{
	if (pobj == nullptr) {
		Warning(LOCATION, "Invalid player object passed to multi_make_player_ai(). Code error, please report!");
		return;
	}
	if (pobj->type != OBJ_SHIP || pobj->instance < 0 || pobj->instance >= MAX_SHIPS) {
		return;
	}
	// This flag comes off the object directly, before the copy is taken; the other two changes are
	// made on the copy and applied by obj_set_flags.
	pobj->flags.remove(Object::Object_Flags::Player_ship);
	auto flags = pobj->flags;
	flags.set(Object::Object_Flags::Could_be_player);
	flags.remove(Object::Object_Flags::Invulnerable);
	obj_set_flags(pobj, flags);
	const int ai_index = Ships[pobj->instance].ai_index;
	if (ai_index >= 0 && ai_index < MAX_AI_INFO) {
		// Drops the target the player had chosen, so the AI does not start out with it.
		set_target_objnum(&Ai_info[ai_index], -1);
	}
}

// Takes a player out of the game on the server or on a client. A slot that is not connected is
// ignored, so a second call for the same player does nothing. The order matters: the connected
// flag goes first, so searches no longer find the player, and the rest of the slot stays readable
// until the end.
void delete_player(int player_num, int kicked_reason)
{
	if (Net_player == nullptr || player_num < 0 || player_num >= MAX_PLAYERS ||
	    !MULTI_CONNECTED(Net_players[player_num])) {
		return;
	}
	net_player& np = Net_players[player_num];
	// Copied now because the farewell line is written after the player record has been given up.
	char callsign[CALLSIGN_LEN + 1] = {};
	if (np.m_player != nullptr) {
		std::snprintf(callsign, sizeof callsign, "%s", np.m_player->callsign);
	}
	ml_printf("Deleting player %s", callsign);
	cvnet_rel_close_socket(np.reliable_socket);

	if (np.flags & NETINFO_FLAG_INGAME_JOIN) {
		Netgame.flags &= ~NETGAME_FLAG_INGAME_JOINING;
	}
	np.flags &= ~NETINFO_FLAG_CONNECTED;
	if (np.m_player != nullptr) {
		np.m_player->flags &= ~PLAYER_FLAGS_STRUCTURE_IN_USE;
	}
	np.s_info.reliable_connect_time = -1;
	hud_escort_remove_player(np.player_id);

	const bool in_mission = Netgame.game_state == NETGAME_STATE_IN_MISSION || Netgame.game_state == NETGAME_STATE_PAUSED;
	if (np.flags & NETINFO_FLAG_AM_MASTER) {
		// This client sees its server leave.
		const int screen = gameseq_get_state();
		// Someone already reading a debriefing is left there when the server goes; from other
		// screens the game is quit.
		if (screen != GS_STATE_DEBRIEF && screen != GS_STATE_MULTI_DOGFIGHT_DEBRIEF) {
			multi_quit_game(false, MULTI_END_NOTIFY_SERVER_LEFT);
		}
	} else if (np.flags & NETINFO_FLAG_GAME_HOST) {
		np.flags &= ~NETINFO_FLAG_GAME_HOST;
		// Only the server settles what follows the host's leaving. On a standalone server in a
		// mission or a pause, the lowest connected slot other than the leaver and the server
		// itself takes over; in any other case, or with nobody left, the game ends.
		if (MULTIPLAYER_MASTER) {
			int next = -1;
			if ((Game_mode & GM_STANDALONE_SERVER) && in_mission) {
				for (int i = 0; i < MAX_PLAYERS && next < 0; ++i) {
					if (i != player_num && &Net_players[i] != Net_player && MULTI_CONNECTED(Net_players[i])) {
						next = i;
					}
				}
			}
			if (next >= 0) {
				Net_players[next].flags |= NETINFO_FLAG_GAME_HOST;
				Netgame.host = &Net_players[next];
				send_host_captain_change_packet(Net_players[next].player_id, false);
			} else {
				multi_quit_game(false, MULTI_END_NOTIFY_NONE, MULTI_END_ERROR_HOST_LEFT);
			}
		}
	}
	// Comes after the handover: if a new host was chosen, the pointer has already moved on and is
	// kept.
	if (Netgame.host == &np) {
		Netgame.host = nullptr;
	}

	if (MULTIPLAYER_MASTER) {
		// Still readable here, as the slot has not been reset. A kick is announced as chat text
		// with its reason, any other departure by a packet.
		if (np.flags & NETINFO_FLAG_BEING_KICKED) {
			char text[512];
			multi_kick_get_text(&np, np.s_info.kick_reason, text);
			multi_display_chat_msg(text, player_num, 0);
		} else {
			send_leave_game_packet(np.player_id, kicked_reason);
		}
	}
	// On the server an observer's object is deleted. Otherwise a ship still in the world passes to
	// the AI, and a player without one goes to the respawn code.
	if (MULTIPLAYER_MASTER && (np.flags & NETINFO_FLAG_IS_OBSERVER)) {
		if (np.m_player != nullptr && np.m_player->objnum >= 0 && np.m_player->objnum < MAX_OBJECTS) {
			obj_delete(np.m_player->objnum);
		}
	} else if (pilot_ship(np) != nullptr) {
		multi_make_player_ai(&Objects[np.m_player->objnum]);
	} else {
		multi_respawn_player_leave(&np);
	}

	if (Netgame.game_state == NETGAME_STATE_BRIEFING && !(Game_mode & GM_STANDALONE_SERVER)) {
		multi_ts_handle_player_drop();
	}
	if (MULTIPLAYER_MASTER) {
		multi_team_handle_drop();
	}
	multi_pinfo_notify_drop(&np);
	multi_rate_reset(player_num);

	// A player without a name leaves no line in the chat.
	if (callsign[0] != '\0') {
		char line[CALLSIGN_LEN + 32];
		std::snprintf(line, sizeof line, XSTR("<%s has left>", 901), callsign);
		multi_display_chat_msg(line, 0, 0);
	}
	if (Game_mode & GM_STANDALONE_SERVER) {
		std_remove_player(&np);
		std_connect_set_connect_count();
	}
	// Must stay behind everything above that reads the flags, player_id or m_player.
	np.init();
	np.reliable_socket = 0xFFFFFFFF;
}
