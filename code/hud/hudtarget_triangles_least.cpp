// What the direction gauges read from the gauge table's global settings until that module holds
// it: distances shown in metres.

#include "hud/hudtarget_triangles.h"

float Hud_unit_multiplier = 1.0f;
