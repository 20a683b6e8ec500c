// Mission screens and campaign calls of the shell until the mission runtime and the campaign
// loader land: screen calls are noted and do nothing else.

#include "mission/missioncampaign.h"
#include "mission/missiongoals.h"
#include "mission/missionload.h"
#include "utils/call_trace.h"

#include <string>

int Campaign_ending_via_supernova = 0;
int Training_num_lines = 0;

// No campaign file can be read yet: a campaign counts as loaded when its missions are present.
int mission_load_up_campaign(bool)
{
	call_trace::note("mission_load_up_campaign");
	return Campaign.missions.empty() ? -1 : 0;
}
void mission_campaign_maybe_play_movie(int type)
{
	call_trace::note("mission_campaign_maybe_play_movie " + std::to_string(type));
}
void mission_campaign_end_init() { call_trace::note("mission_campaign_end_init"); }
void mission_campaign_end_do() { call_trace::note("mission_campaign_end_do"); }
void mission_campaign_end_close() { call_trace::note("mission_campaign_end_close"); }
void mission_load_menu_init() { call_trace::note("mission_load_menu_init"); }
void mission_load_menu_do() { call_trace::note("mission_load_menu_do"); }
void mission_load_menu_close() { call_trace::note("mission_load_menu_close"); }
void mission_goal_fail_incomplete() { call_trace::note("mission_goal_fail_incomplete"); }
void message_pause_all() { call_trace::note("message_pause_all"); }
void message_resume_all() { call_trace::note("message_resume_all"); }
void mission_show_goals_init() { call_trace::note("mission_show_goals_init"); }
void mission_show_goals_do_frame(float) { call_trace::note("mission_show_goals_do_frame"); }
void mission_show_goals_close() { call_trace::note("mission_show_goals_close"); }
void mission_hotkey_init() { call_trace::note("mission_hotkey_init"); }
void mission_hotkey_do_frame(float) { call_trace::note("mission_hotkey_do_frame"); }
void mission_hotkey_close() { call_trace::note("mission_hotkey_close"); }
