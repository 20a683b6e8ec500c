#include "missionui/missionshipchoice.h"
#include "globalincs/least_calls.h"
#include "missionui/fictionviewer.h"
#include "missionui/missiondebrief.h"

void debrief_pause() {}
void debrief_unpause() {}
void fiction_viewer_pause() {}
void fiction_viewer_unpause() {}

void create_default_player_ship(bool)
{
	LEAST_CALL();
}

// The records the mission reader fills for the mission-flow screens; the screens that show them
// land later.
TQX_vector<fiction_viewer_stage> Fiction_viewer_stages;
int Fiction_viewer_active_stage = -1;

void fiction_viewer_reset()
{
	Fiction_viewer_stages.clear();
	Fiction_viewer_active_stage = -1;
}
void fiction_viewer_load(int stage)
{
	Fiction_viewer_active_stage = stage;
}
