/*
 * Gives the three options screen entry points bodies that only note their own names.
 */
#include "options/ingame_options.h"
#include "globalincs/least_calls.h"

void ingame_options_init() { least_calls::note("ingame_options_init"); }
void ingame_options_do_frame() { least_calls::note("ingame_options_do_frame"); }
void ingame_options_close() { least_calls::note("ingame_options_close"); }
