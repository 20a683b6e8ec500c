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

#include <ctime>

#include "network/cvnet_types.h"
#include "network/multi_log.h"
#include "network/multi_player_options.h"

// One player's network settings.
#define MLO_FLAG_ACCEPT_PIX (1 << 0)
#define MLO_FLAG_NO_VOICE (1 << 1)
#define MLO_FLAG_LOCAL_BROADCAST (1 << 2)
#define MLO_FLAG_FLUSH_CACHE (1 << 3)
#define MLO_FLAG_XFER_MULTIDATA (1 << 4)
#define MLO_FLAG_TEMP_OBSERVER (1 << 5)
// Round trips to one machine: fixed-point seconds, the average in milliseconds.
#define MAX_PINGS 10
struct ping_struct {
	fix ping_start = -1;
	fix ping_times[MAX_PINGS] = {};
	int num_pings = 0;
	int ping_add = 0;
	int ping_avg = -1;
};

// What the server keeps of each client, and the buffers of packets waiting to leave for it.
struct net_player_server_info {
	ping_struct ping;
	int wing_index_backup = -1;
	int wing_index = -1;
	int ingame_join_flags = 0;
	int invul_timestamp = 0;
	UI_TIMESTAMP last_full_update_time;
	int xfer_handle = -1;
	UI_TIMESTAMP kick_timestamp;
	int kick_reason = 0;
	UI_TIMESTAMP voice_token_timestamp;
	time_t reliable_connect_time = -1;
	char cur_primary_bank = 0;
	char cur_secondary_bank = 0;
	ubyte cur_link_status = 0;
	// Where the player looks from, as the server sees it.
	vec3d eye_pos = vmd_zero_vector;
	matrix eye_orient = vmd_identity_matrix;
	ushort ship_ets = 0;
	int tracker_security_last = 0;
	uint tracker_checksum = 0;
	int target_objnum = -1;
	// Legacy timestamp: before it, collisions with the player's ship do no damage again.
	int player_collision_timestamp = 1;
	int rate_stamp = 0;
	int rate_bytes = 0;
	ubyte accum_buttons = 0;
	ubyte unreliable_buffer[MAX_PACKET_SIZE] = {};
	int unreliable_buffer_size = 0;
	ubyte reliable_buffer[MAX_PACKET_SIZE] = {};
	int reliable_buffer_size = 0;

	// Back to the values of a new slot; the timers, the view and the collision stamp stay.
	void init();
};

class p_object;
struct net_player_info {
	p_object* p_objp = nullptr;
	int team = 0;
	int ship_index = 0;
	int ship_class = 0;
	multi_local_options options;
	net_addr addr = {};
	char kvn_squad_name[33] = {};
};

struct net_player {
	player* m_player = nullptr;
	// The id peers name this player by in packets; -1 for an empty slot.
	short player_id = -1;
	int tracker_player_id = -1;
	int flags = 0;
	int state = 0;
	CVNET_SOCKET_RELIABLE reliable_socket = 0xFFFFFFFF;
	ushort client_cinfo_seq = 0;
	ushort client_server_seq = 0;
	fix last_heard_time = 0;
	net_player_server_info s_info;
	net_player_info p_info;
	int sv_bytes_sent = 0;
	int sv_last_pl = 0;
	int cl_bytes_recvd = 0;
	int cl_last_pl = -1;

	// Empties the slot; the server-side record and the client's loss counters stay.
	void init();
};

#define MAX_PLAYERS 12
// The network player slots.
extern net_player Net_players[MAX_PLAYERS];

#define MAX_GAMENAME_LEN 32
#define MAX_PASSWD_LEN 16
struct netgame_info {
	char name[MAX_GAMENAME_LEN + 1] = {};
	char mission_name[MAX_GAMENAME_LEN + 1] = {};
	char title[MAX_GAMENAME_LEN + 1] = {};
	char campaign_name[MAX_GAMENAME_LEN + 1] = {};
	char passwd[MAX_PASSWD_LEN + 1] = {};
	int version_info = 0;
	int type_flags = 0;
	int mode = 0;
	int flags = 0;
	int rank_base = 0;
	int max_players = 0;
	int game_state = 0;
	int security = 0;
	float ping_time = 0.0f;
	net_addr server_addr = {};
	net_player* host = nullptr;
	net_player* server = nullptr;
	uint respawn = 0; // respawns each player is allowed
	int campaign_mode = 0;
	ushort server_update_seq = 0;
	int server_update_frame_ref = 0;
	multi_server_options options;
	ubyte debug_flags = 0;

	void init();
};

#define NETGAME_TYPE_COOP (1 << 0)
#define NETGAME_TYPE_TEAM (1 << 1)
#define NETGAME_TYPE_WINGLADDER (1 << 2)
#define NETGAME_TYPE_DOGFIGHT (1 << 3)

#define NETGAME_MODE_OPEN 1
#define NETGAME_MODE_CLOSED 2
#define NETGAME_MODE_PASSWORD 3
#define NETGAME_MODE_RESTRICTED 4
#define NETGAME_MODE_RANK_ABOVE 5
#define NETGAME_MODE_RANK_BELOW 6

