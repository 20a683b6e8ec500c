#include "missionui/missionshipchoice.h"
#include "globalincs/least_calls.h"
#include "missionui/missiondebrief.h"

void debrief_pause() {}
void debrief_unpause() {}

void create_default_player_ship(bool)
{
	LEAST_CALL();
}
