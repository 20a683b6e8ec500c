#pragma once

// Pings, their answers, the server's periodic game info, a standalone server's mission lists,
// pause requests and the squad-competition match query.

#include "globalincs/pstypes.h"

struct header;
struct net_addr;
struct net_player;

// Whether one more answer to a machine outside the game fits this second's allowance.
bool multi_stranger_reply_allowed();

void send_ping(net_addr* addr);
void send_pong(net_addr* addr);
void send_game_info_packet();
// The host of a standalone server asks for its mission and campaign lists; the server sends them.
void send_mission_list_request(int what);
void send_mission_items(net_player* pl);
// A client asks the server to pause (1) or resume (0).
void send_multi_pause_packet(int pause);
// Match query codes: host to standalone server, and the server's answers.
#define WL_STD_START 1
#define WL_STD_OK 2
#define WL_STD_BAD 3
extern int Multi_wl_std_query; // -1 waiting, 1 valid, 0 refused
extern char Multi_wl_bad_reply[256];
void send_wl_query_packet(ubyte code, const char* txt);

void process_ping_packet(ubyte* data, header* hinfo);
void process_pong_packet(ubyte* data, header* hinfo);
void process_game_info_packet(ubyte* data, header* hinfo);
void process_mission_request_packet(ubyte* data, header* hinfo);
void process_mission_item_packet(ubyte* data, header* hinfo);
void process_multi_pause_packet(ubyte* data, header* hinfo);
void process_wl_query_packet(ubyte* data, header* hinfo);
