#pragma once

// Least version of the campaign records: the loaded campaign's title and the name lookup of a
// campaign file. The campaign loader fills in the rest in place.

#include "globalincs/pstypes.h"

#define CAMPAIGN_FILE_EXT ".vc2"

struct campaign {
	char name[NAME_LENGTH] = {};
};

extern campaign Campaign;

// The "$Name:" of the campaign file of that name (no extension); empty when it cannot be parsed.
TQX_string mission_campaign_get_name(const char* filename);

void mission_campaign_init();
void mission_campaign_clear();
