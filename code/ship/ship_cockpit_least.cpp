// Cockpits until the ship subsystem lands: the call is noted and does nothing else.

#include "ship/ship.h"
#include "globalincs/least_calls.h"

void ship_init_cockpit_displays(ship*) { least_calls::note("ship_init_cockpit_displays"); }
