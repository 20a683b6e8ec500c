// HUD calls of the shell until the HUD lands: each is noted and does nothing else.

#include "hud/hud.h"
#include "globalincs/least_calls.h"

void set_current_hud() { least_calls::note("set_current_hud"); }
