/*
 * Holds the HUD configuration: colour, visibility and popup flags for each gauge, stored under
 * string ids, and the table that links a built-in gauge's number, id and translated name.
 * hud_set_default_hud_config fills HUD_config from the registered gauges and the default colour,
 * then applies a colour file over it. Switching to observer saves the whole configuration in
 * HUD_config_backup, and returning to player copies it back. Lookups of unknown ids give harmless
 * values, such as white or hidden, instead of failing.
 */
#include "hud/hudconfig.h"

#include "cmdline/cmdline.h"
#include "hud/hud.h"
#include "hud/hudgauge.h"
#include "localization/localize.h"
#include "mod_table/mod_table.h"

HUD_CONFIG_TYPE HUD_config;
// There is room for one saved copy, so a second backup without a restore in between replaces the
// first.
HUD_CONFIG_TYPE HUD_config_backup;

// The order must match Radar_range_text, which names the same three indices; the last value plays
// the part of infinity.
const float Radar_ranges[RR_MAX_RANGES] = {2000.0f, 10000.0f, 10000000.0f};

hc_col HC_colors[HC_NUM_COLORS] = {
	{0, 255, 0, "Green", 1457},
	{67, 123, 203, "Blue", 1456},
	{255, 197, 0, "Amber", 1455},
};
// An index into HC_colors, so it has to stay between 0 and HC_NUM_COLORS - 1.
int HC_default_color = 0;
TQX_string HC_default_preset_file = "hud_3.hcf";

// Searched from front to back by id. The gauge pointer of an entry may be null, so it is tested
// before use.
TQX_vector<std::pair<TQX_string, HudGauge*>> HC_gauge_map;

namespace {

// A row's position in the table below is its gauge number. Moving or inserting a row therefore
// changes what stored numbers refer to.
struct builtin_gauge {
	const char* id;
	const char* name;
	int xstr;
};

// By built-in number.
const builtin_gauge Builtin_gauges[NUM_HUD_GAUGES] = {
	{"Builtin::LeadIndicator", "lead indicator", 249},
	{"Builtin::TargetOrientation", "target orientation", 250},
	{"Builtin::ClosestAttackingHostile", "closest attacking hostile", 251},
	{"Builtin::CurrentTargetDirection", "current target direction", 252},
	{"Builtin::MissionTime", "mission time", 253},
	{"Builtin::Reticle", "reticle", 254},
	{"Builtin::Throttle", "throttle", 255},
	{"Builtin::Radar", "radar", 256},
	{"Builtin::TargetMonitor", "target monitor", 257},
	{"Builtin::CenterOfReticle", "center of reticle", 258},
	{"Builtin::ExtraTargetInfo", "extra target info", 259},
	{"Builtin::TargetShield", "target shield", 260},
	{"Builtin::PlayerShield", "player shield", 261},
	{"Builtin::PowerManagement", "power management", 262},
	{"Builtin::AutoTargetIcon", "auto-target icon", 263},
	{"Builtin::AutoSpeedMatchIcon", "auto-speed-match icon", 264},
	{"Builtin::WeaponsDisplay", "weapons display", 265},
	{"Builtin::MonitoringView", "monitoring view", 266},
	{"Builtin::DirectivesView", "directives view", 267},
	{"Builtin::ThreatGauge", "threat gauge", 268},
	{"Builtin::AfterburnerEnergy", "afterburner energy", 269},
	{"Builtin::WeaponsEnergy", "weapons energy", 270},
	{"Builtin::WeaponLinking", "weapon linking", 271},
	{"Builtin::TargetHullShieldIcon", "target hull/shield icon", 272},
	{"Builtin::OffscreenIndicator", "offscreen indicator", 273},
	{"Builtin::CommVideo", "comm video", 274},
	{"Builtin::DamageDisplay", "damage display", 275},
	{"Builtin::MessageOutput", "message output", 276},
	{"Builtin::LockedMissileDirection", "locked missile direction", 277},
	{"Builtin::Countermeasures", "countermeasures", 278},
	{"Builtin::ObjectiveNotify", "objective notify", 279},
	{"Builtin::WingmenStatus", "wingmen status", 280},
	{"Builtin::OffscreenRange", "offscreen range", 281},
	{"Builtin::KillsGauge", "kills gauge", 282},
	{"Builtin::AttackingTargetCount", "attacking target count", 283},
	{"Builtin::WarningFlash", "warning flash", 1459},
	{"Builtin::CommMenu", "comm menu", 1460},
	{"Builtin::SupportGauge", "support gauge", 1461},
	{"Builtin::LagGauge", "lag gauge", 1462},
};

TQX_vector<TQX_string> all_builtin_ids()
{
	TQX_vector<TQX_string> ids;
	for (int i = 0; i <= 34; ++i) {
		ids.emplace_back(Builtin_gauges[i].id);
	}
	// The last four gauges follow in an order of their own: support, lag, warning flash, comm
	// menu. Both this list and the bound of 34 are fixed, so a new built-in gauge has to be added
	// here to be visible by default.
	for (const int i : {37, 38, 35, 36}) {
		ids.emplace_back(Builtin_gauges[i].id);
	}
	return ids;
}

// Returns a pointer so that callers can tell a missing entry from a stored false or 0. It points
// into the map and is good only while that entry exists.
template <typename Map>
auto find_or_null(const Map& map, const TQX_string& id)
{
	const auto it = map.find(id);
	return it == map.end() ? nullptr : &it->second;
}

} // namespace

