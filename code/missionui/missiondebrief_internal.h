#pragma once

// What the debriefing's single-player screen, its awards and its network half share, and the
// network screens' calls it makes (least forms in missiondebrief_least.cpp until those land).

struct debrief_stage;

// 0 at 640 x 480, 1 at 1024 x 768.
int debrief_res();
// Appends a stage to the active list; false (with a warning once) when the list is full.
bool debrief_add_stage(debrief_stage* stage);
// The statistics shown: the local player's, or in a network game the selected player's.
extern char Debrief_current_callsign[32];
extern int Debrief_multi_voice_loaded;
extern int Debrief_should_show_popup;
void debrief_voice_load_all();

void multi_debrief_init();
void multi_debrief_do_frame();
void multi_debrief_close();
void multi_debrief_accept_hit();
void multi_debrief_replay_hit();
void multi_debrief_esc_hit();
// 1 when the host accepted the mission's statistics.
int multi_debrief_stats_accept_code();
void multi_pinfo_popup(int net_player_index);
void multi_kick_player(int index, int ban, int reason);
void multi_campaign_eval_debrief();
// The red alert screen's continue in a network game commits the team's loadout.
void multi_ts_commit_pressed();
