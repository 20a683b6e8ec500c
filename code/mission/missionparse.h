#pragma once

// Least version of the loaded mission record: the fields read so far. The mission loader fills
// in the rest in place.

#include "globalincs/pstypes.h"

struct mission {
	TQX_string name; // the mission's title
};

extern mission The_mission;
