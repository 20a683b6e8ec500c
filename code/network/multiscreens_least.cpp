// The multiplayer screens and session calls of the shell until networking lands: screen calls
// are noted and do nothing else.

#include "gamesequence/gamesequence.h"
#include "network/multi.h"
#include "network/multi_kvn.h"
#include "network/multimsgs.h"
#include "network/multiui.h"
#include "globalincs/least_calls.h"
#include "mission/missionparse.h"

#include <string>

#include <SDL.h>

ubyte Multi_ship_status_bi[MULTI_SHIP_STATUS_BI_SIZE] = {};
// Starts at 0, the synchronisation screen before the briefing.
int Multi_sync_mode = MULTI_SYNC_PRE_BRIEFING;

bool Multi_sexp_end_mission_pending = false;

void multi_handle_end_mission_request() { least_calls::note("multi_handle_end_mission_request"); }

// Unlike its neighbours this one does real work: it posts exactly one event. Both the multiplayer
// bit in Game_mode and the dogfight bit in Netgame.type_flags must be set, so a dogfight bit still
// standing in Netgame cannot send a single-player game to the scoreboard.
void send_debrief_event()
{
	// A dogfight's scoreboard stands in for the debriefing unless the mission toggles it.
	const bool dogfight = (Game_mode & GM_MULTIPLAYER) && (Netgame.type_flags & NG_TYPE_DOGFIGHT) &&
	                      !The_mission.flags[Mission::Mission_Flags::Toggle_debriefing];
	gameseq_post_event(dogfight ? GS_EVENT_MULTI_DOGFIGHT_DEBRIEF : GS_EVENT_DEBRIEF);
}
void multi_oo_rate_init_all() { least_calls::note("multi_oo_rate_init_all"); }

void multi_pause_init(bool) { least_calls::note("multi_pause_init"); }
void multi_pause_do() { least_calls::note("multi_pause_do"); }
// The first argument only picks the text of the note, so a pause that ends the mission can be told
// from a plain one. The second is ignored.
void multi_pause_close(bool end_mission, bool)
{
	least_calls::note(end_mission ? "multi_pause_close end" : "multi_pause_close");
}
void multi_kvn_init(int, bool) { least_calls::note("multi_kvn_init"); }
void multi_kvn_do() { least_calls::note("multi_kvn_do"); }
void multi_kvn_close(bool) { least_calls::note("multi_kvn_close"); }
void multi_kvn_help_init() { least_calls::note("multi_kvn_help_init"); }
void multi_kvn_help_do() { least_calls::note("multi_kvn_help_do"); }
void multi_kvn_help_close() { least_calls::note("multi_kvn_help_close"); }

// The flag for the scripted interface is ignored here and in the other calls that take it: both
// ways leave the same note.
void multi_join_game_init(bool) { least_calls::note("multi_join_game_init"); }
void multi_join_game_do_frame() { least_calls::note("multi_join_game_do_frame"); }
void multi_join_game_close(bool) { least_calls::note("multi_join_game_close"); }
void multi_join_clear_game_list() { least_calls::note("multi_join_clear_game_list"); }
void multi_create_game_init(bool) { least_calls::note("multi_create_game_init"); }
void multi_create_game_do() { least_calls::note("multi_create_game_do"); }
void multi_create_game_close() { least_calls::note("multi_create_game_close"); }
void multi_game_client_setup_init(bool) { least_calls::note("multi_game_client_setup_init"); }
void multi_game_client_setup_do_frame() { least_calls::note("multi_game_client_setup_do_frame"); }
void multi_game_client_setup_close() { least_calls::note("multi_game_client_setup_close"); }
void multi_host_options_init() { least_calls::note("multi_host_options_init"); }
void multi_host_options_do() { least_calls::note("multi_host_options_do"); }
void multi_host_options_close() { least_calls::note("multi_host_options_close"); }
void multi_start_game_init(bool) { least_calls::note("multi_start_game_init"); }
void multi_start_game_do() { least_calls::note("multi_start_game_do"); }
void multi_start_game_close(bool) { least_calls::note("multi_start_game_close"); }
void multi_ts_init() { least_calls::note("multi_ts_init"); }
void multi_ts_do() { least_calls::note("multi_ts_do"); }
// Both lists start empty, and the load and setup calls in this file add nothing to them. Code that
// reads them has to cope with zero entries.
std::vector<multi_create_info> Multi_create_mission_list;
std::vector<multi_create_info> Multi_create_campaign_list;
void multi_create_setup_list_data(int) { least_calls::note("multi_create_setup_list_data"); }
void multi_msg_text_flush() { least_calls::note("multi_msg_text_flush"); }
void multi_pinfo_popup_kill() { least_calls::note("multi_pinfo_popup_kill"); }
// Answers team 0 for every name, null included, which is still a valid team number for callers
// that index by it.
int multi_ts_get_team(const char*)
{
	return 0;
}
void multi_common_add_text(const char* text, int)
{
	// A null text is noted as an empty one, since formatting a null pointer with %s is undefined.
	least_calls::notef("multi_common_add_text %s", text != nullptr ? text : "");
}
void multi_ts_handle_player_drop() { least_calls::note("multi_ts_handle_player_drop"); }
// delete_player calls this before it resets the slot, so the pointer still leads to the leaving
// player's data.
void multi_pinfo_notify_drop(net_player*) { least_calls::note("multi_pinfo_notify_drop"); }
void multi_join_eval_pong(net_addr*, fix) { least_calls::note("multi_join_eval_pong"); }
void multi_debrief_server_left() { least_calls::note("multi_debrief_server_left"); }
// Left out of the notes altogether, like the icon call below.
void multi_common_unload_palette() {}
void multi_unload_common_icons() {}
void multi_create_list_load_missions() { least_calls::note("multi_create_list_load_missions"); }
void multi_create_list_load_campaigns() { least_calls::note("multi_create_list_load_campaigns"); }
// Starts empty and is not touched by multi_mission_desciption_set below, which keeps no text.
std::string Multi_netgame_common_description;
// Pieces count from 1, so index 0, a negative index or a null text is dropped without a note. Only
// the index is noted: piece 3 leaves "multi_mission_desciption_set 3".
void multi_mission_desciption_set(const char* text, int index)
{
	if (text != nullptr && index >= 1) {
		least_calls::notef("multi_mission_desciption_set %d", index);
	}
}
