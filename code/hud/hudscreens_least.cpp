// HUD calls of the shell until the HUD lands: each is noted and does nothing else.

#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "globalincs/least_calls.h"

void set_current_hud() { least_calls::note("set_current_hud"); }
void hud_config_init(bool, int, int, int, int) { least_calls::note("hud_config_init"); }
void hud_config_do_frame(float) { least_calls::note("hud_config_do_frame"); }
void hud_config_close(bool) { least_calls::note("hud_config_close"); }
