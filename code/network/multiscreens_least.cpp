// The multiplayer screens and session calls of the shell until networking lands: screen calls
// are noted and do nothing else.

#include "gamesequence/gamesequence.h"
#include "network/multi.h"
#include "network/multi_kvn.h"
#include "network/multimsgs.h"
#include "network/multiui.h"
#include "utils/call_trace.h"

#include <string>

ubyte Multi_ship_status_bi[MULTI_SHIP_STATUS_BI_SIZE] = {};
int Multi_sync_mode = MULTI_SYNC_PRE_BRIEFING;

void send_debrief_event()
{
	const bool dogfight = (Game_mode & GM_MULTIPLAYER) && (Netgame.type_flags & NG_TYPE_DOGFIGHT);
	gameseq_post_event(dogfight ? GS_EVENT_MULTI_DOGFIGHT_DEBRIEF : GS_EVENT_DEBRIEF);
}
void multi_reset_timestamps() { call_trace::note("multi_reset_timestamps"); }
void multi_ping_reset_players() { call_trace::note("multi_ping_reset_players"); }
void multi_oo_rate_init_all() { call_trace::note("multi_oo_rate_init_all"); }
void send_netplayer_update_packet(net_player*)
{
	call_trace::note("send_netplayer_update_packet " + std::to_string(Net_player->state));
}

void multi_pause_init(bool) { call_trace::note("multi_pause_init"); }
void multi_pause_do() { call_trace::note("multi_pause_do"); }
void multi_pause_close(bool end_mission, bool)
{
	call_trace::note(end_mission ? "multi_pause_close end" : "multi_pause_close");
}
void multi_ingame_select_init(bool) { call_trace::note("multi_ingame_select_init"); }
void multi_ingame_select_do() { call_trace::note("multi_ingame_select_do"); }
void multi_ingame_select_close() { call_trace::note("multi_ingame_select_close"); }
void standalone_main_init() { call_trace::note("standalone_main_init"); }
void standalone_main_do() { call_trace::note("standalone_main_do"); }
void standalone_main_close() { call_trace::note("standalone_main_close"); }
void multi_standalone_wait_init() { call_trace::note("multi_standalone_wait_init"); }
void multi_standalone_wait_do() { call_trace::note("multi_standalone_wait_do"); }
void multi_standalone_wait_close() { call_trace::note("multi_standalone_wait_close"); }
void multi_standalone_postgame_init() { call_trace::note("multi_standalone_postgame_init"); }
void multi_standalone_postgame_do() { call_trace::note("multi_standalone_postgame_do"); }
void multi_standalone_postgame_close() { call_trace::note("multi_standalone_postgame_close"); }

void multi_kvn_init(int, bool) { call_trace::note("multi_kvn_init"); }
void multi_kvn_do() { call_trace::note("multi_kvn_do"); }
void multi_kvn_close(bool) { call_trace::note("multi_kvn_close"); }
void multi_kvn_help_init() { call_trace::note("multi_kvn_help_init"); }
void multi_kvn_help_do() { call_trace::note("multi_kvn_help_do"); }
void multi_kvn_help_close() { call_trace::note("multi_kvn_help_close"); }

void multi_join_game_init(bool) { call_trace::note("multi_join_game_init"); }
void multi_join_game_do_frame() { call_trace::note("multi_join_game_do_frame"); }
void multi_join_game_close(bool) { call_trace::note("multi_join_game_close"); }
void multi_join_clear_game_list() { call_trace::note("multi_join_clear_game_list"); }
void multi_create_game_init(bool) { call_trace::note("multi_create_game_init"); }
void multi_create_game_do() { call_trace::note("multi_create_game_do"); }
void multi_create_game_close() { call_trace::note("multi_create_game_close"); }
void multi_game_client_setup_init(bool) { call_trace::note("multi_game_client_setup_init"); }
void multi_game_client_setup_do_frame() { call_trace::note("multi_game_client_setup_do_frame"); }
void multi_game_client_setup_close() { call_trace::note("multi_game_client_setup_close"); }
void multi_host_options_init() { call_trace::note("multi_host_options_init"); }
void multi_host_options_do() { call_trace::note("multi_host_options_do"); }
void multi_host_options_close() { call_trace::note("multi_host_options_close"); }
void multi_start_game_init(bool) { call_trace::note("multi_start_game_init"); }
void multi_start_game_do() { call_trace::note("multi_start_game_do"); }
void multi_start_game_close(bool) { call_trace::note("multi_start_game_close"); }
void multi_sync_init(bool) { call_trace::note("multi_sync_init"); }
void multi_sync_do() { call_trace::note("multi_sync_do"); }
void multi_sync_close(bool) { call_trace::note("multi_sync_close"); }
void multi_ts_init() { call_trace::note("multi_ts_init"); }
void multi_ts_do() { call_trace::note("multi_ts_do"); }
void multi_df_debrief_init(bool) { call_trace::note("multi_df_debrief_init"); }
void multi_df_debrief_do() { call_trace::note("multi_df_debrief_do"); }
void multi_df_debrief_close(bool) { call_trace::note("multi_df_debrief_close"); }
