#pragma once

// Network transport and session: the least the game shell calls. No network game can be started
// yet, so every query answers as for a single-player run.

// There is no local network player, so no machine is a server and nothing is interpolated.

#include "globalincs/pstypes.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "math/vecmat.h"

class object;
struct physics_info;

struct player;

// What the server keeps of each client.
struct net_player_server_info {
	// Legacy timestamp: before it, collisions with the player's ship do no damage again.
	int player_collision_timestamp = 1;
};

struct net_player_info {
	int team = 0;
};
struct net_player {
	player* m_player = nullptr;
	// The id peers name this player by in packets; -1 for an empty slot.
	short player_id = -1;
	net_player_info p_info;
	int flags = 0;
	int state = 0;
	net_player_server_info s_info;
	// Where the player looks from, as the server sees it.
	vec3d eye_pos = vmd_zero_vector;
	matrix eye_orient = vmd_identity_matrix;
};

#define MAX_PLAYERS 12
// The network player slots; the least version has none connected.
extern net_player Net_players[MAX_PLAYERS];

struct netgame_info {
	int flags = 0;
	int type_flags = 0;
	int game_state = 0;
	int security = 0;
	uint respawn = 0; // respawns each player is allowed
};

// Network game type flag of a dogfight.
#define NG_TYPE_DOGFIGHT (1 << 3)
// The two team-game types, tested together.
#define NG_TYPE_TVT (1 << 1)
#define NG_TYPE_TEAM (1 << 2)

#define NETINFO_FLAG_CONNECTED (1 << 0)
#define NETINFO_FLAG_AM_MASTER (1 << 1)
#define NETINFO_FLAG_OBSERVER (1 << 7)
#define NETINFO_FLAG_INGAME_JOIN (1 << 6)
#define NETINFO_FLAG_LIMBO (1 << 9)
#define NETINFO_FLAG_RESPAWNING (1 << 11)
#define NETINFO_FLAG_DO_NETWORKING (1 << 12)
#define NETINFO_FLAG_WARPING_OUT (1 << 20)

// The local network player (a player without flags outside a network game).
extern net_player* Net_player;

// The scores of the two teams of a team game.
extern int Multi_team_score[2];
extern netgame_info Netgame;
extern int Multi_pause_status;

// Frames per second a headless server paces itself at; 0 when no server options exist.
int multi_options_std_framecap();
void multi_do_frame();
// Pings every player of a network game when its timer ran out, so long loads do not time peers out.
void multi_send_anti_timeout_ping();
void multi_pause_do_frame();
void multi_maybe_send_ship_status();
bool multi_endgame_ending();
void multi_do_client_warp(float frametime);
// Leaves the network game; 0 when it refuses (a quit is already under way).
int multi_quit_game(bool prompt, int notify_code = -1, int err_code = -1, int wsa_error = -1);
void multi_log_process();
bool multi_ignore_controls(int key = -1);
void multi_respawn_normal();
void multi_respawn_observer();
// On the server, decides whether a dead ship (a player's or an AI's) may respawn.
void multi_respawn_check(object* objp);
// Builds the points where players of a multiplayer mission respawn.
void multi_respawn_build_points();


// This machine is the server, respectively a client, of a network game.
#define MULTIPLAYER_MASTER \
	((Game_mode & GM_MULTIPLAYER) && Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_AM_MASTER))
#define MULTIPLAYER_CLIENT \
	((Game_mode & GM_MULTIPLAYER) && !(Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_AM_MASTER)))

// Whether the object's motion comes from interpolated server updates.
bool multi_oo_is_interp_object(object* objp);
// The interpolation state of a player's ship; null when the object has none.
struct oo_interp_record {
	bool force_interpolation_mode = false;
};
oo_interp_record* multi_oo_interp_record(int objnum);
// True while a client's weapon fire is being replayed against the recorded ship positions.
bool multi_ship_record_get_rollback_wep_mode();
// Moves an interpolated object for the frame.
void interpolate_main_helper(int objnum, vec3d* pos, matrix* orient, physics_info* pi, vec3d* last_pos,
                             matrix* last_orient, vec3d* gravity, bool player_ship);
// The server records every ship's position and orientation for the frame.
void multi_ship_record_update_all();
// Whether the server is re-running client weapon fire against recorded ship positions.
bool multi_ship_record_get_rollback_wep_mode();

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

// The slot of the network player flying the object, or -1.
int multi_find_player_by_object(const object* objp);
// The ship index of the connected player in that slot (0 to 11), or -1: a free slot, an
// observer, no ship.
int multi_get_player_ship(int np_index);
// Network signature of the standalone server's placeholder object.
#define STANDALONE_SHIP_SIG 8176
// Ping timing, invalidated at level start.
extern UI_TIMESTAMP Multi_ping_timestamp;

// Per-level reset and close of the object update and ship trackers, interpolation and turrets.
void multi_init_oo_and_ship_tracker();
void multi_close_oo_and_ship_tracker();
void multi_interpolate_clear_all();
class multiplayer_turret_manager {
  public:
	void reset();
};
extern multiplayer_turret_manager Multi_Turret_Manager;
// Team selection set-up for the loaded mission.
void multi_ts_common_level_init();
// ---- In-mission displays and the sudden end of a mission ---------------------------------------

extern int Multi_display_netinfo;
extern int OO_update_index;
void multi_display_netinfo();
void multi_rate_display(int np_index, int x, int y);
void multi_handle_sudden_mission_end();
void send_debrief_event();
// A client asks the server to end the mission; the server ends it for everyone.
void multi_handle_end_mission_request();
// Set on a client when the server's formulas ended the mission.
extern bool Multi_sexp_end_mission_pending;

// Local network player states the shell sets.
#define NETPLAYER_STATE_SLOT_ACK 7
#define NETPLAYER_STATE_POST_DATA_ACK 8
#define NETPLAYER_STATE_IN_MISSION 10

// The control-button state a client sends with its ship status.
#define MULTI_SHIP_STATUS_BI_SIZE 20
extern ubyte Multi_ship_status_bi[MULTI_SHIP_STATUS_BI_SIZE];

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

// Kinds of network signature.
#define MULTI_SIG_SHIP 1
// Asteroids and props share one range.
#define MULTI_SIG_ASTEROID 2
#define MULTI_SIG_NON_PERMANENT 3
#define MULTI_SIG_DEBRIS 4
// The next free network signature of a kind. Least version: a running count per kind.
ushort multi_assign_network_signature(int what);
// The signature the next assignment of a kind would give, and setting it. Least version: 0, and
// noted only.
ushort multi_get_next_network_signature(int what_kind);
void multi_set_network_signature(ushort signature, int what_kind);
// The 16-bit checksum of a buffer: two running sums modulo 255, the first in the high byte.
ushort netmisc_calc_checksum(const void* vptr, int len);
