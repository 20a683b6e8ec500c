#pragma once

// Tech room: its intelligence entries and defaults, and the least the start-up sequence calls.

#include "globalincs/pstypes.h"

#define IIF_IN_TECH_DATABASE (1 << 0)         // shown in the tech room
#define IIF_DEFAULT_IN_TECH_DATABASE (1 << 1) // shown before any mission adds it

// One intelligence entry of the tech room ("species.tbl").
struct intel_data {
	char name[NAME_LENGTH] = {};
	TQX_string desc;
	int flags = 0; // IIF_*
};

// The intelligence entries; empty until "species.tbl" is read.
extern TQX_vector<intel_data> Intel_info;

// The index of the entry of that name (without regard to case), or -1.
int intel_info_lookup(const char* name);
// Every ship class, weapon and intelligence entry is shown in the tech room as its table says.
void tech_reset_to_default();

void techroom_intel_init();

// The tech room screen.
void techroom_init();
void techroom_do_frame(float frametime);
void techroom_close();