#define NETGAME_STATE_NONE 0
#define NETGAME_STATE_FORMING 1
#define NETGAME_STATE_BRIEFING 2
#define NETGAME_STATE_IN_MISSION 3
#define NETGAME_STATE_PAUSED 5
#define NETGAME_STATE_DEBRIEF 6
#define NETGAME_STATE_MISSION_SYNC 7
#define NETGAME_STATE_ENDGAME 8
#define NETGAME_STATE_STD_HOST_SETUP 9
#define NETGAME_STATE_HOST_SETUP 10

#define NETGAME_FLAG_TEMP_CLOSED (1 << 0)
#define NETGAME_FLAG_SERVER_LOST (1 << 1)
#define NETGAME_FLAG_INGAME_JOINING (1 << 2)
#define NETGAME_FLAG_STATS_STORED (1 << 4)
#define NETGAME_FLAG_MODIFIED_DATA (1 << 5)

#define NP_STATE_JOINING 0
#define NP_STATE_JOINED 1
#define NP_STATE_MISSION_LOADING 2
#define NP_STATE_MISSION_LOADED 3
#define NP_STATE_BRIEFING 4
#define NP_STATE_SHIP_SELECT 5
#define NP_STATE_WEAPON_SELECT 6
#define NP_STATE_DATA_LOAD 7
#define NP_STATE_WAITING 8
#define NP_STATE_SLOT_ACK 9
#define NP_STATE_IN_MISSION 10
#define NP_STATE_INGAME_SHIPS 11
#define NP_STATE_INGAME_WINGS 12
#define NP_STATE_INGAME_RPTS 13
#define NP_STATE_INGAME_SHIP_SELECT 14
#define NP_STATE_DEBRIEF 15
#define NP_STATE_MISSION_SYNC 16
#define NP_STATE_STD_HOST_SETUP 17
#define NP_STATE_HOST_SETUP 18
#define NP_STATE_READY_TO_ENTER 19
#define NP_STATE_INGAME_WEAPON_SLOTS 20
#define NP_STATE_POST_DATA_ACK 21
#define NP_STATE_WSS_ACK 22
#define NP_STATE_FLAGS_ACK 23
#define NP_STATE_TRACKER_STATS 24
#define NP_STATE_MISSION_XFER 25
#define NP_STATE_DEBRIEF_ACCEPT 27
#define NP_STATE_DEBRIEF_REPLAY 28
#define NP_STATE_CAMPAIGN_POOL_ACK 29
#define NP_STATE_INGAME_CAMPAIGN 30
#define NP_STATE_CUTSCENE 31
#define NP_STATE_FICTION_VIEWER 32
#define NP_STATE_CMD_BRIEF 33
#define NP_STATE_RED_ALERT 34

// Network game type flag of a dogfight.
#define NG_TYPE_DOGFIGHT (1 << 3)
// The two team-game types, tested together.
#define NG_TYPE_TVT (1 << 1)
#define NG_TYPE_TEAM (1 << 2)

#define NETINFO_FLAG_CONNECTED (1 << 0)
#define NETINFO_FLAG_AM_MASTER (1 << 1)
#define NETINFO_FLAG_TRACKER_REGISTERED (1 << 2)
#define NETINFO_FLAG_GAME_HOST (1 << 5)
#define NETINFO_FLAG_IS_OBSERVER (1 << 7)
#define NETINFO_FLAG_OBS_PLAYER (1 << 8)
#define NETINFO_FLAG_FILE_VERIFIED (1 << 10)
#define NETINFO_FLAG_NETWORK_ACTIVE (1 << 12)
#define NETINFO_FLAG_TEAM_LOCKED (1 << 13)
#define NETINFO_FLAG_TEAM_CAPTAIN (1 << 14)
#define NETINFO_FLAG_BEING_KICKED (1 << 15)
#define NETINFO_FLAG_ACCEPTED_INGAME (1 << 16)
#define NETINFO_FLAG_ACCEPTED_HOST (1 << 17)
#define NETINFO_FLAG_ACCEPTED_OBSERVER (1 << 18)
#define NETINFO_FLAG_ACCEPTED_CLIENT (1 << 19)
#define NETINFO_FLAG_WARPED_OUT (1 << 20)
#define NETINFO_FLAG_RELIABLE_CONNECTED (1 << 22)
#define NETINFO_FLAG_MODIFIED_DATA (1 << 26)
#define MULTI_CONNECTED(np) ((np).flags & NETINFO_FLAG_CONNECTED)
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
	int protocol = 1;
	ushort port = CVNET_DEFAULT_PORT;
	int log = 0;
	int datarate_cap = 11000;
	char user_tracker_ip[256] = {};
	char game_tracker_ip[256] = {};
	bool kvn = false; // the online tracker is used
	char kvn_ip[256] = {};
	char kvn_rank_url[256] = {};
	char kvn_create_url[256] = {};
	char kvn_verify_url[256] = {};
	char kvn_banner_url[256] = {};
	int std_max_players = -1;
	int std_datarate = 2;
	int std_voice = 1;
	char std_passwd[MAX_PASSWD_LEN + 1] = {};
	char std_pname[MAX_GAMENAME_LEN + 1] = {};
	int std_framecap = 30;
	bool std_rollback = true;
	ushort webapiPort = 8080;
	TQX_string webapiUsername = "ketch";
	TQX_string webapiPassword;
	TQX_string webuiRootDirectory;
};
extern multi_global_options Multi_options_g;

void multi_init();
void multi_unload_common_icons();
void multi_voice_close();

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
