#pragma once

// Why a machine leaves a network game, and the leaving itself: the server tells everyone first and
// waits for them a little, a client goes at once; either way the session is torn down and the
// reason shown afterwards.

#define MULTI_END_NOTIFY_NONE -1
#define MULTI_END_NOTIFY_KICKED 1
#define MULTI_END_NOTIFY_SERVER_LEFT 2
#define MULTI_END_NOTIFY_FILE_REJECTED 3
#define MULTI_END_NOTIFY_INGAME_ENDED 4
#define MULTI_END_NOTIFY_INGAME_TIMEOUT 5
#define MULTI_END_NOTIFY_KICKED_BAD_XFER 6
#define MULTI_END_NOTIFY_KICKED_CANT_XFER 7
#define MULTI_END_NOTIFY_KICKED_INGAME_ENDED 8

#define MULTI_END_ERROR_NONE -1
#define MULTI_END_ERROR_CONTACT_LOST 1
#define MULTI_END_ERROR_CONNECT_FAIL 2
#define MULTI_END_ERROR_LOAD_FAIL 3
#define MULTI_END_ERROR_INGAME_SHIP 4
#define MULTI_END_ERROR_INGAME_BOGUS 5
#define MULTI_END_ERROR_SERVER_XFER 6
#define MULTI_END_ERROR_SHIP_ASSIGN 7
#define MULTI_END_ERROR_HOST_LEFT 8
#define MULTI_END_ERROR_XFER_FAIL 9
#define MULTI_END_ERROR_WAVE_COUNT 10
#define MULTI_END_ERROR_TEAM0_EMPTY 11
#define MULTI_END_ERROR_TEAM1_EMPTY 12
#define MULTI_END_ERROR_CAPTAIN_LEFT 13

extern int Multi_endgame_server_waiting;
extern int Multi_endgame_client_waiting;
// Seconds of frame time the server still waits for its clients; -1 none.
extern float Multi_endgame_server_wait_stamp;
extern int Multi_endgame_notify_code;
extern int Multi_endgame_error_code;
extern int Multi_endgame_wsa_error;

void multi_endgame_init();
void multi_endgame_process();
bool multi_endgame_server_ok_to_leave();
void multi_endgame_cleanup();
void multi_endgame_popup(int notify_code, int error_code, int wsa_error);
// The text multi_endgame_popup shows for the codes.
const char* multi_endgame_popup_text(int notify_code, int error_code, int wsa_error);
// Reacts to an error number the reliable layer met on a socket.
void multi_eval_socket_error(unsigned int sock, int error);

// The end of a mission for everyone: every ship of a player warps out, once per mission; a local
// player that cannot warp goes straight to the debriefing.
void multi_warpout_all_players();
// Each endgame step: a player who warped out while dead, respawning or observing goes to the
// debriefing.
void multi_endgame_check_for_warpout();
// Closes the popups and cancels the screens that must not outlive the mission.
void multi_handle_state_special();

// A client's watch on its server: dead once unheard for 4 s in a mission (paused included), 40 s
// elsewhere. Outside a mission the loss stops the game under a popup until contact returns or
// the player gives up.
bool multi_client_server_dead();
int multi_client_wait_on_server();
void multi_client_check_server();

// The headless server goes back to waiting for a host once a game ends.
void multi_standalone_reset_all();
