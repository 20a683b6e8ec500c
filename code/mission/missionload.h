#pragma once

// Loading a mission by name: the ignore list, the file itself and the list of recently played
// missions. The per-frame arrivals and the header readers are in missionparse.h.

#include "mission/missionparse.h"

#define MAX_RECENT_MISSIONS 10
extern char Recent_missions[MAX_RECENT_MISSIONS][NAME_LENGTH];
extern int Num_recent_missions;

bool mission_load(const char* filename);
// The name without its extension, in lower case, is on the game settings' ignore list.
bool mission_is_ignored(const char* filename);
// Puts the file name (its part after the last "/") first in the recent list.
void ml_update_recent_missions(const char* filename);

// The developer's mission load menu.
void mission_load_menu_init();
void mission_load_menu_do();
void mission_load_menu_close();
