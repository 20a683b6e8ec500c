#pragma once

// The host's game settings and each player's network settings, kept in step by OPTIONS_UPDATE.

#include "globalincs/pstypes.h"

struct header;
struct netgame_info;
struct multi_server_options;
struct multi_local_options;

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

// "multi.cfg" was found and read at start-up.
extern bool Multi_cfg_missing;
// The download proxy "+http_proxy" names; empty for none.
extern char Multi_options_proxy[512];
extern ushort Multi_options_proxy_port;
extern char Multi_vt_tracker_channel[255];

// Resets the machine-wide settings and reads "multi.cfg" from the data folder; the port comes
// from "-port", else "ForcePort", else the default.
void multi_options_read_config();
void multi_options_set_netgame_defaults(multi_server_options* options);
void multi_options_set_local_defaults(multi_local_options* options);
