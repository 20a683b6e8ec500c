#pragma once

// Admission: judging a join request, giving the joiner a slot, and the packets that take a
// machine into a game and out of it.

#include "globalincs/pstypes.h"

struct header;
struct join_request;
struct net_addr;
struct net_player;
struct player;

#define NET_PROTOCOL_VERSION 63

#define JOIN_ACCEPTED -1
#define DENY_BAD_STATE 0
#define DENY_TRACKER_INVALID 1
#define DENY_PASSWORD 2
#define DENY_CLOSED 3
#define DENY_RANK_HIGH 4
#define DENY_RANK_LOW 5
#define DENY_DUP_PLAYER 6
#define DENY_FULL 7
#define DENY_TEMP_CLOSED 8
#define DENY_BANNED 9
#define DENY_NO_OBSERVERS 10
#define DENY_INGAME_BUSY 11
#define DENY_OLD_VERSION 12
#define JOIN_HOST_QUERY 13
#define DENY_WINGLADDER_IN_PROGRESS 14

#define ACCEPT_INGAME (1 << 0)
#define ACCEPT_HOST (1 << 1)
#define ACCEPT_OBSERVER (1 << 2)
#define ACCEPT_CLIENT (1 << 3)

int multi_eval_join_request(join_request* jr, net_addr* addr);
// Ships in the world a player may take over, by team.
void multi_player_ships_available(int* team_0, int* team_1);
void multi_process_valid_join_request(join_request* jr, net_addr* who_from, int ingame_join_team);

// Slots and pilot records.
int multi_find_open_player_slot();
void stuff_netplayer_info(net_player* nplayer, net_addr* addr, int ship_class, player* pplayer);
void multi_create_player(int net_player_num, player* pl, const char* name, net_addr* addr, int ship_class, short id);

void send_join_packet(net_addr* server_addr, join_request* jr);
void send_deny_packet(net_addr* addr, int code);
void send_accept_packet(int new_player_num, int code, int ingame_join_team = -1);
void send_new_player_packet(int new_player_num, net_player* target);
void send_accept_player_data(net_player* npp, int is_ingame);
void send_leave_game_packet(short player_id = -1, int kicked_reason = -1, net_player* target = nullptr);

void process_join_packet(ubyte* data, header* hinfo);
void process_deny_packet(ubyte* data, header* hinfo);
void process_accept_packet(ubyte* data, header* hinfo);
void process_new_player_packet(ubyte* data, header* hinfo);
void process_accept_player_data(ubyte* data, header* hinfo);
void process_leave_game_packet(ubyte* data, header* hinfo);

// A joiner of a restricted game in progress waits for the host's answer, at most 5 s.
void send_host_restr_packet(const char* callsign, int code, int mode);
void process_host_restr_packet(ubyte* data, header* hinfo);
// Whether the key answered the host's open question about a restricted joiner.
bool multi_process_restricted_keys(int k);
// Closes a question the host left unanswered past its time.
void multi_restr_query_expire();
extern int Multi_join_restr_mode;
