// The medals screen and network scoring until the player records land: each call is noted and
// does nothing else.

#include "stats/medals.h"
#include "stats/scoring.h"
#include "utils/call_trace.h"

void medal_main_init(player*, int) { call_trace::note("medal_main_init"); }
void medal_main_do() { call_trace::note("medal_main_do"); }
void medal_main_close() { call_trace::note("medal_main_close"); }
void init_multiplayer_stats() { call_trace::note("init_multiplayer_stats"); }
