#pragma once

// The loadout frame shared by the briefing, ship and weapon selection: the least the game shell
// calls until the loadout screens land.

#include "cfile/cfile.h"
#include "globalincs/pstypes.h"

// Cutscene kinds by their names in the cutscene type table.
enum cutscene_kind {
	CUTSCENE_FICTION_VIEWER = 0,
	CUTSCENE_COMMAND_BRIEFING = 1,
	CUTSCENE_BRIEFING = 2,
	CUTSCENE_PRE_GAME = 3,
	CUTSCENE_DEBRIEFING = 4,
	CUTSCENE_POST_DEBRIEFING = 5,
	MOVIE_END_CAMPAIGN = 6,
};

void common_select_init(bool scripted);
void common_select_close();
// Drops the loadout data of the mission being closed.
void common_select_level_close();
// The palette of an interface screen, by its bitmap base name, and its release.
void common_set_interface_palette(const char* filename);
void common_free_interface_palette();
// Plays the mission's cutscenes of that kind whose condition holds.
void common_maybe_play_cutscene(int kind, bool restart_music, int music);

// The loadout the player chose last, and the mission it was chosen for.
struct loadout_data {
	char filename[MAX_FILENAME_LEN] = {};
};
extern loadout_data Player_loadout;
// Puts the stored loadout straight into the mission's ships.
void wss_direct_restore_loadout();
