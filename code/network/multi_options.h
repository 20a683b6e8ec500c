#pragma once

// The host's game settings and each player's network settings, kept in step by OPTIONS_UPDATE.

#include "globalincs/pstypes.h"

struct header;
struct netgame_info;

#define MSO_FLAG_INGAME_XFER (1 << 0)
#define MSO_FLAG_ACCEPT_PIX (1 << 1)
#define MSO_FLAG_NO_VOICE (1 << 2)
#define MSO_FLAG_HOST_MODIFIES_SHIPS (1 << 3)
#define MSO_FLAG_TOGGLE_CLOSED (1 << 5)

#define OPTIONS_UPDATE_SERVER 0
#define OPTIONS_UPDATE_LOCAL 1
#define OPTIONS_UPDATE_START_GAME 2
#define OPTIONS_UPDATE_MISSION 3

void multi_options_update_netgame();
void multi_options_update_local();
void multi_options_update_start_game(netgame_info* ng);
void multi_options_update_mission(netgame_info* ng, int campaign_mode);
void multi_options_process_packet(ubyte* data, header* hinfo);
