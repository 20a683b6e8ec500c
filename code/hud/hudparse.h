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
