/*
 * Stands in for the standalone server's interface with calls that mostly do nothing, so its
 * callers run without a display. Two calls leave a note through least_calls, and only the game
 * name is stored, in Netgame.
 */
#include "network/stand_gui.h"

#include <cstdio>

#include "globalincs/least_calls.h"
#include "localization/localize.h"
#include "network/multi.h"

void std_multi_set_standalone_missiontime(float) {}

void std_init_standalone() {}
void std_deinit_standalone() {}
void std_update_player_ping(net_player*) {}
void std_remove_player(net_player*) {}
void std_connect_set_connect_count() {}

void std_debug_set_standalone_state_string(const char*) {}

void std_connect_set_gamename(const char* name)
{
	// Only a null name falls through to the configured one; an empty string is taken as given.
	const char* chosen = name != nullptr                         ? name
	                     : Multi_options_g.std_pname[0] != '\0' ? Multi_options_g.std_pname
	                                                            : XSTR("Standalone Server", 916);
	std::snprintf(Netgame.name, sizeof Netgame.name, "%s", chosen);
}

void std_multi_add_goals() {}
void std_reset_standalone_gui() {}
void std_reset_timestamps() {}
void std_do_gui_frame() {}
void std_add_ban(const char* callsign)
{
	least_calls::notef("std_add_ban %s", callsign);
}
void std_debug_multilog_add_line(const char*) {}
// Nobody counts as banned, since std_add_ban only notes the callsign and keeps no list.
bool std_player_is_banned(const char*)
{
	return false;
}
void std_configLoaded(multi_global_options*)
{
	least_calls::note("std_configLoaded");
}
