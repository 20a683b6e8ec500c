// The wingmen's words about deaths until the ship chatter lands: the calls are noted.

#include "globalincs/least_calls.h"
#include "ship/ship.h"

void ship_maybe_scream(ship* shipp) { least_calls::notef("ship_maybe_scream %s", shipp->ship_name); }
void ship_maybe_lament() { least_calls::note("ship_maybe_lament"); }
void ship_maybe_praise_player(ship*) { least_calls::note("ship_maybe_praise_player"); }
void ship_maybe_praise_self(ship*, ship*) { least_calls::note("ship_maybe_praise_self"); }
void ship_maybe_warn_player(ship*, float) { LEAST_CALL(); }
void awacs_maybe_ask_for_help(ship*, int) { LEAST_CALL(); }
void ship_scream(ship* shipp) { least_calls::notef("ship_scream %s", shipp->ship_name); }
