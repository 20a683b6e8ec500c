// The control configuration screen until it lands: each call is noted and does nothing else.

#include "controlconfig/controlsconfig.h"
#include "globalincs/least_calls.h"

void control_config_init(bool) { least_calls::note("control_config_init"); }
void control_config_do_frame(float) { least_calls::note("control_config_do_frame"); }
void control_config_close(bool) { least_calls::note("control_config_close"); }
