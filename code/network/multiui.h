#pragma once

#include <vector>

#include "globalincs/pstypes.h"

// The multiplayer screens: the least the game shell calls until they land. api_access: run for
// the scripted interface instead of the screen.

void multi_join_game_init(bool api_access);
void multi_join_game_do_frame();
void multi_join_game_close(bool api_access);
void multi_join_clear_game_list();

void multi_create_game_init(bool api_access);
void multi_create_game_do();
void multi_create_game_close();

void multi_game_client_setup_init(bool api_access);
void multi_game_client_setup_do_frame();
void multi_game_client_setup_close();

void multi_host_options_init();
void multi_host_options_do();
void multi_host_options_close();

void multi_start_game_init(bool api_access);
void multi_start_game_do();
void multi_start_game_close(bool api_access);

// The synchronisation screen, in the mode Multi_sync_mode gives.
#define MULTI_SYNC_PRE_BRIEFING 0
#define MULTI_SYNC_POST_BRIEFING 1
#define MULTI_SYNC_INGAME 2
extern int Multi_sync_mode;
void multi_sync_init(bool api_access);
void multi_sync_do();
void multi_sync_close(bool api_access);

void multi_ts_init();
void multi_ts_do();
// An entry of the create-game screen's mission and campaign lists.
struct multi_create_info {
	char filename[32] = {};
	char name[32] = {};
	int flags = 0;
	uint respawn = 0;
	ubyte max_players = 0;
	char valid_status = 0;
};
extern std::vector<multi_create_info> Multi_create_mission_list;
extern std::vector<multi_create_info> Multi_create_campaign_list;
// Rebuilds the list the create-game screen shows (-1: the current one).
void multi_create_setup_list_data(int mode);

// The team (0 or 1) the team selection gives the ship of that name.
int multi_ts_get_team(const char* ship_name);

// Drops the chat line being typed in a mission, and closes the player-info popup.
void multi_msg_text_flush();
void multi_pinfo_popup_kill();

// A line in the common text area of the multiplayer screens.
void multi_common_add_text(const char* text, int auto_scroll);
// A player left: the team-select screen and the player-info popup forget it.
struct net_player;
void multi_ts_handle_player_drop();
void multi_pinfo_notify_drop(net_player* p);

void multi_df_debrief_init(bool api_access);
void multi_df_debrief_do();
void multi_df_debrief_close(bool api_access);

// The debriefing learns that the server left; the screens' palette is released.
void multi_debrief_server_left();
void multi_common_unload_palette();
// The create-game screen's lists of multiplayer missions and campaigns.
void multi_create_list_load_missions();
void multi_create_list_load_campaigns();

// The current mission's description the server sends in pieces, and the screens' store of the
// pieces received (index 1 upward).
#include <string>
extern std::string Multi_netgame_common_description;
void multi_mission_desciption_set(const char* text, int index);

// The join screen matches a pong to the listed game it came from.
struct net_addr;
void multi_join_eval_pong(net_addr* addr, fix pong_time);
