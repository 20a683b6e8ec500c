#include "options/ingame_options.h"
#include "utils/call_trace.h"

void ingame_options_init() { call_trace::note("ingame_options_init"); }
void ingame_options_do_frame() { call_trace::note("ingame_options_do_frame"); }
void ingame_options_close() { call_trace::note("ingame_options_close"); }
