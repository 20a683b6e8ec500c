// The death message until the player records land: the call is noted and does nothing else.

#include "playerman/player.h"
#include "globalincs/least_calls.h"

void player_show_death_message() { least_calls::note("player_show_death_message"); }