const TQX_vector<TQX_string> default_visible_gauges = all_builtin_ids();
const TQX_vector<TQX_string> observer_visible_gauges = {
	"Builtin::CenterOfReticle",      "Builtin::OffscreenIndicator",    "Builtin::MessageOutput",
	"Builtin::ClosestAttackingHostile", "Builtin::CurrentTargetDirection", "Builtin::TargetHullShieldIcon",
	"Builtin::TargetMonitor",        "Builtin::OffscreenRange",
};

// ---- HUD_CONFIG_TYPE ---------------------------------------------------------------------------

void HUD_CONFIG_TYPE::set_gauge_color(const TQX_string& id, const color& clr)
{
	gauge_colors[id] = clr;
}

color HUD_CONFIG_TYPE::get_gauge_color(const TQX_string& id) const
{
	if (const color* c = find_or_null(gauge_colors, id)) {
		return *c;
	}
	// A gauge without a colour of its own borrows that of the built-in gauge it is based on: type
	// 7 looks up "Builtin::Radar". White is the last resort.
	if (const int* type = find_or_null(gauge_types, id)) {
		const TQX_string builtin = HC_gauge_mappings::get_instance().get_string_id_from_numeric_id(*type);
		if (const color* c = find_or_null(gauge_colors, builtin)) {
			return *c;
		}
	}
	return default_white_color();
}

void HUD_CONFIG_TYPE::set_gauge_type(const TQX_string& id, int number)
{
	gauge_types[id] = number;
}

void HUD_CONFIG_TYPE::set_gauge_visibility(const TQX_string& id, bool on)
{
	show_flags_map[id] = on;
}

// An id that was never set counts as hidden, so a new gauge has to be switched on explicitly.
bool HUD_CONFIG_TYPE::is_gauge_visible(const TQX_string& id) const
{
	const bool* on = find_or_null(show_flags_map, id);
	return on != nullptr && *on;
}

void HUD_CONFIG_TYPE::set_gauge_popup(const TQX_string& id, bool popup)
{
	popup_flags_map[id] = popup;
}

bool HUD_CONFIG_TYPE::is_gauge_popup(const TQX_string& id) const
{
	const bool* popup = find_or_null(popup_flags_map, id);
	return popup != nullptr && *popup;
}

// The first entry with this id decides; a null gauge or an unknown id is not shown.
bool HUD_CONFIG_TYPE::is_gauge_shown_in_config(const TQX_string& id) const
{
	for (const auto& [gauge_id, gauge] : HC_gauge_map) {
		if (gauge_id == id) {
			return gauge != nullptr && gauge->getVisibleInConfig();
		}
	}
	return false;
}

color HUD_CONFIG_TYPE::default_white_color()
{
	color white;
	gr_init_alphacolor(&white, 255, 255, 255, 255);
	return white;
}

// ---- Built-in gauge table ----------------------------------------------------------------------

HC_gauge_mappings::HC_gauge_mappings()
{
	for (int i = 0; i < NUM_HUD_GAUGES; ++i) {
		// Each entry nests as ((name, text number), id), so in the lookups below entry.second is
		// the id and entry.first feeds XSTR.
		gauge_map[i] = {{Builtin_gauges[i].name, Builtin_gauges[i].xstr}, Builtin_gauges[i].id};
	}
}

// The table is built on the first call and lives until the program ends, so it does not depend on
// the order in which globals are initialized.
const HC_gauge_mappings& HC_gauge_mappings::get_instance()
{
	static const HC_gauge_mappings instance;
	return instance;
}

