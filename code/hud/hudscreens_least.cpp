// HUD calls of the shell until the HUD lands: each is noted and does nothing else.

#include "hud/hud.h"
#include "globalincs/least_calls.h"

void hud_subspace_notify_abort() { least_calls::note("hud_subspace_notify_abort"); }
void set_current_hud() { least_calls::note("set_current_hud"); }
