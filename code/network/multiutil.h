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
