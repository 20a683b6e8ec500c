#pragma once

// The HUD gauge table's gauge types, as far as other modules name them.

struct gauge_type_name {
	const char* name;
	int type; // 1 to 56
};

extern const gauge_type_name Hud_gauge_types[];
extern const int Num_hud_gauge_types;

// Initialises the HUD for the loaded mission. Least version until the gauge table lands.
void init_hud();
