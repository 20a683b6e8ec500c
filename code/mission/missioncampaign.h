#pragma once

// Least version of the campaign records: the loaded campaign's title and the name lookup of a
// campaign file. The campaign loader fills in the rest in place.

#include "globalincs/pstypes.h"

#define CAMPAIGN_FILE_EXT ".vc2"

// A mission of the loaded campaign, as far as the shell reads it.
struct cmission {
	TQX_string main_hall; // the main hall shown before it; empty: the first
};

struct campaign {
	char name[NAME_LENGTH] = {};
	int next_mission = -1; // index into missions, -1 when none
	TQX_vector<cmission> missions;
};

extern campaign Campaign;

// The "$Name:" of the campaign file of that name (no extension); empty when it cannot be parsed.
TQX_string mission_campaign_get_name(const char* filename);

void mission_campaign_init();
void mission_campaign_clear();

// Persistence types of campaign variables and containers stored at level close.
#define SEXP_VARIABLE_SAVE_ON_MISSION_CLOSE (1 << 3)
#define CONTAINER_SAVE_ON_MISSION_CLOSE (1 << 27)
void mission_campaign_store_variables(int persistence_type, bool store_red_alert = true);
void mission_campaign_store_containers(int persistence_type, bool store_red_alert = true);
// Set when the campaign ends through a supernova; cleared at level init.
extern int Campaign_ending_via_supernova;
// Loads the campaign named on the command line, else the pilot's current one, falling back to
// the default and then any other campaign when asked; 0 when a campaign is loaded.
int mission_load_up_campaign(bool fall_back_from_current = false);
// The campaign's movie before the current mission, if any.
void mission_campaign_maybe_play_movie(int type);
// Steps the campaign back to the previous mission.
void mission_campaign_previous_mission();

// The end-of-campaign state.
void mission_campaign_end_init();
void mission_campaign_end_do();
void mission_campaign_end_close();
