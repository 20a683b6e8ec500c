#pragma once

// The player's HUD gauges as mission formulas and the gauges see them: the gauge lists and their
// lookup by name, the switches and limits formulas set, configured colours and the flashing of
// built-in gauges.

#include <memory>
#include <unordered_map>

#include "globalincs/pstypes.h"
#include "graphics/2d.h"
#include "hud/hudgauge.h"

// The built-in gauges that have a configured colour, by position: the configuration name and the
// gauge type (-1 for none).
#define NUM_HUD_GAUGES 39
#define HUD_ETS_GAUGE 13
#define HUD_AUTO_TARGET 14
#define HUD_AUTO_SPEED 15
#define HUD_WEAPONS_GAUGE 16
#define HUD_CMEASURE_GAUGE 29
struct legacy_hud_gauge {
	const char* name;
	int type;
};
extern const legacy_hud_gauge Legacy_HUD_gauges[NUM_HUD_GAUGES];

// The default gauge list. Ship classes' own lists land with the gauge table; until then every
// class uses this one.
extern TQX_vector<std::unique_ptr<HudGauge>> default_hud_gauges;
// The list the player's gauges are in.
TQX_vector<std::unique_ptr<HudGauge>>& hud_player_gauges();
// The custom gauge of that name (case-blind), or null.
HudGauge* hud_get_custom_gauge(const char* name, bool check_all_gauges);
// A custom gauge of that name, else the built-in gauge of that configuration name, or null.
HudGauge* hud_get_gauge(const char* name, bool check_all_custom_gauges);

// 1 while the HUD is drawn; 1 while only the message gauges are.
extern int HUD_disable_except_messages;
void hud_set_draw(int draw);
void hud_disable_except_messages(int disable);
// Sensor static shown whatever the sensors' state.
extern bool Sensor_static_forced;
// The HUD's brightness level (0 to 13) and main colour.
extern int HUD_color_alpha;
extern int HUD_color_red;
extern int HUD_color_green;
extern int HUD_color_blue;

struct HUD_CONFIG_TYPE {
	// The configured colour of each gauge that has one of its own, by configuration id.
	std::unordered_map<TQX_string, color> gauge_colors;
};
extern HUD_CONFIG_TYPE HUD_config;
// The configured colour of a configuration id, the main colour for one without its own.
color hud_config_gauge_color(const TQX_string& config_id);

// Flashes the built-in gauge at that position (0 to 38) for 5 s, and the player's gauges of it.
void hud_gauge_start_flash(int gauge_index);
bool hud_gauge_flashing(int gauge_index);

// What formulas set goes back to its start at each mission start.
void hud_mission_switches_reset();
