#include "missionui/missionshipchoice.h"
#include "globalincs/least_calls.h"
#include "missionui/missionbrief.h"
#include "missionui/missioncmdbrief.h"
#include "missionui/missiondebrief.h"

void brief_pause() {}
void brief_unpause() {}
void debrief_pause() {}
void debrief_unpause() {}
void cmd_brief_pause() {}
void cmd_brief_unpause() {}

void create_default_player_ship(bool)
{
	LEAST_CALL();
}

// The records the mission reader fills for the mission-flow screens; the screens that show them
// land later.
cmd_brief Cmd_briefs[2];
debriefing Debriefings[2];
briefing Briefings[2];
int Cur_brief_id = 1;

void cmd_brief_reset()
{
	for (auto& brief : Cmd_briefs) {
		brief = cmd_brief();
	}
}
void debrief_reset()
{
	for (auto& debrief : Debriefings) {
		debrief = debriefing();
	}
}
void brief_reset()
{
	for (auto& brief : Briefings) {
		brief = briefing();
	}
	Cur_brief_id = 1;
}
