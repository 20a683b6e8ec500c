// The medals screen and network scoring until the player records land: each call is noted and
// does nothing else.

#include "stats/medals.h"
#include "stats/scoring.h"
#include "globalincs/least_calls.h"

void medal_main_init(player*, int) { least_calls::note("medal_main_init"); }
void medal_main_do() { least_calls::note("medal_main_do"); }
void medal_main_close() { least_calls::note("medal_main_close"); }
