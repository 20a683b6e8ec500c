#pragma once

// The type byte of every game packet, and the walk that hands each packet of a datagram or
// reliable block to its processor.

#include "globalincs/pstypes.h"

struct header;
struct net_addr;

#define NETPLAYER_SLOT 1
#define FIRING_INFO 2
#define INGAME_SHIP_UPDATE 3
#define INGAME_SHIP_REQUEST 4
#define FILE_SIG 6
#define RESPAWN 7
#define NETPLAYER_LOAD 8
#define FILE_SIG_REQUEST 9
#define JUMP_INTO_MISSION 10
#define REPAIR_INFO 12
#define CARGO_REVEALED 14
#define SHIELD_EXPLOSION 15
#define SUBSYSTEM_DESTROYED 16
#define MISSION_SYNC 17
#define STORE_STATS 18
#define DEBRIS_UPDATE 19
#define SHIP_WEAPON_CHANGE 20
#define WSS_REQUEST 21
#define WSS_UPDATE 22
#define PLAYER_KICK 23
#define MISSION_GOAL_INFO 24
#define ASTEROID_INFO 25
#define PLAYER_PAIN 26
#define OBJECT_UPDATE_ALT 27
#define SUBSYSTEM_CARGO_REVEALED 28
#define POST_SYNC_DATA 32
#define PLAYER_SETTINGS 33
#define WSS_SLOTS_DATA 34
#define PLAYER_STATS_BLOCK 35
#define PSLOT_UPDATE 36
#define TEAM_UPDATE 37
#define HOST_RESTR 39
#define OPTIONS_UPDATE 40
#define CLIENT_UPDATE 41
#define NEW_PRIMARY_FIRED 43
#define NEW_COUNTERMEASURE_FIRED 44
#define EVENT_UPDATE 45
#define NON_HOMING_FIRED 46
#define SECONDARY_FIRED_SHIP 160
#define SECONDARY_FIRED_PLAYER 161
#define COUNTERMEASURE_FIRED 162
#define TURRET_FIRED 163
#define SHIP_STATUS 164
#define PLAYER_ORDER 165
#define AI_INFO_UPDATE 166
#define CAMPAIGN_UPDATE 167
#define CAMPAIGN_INGAME_START 168
#define HOMING_WEAPON_INFO 169
#define FLAK_FIRED 170
#define SELF_DESTRUCT 171
#define ANIMATION_TRIGGERED 172
#define TURRET_TRACKING 173
#define JOIN 177
#define ACCEPT 178
#define DENY 179
#define NEW_PLAYER 180
#define MISSION_REQUEST 181
#define MISSION_ITEM 182
#define GAME_INFO 183
#define PAUSE 184
#define HOST_CAPTAIN_CHANGE 185
#define ACCEPT_PLAYER_DATA 187
#define BEAM_FIRED 188
#define WL_QUERY 189
#define HUD_MESSAGE 193
#define LEAVE_GAME 194
#define GAME_CHAT 195
#define MISSION_MESSAGE 196
#define SHIP_DEPART 197
#define INGAME_SHIPS 198
#define INGAME_WINGS 199
#define ENDGAME 200
#define INGAME_NAK 201
#define OBSERVER_UPDATE 202
#define SQUADMSG 203
#define FORCE_END_MISSION 205
#define WEAPON_DETONATE 209
#define SHIP_KILL 210
#define WING_CREATE 211
#define SHIP_CREATE 212
#define PING 213
#define PONG 214
#define XFER 215
#define VOICE 216
#define NETGAME_END_ERROR 217
#define COUNTERMEASURE_SUCCESS 218
#define REINFORCEMENT_AVAIL 219
#define LIGHTNING 220
#define BYTES_RECVD 221
#define WEAPON_KILL 222
#define GAME_ACTIVE 225
#define GAME_QUERY 226
#define NETGAME_UPDATE 227
#define NETPLAYER_UPDATE 228
#define OBJECT_UPDATE 230
#define MISSION_LOG 231
#define NETGAME_DESCRIPT 232
#define COUNTDOWN 233
#define DEBRIEF_INFO 234
#define EMP_EFFECT 235
#define CARGO_HIDDEN 236
#define SUBSYSTEM_CARGO_HIDDEN 237
#define VARIABLE_UPDATE 240
#define SEXP 241
#define LUA 242

// Who may send a packet type: anyone, only the server (to clients), only a client (to the
// server), only the host (to the server), or the server and, towards the server, the host.
enum class packet_direction : ubyte { unknown, any, server_to_client, client_to_server, host_only, server_or_host };
packet_direction multi_packet_direction(int type);

// The types a machine takes from a sender that is not a player of its game.
bool multi_is_valid_unknown_packet(ubyte type);

// A client's join in progress: ACCEPT, DENY and ACCEPT_PLAYER_DATA are taken only while one is
// pending, and only from the machine the JOIN went to.
extern bool Multi_join_pending;
extern net_addr Multi_join_target;

// Packets the sender checks refused, counted always (their log lines are rate-limited).
extern int Multi_refused_packets;

void multi_process_incoming();
void multi_process_bigdata(ubyte* data, int len, net_addr* from, int reliable);
void process_packet_normal(ubyte* data, header* hinfo, bool reliable);
void multi_process_reliable_details();
void multi_check_listen();
void multi_vars_init();
void multi_level_init();
