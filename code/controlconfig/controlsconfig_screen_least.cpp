// The control configuration screen until it lands: each call is noted and does nothing else.

#include "controlconfig/controlsconfig.h"
#include "utils/call_trace.h"

void control_config_init(bool) { call_trace::note("control_config_init"); }
void control_config_do_frame(float) { call_trace::note("control_config_do_frame"); }
void control_config_close(bool) { call_trace::note("control_config_close"); }
