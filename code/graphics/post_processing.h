#pragma once

// Post-processing settings; here the ship shader effects that missions and scripts play on ships.

#include "globalincs/pstypes.h"

struct ship_effect {
	char name[NAME_LENGTH] = {};
	bool disables_rendering = false;
	bool invert_timer = false;
	int shader_effect = 0;
};
extern TQX_vector<ship_effect> Ship_effects;
