/*
 * Keeps the built-in gauge table, the default gauge list and the HUD switches that missions
 * change, and finds gauges by name or number. Lookups and loops go through hud_player_gauges and
 * skip null entries. The list owns the gauges, so a raw pointer handed out is valid only while its
 * entry lives.
 */
#include "hud/hudgauges.h"

#include "hud/hud.h"
#include "io/timer.h"
#include "parse/sexp.h"

// An entry's position is its gauge number, so the order matters: entry 13 is ETS_GAUGE, matching
// HUD_ETS_GAUGE. The names are lookup keys, odd spellings included, and changing one breaks
// searches for it.
const legacy_hud_gauge Legacy_HUD_gauges[NUM_HUD_GAUGES] = {
	{"LEAD_INDICATOR", 34}, {"ORIENTATION_TEE", 44}, {"HOSTILE_TRIANGLE", 45}, {"TARGET_TRIANGLE", 46},
	{"MISSION_TIME", 19}, {"RETICLE_CIRCLE", -1}, {"THROTTLE_GAUGE", 32}, {"RADAR", 25}, {"TARGET_MONITOR", 23},
	{"CENTER_RETICLE", 31}, {"TARGET_MONITOR_EXTRA_DATA", 24}, {"TARGET_SHIELD_ICON", 17},
	{"PLAYER_SHIELD_ICON", 16}, {"ETS_GAUGE", 50}, {"AUTO_TARGET", 7}, {"AUTO_SPEED", 6}, {"WEAPONS_GAUGE", 11},
	{"ESCORT_VIEW", 18}, {"DIRECTIVES_VIEW", 10}, {"THREAT_GAUGE", 33}, {"AFTERBURNER_ENERGY", 28},
	{"WEAPONS_ENERGY", 29}, {"WEAPON_LINKING_GAUGE", 37}, {"TARGER_MINI_ICON", 15}, {"OFFSCREEN_INDICATOR", 42},
	{"TALKING_HEAD", 9}, {"DAMAGE_GAUGE", 4}, {"MESSAGE_LINES", 1}, {"MISSILE_WARNING_ARROW", 47},
	{"CMEASURE_GAUGE", 8}, {"OBJECTIVES_NOTIFY_GAUGE", 12}, {"WINGMEN_STATUS", 5}, {"OFFSCREEN RANGE", -1},
	{"KILLS GAUGE", 48}, {"ATTACKING TARGET COUNT", -1}, {"TEXT FLASH", 30}, {"MESSAGE BOX", 13},
	{"SUPPORT GUAGE", 3}, {"LAG GUAGE", 14},
};

TQX_vector<std::unique_ptr<HudGauge>> default_hud_gauges;

int HUD_disable_except_messages = 0;
bool Sensor_static_forced = false;
int HUD_color_alpha = 8;
int HUD_color_red = 0;
int HUD_color_green = 255;
int HUD_color_blue = 0;
HUD_CONFIG_TYPE HUD_config;

namespace {
int Flash_until_ms[NUM_HUD_GAUGES] = {};
}

TQX_vector<std::unique_ptr<HudGauge>>& hud_player_gauges()
{
	return default_hud_gauges;
}

HudGauge* hud_get_custom_gauge(const char* name, bool)
{
	for (const auto& g : hud_player_gauges()) {
		if (g != nullptr && g->isCustomGauge() && !stricmp(g->getCustomGaugeName(), name)) {
			return g.get();
		}
	}
	return nullptr;
}

HudGauge* hud_get_gauge(const char* name, bool check_all_custom_gauges)
{
	// Custom gauges are searched first, so one that shares a built-in gauge's name hides it here.
	if (HudGauge* custom = hud_get_custom_gauge(name, check_all_custom_gauges)) {
		return custom;
	}
	for (const auto& g : hud_player_gauges()) {
		if (g != nullptr && !g->isCustomGauge() && !stricmp(g->getConfigId().c_str(), name)) {
			return g.get();
		}
	}
	return nullptr;
}

void hud_set_draw(int draw)
{
	HUD_draw = draw;
}

void hud_disable_except_messages(int disable)
{
	HUD_disable_except_messages = disable;
}

bool hud_disabled()
{
	return !HUD_draw;
}

bool hud_disabled_except_messages()
{
	return HUD_disable_except_messages != 0;
}

color hud_config_gauge_color(const TQX_string& config_id)
{
	const auto it = HUD_config.gauge_colors.find(config_id);
	if (it != HUD_config.gauge_colors.end()) {
		return it->second;
	}
	// Without a colour stored for this id, the common HUD colour is used fully opaque;
	// HUD_color_alpha plays no part.
	color c{};
	gr_init_alphacolor(&c, HUD_color_red, HUD_color_green, HUD_color_blue, 255);
	return c;
}

void hud_gauge_start_flash(int gauge_index)
{
	if (gauge_index < 0 || gauge_index >= NUM_HUD_GAUGES) {
		return;
	}
	Flash_until_ms[gauge_index] = timer_get_milliseconds() + 5000;
	// Several gauges may follow the same number, so the loop does not stop at the first match.
	for (const auto& g : hud_player_gauges()) {
		if (g != nullptr && !g->isCustomGauge() && g->gauge_config_id == gauge_index) {
			g->startFlashSexp();
		}
	}
}

bool hud_gauge_flashing(int gauge_index)
{
	return gauge_index >= 0 && gauge_index < NUM_HUD_GAUGES && Flash_until_ms[gauge_index] > timer_get_milliseconds();
}

void hud_mission_switches_reset()
{
	HUD_draw = 1;
	HUD_disable_except_messages = 0;
	Sensor_static_forced = false;
	Hud_max_targeting_range = 0;
	Sexp_hud_display_warpout = 0;
	// An end time of zero is already past, which ends the flash at once.
	for (int& until : Flash_until_ms) {
		until = 0;
	}
	// Lifts the hiding done by mission formulas, which canRender would otherwise keep obeying.
	for (const auto& g : hud_player_gauges()) {
		if (g != nullptr) {
			g->updateSexpOverride(false);
		}
	}
}
