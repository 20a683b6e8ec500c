// Reticle picking, the last transmitters and hotkey selection until they land: noted only.

#include "globalincs/least_calls.h"
#include "hud/hudtarget.h"

// Five of these functions only pass their own name to least_calls, one adding its ship number, and
// the other four have empty bodies. None picks a target or keeps a list, so nothing here depends
// on call order.
void hud_target_in_reticle_new() { least_calls::note("hud_target_in_reticle_new"); }
void hud_target_subsystem_in_reticle() { least_calls::note("hud_target_subsystem_in_reticle"); }
void hud_check_reticle_list() {}

void hud_target_last_transmit_add(int shipnum)
{
	least_calls::notef("hud_target_last_transmit_add %d", shipnum);
}
void hud_target_last_transmit() { least_calls::note("hud_target_last_transmit"); }
void hud_target_last_transmit_level_init() {}
void hud_target_hotkey_select(int) { least_calls::note("hud_target_hotkey_select"); }
void hud_show_message_sender() {}
void hud_show_selection_set() {}
