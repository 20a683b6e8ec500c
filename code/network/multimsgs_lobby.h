#pragma once

// Pings, their answers and the server's periodic game info.

#include "globalincs/pstypes.h"

struct header;
struct net_addr;

// Whether one more answer to a machine outside the game fits this second's allowance.
bool multi_stranger_reply_allowed();

void send_ping(net_addr* addr);
void send_pong(net_addr* addr);
void send_game_info_packet();

void process_ping_packet(ubyte* data, header* hinfo);
void process_pong_packet(ubyte* data, header* hinfo);
void process_game_info_packet(ubyte* data, header* hinfo);
