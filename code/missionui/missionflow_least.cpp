// The loadout screens until they land: each call is noted.

#include "missionui/missionscreencommon.h"
#include "missionui/missionshipchoice.h"
#include "missionui/missionweaponchoice.h"
#include "mission/missioncampaign.h"
#include "mission/missionparse.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "globalincs/least_calls.h"

#include <string>

// Committing the loadout flies the mission as it was loaded.
void commit_pressed(bool) { gameseq_post_event(GS_EVENT_ENTER_GAME); }
void wss_direct_restore_loadout() { least_calls::note("wss_direct_restore_loadout"); }
void ship_select_init() { least_calls::note("ship_select_init"); }
void ship_select_do(float) { least_calls::note("ship_select_do"); }
void weapon_select_init() { least_calls::note("weapon_select_init"); }
void weapon_select_do(float) { least_calls::note("weapon_select_do"); }
