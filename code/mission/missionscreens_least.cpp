// Mission screens and campaign calls of the shell until the mission runtime and the campaign
// loader land: screen calls are noted and do nothing else.

#include "mission/missioncampaign.h"
#include "mission/missiongoals.h"
#include "mission/missionload.h"
#include "globalincs/least_calls.h"

#include <string>

void mission_load_menu_init() { least_calls::note("mission_load_menu_init"); }
void mission_load_menu_do() { least_calls::note("mission_load_menu_do"); }
void mission_load_menu_close() { least_calls::note("mission_load_menu_close"); }
