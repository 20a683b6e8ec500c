// The cutscene viewing screen until it lands: each call is noted and does nothing else.

#include "cutscene/cutscenes.h"
#include "globalincs/least_calls.h"

void cutscenes_screen_init() { least_calls::note("cutscenes_screen_init"); }
void cutscenes_screen_do_frame() { least_calls::note("cutscenes_screen_do_frame"); }
void cutscenes_screen_close() { least_calls::note("cutscenes_screen_close"); }
