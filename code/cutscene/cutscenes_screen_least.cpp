// The cutscene viewing screen until it lands: each call is noted and does nothing else.

#include "cutscene/cutscenes.h"
#include "utils/call_trace.h"

void cutscenes_screen_init() { call_trace::note("cutscenes_screen_init"); }
void cutscenes_screen_do_frame() { call_trace::note("cutscenes_screen_do_frame"); }
void cutscenes_screen_close() { call_trace::note("cutscenes_screen_close"); }
