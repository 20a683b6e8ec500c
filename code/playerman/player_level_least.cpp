#include "playerman/playercontrol.h"

#include "globalincs/least_calls.h"

void player_level_init()
{
	LEAST_CALL();
	// A mission that hands the player's ship to the AI does so for itself, not for the next one.
	Player_use_ai = 0;
}
void player_stop_looped_sounds() { LEAST_CALL(); }

bool Perspective_locked = false;
bool Slew_locked = false;
