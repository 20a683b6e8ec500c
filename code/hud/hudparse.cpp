// The HUD gauge table: "hud_gauges.tbl" and its "*-hdg.tbm" parts with their table-wide settings
// and configuration sections, the retail fill-in of the gauges a table leaves out, the options the
// table settles, and the preparation of the player's gauge list for a mission.

#include "hud/hudparse.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "graphics/software/font.h"
#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "hud/hudescort.h"
#include "hud/hudgauges.h"
#include "hud/hudtarget.h"
#include "mission/missiontraining_directives.h"
#include "options/OptionBuilder.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"

// Governs the fill-in of the default gauge list only; a ship class with its own HUD goes by its
// hud_retail flag. Being true from the start, it gives a full HUD even without a table.
bool Hud_retail = true;
int Hud_font = -1;
bool Chase_view_only_ex = false;
int Max_directives = 5;
int Max_escort_ships = 3;
float Hud_unit_multiplier = 1.0f;
float Hud_speed_multiplier = 1.0f;
int Targetbox_wire = 0;
color Targetbox_color;
bool Targetbox_color_override = false;
int Targetbox_shader_effect = -1;
bool Lock_targetbox_mode = false;
bool Scale_retail_gauges = true;
// Starting value for each gauge section, which may replace it for its own gauges without changing
// it for later ones.
int Force_scaling_above_res_global[2] = {-1, -1};
int Hud_reticle_style = HUD_RETICLE_STYLE_VT2;

// Filled through tally_gauge_setting and compared at the end of hud_positions_init, to tell
// whether the tables leave the player any choice.
GaugeSettingTally Scan_lines_tally;
GaugeSettingTally Rearm_timer_tally;
GaugeSettingTally Radar_tally;
// Empty until a table states a value, so that "not set" and "set to false" stay distinct.
std::optional<bool> Target_info_from_table;
bool Disco_scan_lines_seen = false;