int HC_gauge_mappings::get_numeric_id_from_string_id(const TQX_string& id) const
{
	for (const auto& [number, entry] : gauge_map) {
		if (entry.second == id) {
			return number;
		}
	}
	return -1;
}

TQX_string HC_gauge_mappings::get_string_id_from_numeric_id(int number) const
{
	const auto it = gauge_map.find(number);
	return it == gauge_map.end() ? TQX_string() : it->second.second;
}

TQX_string HC_gauge_mappings::get_hcf_name_from_string_id(const TQX_string& id) const
{
	for (const auto& [number, entry] : gauge_map) {
		if (entry.second == id) {
			return XSTR(entry.first.first.c_str(), entry.first.second);
		}
	}
	return {};
}

// The comparison uses the translated name, as get_hcf_name_from_string_id returns it, so the two
// undo each other only while the language stays the same. An unknown name gives an empty id.
TQX_string HC_gauge_mappings::get_string_id_from_hcf_id(const TQX_string& name) const
{
	for (const auto& [number, entry] : gauge_map) {
		if (name == XSTR(entry.first.first.c_str(), entry.first.second)) {
			return entry.second;
		}
	}
	return {};
}

// ---- Free functions ----------------------------------------------------------------------------

TQX_string create_custom_gauge_id(const char* name)
{
	Assertion(name != nullptr && name[0] != '\0', "Custom gauge has no name!");
	TQX_string prefix;
	// The mod's title comes first, and the command line's mod is used only when there is none. Of
	// a path just the first part is kept, so "mymod/extra" becomes "mymod"; without a slash the
	// whole string remains.
	if (Mod_title.empty() && Cmdline_mod != nullptr && Cmdline_mod[0] != '\0') {
		prefix = Cmdline_mod;
		prefix = prefix.substr(0, prefix.find('/'));
	} else {
		prefix = Mod_title;
	}
	if (prefix.empty()) {
		prefix = "Custom";
	}
	// Spaces are replaced in the prefix only: title "My Mod" and gauge "Speed Bar" give
	// "My_Mod::Speed Bar".
	for (char& c : prefix) {
		if (c == ' ') {
			c = '_';
		}
	}
	return prefix + "::" + (name != nullptr ? name : "");
}

void hud_set_default_hud_config(player*, const char* filename)
{
	HUD_color_alpha = 8;
	HUD_config.main_color = HC_default_color;
	const hc_col& main = HC_colors[HC_default_color];
	HUD_color_red = main.r;
	HUD_color_green = main.g;
	HUD_color_blue = main.b;

	color clr;
	// With an alpha setting of 8 this gives (8 + 1) * 16 = 144.
	gr_init_alphacolor(&clr, main.r, main.g, main.b, (HUD_color_alpha + 1) * 16);
	for (const auto& [id, gauge] : HC_gauge_map) {
		if (!id.empty()) {
			HUD_config.set_gauge_color(id, clr);
		}
	}

	// Both maps are emptied first, so an id that is not switched on below is hidden, and no gauge
	// starts as a popup.
	HUD_config.show_flags_map.clear();
	HUD_config.popup_flags_map.clear();
	for (const TQX_string& id : default_visible_gauges) {
		HUD_config.set_gauge_visibility(id, true);
	}
	for (const auto& [id, gauge] : HC_gauge_map) {
		if (gauge != nullptr && gauge->isCustom()) {
			HUD_config.set_gauge_visibility(id, true);
		}
	}
	HUD_config.rp_dist = RR_MAX_RANGES - 1;
	HUD_config.is_observer = false;

	// This comes last so that the file's colours replace the defaults set above; any earlier, the
	// defaults would overwrite them.
	hud_config_color_load(filename);
}

void hud_config_backup()
{
	HUD_config_backup = HUD_config;
}

void hud_config_restore()
{
	HUD_config = HUD_config_backup;
}

void hud_config_as_observer(ship* shipp, ai_info* aif)
{
	// The copy must be taken before the observer setup changes HUD_config, or the player's own
	// settings would be lost.
	hud_config_backup();
	hud_observer_init(shipp, aif);
}

void hud_config_as_player()
{
	// Without this test, a call made while already a player would overwrite the current settings
	// with an old backup.
	if (HUD_config.is_observer) {
		hud_config_restore();
	}
}

const char* Radar_range_text(int n)
{
	switch (n) {
	case 0:
		return XSTR("2000 M", 246);
	case 1:
		return XSTR("10,000 M", 247);
	case 2:
		return XSTR("infinity", 248);
	default:
		return nullptr;
	}
}
