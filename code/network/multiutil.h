#pragma once

// Helpers of the network game for reading what peers send.

#include "globalincs/pstypes.h"

class object;
struct ship;
class ship_subsys;

#include "network/cvnet_types.h"

// Player ids run 0 to 20000 and then start again.
extern short Multi_id_num;
short multi_get_new_id();

// Slots of connected players (0 to 11), or -1; the first match in slot order.
int find_player(const net_addr* addr);
int find_player_no_port(const net_addr* addr);
int find_player_index(short player_id);
int find_player_socket(CVNET_SOCKET_RELIABLE sock);
int multi_find_open_netplayer_slot();

// Connected players (a standalone server's own slot and pure observers not counted), observers,
// and connections (observers counted).
int multi_num_players();
int multi_num_observers();
int multi_num_connections();
// The object in use (or just created) that carries the network signature; null for 0 or none.
object* multi_get_network_object(ushort net_signature);

// Sends the object's position and orientation to the clients now, not with the next update.
void multi_oo_send_changed_object(object* objp);

// A ship's subsystem at an index of its list, or null (with a log line) when there is none, so an
// index from the network never reads past the list.
ship_subsys* multi_get_indexed_subsys(ship* shipp, int index);

// Slots found by what the player flies or by callsign (connected slots only), or -1. By ship
// name, inc_respawning also finds a player whose ship waits to arrive.
class p_object;
int multi_find_player_by_signature(int signature);
int multi_find_player_by_net_signature(ushort net_signature);
int multi_find_player_by_parse_object(const p_object* p_objp);
int multi_find_player_by_ship_name(const char* ship_name, bool inc_respawning = false);
// (slot, ship index) of the player with the callsign (case matters); with requires_ship only a
// player flying a ship matches. (-1, -1) when none does.
struct multi_player_ship_match {
	int np_index = -1;
	int ship_index = -1;
};
multi_player_ship_match multi_find_player_by_callsign(const char* callsign, bool requires_ship = false);

// Whether every other connected player is in one of the states, or has one of the flag bits;
// ignore_standalone skips a server that is not the host. True with no other players.
bool multi_netplayer_state_check(int state, bool ignore_standalone = false);
bool multi_netplayer_state_check2(int state1, int state2, bool ignore_standalone = false);
bool multi_netplayer_state_check3(int state1, int state2, int state3, bool ignore_standalone = false);
bool multi_netplayer_flag_check(int flags, bool ignore_standalone = false);

// Clears every ship's mark of being flown by a player, before the marks are handed out anew.
void multi_untag_player_ships();
// Gives the ship to the player of the slot (the local player flies it); the slot must be connected.
void multi_assign_player_ship(int net_player_num, object* objp, int ship_class);
// A player's ship stays in the world as an AI ship that may become a player's again.
void multi_make_player_ai(object* pobj);

// Empties a player's slot; kicked_reason is passed on to the others, -1 when not kicked.
void delete_player(int player_num, int kicked_reason = -1);

// Shows a chat line (with its sender's identity when add_id is set).
void multi_display_chat_msg(const char* msg, int player_index, int add_id);

// ---- What the HUD shows of the network game ---------------------------------------------------------
// -1 no lag (always on the server), 0 the server's ping is at or above the lag threshold, 1 the server
// does not answer. Least version until lag detection lands: no lag.
int multi_query_lag_status();
// Whether the HUD shows the ping to the server.
bool multi_show_ingame_ping();
// 1 voice denied, 2 recording, 3 playing, 0 none. Least version until voice chat lands: none.
int multi_voice_status();
// Fills buffer (275 characters) with the message being typed; false when none is. Least version
// until message entry lands: none is.
bool multi_msg_message_text(char* buffer);
