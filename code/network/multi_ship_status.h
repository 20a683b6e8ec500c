#pragma once

// The critical control actions of a client, carried to the server and echoed back: only the server
// changes weapon, energy and shield settings, so both sides agree on them.

#include "globalincs/pstypes.h"

struct button_info;
struct header;
struct net_player;

// Raised while received actions are applied, which lets a client perform its critical actions.
extern bool Multi_button_info_ok;

void send_ship_status_packet(net_player* pl, const button_info* bi, int id);
void process_ship_status_packet(ubyte* data, header* hinfo);
// Performs each set action for p's ship, or for the local one when locally; clears the bits handled.
void multi_apply_ship_status(net_player* p, button_info* bi, bool locally);
// Forgets the sets the server has taken from each player (a new mission).
void multi_ship_status_reset();

// The energy transfer indices as they travel, shields in bits 8 to 11, weapons 4 to 7, engines 0
// to 3. Unpacking refuses indices outside 0..12 or not adding up to 12.
ushort multi_pack_ets(int shields, int weapons, int engines);
bool multi_unpack_ets(ushort packed, int* shields, int* weapons, int* engines);
