#pragma once

// Least version of the beams in flight: the fields and calls the beam curves read. The weapons
// subsystem fills in the rest in place.

#include "utils/modular_curves.h"

struct beam {
	int objnum = -1;
	int weapon_info_index = -1;
	float life_left = 0.0f;
	float life_total = 0.0f;
	// Legacy game-time stamps; not positive while the phase has not begun.
	int warmup_stamp = -1;
	int warmdown_stamp = -1;
	modular_curves_entry_instance modular_curves_instance;
};

float beam_get_warmup_lifetime_pct(const beam* b);
float beam_get_warmdown_lifetime_pct(const beam* b);
float beam_get_warmdown_age(const beam* b);

// Beams: the least the start-up sequence calls until beams land.

void beam_init();

void beam_render_all();
