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
// "hud_gauges.tbl" and its "*-hdg.tbm" parts: the table-wide settings, the configuration sections,
// the retail fill-in and the preparation of the player's gauge list. Max_directives
// (missiontraining_directives.h), Max_escort_ships (hudescort.h) and Lock_targetbox_mode
// (hudtarget.h) are table-wide settings of this table too, declared beside their readers.

#include <optional>

#include "graphics/2d.h"

// Table-wide settings: each keeps the last value any file gives, for the whole run. The four that
// seed a fresh gauge entry (font, chase view, scaling, force-scaling size) matter most to gauges
// made outside a file, by the retail fill-in.
extern bool Hud_retail;
// -1: a gauge falls back to font 0.
extern int Hud_font;
extern bool Chase_view_only_ex;
extern float Hud_unit_multiplier;
extern float Hud_speed_multiplier;
// 0..3
extern int Targetbox_wire;
extern color Targetbox_color;
extern bool Targetbox_color_override;
extern int Targetbox_shader_effect;
extern bool Scale_retail_gauges;
// (width, height); -1 for none.
extern int Force_scaling_above_res_global[2];
#define HUD_RETICLE_STYLE_VT1 0
#define HUD_RETICLE_STYLE_VT2 1
extern int Hud_reticle_style;

// How many gauge entries decided an option and what the table last chose: an option every entry
// set is enforced at that value once all files are read.
struct GaugeSettingTally {
	int gauges = 0;
	int set_by_mod = 0;
	bool value = false;
};
extern GaugeSettingTally Scan_lines_tally;  // "HUD.DualScanLines"
extern GaugeSettingTally Rearm_timer_tally; // "HUD.RearmTimer"
extern GaugeSettingTally Radar_tally;       // "HUD.OrbRadar"
// "HUD.TargetInfo" as the table set it, if it did.
extern std::optional<bool> Target_info_from_table;
// A target monitor chose the third scan line style.
extern bool Disco_scan_lines_seen;

void tally_gauge_setting(GaugeSettingTally& tally, bool set_by_table, bool value);
void lock_option_if_mod_set_everywhere(const char* key, const GaugeSettingTally& tally);
// Enforces a boolean option at the table's value, as a mod's choice.
void set_option_by_mod(const char* key, bool value);

// Reads the whole table once at program start, after the ship classes: the base file, every
// modular part, then the retail fill-in and the options the table settles.
void hud_positions_init();
// Reads one file of the table; a parse error abandons that file only.
void parse_hud_gauges_tbl(const char* filename);
// Adds the retail gauges the default list (when Hud_retail) and the lists of classes that ask for
// them lack.
void load_missing_retail_gauges();
// Prepares the player's gauge list for the loaded mission: activity, pop-up and colour.
// (set_current_hud, its twin for gameplay entry and class changes, is declared in hud.h.)
void init_hud();