namespace {

// ---- Options the table may settle ----------------------------------------------------------------

bool orb_radar_default = false;
bool dual_scan_lines_default = false;
bool rearm_timer_default = false;

// Sets both the option's default and the variable in use. The option reads the default through a
// function, so a value parsed after the option was built still counts.
void parse_orb_radar_func()
{
	stuff_boolean(&orb_radar_default);
	Cmdline_orb_radar = orb_radar_default;
}

void parse_dual_scan_lines_func()
{
	stuff_boolean(&dual_scan_lines_default);
	Cmdline_dualscanlines = dual_scan_lines_default;
}

void parse_rearm_timer_func()
{
	stuff_boolean(&rearm_timer_default);
	Cmdline_rearm_timer = rearm_timer_default;
}

const auto OrbRadarOption =
    options::OptionBuilder<bool>("HUD.OrbRadar", TQX_string("3D Radar"),
                                 TQX_string("Shows the 3D orb radar instead of the flat radar. Takes effect after a "
                                            "restart."))
        .category(std::make_pair("Game", 1824))
        .default_func([] { return orb_radar_default; })
        .importance(59)
        .bind_to_once(&Cmdline_orb_radar)
        .parser(parse_orb_radar_func)
        .finish();

// Named by hud_positions_init, which may take this option away once the tables are read.
const auto DualScanLinesOption =
    options::OptionBuilder<bool>("HUD.DualScanLines", TQX_string("Dual Scan Lines"),
                                 TQX_string("Adds a second pair of scanning lines to the target box while scanning "
                                            "cargo. Takes effect after a restart."))
        .category(std::make_pair("Game", 1824))
        .default_func([] { return dual_scan_lines_default; })
        .importance(58)
        .bind_to_once(&Cmdline_dualscanlines)
        .parser(parse_dual_scan_lines_func)
        .finish();

const auto RearmTimerOption =
    options::OptionBuilder<bool>("HUD.RearmTimer", TQX_string("Rearm Timer"),
                                 TQX_string("Shows the time left until rearming and repair are complete. Takes "
                                            "effect after a restart."))
        .category(std::make_pair("Game", 1824))
        .default_func([] { return rearm_timer_default; })
        .importance(57)
        .bind_to_once(&Cmdline_rearm_timer)
        .parser(parse_rearm_timer_func)
        .finish();

// ---- Reading one file ------------------------------------------------------------------------------

// What carries from one "#Gauge Config" section to the next within one file.
struct file_state {
	// Colour for gauges whose section gives none; empty when the file sets no colour.
	std::optional<color> file_color;
	// Colour and font stay in force for later ship sections that name none, until a section
	// without a ship selection clears them.
	color config_color{};
	bool config_color_set = false;
	int config_font = -1;
	bool chase_view_only = false;
	bool scale = true;
	bool retail = false;
};

// Components outside 0 to 255 are clamped, so 300 becomes 255 and -5 becomes 0.
color hud_color_of(int rgb[3])
{
	color c;
	gr_init_alphacolor(&c, std::clamp(rgb[0], 0, 255), std::clamp(rgb[1], 0, 255), std::clamp(rgb[2], 0, 255), 255,
	                   AC_TYPE_HUD);
	return c;
}

// A fixed count of integers, in parentheses or bare.
void stuff_ints(int* out, size_t count)
{
	ignore_white_space();
	if (*Mp == '(') {
		const size_t got = stuff_int_list(out, count, RAW_INTEGER_TYPE);
		// Too few numbers are reported, but reading goes on.
		if (got < count) {
			error_display(0, "Expected %zu numbers, found %zu.", count, got);
		}
	} else {
		parse_int_list(out, count);
	}
}

void stuff_color_key(color* out)
{
	int rgb[3] = {255, 255, 255};
	stuff_ints(rgb, 3);
	*out = hud_color_of(rgb);
}

// Stores the example ship for a HUD configuration's shield display: first in the pair is the
// player's own ship, second the target, with -1 for none. An unknown ship name is reported and
// leaves the map as it was.
void parse_shield_ship(const char* key, const char* warning, const TQX_string& config_name, bool target)
{
	if (!optional_string(key)) {
		return;
	}
	char name[NAME_LENGTH];
	stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
	const int found = ship_info_lookup(name);
	if (found < 0) {
		error_display(0, warning, name);
		return;
	}
	// An existing entry is kept by try_emplace, so reading the target ship does not wipe the own
	// ship stored just before it.
	auto& pair = HC_hud_shield_ships.try_emplace(config_name, -1, -1).first->second;
	(target ? pair.second : pair.first) = found;
}

void parse_weapon_lists(const TQX_string& config_name)
{
	if (optional_string("$Primary Weapons:")) {
		stuff_string_list(HC_hud_primary_weapons[config_name]);
	}
	if (optional_string("$Secondary Weapons:")) {
		stuff_string_list(HC_hud_secondary_weapons[config_name]);
	}
}

// Each key is looked for once, in this order, so a table has to list them in the same order.
void parse_config_settings()
{
	const TQX_string config_name = "default";
	if (optional_string("$Show Default HUD:")) {
		stuff_boolean(&HC_show_default_hud);
	}
	if (optional_string("$Head Animation:")) {
		stuff_string(HC_head_anim_filename, STRING_TYPE_NAME);
	}
	parse_shield_ship("$Shield Gauge Ship:", "Shield gauge ship \"%s\" not found in ships.tbl!", config_name, false);
	parse_shield_ship("$Shield Gauge Target Ship:", "Shield gauge target ship \"%s\" not found in ships.tbl!",
	                  config_name, true);
	parse_weapon_lists(config_name);
	if (optional_string("$Example Wing Names:")) {
		char names[HC_NUM_EXAMPLE_WINGS][NAME_LENGTH] = {};
		const size_t n = stuff_string_list(names, HC_NUM_EXAMPLE_WINGS);
		// Only as many names as the table gives are replaced; the rest keep their previous values.
		for (size_t i = 0; i < n; ++i) {
			strcpy_s(HC_wingam_gauge_status_names[i], names[i]);
		}
	}
	// Presets are numbered from 1 in the table and from 0 in HC_colors, so "$Color Preset 3:"
	// fills element 2. Numbers may be left out but must rise, since the loop does not go back.
	for (int n = 1; n <= HC_NUM_COLORS; ++n) {
		char color_key[32];
		char colour_key[32];
		snprintf(color_key, sizeof(color_key), "$Color Preset %d:", n);
		snprintf(colour_key, sizeof(colour_key), "$Colour Preset %d:", n);
		if (optional_string_either(color_key, colour_key) < 0) {
			continue;
		}
		hc_col preset;
		required_string("+Name:");
		stuff_string(preset.name, STRING_TYPE_NAME);
		required_string("+XSTR ID:");
		stuff_int(&preset.xstr);
		required_string_either("+Color:", "+Colour:");
		int rgb[3] = {255, 255, 255};
		stuff_int_list(rgb, 3, RAW_INTEGER_TYPE);
		preset.r = std::clamp(rgb[0], 0, 255);
		preset.g = std::clamp(rgb[1], 0, 255);
		preset.b = std::clamp(rgb[2], 0, 255);
		HC_colors[n - 1] = preset;
		if (optional_string("+Default")) {
			HC_default_color = n - 1;
		}
	}
	if (optional_string("$Default Preset File:")) {
		stuff_string(HC_default_preset_file, STRING_TYPE_NAME);
	}
}

// Most of these settings go to globals and so outlast the file, with a later file's value
// replacing an earlier one. Colour, chase view and scaling also go to the file state, where they
// serve as the starting point for this file's sections.
void parse_global_settings(file_state& fs)
{
	if (optional_string("$Load Retail Configuration:")) {
		stuff_boolean(&Hud_retail);
	}
	if (optional_string_either("$Color:", "$Colour:") >= 0) {
		color c;
		stuff_color_key(&c);
		fs.file_color = c;
	}
	if (optional_string("$Font:")) {
		Hud_font = font::parse_font();
	}
	if (optional_string("$Chase View Only:")) {
		stuff_boolean(&fs.chase_view_only);
		Chase_view_only_ex = fs.chase_view_only;
	}
	if (optional_string("$Max Directives:")) {
		stuff_int(&Max_directives);
	}
	if (optional_string("$Max Escort Ships:")) {
		stuff_int(&Max_escort_ships);
	}
	if (optional_string_either("$Distance Unit Multiplier:", "$Length Unit Multiplier:") >= 0) {
		stuff_float(&Hud_unit_multiplier);
		// Written as a negated comparison so that a value that is not a number is refused along
		// with zero and negatives.
		if (!(Hud_unit_multiplier > 0.0f)) {
			error_display(0,
			              "\"$Distance Unit Multiplier:\" (aka \"$Length Unit Multiplier:\") value of \"%f\" is "
			              "invalid!  Resetting to default.",
			              Hud_unit_multiplier);
			Hud_unit_multiplier = 1.0f;
		}
	}
	if (optional_string("$Speed Unit Multiplier:")) {
		stuff_float(&Hud_speed_multiplier);
		if (!(Hud_speed_multiplier > 0.0f)) {
			error_display(0, "\"$Speed Unit Multiplier:\" value of \"%f\" is invalid!  Resetting to default.",
			              Hud_speed_multiplier);
			Hud_speed_multiplier = 1.0f;
		}
	} else {
		// Without a speed key the speed follows the distance unit: a distance multiplier of 0.5
		// also halves the speeds shown.
		Hud_speed_multiplier = Hud_unit_multiplier;
	}
	if (optional_string("$Wireframe Targetbox:")) {
		stuff_int(&Targetbox_wire);
		if (Targetbox_wire < 0 || Targetbox_wire > 3) {
			Targetbox_wire = 0;
		}
	}
	if (optional_string_either("$Wireframe Color Override:", "$Wireframe Colour Override:") >= 0) {
		int rgb[3] = {255, 255, 255};
		stuff_ints(rgb, 3);
		gr_init_color(&Targetbox_color, rgb[0], rgb[1], rgb[2]);
		Targetbox_color_override = true;
	}
	if (optional_string("$Targetbox Shader Effect:")) {
		stuff_int(&Targetbox_shader_effect);
		Targetbox_shader_effect = std::max(Targetbox_shader_effect, 0);
	}
	if (optional_string("$Lock Wireframe Mode:")) {
		stuff_boolean(&Lock_targetbox_mode);
	}
	if (optional_string("$Scale Gauges:")) {
		stuff_boolean(&fs.scale);
		Scale_retail_gauges = fs.scale;
	}
	if (optional_string("$Force Scaling Above:")) {
		stuff_ints(Force_scaling_above_res_global, 2);
	}
	if (optional_string("$Reticle Style:")) {
		// The call returns 0 for the first word and nonzero for the second, hence VT2 on true.
		Hud_reticle_style = required_string_either("VT1", "VT2") ? HUD_RETICLE_STYLE_VT2 : HUD_RETICLE_STYLE_VT1;
	}
}

// "$Color:", "$Font:" and "$Chase View Only:" of a section naming ship classes.
void parse_ship_section_looks(file_state& fs)
{
	// A key that is absent leaves the value of the previous ship section in place.
	if (optional_string_either("$Color:", "$Colour:") >= 0) {
		stuff_color_key(&fs.config_color);
		fs.config_color_set = true;
	}
	if (optional_string("$Font:")) {
		fs.config_font = font::parse_font();
	}
	if (optional_string("$Chase View Only:")) {
		stuff_boolean(&fs.chase_view_only);
	}
}

// Marks the class as having its own HUD, which is what load_missing_retail_gauges checks later,
// and adds it to the classes this section's gauges are made for.
void give_class_its_hud(int ship_class, bool retail, TQX_vector<int>& ship_index)
{
	ship_info& sip = Ship_info[static_cast<size_t>(ship_class)];
	sip.hud_enabled = true;
	sip.hud_retail = retail;
	ship_index.push_back(ship_class);
}

// Reads the ship selection of a section into ship_index; false when the section is to be skipped.
bool parse_ship_selection(file_state& fs, TQX_vector<int>& ship_index)
{
	// A section picks its ships in one of four ways: a single class, a list of classes, a
	// configuration name that ships refer to, or nothing for the default HUD. The first key found
	// decides.
	if (optional_string("$Ship:")) {
		mprintf(("$Ship in hud_gauges.tbl and -hdg.tbms is deprecated. Use \"$Ships: (\"Some ship class\") "
		         "instead.\n"));
		char name[NAME_LENGTH];
		stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
		const int found = ship_info_lookup(name);
		// An unknown single class drops the whole section, because its gauges would belong to no
		// ship.
		if (found < 0) {
			return false;
		}
		ship_info& sip = Ship_info[static_cast<size_t>(found)];
		sip.hud_enabled = true;
		if (optional_string("$Load Retail Configuration:")) {
			stuff_boolean(&sip.hud_retail);
		}
		ship_index.push_back(found);
		parse_ship_section_looks(fs);
	} else if (optional_string("$Ships:")) {
		mprintf(("$Ships in hud_gauges.tbl and -hdg.tbms can be replaced. Gauge Config Settings can now be defined "
		         "per-ship in ships.tbl. \n"));
		int classes[256];
		const size_t n = stuff_int_list(classes, std::size(classes), SHIP_INFO_TYPE);
		// Goes to the file state, so later "$Ships:" and "$Name:" sections of this file inherit
		// the value until one changes it.
		if (optional_string("$Load Retail Configuration:")) {
			stuff_boolean(&fs.retail);
		}
		for (size_t i = 0; i < n; ++i) {
			// The list reader passes bare numbers through as they stand.
			if (classes[i] >= 0 && classes[i] < ship_info_size()) {
				give_class_its_hud(classes[i], fs.retail, ship_index);
			}
		}
		parse_ship_section_looks(fs);
	} else if (optional_string("$Name:")) {
		TQX_string name;
		stuff_string(name, STRING_TYPE_NAME);
		if (optional_string("$Show in HUD Config:")) {
			bool show = true;
			stuff_boolean(&show);
			if (!show) {
				HC_ignored_huds.insert(name);
			}
		}
		parse_shield_ship("$Shield Gauge Ship:", "Shield gauge ship \"%s\" not found in ships.tbl!", name, false);
		parse_shield_ship("$Shield Gauge Target Ship:", "Shield gauge target ship \"%s\" not found in ships.tbl!",
		                  name, true);
		parse_weapon_lists(name);
		if (optional_string("$Load Retail Configuration:")) {
			stuff_boolean(&fs.retail);
		}
		// Hud_parsed_ships pairs a configuration name with a ship class. Several classes may share
		// one name, so the search goes through the whole list, ignoring case.
		for (const auto& [config_name, class_name] : Hud_parsed_ships) {
			if (stricmp(config_name.c_str(), name.c_str()) != 0) {
				continue;
			}
			const int found = ship_info_lookup(class_name.c_str());
			if (found >= 0) {
				give_class_its_hud(found, fs.retail, ship_index);
			}
		}
		parse_ship_section_looks(fs);
	} else {
		// -1 stands for the default HUD instead of a ship class. Colour and font are cleared so
		// that those of an earlier ship section do not leak into it.
		ship_index.push_back(-1);
		fs.config_color_set = false;
		fs.config_font = -1;
	}
	return true;
}

// Whether a section with these screen conditions is left out on this screen.
bool skip_for_screen(int aspect, const int* min, const int* max)
{
	// No section is left out while Quim_running is set.
	if (Quim_running) {
		return false;
	}
	// A ratio up to 1.5 counts as full screen and anything above as wide: 1280x1024 gives 1.25,
	// 1920x1080 about 1.78.
	const float quotient = static_cast<float>(gr_screen.center_w) / static_cast<float>(gr_screen.center_h);
	if ((aspect == 0 && quotient > 1.5f) || (aspect == 1 && quotient <= 1.5f)) {
		return true;
	}
	// Heights are compared only when the widths are equal. A minimum of 1024 768 therefore accepts
	// a 1280x720 screen, while a minimum of 1280 768 rejects it.
	if (min != nullptr &&
	    (min[0] > gr_screen.max_w || (min[0] == gr_screen.center_w && min[1] > gr_screen.center_h))) {
		return true;
	}
	if (max != nullptr &&
	    (max[0] < gr_screen.max_w || (max[0] == gr_screen.center_w && max[1] < gr_screen.center_h))) {
		return true;
	}
	return false;
}

// The screen conditions of a section; true when it is to be skipped here.
bool parse_screen_conditions()
{
	int aspect = -1; // 0 full screen, 1 wide screen
	if (optional_string("$Required Aspect:")) {
		if (optional_string("Full Screen")) {
			aspect = 0;
		} else if (optional_string("Wide Screen")) {
			aspect = 1;
		} else {
			error_display(0, "Unknown \"$Required Aspect:\" [%.32s]; expected \"Full Screen\" or \"Wide Screen\".",
			              next_tokens());
			// The unknown word is skipped and aspect stays -1, so the section is read as if it had
			// no aspect condition.
			advance_to_eoln(nullptr);
		}
	}
	int min[2] = {0, 0};
	int max[2] = {0, 0};
	const bool has_min = optional_string("$Min:") != 0;
	if (has_min) {
		stuff_ints(min, 2);
	}
	const bool has_max = optional_string("$Max:") != 0;
	if (has_max) {
		stuff_ints(max, 2);
	}
	// Absent limits are passed as null, not as zeros: a maximum of 0 0 would rule out every
	// screen.
	return skip_for_screen(aspect, has_min ? min : nullptr, has_max ? max : nullptr);
}

// After a gauge's entry only a new key or the end of the text may follow. Anything else is
// reported and skipped up to the next key, so that one bad entry does not stop the gauges after
// it.
void warn_leftover_tokens()
{
	ignore_white_space();
	if (*Mp == '\0' || *Mp == '$' || *Mp == '+') {
		return;
	}
	error_display(0, "Detected invalid tokens while parsing HUD gauges: [%.32s]", next_tokens());
	skip_to_start_of_string_either("$", "+");
}

void parse_gauge_config(file_state& fs)
{
	TQX_vector<int> ship_index;
	if (!parse_ship_selection(fs, ship_index)) {
		// Moves on to the next section, where the loop in parse_hud_gauges_tbl picks up again.
		skip_to_start_of_string("#Gauge Config");
		return;
	}
	int base_res[2] = {-1, -1};
	required_string("$Base:");
	stuff_ints(base_res, 2);
	if (optional_string("$Scale Gauges:")) {
		// Kept in the file state, so it also applies to the sections that follow, unlike the
		// scaling limit below, which is a local copy.
		stuff_boolean(&fs.scale);
	}
	int force_scaling_above_res[2] = {Force_scaling_above_res_global[0], Force_scaling_above_res_global[1]};
	if (optional_string("$Force Scaling Above:")) {
		stuff_ints(force_scaling_above_res, 2);
	}
	// By now the section has already changed the file state and marked its ship classes as having
	// their own HUD. Both remain even when the gauges are skipped for this screen.
	if (parse_screen_conditions()) {
		skip_to_start_of_string("#Gauge Config");
		return;
	}

	required_string("$Gauges:");
	// The section's colour comes first, then the file's; null means the tables chose none. The
	// pointer refers to the file state and is valid only while this file is being read.
	const color* use_clr = fs.config_color_set ? &fs.config_color : (fs.file_color ? &*fs.file_color : nullptr);
	const int font_num = fs.config_font >= 0 ? fs.config_font : Hud_font;
	// A negative type ends the list, which is expected to happen at "$End Gauges".
	for (int type = parse_gauge_type(); type >= 0; type = parse_gauge_type()) {
		gauge_settings settings;
		settings.font_num = font_num;
		settings.scale_gauge = fs.scale;
		settings.force_scaling_above_res[0] = force_scaling_above_res[0];
		settings.force_scaling_above_res[1] = force_scaling_above_res[1];
		// Points at a local list, so it must not be kept beyond the load_gauge call.
		settings.ship_idx = &ship_index;
		settings.use_clr = use_clr;
		settings.chase_view_only = fs.chase_view_only;
		settings.cockpit_view_choice = 0;
		// With the word "default" the base resolution stays as gauge_settings starts it, and the
		// section's "$Base:" is not used for this gauge.
		if (!optional_string("default")) {
			settings.base_res[0] = base_res[0];
			settings.base_res[1] = base_res[1];
		}
		load_gauge(type, &settings);
		warn_leftover_tokens();
	}
	required_string("$End Gauges");
	required_string("#End");
}

// ---- Retail fill-in --------------------------------------------------------------------------------

// The gauge types the retail HUD always has, in the order they are made.
constexpr int Builtin_gauges[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 23, 24,
                                  28, 29, 30, 31, 32, 33, 34, 36, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50};
// These types are missing from Builtin_gauges because they are added on a condition: one radar of
// three kinds, and weapon linking only with the VT1 reticle.
constexpr int Gauge_radar_std = 25;
constexpr int Gauge_radar_orb = 26;
constexpr int Gauge_radar_dradis = 27;
constexpr int Gauge_weapon_linking = 37;

// Apart from the ship list, the settings are left as gauge_settings starts them, so no colour,
// font or resolution of a table section reaches these gauges.
void make_retail_gauge(int type, const TQX_vector<int>* ship_idx)
{
	gauge_settings settings;
	settings.ship_idx = ship_idx;
	load_gauge(type, &settings);
}

// Only the gauges the list holds before the fill-in count: what it adds is never looked at again.
void fill_in_retail(const TQX_vector<TQX_polymorphic<HudGauge>>& list, const TQX_vector<int>* ship_idx)
{
	// Collected before anything is made, since loading gauges can change the list being looked at.
	std::set<int> present;
	for (const auto& g : list) {
		if (g) {
			present.insert(g->getObjectType());
		}
	}
	for (const int type : Builtin_gauges) {
		if (present.count(type) == 0) {
			make_retail_gauge(type, ship_idx);
		}
	}
	// Any one of the three radars in the table is enough to prevent the fill-in. Otherwise the
	// player's orb radar setting picks the kind.
	if (present.count(Gauge_radar_std) == 0 && present.count(Gauge_radar_orb) == 0 &&
	    present.count(Gauge_radar_dradis) == 0) {
		make_retail_gauge(Cmdline_orb_radar ? Gauge_radar_orb : Gauge_radar_std, ship_idx);
	}
	if (Hud_reticle_style == HUD_RETICLE_STYLE_VT1 && present.count(Gauge_weapon_linking) == 0) {
		make_retail_gauge(Gauge_weapon_linking, ship_idx);
	}
}

// ---- The player's list -----------------------------------------------------------------------------

// keep_switched_on: a gauge off by default that is on now (a mission switched it on) stays on.
void prepare_player_gauges(bool keep_switched_on)
{
	// Brings every gauge of the player's list in line with the HUD configuration: whether it is
	// shown, whether it pops up, and its colour.
	for (auto& holder : hud_player_gauges()) {
		HudGauge* g = holder.get();
		if (g == nullptr) {
			continue;
		}
		const TQX_string& id = g->getConfigId();
		// Being switched on by a mission is not enough: the configuration must also show the
		// gauge. A gauge that is off by default and currently on ends up off when called from
		// init_hud, but stays on from set_current_hud if the configuration allows it.
		const bool wanted = !g->isOffbyDefault() || (keep_switched_on && g->isActive());
		g->updateActive(wanted && HUD_config.is_gauge_visible(id));
		g->updatePopUp(HUD_config.is_gauge_popup(id));
		color c;
		// A gauge without its own id finds its colour through its numeric configuration type,
		// translated to the string id the configuration uses.
		if (id.empty()) {
			c = HUD_config.gauge_colors[HC_gauge_mappings::get_instance().get_string_id_from_numeric_id(
			    g->getConfigType())];
		} else {
			c = HUD_config.get_gauge_color(id);
		}
		g->updateColor(c.red, c.green, c.blue, c.alpha);
	}
}

} // namespace

