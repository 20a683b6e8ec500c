// The death message until the player records land: the call is noted and does nothing else.

#include "playerman/player.h"
#include "utils/call_trace.h"

void player_show_death_message() { call_trace::note("player_show_death_message"); }
