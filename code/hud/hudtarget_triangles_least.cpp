// What the direction gauges read from the targeting frame and the gauge table's global settings,
// until those modules hold it: an empty display list, the frame's fixed warning distances and
// homing colour, and distances shown in metres.

#include "hud/hudtarget_triangles.h"

TQX_vector<target_display_info> target_display_list;

float Min_warning_missile_dist = 0.0f;
float Max_warning_missile_dist = 1500.0f;

color HUD_color_homing_indicator = [] {
	color c;
	gr_init_color(&c, 127, 127, 0);
	return c;
}();

float Hud_unit_multiplier = 1.0f;
