#pragma once

#include "globalincs/pstypes.h"
#include "globalincs/vmallocator.h"

// The debriefing screen after every mission: the stages its formulas choose, recommendations,
// statistics, awards, the traitor's debriefing, and in network games the stages the server sends
// and the list of players. Accepting commits the mission to the pilot and the campaign; leaving
// without accepting backs its scoring out.

constexpr int MAX_DEBRIEF_STAGES = 40;
constexpr int DEBRIEF_NUM_STATS_PAGES = 4;
constexpr int AWARD_TEXT_MAX_LINES = 5;

struct debrief_stage {
	int formula = -1;
	TQX_string text;
	char voice[32] = {};
	TQX_string recommendation_text;
};
struct debriefing {
	int num_stages = 0;
	debrief_stage stages[MAX_DEBRIEF_STAGES];
	char background[2][32] = {};
};
// One per team.
extern debriefing Debriefings[2];
// The debriefing in use; null after debrief_reset.
extern debriefing* Debriefing;
void debrief_reset();

// ---- The screen -------------------------------------------------------------------------------

extern int Debrief_inited;
// The active stages in display order: the award stages first, then the true mission stages.
extern debrief_stage* Debrief_stages[MAX_DEBRIEF_STAGES];
extern int Num_debrief_stages;
extern debrief_stage Promotion_stage, Badge_stage;
extern debriefing Traitor_debriefing;
extern int Debrief_accepted;
extern int Turned_traitor;
extern int Must_replay_mission;
// The shown tab (0 debriefing, 1 statistics) and its page, with the requests the next frame takes.
extern int Current_mode, New_mode, Current_stage, New_stage, Num_stages;
extern int Recommend_active;
extern int Num_text_lines, Text_offset, Max_debrief_Lines;
extern int Debriefing_paused;

void debrief_init(bool API_Access);
void debrief_do_frame(float frametime);
void debrief_close(bool API_Access);
void debrief_accept(int ok_to_post_start_game_event, bool API_Access = false);
bool debrief_can_accept();
void debrief_maybe_auto_accept();
void debrief_pause();
void debrief_unpause();
int debrief_set_stages_and_multi_stuff();
void debrief_replace_stage_text(debrief_stage& stage);

void debrief_next_tab();
void debrief_prev_tab();
void debrief_first_stage();
void debrief_prev_stage();
void debrief_next_stage();
void debrief_last_stage();
void debrief_replay_pressed();
void debrief_button_pressed(int n);
void debrief_do_keys(int key);
// Rebuilds the shown text for the tab and page (and the recommendations switch).
void debrief_text_init();
int debrief_select_music();

// ---- Awards, traitor and statistics -----------------------------------------------------------

extern int Medal_bitmap, Rank_bitmap, Badge_bitmap;
extern int Promoted;
extern int Award_active;
extern char Debrief_award_text[AWARD_TEXT_MAX_LINES][128];
extern int Debrief_award_text_num_lines;

struct debrief_stats_kill_info {
	char text[33];
	int num;
};
// The kill list of statistics pages 1 and 3; Num_text_lines - 2 entries are in use.
extern debrief_stats_kill_info* Debrief_stats_kills;

void debrief_award_init();
void debrief_traitor_init();
void debrief_choose_medal_variant(char* buf, int medal_earned, int zero_based_version_index);
void debrief_choose_voice(char* voice_dest, size_t buf_size, const char* voice_base, int persona_index,
                          int default_to_base);
int debrief_find_persona_index();
void debrief_award_text_clear();
void debrief_add_award_text(const char* str);
void debrief_setup_ship_kill_stats(int stage);
void debrief_stats_render();
void debrief_free_kill_list();

// ---- Network games ----------------------------------------------------------------------------

struct debrief_multi_list_info {
	int net_player_index;
	int rank_bitmap;
	char callsign[27];
};
extern debrief_multi_list_info Multi_list[12];
extern int Multi_list_size, Multi_list_offset, Multi_list_select;
extern int Debrief_multi_stages_loaded;

void debrief_multi_server_stuff();
// On a client: the stages the server chose for this client's team.
void debrief_set_multi_clients(int stage_count, const int* active_stages);
void debrief_multi_fixup_stages();
void debrief_multi_list_init();
void debrief_rebuild_player_list();
void debrief_multi_list_draw();
void debrief_multi_list_scroll_up();
void debrief_multi_list_scroll_down();
void debrief_kick_selected_player();
void debrief_handle_player_drop();
void debrief_assemble_optional_mission_popup_text(char* buffer, size_t size, const char* mission_loop_desc);

struct header;
class packet_writer;
// The debriefing information: for each team an int count and that many int stage indices.
void debrief_info_write(packet_writer& packet, int num_teams, const int* stage_count, const int (*stages)[MAX_DEBRIEF_STAGES]);
void send_debrief_info(const int* stage_count, const int (*stages)[MAX_DEBRIEF_STAGES]);
// Reads the information behind the type byte for this client's team; only a server's is taken.
// False when the packet ran short or came from elsewhere.
bool debrief_info_read(const ubyte* data, int len, int team, bool from_server);
void process_debrief_info(ubyte* data, header* hinfo);
