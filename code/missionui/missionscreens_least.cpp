#include "missionui/missionshipchoice.h"
#include "globalincs/least_calls.h"
#include "missionui/fictionviewer.h"
#include "missionui/missionbrief.h"
#include "missionui/missioncmdbrief.h"
#include "missionui/missiondebrief.h"
#include "missionui/missionpause.h"

void brief_pause() {}
void brief_unpause() {}
void debrief_pause() {}
void debrief_unpause() {}
void cmd_brief_pause() {}
void cmd_brief_unpause() {}
void fiction_viewer_pause() {}
void fiction_viewer_unpause() {}
void pause_init() {}
void pause_do() {}
void pause_close() {}
int pause_get_type() { return 0; }

void create_default_player_ship(bool)
{
	LEAST_CALL();
}
