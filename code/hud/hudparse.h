#pragma once

// The HUD gauge table's gauge types, as far as other modules name them.

struct gauge_type_name {
	const char* name;
	int type; // 1 to 56
};

extern const gauge_type_name Hud_gauge_types[];
extern const int Num_hud_gauge_types;

#include "hud/hudgauge.h"

// The gauge table's names of the built-in gauges, by built-in number, with their gauge type (-1: none).
struct legacy_hud_gauge {
	const char* name;
	int type;
};
extern const legacy_hud_gauge Legacy_HUD_gauges[NUM_HUD_GAUGES];

// Reads the gauge table and fills the gauge lists (program start).
void hud_positions_init();
// Prepares the player's gauge list for the loaded mission: activity, pop-up and colour.
void init_hud();
