#pragma once

// What the multiplayer screens keep between frames and the screen routines that change it, as the
// scripted screens read and drive them. Least forms (multi_screen_records_least.cpp) until the
// screens land: the records are real, the routines keep them consistent and send nothing of
// their own.

#include "globalincs/pstypes.h"
#include "io/timer.h"
#include "network/multi.h"
#include "network/multimsgs_game.h"
#include "playerman/player.h"
#include "stats/scoring.h"

#include <vector>

struct color;

// ---- Common texts ------------------------------------------------------------------------------

#define MULTI_COMMON_NOTIFY_LEN 200
#define MULTI_COMMON_TEXT_LEN 4000
// The notice line of the screens and their scrolling info text.
extern char Multi_common_notify_text[MULTI_COMMON_NOTIFY_LEN];
extern char Multi_common_all_text[MULTI_COMMON_TEXT_LEN];
// Sets the notice, cut to fit.
void multi_common_add_notify(const char* text);
// The colour a player slot's chat lines are shown in.
const color* multi_common_chat_color(int slot);

// ---- Join screen -------------------------------------------------------------------------------

// A game found on the network, with the round trips to it.
struct active_game_entry : active_game {
	ping_struct ping;
};
extern std::vector<active_game_entry> Active_games;
// Position of the selected game in Active_games, -1 for none.
extern int Multi_join_selected_item;
// When the last join request was sent; valid for 10 seconds.
extern UI_TIMESTAMP Multi_join_sent_stamp;

void multi_join_game_set_status_text(const active_game* ag, TQX_string& out);
void multi_join_game_set_speed_text(const active_game* ag, int& con_type, TQX_string& out);
void multi_join_send_join_request(bool as_observer);
void multi_join_create_game();

// ---- Start and host setup ----------------------------------------------------------------------

// The netgame being set up: the game's own, or a copy while hosting on a standalone server.
extern netgame_info* Multi_sg_netgame;
void multi_create_list_set_item(int abs_index, int mode);
bool multi_create_ok_to_commit(int index);
void multi_create_accept_hit(int campaign_mode, int index);
bool multi_is_item_builtin_quorvel(const char* filename);
void multi_ho_set_skill_level(int level);
void multi_ho_apply_options();

// ---- Players -----------------------------------------------------------------------------------

const char* multi_sync_get_state_string(const net_player* player);
// On the server stores the team and locks the choice; a client asks the server.
void multi_team_set_team(net_player* pl, int team);

// ---- Sync --------------------------------------------------------------------------------------

// Whole seconds left before launch, -1 before a countdown.
extern int Multi_sync_countdown;
void multi_sync_start_countdown();

// ---- In-game join ------------------------------------------------------------------------------

// Object numbers of the ships a player joining a mission in progress may take.
extern std::vector<int> Ingame_ship_choices;
#define MULTI_INGAME_JOIN_SECONDS 15
void multi_ingame_join_calc_avail(bool api_access);
// Seconds left to choose; 0 once the game is being left for the time-out.
int multi_ingame_handle_timeout(bool api_access);
// Asks for the chosen ship; false when paused, a request is pending or nothing was chosen.
bool multi_ingame_join_accept(bool api_access);
// Chooses the ship of a choice (0 to 11).
void multi_ingame_set_selected(int index);

// ---- Dogfight debriefing -----------------------------------------------------------------------

struct multi_df_score {
	char callsign[CALLSIGN_LEN + 1] = {};
	scoring_struct stats;
	int np_index = -1;
};
extern multi_df_score Multi_df_score[MAX_PLAYERS];
extern int Multi_df_score_count;
