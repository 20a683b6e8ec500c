#pragma once

// Finding games and keeping every machine's picture of the game and its players current: the
// query and its answer, the game and player updates, a new host or captain, the server's notice
// that the game ends, and a client's report of the bytes it received.

#include "globalincs/pstypes.h"
#include "network/cvnet_types.h"

struct header;
struct net_player;

#define GAME_STATUS_COOP (1 << 0)
#define GAME_STATUS_TEAM (1 << 1)
#define GAME_STATUS_DOGFIGHT (1 << 2)
#define GAME_STATUS_FORMING (1 << 3)
#define GAME_STATUS_BRIEFING (1 << 4)
#define GAME_STATUS_DEBRIEF (1 << 5)
#define GAME_STATUS_PAUSED (1 << 6)
#define GAME_STATUS_IN_MISSION (1 << 7)
#define GAME_STATUS_PASSWORD (1 << 8)
#define GAME_STATUS_STANDALONE (1 << 9)
#define GAME_STATUS_CAMPAIGN (1 << 10)
#define GAME_STATUS_TRACKER (1 << 11)

// A game some server announced.
struct active_game {
	net_addr server_addr = {};
	ubyte version = 0;
	ubyte comp_version = 0;
	char name[33] = {};
	char mission_name[33] = {};
	char title[33] = {};
	ubyte num_players = 0;
	ushort flags = 0;
};

// The status word a server announces for its game.
ushort multi_game_status_word();

void broadcast_game_query();
void send_server_query(net_addr* addr);
void send_game_active_packet(net_addr* addr);
// Code 0 asks the server for the mission description; any other code sends it in pieces.
void send_netgame_descript_packet(net_addr* addr, int code);
void send_netgame_update_packet(net_player* pl = nullptr, bool interval = false);
void send_host_captain_change_packet(short player_id, bool captain_change);
void send_netgame_end_error_packet(int notify_code, int err_code);
void send_bytes_recvd_packet(net_player* pl);
// The ship each player flies: the server to all, the host of a standalone server to its server.
void send_netplayer_slot_packet();
// Every player's team, slot and ship class: the server to pl, or to all when pl is null.
void send_player_settings_packet(net_player* pl = nullptr);

void process_game_query(ubyte* data, header* hinfo);
void process_game_active_packet(ubyte* data, header* hinfo);
void process_netgame_descript_packet(ubyte* data, header* hinfo);
void process_netgame_update_packet(ubyte* data, header* hinfo);
void process_netplayer_update_packet(ubyte* data, header* hinfo);
void process_host_captain_change_packet(ubyte* data, header* hinfo);
void process_netgame_end_error_packet(ubyte* data, header* hinfo);
void process_bytes_recvd_packet(ubyte* data, header* hinfo);
void process_netplayer_slot_packet(ubyte* data, header* hinfo);
void process_player_settings_packet(ubyte* data, header* hinfo);

// The game list learns of an announced game.
void multi_update_active_games(active_game* ag);
