// The mission-flow and loadout screens until they land: each call is noted. No mission carries
// fiction yet. The debriefing commits at once, as a player pressing accept would, so a run with
// nobody at the screen still plays its missions through.

#include "missionui/missiondebrief.h"
#include "missionui/missionloopbrief.h"
#include "missionui/missionscreencommon.h"
#include "missionui/missionshipchoice.h"
#include "missionui/missionweaponchoice.h"
#include "missionui/redalert.h"
#include "mission/missioncampaign.h"
#include "mission/missionparse.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "globalincs/least_calls.h"

#include <string>

void debrief_init(bool) { least_calls::note("debrief_init"); }
// Accepting the debriefing stores the mission's outcome and moves the campaign on.
void debrief_do_frame(float)
{
	least_calls::note("debrief_do_frame");
	if (Game_mode & GM_CAMPAIGN_MODE) {
		mission_campaign_store_goals_and_events_and_variables(false);
		mission_campaign_eval_next_mission();
		mission_campaign_mission_over();
	}
	gameseq_post_event(GS_EVENT_MAIN_MENU);
}
void debrief_close(bool) { least_calls::note("debrief_close"); }
void red_alert_init() { least_calls::note("red_alert_init"); }
void red_alert_do_frame(float) { least_calls::note("red_alert_do_frame"); }
void red_alert_close() { least_calls::note("red_alert_close"); }
bool red_alert_mission()
{
	return The_mission.flags[Mission::Mission_Flags::Red_alert];
}
void red_alert_bash_ship_status() { LEAST_CALL(); }
void loop_brief_init() { least_calls::note("loop_brief_init"); }
void loop_brief_do(float) { least_calls::note("loop_brief_do"); }
void loop_brief_close() { least_calls::note("loop_brief_close"); }
