#pragma once

// Network transport and session: the least the game shell calls. No network game can be started
// yet, so every query answers as for a single-player run.

// There is no local network player, so no machine is a server and nothing is interpolated.

#include "globalincs/pstypes.h"
#include "globalincs/systemvars.h"
#include "math/vecmat.h"

class object;
struct physics_info;

struct net_player {
	int flags = 0;
	int state = 0;
};

struct netgame_info {
	int flags = 0;
	int type_flags = 0;
	int game_state = 0;
	int security = 0;
};

#define NETINFO_FLAG_CONNECTED (1 << 0)
#define NETINFO_FLAG_AM_MASTER (1 << 1)
#define NETINFO_FLAG_OBSERVER (1 << 7)
#define NETINFO_FLAG_LIMBO (1 << 9)
#define NETINFO_FLAG_RESPAWNING (1 << 11)
#define NETINFO_FLAG_DO_NETWORKING (1 << 12)
#define NETINFO_FLAG_WARPING_OUT (1 << 20)

// The local network player (a player without flags outside a network game).
extern net_player* Net_player;
extern netgame_info Netgame;
extern int Multi_pause_status;

// Frames per second a headless server paces itself at; 0 when no server options exist.
int multi_options_std_framecap();
void multi_do_frame();
void multi_pause_do_frame();
void multi_maybe_send_ship_status();
bool multi_endgame_ending();
void multi_do_client_warp(float frametime);
void multi_quit_game(bool prompt, int notify_code = -1, int err_code = -1, int wsa_error = -1);
void multi_log_process();
bool multi_ignore_controls(int key = -1);
void multi_respawn_normal();
void multi_respawn_observer();


// This machine is the server, respectively a client, of a network game.
#define MULTIPLAYER_MASTER \
	((Game_mode & GM_MULTIPLAYER) && Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_AM_MASTER))
#define MULTIPLAYER_CLIENT \
	((Game_mode & GM_MULTIPLAYER) && !(Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_AM_MASTER)))

// Whether the object's motion comes from interpolated server updates.
bool multi_oo_is_interp_object(object* objp);
// Moves an interpolated object for the frame.
void interpolate_main_helper(int objnum, vec3d* pos, matrix* orient, physics_info* pi, vec3d* last_pos,
                             matrix* last_orient, vec3d* gravity, bool player_ship);
// The server records every ship's position and orientation for the frame.
void multi_ship_record_update_all();

struct multi_global_options {
	int port = 0;
	bool kvn = false; // the online tracker is used
};
extern multi_global_options Multi_options_g;

void multi_init();
void multi_unload_common_icons();
void multi_voice_close();
void multi_log_close();
// Writes to the multiplayer log, with a time stamp when add_time is non-zero.
void ml_string(const char* text, int add_time = 0);

#define NG_TYPE_DOGFIGHT (1 << 3)

// Local network player states the shell sets.
#define NETPLAYER_STATE_SLOT_ACK 7
#define NETPLAYER_STATE_POST_DATA_ACK 8
#define NETPLAYER_STATE_IN_MISSION 10

// The control-button state a client sends with its ship status.
#define MULTI_SHIP_STATUS_BI_SIZE 20
extern ubyte Multi_ship_status_bi[MULTI_SHIP_STATUS_BI_SIZE];

// Posts the debriefing event that fits the game: the dogfight debriefing or the ordinary one.
void send_debrief_event();
void multi_reset_timestamps();
void multi_ping_reset_players();
// Server: resets the object update rates of every connected player.
void multi_oo_rate_init_all();

// The multiplayer pause screen; end_mission: the mission ends instead of resuming.
void multi_pause_init(bool api_access);
void multi_pause_do();
void multi_pause_close(bool end_mission, bool api_access);

// The in-game join ship selection.
void multi_ingame_select_init(bool api_access);
void multi_ingame_select_do();
void multi_ingame_select_close();

// The headless server's states: main, waiting for the mission, after the mission.
void standalone_main_init();
void standalone_main_do();
void standalone_main_close();
void multi_standalone_wait_init();
void multi_standalone_wait_do();
void multi_standalone_wait_close();
void multi_standalone_postgame_init();
void multi_standalone_postgame_do();
void multi_standalone_postgame_close();
