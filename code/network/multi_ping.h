#pragma once

// Round trips to players and to listed games, measured with ping and pong packets.

#include "globalincs/pstypes.h"

struct net_addr;
struct net_player;
struct ping_struct;

// The round trip from which a connection counts as slow, in milliseconds.
#define MULTI_PING_MIN_RED 250

void multi_ping_reset(ping_struct* ps);
void multi_ping_start(ping_struct* ps);
void multi_ping_send(net_player* p);
void multi_ping_send(net_addr* addr, ping_struct* ps);
void multi_ping_send_all();
// Records the round trip of a pong that arrived at pong_time (fixed-point seconds).
void multi_ping_eval_pong(ping_struct* ps, fix pong_time);
