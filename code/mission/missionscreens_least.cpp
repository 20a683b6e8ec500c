// Mission screens and campaign calls of the shell until the mission runtime and the campaign
// loader land: screen calls are noted and do nothing else.

#include "mission/missioncampaign.h"
#include "mission/missiongoals.h"
#include "mission/missionload.h"
#include "globalincs/least_calls.h"

#include <string>

// No campaign file can be read yet: a campaign counts as loaded when its missions are present.
int mission_load_up_campaign(bool)
{
	least_calls::note("mission_load_up_campaign");
	return Campaign.missions.empty() ? -1 : 0;
}
void mission_campaign_maybe_play_movie(int type)
{
	least_calls::note("mission_campaign_maybe_play_movie " + std::to_string(type));
}
void mission_campaign_end_init() { least_calls::note("mission_campaign_end_init"); }
void mission_campaign_end_do() { least_calls::note("mission_campaign_end_do"); }
void mission_campaign_end_close() { least_calls::note("mission_campaign_end_close"); }
void mission_load_menu_init() { least_calls::note("mission_load_menu_init"); }
void mission_load_menu_do() { least_calls::note("mission_load_menu_do"); }
void mission_load_menu_close() { least_calls::note("mission_load_menu_close"); }
void message_pause_all() { least_calls::note("message_pause_all"); }
void message_resume_all() { least_calls::note("message_resume_all"); }
void mission_show_goals_init() { least_calls::note("mission_show_goals_init"); }
void mission_show_goals_do_frame(float) { least_calls::note("mission_show_goals_do_frame"); }
void mission_show_goals_close() { least_calls::note("mission_show_goals_close"); }
void mission_hotkey_init() { least_calls::note("mission_hotkey_init"); }
void mission_hotkey_do_frame(float) { least_calls::note("mission_hotkey_do_frame"); }
void mission_hotkey_close() { least_calls::note("mission_hotkey_close"); }
