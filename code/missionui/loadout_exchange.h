#pragma once

// The loadout of one player team as the host sends it to the other machines after every move,
// the checks a received loadout and a client's move request pass, and the calls into the network
// game that the loadout screens make.

#include "globalincs/pstypes.h"

// The buffer both senders pass; an empty-pool blob takes 370 bytes, each pool entry 4 more.
constexpr int MAX_WSS_BLOB_SIZE = 1201;
constexpr int WSS_EMPTY_BLOB_SIZE = 370;
// The largest blob a loadout update packet may carry.
constexpr int MAX_WSS_UPDATE_BLOB = 1211;

// Which screen a move request comes from.
constexpr int WSS_SHIP_SELECT = 0;
constexpr int WSS_WEAPON_SELECT = 1;

// Writes the active team's pools and slots; the size written, 0 outside a network game.
int store_wss_data(ubyte* data, unsigned int max_size, int sound, int player_index);
// Reads a blob of size bytes into the active team; the bytes read, or -1 when the blob is cut
// short or malformed, in which case nothing changes. 0 outside a network game.
int restore_wss_data(const ubyte* data, int size);
// A received loadout update: taken only from the server (on a standalone server, from the game
// host), for an existing team. True when it was applied.
bool wss_accept_update(int sender_index, int team, const ubyte* blob, int blob_size);
// The host carries out a player's move request when the player may touch the slot; true when the
// move was made.
bool wss_host_apply_request(int player_index, int from, int from_list, int to, int to_list, int ship_slot,
                            int ship_class, int screen);

// ---- The network game's side, least until team selection and the loadout packets land ----

// Whether the player (-1: the local one) may not change the slot.
int multi_ts_disabled_slot(int slot_num, int player_index);
int multi_ts_disabled_high_slot(int slot_num, int player_index);
int multi_ts_is_locked();
void multi_ts_commit_pressed();
void multi_ts_lock_pressed();
void send_wss_request_packet(short player_id, int from_slot, int from_index, int to_slot, int to_index,
                             int wl_ship_slot, int ship_class, int mode, int player_index);
void send_wss_update_packet(int team_num, const ubyte* wss_data, int size);
