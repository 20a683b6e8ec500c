// Cockpits until the ship subsystem lands: the call is noted and does nothing else.

#include "ship/ship.h"
#include "utils/call_trace.h"

void ship_init_cockpit_displays(ship*) { call_trace::note("ship_init_cockpit_displays"); }
