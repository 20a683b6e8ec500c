#include "missionui/missionshipchoice.h"
#include "globalincs/least_calls.h"

void create_default_player_ship(bool)
{
	LEAST_CALL();
}
