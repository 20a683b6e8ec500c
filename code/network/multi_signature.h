#pragma once

// The counters of the network signature ranges, one per kind of object.

#include "globalincs/pstypes.h"

#define MULTI_SIG_WAYPOINT 5

extern ushort Next_ship_signature;
extern ushort Next_debris_signature;
extern ushort Next_asteroid_signature;
extern ushort Next_waypoint_signature;
extern ushort Next_non_perm_signature;