// ---- Interfaces ----------------------------------------------------------------------------------

void tally_gauge_setting(GaugeSettingTally& tally, bool set_by_table, bool value)
{
	// Counts the gauge whether or not the table set the option, because the lock compares both
	// counts. When several gauges set it, the last value is kept.
	++tally.gauges;
	if (set_by_table) {
		++tally.set_by_mod;
		tally.value = value;
	}
}

void set_option_by_mod(const char* key, bool value)
{
	mprintf(("HUD tables set option %s to %s\n", key, value ? "true" : "false"));
	options::OptionsManager::instance()->setOverride(key, TQX_string(value ? "true" : "false"), "an active mod",
	                                                 options::OverrideSource::Mod);
}

void lock_option_if_mod_set_everywhere(const char* key, const GaugeSettingTally& tally)
{
	// The option is taken from the player only when no counted gauge leaves it open. With three
	// gauges and two set, it stays free. The test for zero matters because 0 of 0 would otherwise
	// lock it with no gauge at all.
	if (tally.gauges > 0 && tally.set_by_mod == tally.gauges) {
		set_option_by_mod(key, tally.value);
	}
}

// Used for the main table and for each modular part. The file state starts afresh every time, so
// section colours and fonts do not pass from one file to the next, while the globals do.
void parse_hud_gauges_tbl(const char* filename)
{
	file_state fs;
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		reset_parse();
		if (optional_string("#HUD Config Settings")) {
			parse_config_settings();
		}
		// The result is ignored: the global keys are looked for with or without this heading.
		optional_string("#HUD Global Settings");
		parse_global_settings(fs);
		while (optional_string("#Gauge Config")) {
			parse_gauge_config(fs);
		}
	} catch (const parse::ParseException& e) {
		// The rest of this file is given up, but what was read before the error stays in effect
		// and the caller goes on.
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what()));
	}
}

