// What the loadout frame asks of ship and weapon selection until those screens land: each call is
// noted. The pools and slots stay as the frame's callers left them.

#include "missionui/missionscreencommon.h"
#include "globalincs/least_calls.h"

void ship_select_common_init(bool) { least_calls::note("ship_select_common_init"); }
void weapon_select_common_init(bool) { least_calls::note("weapon_select_common_init"); }
void ship_select_common_close() { least_calls::note("ship_select_common_close"); }
void weapon_select_common_close() { least_calls::note("weapon_select_common_close"); }
void ship_select_close() { least_calls::note("ship_select_close"); }
void weapon_select_close() { least_calls::note("weapon_select_close"); }
void ss_set_team_pointers(int) {}
void ss_reset_team_pointers() {}
void wl_set_team_pointers(int) {}
void wl_reset_team_pointers() {}
void ss_synch_interface() { least_calls::note("ss_synch_interface"); }
void wl_synch_interface() { least_calls::note("wl_synch_interface"); }
void ss_reset_selected_ship() {}
