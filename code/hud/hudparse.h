#pragma once

// The HUD gauge table: the reader of "hud_gauges.tbl" and its "*-hdg.tbm" parts, and the gauge
// factory that turns each of its entries into a gauge of the default list or of ship classes.

#include "globalincs/pstypes.h"
#include "hud/hudgauge.h"

// ---- Gauge factory -------------------------------------------------------------------------------

// The gauge type names missions and scripts use, with their gauge type id.
struct gauge_type_name {
	const char* name;
	int type; // 1 to 56
};

extern const gauge_type_name Hud_gauge_types[];
extern const int Num_hud_gauge_types;

// The gauge table's names of the built-in gauges, by built-in number (the configuration type),
// with their gauge type id (-1: none).
struct Legacy_HUD_gauge_pair {
	const char* name;
	int type;
};
extern const Legacy_HUD_gauge_pair Legacy_HUD_gauges[NUM_HUD_GAUGES];

// One gauge entry's settings, handed from the table reader to the loader of its type.
struct gauge_settings {
	int base_res[2] = {-1, -1}; // below 640 x 480: none, the loader's retail layout
	int font_num;
	bool scale_gauge;
	int force_scaling_above_res[2];
	float aspect_quotient = 1.0f;
	const TQX_vector<int>* ship_idx = nullptr; // null, empty or first < 0: the default list
	const color* use_clr = nullptr;            // the configuration's or file's colour
	float origin[2] = {0.0f, 0.0f};
	int offset[2] = {0, 0};
	bool use_coords = false;
	int coords[2] = {0, 0};
	bool set_position = true;
	bool set_colour = true;
	bool slew = false;
	bool message_gauge = false;
	bool chase_view_only;
	int cockpit_view_choice = 0; // 0 both, 1 only with the cockpit shown, 2 only without

	// Takes the table-wide font, scaling and chase-view defaults in force now.
	gauge_settings();
};

// The gauge type id of the entry keyword at the parse position (consumed), or -1 (nothing consumed).
int parse_gauge_type();
// Runs the loader of the type: the gauge is made and handed over. -1 does nothing.
void load_gauge(int type, gauge_settings* settings);

bool check_base_res(const int* res);
// Chooses the coordinate space of a gauge for the screen's centre area.
void adjust_base_res(int* base_res, const int* force_scaling_above_res, float* aspect_quotient, bool scaling);
// Widens the coordinate space from the centre area to the whole drawable surface.
void adjust_for_multimonitor(int* base_res, bool set_position, int* coords);
void check_color(int* rgb);

// ---- Gauge table ---------------------------------------------------------------------------------

// Reads the gauge table and fills the gauge lists (program start).
void hud_positions_init();
// Prepares the player's gauge list for the loaded mission: activity, pop-up and colour.
void init_hud();