void load_missing_retail_gauges()
{
	// The loaders read an entry's keys at the parse position; after the last file there are none.
	static char no_entry_text[] = "";
	// Without this the loaders would look for keys in whatever text the last table left behind.
	reset_parse(no_entry_text);

	if (Hud_retail) {
		fill_in_retail(default_hud_gauges, nullptr);
	}
	for (int i = 0; i < ship_info_size(); ++i) {
		const ship_info& sip = Ship_info[static_cast<size_t>(i)];
		if (sip.hud_enabled && sip.hud_retail) {
			// Each class is filled in from its own list and passed alone, so a gauge missing from
			// one class is not added to another that has it.
			const TQX_vector<int> just_this_class{i};
			fill_in_retail(hud_class_gauges(i), &just_this_class);
		}
	}
}

// Order matters here: clear the old results, read the main table, then the modular parts, fill in
// the missing gauges, and only then settle the options.
void hud_positions_init()
{
	// Sections name ship classes and store their indices, so the ship table has to be loaded
	// first.
	if (!Ships_inited) {
		Error(LOCATION, "Could not initialize hudparse as ships were not inited first.");
		return;
	}

	default_hud_gauges.clear();
	// The tallies restart with the gauges; counts left from an earlier run would spoil the
	// comparison that locks an option.
	Scan_lines_tally = {};
	Rearm_timer_tally = {};
	Radar_tally = {};
	Target_info_from_table.reset();
	Disco_scan_lines_seen = false;

	if (cf_exists_full("hud_gauges.tbl", CF_TYPE_TABLES)) {
		parse_hud_gauges_tbl("hud_gauges.tbl");
	}
	parse_modular_table("*-hdg.tbm", parse_hud_gauges_tbl, CF_TYPE_TABLES, CF_SORT_REVERSE);

	// Comes before the option checks below, which need the final tallies: gauges made here may
	// still add to them.
	load_missing_retail_gauges();

	lock_option_if_mod_set_everywhere("HUD.DualScanLines", Scan_lines_tally);
	// Disco scan lines were seen but no gauge was tallied for this option, so it is removed
	// instead of being locked to a value.
	if (Disco_scan_lines_seen && Scan_lines_tally.gauges == 0) {
		options::OptionsManager::instance()->removeOption(DualScanLinesOption);
	}
	lock_option_if_mod_set_everywhere("HUD.RearmTimer", Rearm_timer_tally);
	lock_option_if_mod_set_everywhere("HUD.OrbRadar", Radar_tally);
	if (Target_info_from_table) {
		set_option_by_mod("HUD.TargetInfo", *Target_info_from_table);
	}

	// Until a pilot brings its own, the player's HUD configuration is the table's default preset.
	hud_set_default_hud_config(nullptr, HC_default_preset_file.c_str());
}

// Starts from the defaults: gauges that are off by default are switched off even if they were on
// before.
void init_hud()
{
	prepare_player_gauges(false);
}

void set_current_hud()
{
	// Unlike init_hud, this keeps on the gauges that a mission has switched on, as long as the
	// configuration shows them.
	hud_init_ballistic_index();
	prepare_player_gauges(true);
}
