#pragma once

// Mission loading: the least the game shell calls until the mission loader lands. With no
// loader every mission file fails to load.

#include "mission/missionparse.h"

int get_mission_info(const char* filename, mission* mission_p = nullptr);
bool mission_load(const char* filename);
void mission_parse_eval_stuff();
void mission_parse_fixup_players();
// Processes the mission's alternate ship types after load.
void mission_process_alt_types();

// The developer's mission load menu.
void mission_load_menu_init();
void mission_load_menu_do();
void mission_load_menu_close();
