// Least form of the player's repair sound, until the player controls land: nothing plays.

#include "playerman/playercontrol.h"

#include "globalincs/least_calls.h"

float Player_rearm_eta = 0.0f;

void player_stop_repair_sound()
{
	LEAST_CALL();
}
