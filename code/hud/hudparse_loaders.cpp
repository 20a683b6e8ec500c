// The gauge table's keywords and the loader of each gauge type: built-in defaults for the screen's
// resolution class, the common keys, then the gauge handed to its list.
#include "hud/hudparse.h"

#include <algorithm>
#include <limits>

#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "graphics/software/font.h"
#include "hud/hud_damage.h"
#include "hud/hud_status.h"
#include "hud/hudbrackets.h"
#include "hud/hudlead.h"
#include "hud/hudreticle.h"
#include "hud/hudthrottle.h"
#include "hud/hudshield.h"
#include "hud/hudescort.h"
#include "hud/hudets.h"
#include "hud/hudgauges.h"
#include "hud/hudenergy.h"
#include "hud/hudgauges_least.h"
#include "hud/hudhardpoints.h"
#include "hud/hudlock.h"
#include "hud/hudmessage.h"
#include "hud/hudparse_factory.h"
#include "hud/hudtarget_triangles.h"
#include "localization/localize.h"
#include "mission/missiontraining_directives.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"
#include "radar/radar.h"
#include "radar/radarngon.h"

const gauge_type_name Hud_gauge_types[] = {
	{"Messages", 1}, {"Training messages", 2}, {"Support", 3}, {"Damage", 4}, {"Wingman status", 5},
	{"Auto speed", 6}, {"Auto target", 7}, {"Countermeasures", 8}, {"Talking head", 9}, {"Directives", 10},
	{"Weapons", 11}, {"Objective notifier", 12}, {"Comm menu", 13}, {"Lag indicator", 14}, {"Mini shield", 15},
	{"Player shield", 16}, {"Target shield", 17}, {"Escort list", 18}, {"Mission time", 19}, {"Ets weapons", 20},
	{"Ets shields", 21}, {"Ets engines", 22}, {"Target monitor", 23}, {"Extra target data", 24}, {"Radar", 25},
	{"Radar orb", 26}, {"Radar BSG", 27}, {"Afterburner energy", 28}, {"Weapon energy", 29}, {"Text warnings", 30},
	{"Center reticle", 31}, {"Throttle", 32}, {"Threat indicator", 33}, {"Lead indicator", 34}, {"Lead sight", 35},
	{"Lock indicator", 36}, {"Weapon linking", 37}, {"Multiplayer messages", 38}, {"Voice status", 39}, {"Ping", 40},
	{"Supernova", 41}, {"Offscreen indicator", 42}, {"Targeting brackets", 43}, {"Orientation", 44},
	{"Hostile direction", 45}, {"Target direction", 46}, {"Missile indicator", 47}, {"Kills", 48},
	{"Fixed messages", 49}, {"Ets retail", 50}, {"Flight path", 51}, {"Warhead count", 52}, {"Hardpoints", 53},
	{"Primary weapons", 54}, {"Secondary weapons", 55}, {"Scripting", 56},
};
const int Num_hud_gauge_types = static_cast<int>(sizeof(Hud_gauge_types) / sizeof(Hud_gauge_types[0]));

const Legacy_HUD_gauge_pair Legacy_HUD_gauges[NUM_HUD_GAUGES] = {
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

namespace {

struct gauge_keyword {
	const char* keyword;
	int type;
};

// Tried in this order; the orb radar switch decides "+Radar:" in parse_gauge_type.
const gauge_keyword Gauge_keywords[] = {
	{"+Custom:", 0}, {"+Messages:", 1}, {"+Training Messages:", 2}, {"+Support:", 3}, {"+Damage:", 4},
	{"+Wingman Status:", 5}, {"+Auto Speed:", 6}, {"+Auto Target:", 7}, {"+Countermeasures:", 8},
	{"+Talking Head:", 9}, {"+Directives:", 10}, {"+Weapons:", 11}, {"+Objective Notify:", 12},
	{"+Squad Message:", 13}, {"+Lag:", 14}, {"+Mini Target Shields:", 15}, {"+Player Shields:", 16},
	{"+Target Shields:", 17}, {"+Escort View:", 18}, {"+Mission Time:", 19}, {"+ETS Weapons:", 20},
	{"+ETS Shields:", 21}, {"+ETS Engines:", 22}, {"+ETS Retail:", 50}, {"+Target Monitor:", 23},
	{"+Extra Target Data:", 24}, {"+Radar:", 25}, {"+Radar Orb:", 26}, {"+Radar BSG:", 27},
	{"+Afterburner Energy:", 28}, {"+Weapon Energy:", 29}, {"+Text Warnings:", 30}, {"+Center Reticle:", 31},
	{"+Throttle:", 32}, {"+Threat Indicator:", 33}, {"+Lead Indicator:", 34}, {"+Lead Sight:", 35},
	{"+Lock Indicator:", 36}, {"+Weapon Linking:", 37}, {"+Multiplayer Messages:", 38}, {"+Voice Status:", 39},
	{"+Ping:", 40}, {"+Supernova:", 41}, {"+Orientation Tee:", 44}, {"+Offscreen Indicator:", 42},
	{"+Target Brackets:", 43}, {"+Hostile Triangle:", 45}, {"+Target Triangle:", 46},
	{"+Missile Triangles:", 47}, {"+Kills:", 48}, {"+Fixed Messages:", 49}, {"+Flight Path Marker:", 51},
	{"+Warhead Count:", 52}, {"+Hardpoints:", 53}, {"+Primary Weapons:", 54}, {"+Secondary Weapons:", 55},
	{"+Scripted Gauge:", 56},
};
static_assert(sizeof(Gauge_keywords) / sizeof(Gauge_keywords[0]) == 57);

} // namespace

gauge_settings::gauge_settings()
    : font_num(Hud_font), scale_gauge(Scale_retail_gauges),
      force_scaling_above_res{Force_scaling_above_res_global[0], Force_scaling_above_res_global[1]},
      chase_view_only(Chase_view_only_ex)
{
}

int parse_gauge_type()
{
	for (const auto& k : Gauge_keywords) {
		if (optional_string(k.keyword)) {
			return k.type == 25 && Cmdline_orb_radar ? 26 : k.type;
		}
	}
	return -1;
}

bool check_base_res(const int* res)
{
	return res[0] >= 640 && res[1] >= 480;
}

void check_color(int* rgb)
{
	for (int i = 0; i < 3; ++i) {
		rgb[i] = std::clamp(rgb[i], 0, 255);
	}
}

void adjust_base_res(int* base_res, const int* force_scaling_above_res, float* aspect_quotient, bool scaling)
{
	const int w = gr_screen.center_w;
	const int h = gr_screen.center_h;
	const int fw = force_scaling_above_res[0];
	const int fh = force_scaling_above_res[1];
	bool scale = scaling || w < base_res[0] || h < base_res[1] || (fw > 0 && fh > 0 && w > fw && h > fh);
	// A screen matching the base in one dimension and no smaller in the other shows it at its size.
	if ((w >= base_res[0] && h == base_res[1]) || (w == base_res[0] && h >= base_res[1])) {
		scale = false;
	}
	if (!scale) {
		*aspect_quotient = 1.0f;
		base_res[0] = w;
		base_res[1] = h;
		return;
	}
	if (!scaling && fw > base_res[0] && fh > base_res[1] && w > fw && h > fh) {
		base_res[0] = fw;
		base_res[1] = fh;
	}
	*aspect_quotient = (static_cast<float>(w) / static_cast<float>(h)) /
	                   (static_cast<float>(base_res[0]) / static_cast<float>(base_res[1]));
	if (*aspect_quotient >= 1.0f) {
		base_res[0] = static_cast<int>(static_cast<float>(base_res[0]) * *aspect_quotient);
	} else {
		base_res[1] = static_cast<int>(static_cast<float>(base_res[1]) / *aspect_quotient);
	}
}

namespace {

// The HUD's global size relative to the centre area; no setting changes it yet.
const float Hud_global_scale = 1.0f;

int round_away(float v)
{
	return static_cast<int>(v < 0.0f ? v - 0.5f : v + 0.5f);
}

} // namespace

void adjust_for_multimonitor(int* base_res, bool set_position, int* coords)
{
	const float w = static_cast<float>(gr_screen.center_w);
	const float h = static_cast<float>(gr_screen.center_h);
	const float xr = w / static_cast<float>(base_res[0]);
	const float yr = h / static_cast<float>(base_res[1]);
	const float wide = static_cast<float>(gr_screen.max_w) / w / Hud_global_scale;
	const float tall = static_cast<float>(gr_screen.max_h) / h / Hud_global_scale;
	base_res[0] = round_away(static_cast<float>(base_res[0]) * wide);
	base_res[1] = round_away(static_cast<float>(base_res[1]) * tall);
	if (set_position) {
		coords[0] += round_away((1.0f - Hud_global_scale) * 0.5f * static_cast<float>(base_res[0]) +
		                        static_cast<float>(gr_screen.center_offset_x) / xr);
		coords[1] += round_away((1.0f - Hud_global_scale) * 0.5f * static_cast<float>(base_res[1]) +
		                        static_cast<float>(gr_screen.center_offset_y) / yr);
	}
}

// ---- Common keys ---------------------------------------------------------------------------------

namespace {

bool Stereo_forced = false;

bool names_ship_classes(const gauge_settings* settings)
{
	return settings->ship_idx != nullptr && !settings->ship_idx->empty() && (*settings->ship_idx)[0] >= 0;
}

void place_from_origin(gauge_settings* settings)
{
	settings->coords[0] = static_cast<int>(static_cast<float>(settings->base_res[0]) * settings->origin[0]) +
	                      settings->offset[0];
	settings->coords[1] = static_cast<int>(static_cast<float>(settings->base_res[1]) * settings->origin[1]) +
	                      settings->offset[1];
	settings->use_coords = true;
}

// "Scale Gauge:" to "Offset:", for an entry with a base resolution; true when "Origin:" was given.
bool read_scaling_and_origin(gauge_settings* settings)
{
	if (optional_string("Scale Gauge:")) {
		stuff_boolean(&settings->scale_gauge);
	}
	if (optional_string("Force Scaling Above:")) {
		stuff_int_list(settings->force_scaling_above_res, 2);
	}
	adjust_base_res(settings->base_res, settings->force_scaling_above_res, &settings->aspect_quotient,
	                settings->scale_gauge);
	bool origin_given = false;
	if (optional_string("Origin:")) {
		stuff_float_list(settings->origin, 2);
		required_string("Offset:");
		stuff_int_list(settings->offset, 2);
		origin_given = true;
	}
	if (optional_string("Offset:")) {
		Error(LOCATION, "HUD gauges table: Offset must also have Origin defined");
	}
	return origin_given;
}

// A display of a ship class's cockpit instead of the screen; elsewhere the gauge is spread over
// every monitor. In a default configuration the display name is left standing for the reader.
void read_cockpit_target(gauge_settings* settings, gauge_common_values* values, bool allowed)
{
	if (allowed && optional_string("Cockpit Target:") && names_ship_classes(settings)) {
		stuff_string(values->display_name, STRING_TYPE_NAME, sizeof(values->display_name));
		if (optional_string("Canvas Size:")) {
			stuff_int_list(values->canvas_size, 2);
		}
		if (optional_string("Display Offset:")) {
			stuff_int_list(values->display_offset, 2);
		}
		required_string("Display Size:");
		stuff_int_list(values->display_size, 2);
		return;
	}
	adjust_for_multimonitor(settings->base_res, true, settings->coords);
}

void read_colour(const gauge_settings* settings, gauge_common_values* values)
{
	if (settings->use_clr != nullptr) {
		values->rgb[0] = settings->use_clr->red;
		values->rgb[1] = settings->use_clr->green;
		values->rgb[2] = settings->use_clr->blue;
		values->lock_color = true;
	} else if (optional_string_either("Color:", "Colour:") >= 0) {
		stuff_int_list(values->rgb, 3);
		check_color(values->rgb);
		values->lock_color = true;
	}
}

int read_cockpit_view_choice()
{
	char choice[32] = {};
	stuff_string(choice, STRING_TYPE_NAME, sizeof(choice));
	if (!stricmp(choice, "cockpitactive")) {
		return 1;
	}
	if (!stricmp(choice, "cockpitinactive")) {
		return 2;
	}
	if (stricmp(choice, "both") != 0) {
		Warning(LOCATION, "Unrecognized cockpit view choice: %s", choice);
	}
	return 0;
}

// "Font:" to "Cockpit View Choice:".
void read_font_and_views(gauge_settings* settings)
{
	if (optional_string("Font:")) {
		settings->font_num = font::parse_font();
	} else if (settings->font_num < 0) {
		settings->font_num = 0;
	}
	if (optional_string("Chase View Only:")) {
		stuff_boolean(&settings->chase_view_only);
	}
	if (optional_string("Cockpit View Choice:")) {
		settings->cockpit_view_choice = read_cockpit_view_choice();
	}
}

} // namespace

bool hud_gauges_stereo_requested()
{
	return Stereo_forced || openxr_requested();
}

void hud_gauges_force_stereo(bool on)
{
	Stereo_forced = on;
}

void gauge_read_common(gauge_settings* settings, gauge_common_values* values)
{
	if (check_base_res(settings->base_res)) {
		if (settings->set_position) {
			if (optional_string("Position:")) {
				// A written position keeps the base resolution exactly as the configuration gave it.
				stuff_int_list(settings->coords, 2);
				settings->use_coords = true;
			} else {
				const bool origin_given = read_scaling_and_origin(settings);
				// A position the loader preset survives unless the entry places the gauge itself.
				if (!settings->use_coords || origin_given) {
					place_from_origin(settings);
				}
			}
		} else {
			adjust_base_res(settings->base_res, settings->force_scaling_above_res, &settings->aspect_quotient,
			                settings->scale_gauge);
		}
	} else {
		settings->base_res[0] = gr_screen.res == GR_640 ? 640 : 1024;
		settings->base_res[1] = gr_screen.res == GR_640 ? 480 : 768;
		adjust_base_res(settings->base_res, settings->force_scaling_above_res, &settings->aspect_quotient,
		                settings->scale_gauge);
		if (settings->set_position && !settings->use_coords) {
			place_from_origin(settings);
		}
	}
	read_cockpit_target(settings, values, settings->set_position);
	if (settings->set_colour) {
		read_colour(settings, values);
	}
	read_font_and_views(settings);
	if (settings->set_position && optional_string("Slew:")) {
		stuff_boolean(&settings->slew);
	}
	if (optional_string("Config:")) {
		stuff_boolean(&values->visible_in_config);
	}
}

void gauge_apply_common(HudGauge* gauge, const gauge_settings* settings, const gauge_common_values* values)
{
	gauge->initBaseResolution(settings->base_res[0], settings->base_res[1], settings->aspect_quotient);
	gauge->initFont(settings->font_num);
	gauge->initOriginAndOffset(settings->origin[0], settings->origin[1], settings->offset[0], settings->offset[1]);
	gauge->initCoords(settings->use_coords, settings->coords[0], settings->coords[1]);
	gauge->initChase_view_only(settings->chase_view_only);
	gauge->initCockpit_view_choice(settings->cockpit_view_choice);
	if (settings->set_position) {
		gauge->initPosition(settings->coords[0], settings->coords[1]);
		gauge->initSlew(settings->slew);
		gauge->initCockpitTarget(values->display_name, values->display_offset[0], values->display_offset[1],
		                         values->display_size[0], values->display_size[1], values->canvas_size[0],
		                         values->canvas_size[1]);
	}
	if (settings->set_colour) {
		gauge->updateColor(values->rgb[0], values->rgb[1], values->rgb[2], 255);
		gauge->lockConfigColor(values->lock_color);
	}
	if (hud_gauges_stereo_requested()) {
		gauge->initSlew(true);
	}
	gauge->initVisible_in_config(values->visible_in_config);
}

void gauge_hand_over(const gauge_settings* settings, TQX_polymorphic<HudGauge>& gauge)
{
	if (!names_ship_classes(settings)) {
		default_hud_gauges.push_back(std::move(gauge));
		return;
	}
	for (const int ship_class : *settings->ship_idx) {
		hud_class_gauges(ship_class).push_back(gauge);
	}
}

// ---- Loaders -------------------------------------------------------------------------------------

namespace {

const char* const Common_keys[] = {
	"Position:", "Scale Gauge:", "Force Scaling Above:", "Origin:", "Offset:", "Cockpit Target:",
	"Canvas Size:", "Display Offset:", "Display Size:", "Color:", "Colour:", "Font:",
	"Chase View Only:", "Cockpit View Choice:", "Slew:", "Config:",
};

bool at_line_start()
{
	const char* p = Mp;
	while (p > Parse_text && (p[-1] == ' ' || p[-1] == '\t')) {
		--p;
	}
	return p == Parse_text || p[-1] == EOLN || p[-1] == CARRIAGE_RETURN;
}

// The keys a type reads of its own are not read yet: their lines are passed over without a report.
// What the common keys left standing (a key out of order, a value) stays for the reader's
// invalid-token report, as it would behind a type's own keys.
void skip_own_keys()
{
	for (;;) {
		ignore_white_space();
		if (*Mp == '\0' || *Mp == '$' || *Mp == '+' || *Mp == '#' || !at_line_start()) {
			return;
		}
		for (const char* key : Common_keys) {
			if (check_for_string_raw(key)) {
				return;
			}
		}
		advance_to_eoln(nullptr);
	}
}

bool low_res()
{
	return gr_screen.res == GR_640;
}

// The retail placement of a type for the screen's resolution class.
void place(gauge_settings* settings, float origin_x, float origin_y, int low_x, int low_y, int high_x, int high_y,
           bool slew = false)
{
	settings->origin[0] = origin_x;
	settings->origin[1] = origin_y;
	settings->offset[0] = low_res() ? low_x : high_x;
	settings->offset[1] = low_res() ? low_y : high_y;
	settings->slew = slew;
}

// Gauges drawn where the thing they mark is: no position or colour of their own.
void anchor(gauge_settings* settings, bool keep_colour = false)
{
	settings->set_position = false;
	settings->set_colour = keep_colour;
}

// A type whose class is not built yet: its stand-in takes the common keys; its own keys wait.
void load_least(gauge_settings* settings, int object, int config, int disabled_views, bool message = false,
                bool anchored = false)
{
	auto gauge = gauge_load_common<HudGaugeLeast>(settings, object, config, disabled_views, message, anchored);
	skip_own_keys();
	gauge_assign_common(settings, std::move(gauge));
}

// Views a gauge is hidden in.
constexpr int Views_usual = 0x7D5;   // external, dead, other ship, warp chase, padlock
constexpr int Views_own = 0x7C5;     // the same but the other ship's view
constexpr int Views_reticle = 0x17D5; // Views_usual and the top-down view

bool vt1()
{
	return Hud_reticle_style == HUD_RETICLE_STYLE_VT1;
}

void load_gauge_custom(gauge_settings* settings)
{
	int config_type = 9; // CENTER_RETICLE
	bool active = true;
	int text_offset[2] = {0, 0};
	bool message = false;
	char name[32] = {};
	char text[32] = {};
	char filename[32] = {};
	gauge_common_values values;

	if (!check_base_res(settings->base_res)) {
		// "default": an empty gauge in a 640 x 480 space, nothing more is read.
		settings->base_res[0] = 640;
		settings->base_res[1] = 480;
		if (settings->font_num < 0) {
			settings->font_num = 0;
		}
	} else {
		if (optional_string("Position:")) {
			stuff_int_list(settings->coords, 2);
			settings->use_coords = true;
		} else if (read_scaling_and_origin(settings)) {
			place_from_origin(settings);
		}
		read_cockpit_target(settings, &values, true);
		read_colour(settings, &values);
		read_font_and_views(settings);
		required_string("Name:");
		stuff_string(name, STRING_TYPE_NAME, sizeof(name));
		required_string("Text:");
		stuff_string(text, STRING_TYPE_NAME, sizeof(text));
		if (optional_string("X Offset:")) {
			stuff_int(&text_offset[0]);
		}
		if (optional_string("Y Offset:")) {
			stuff_int(&text_offset[1]);
		}
		required_string("Gauge Type:");
		char type_name[32] = {};
		stuff_string(type_name, STRING_TYPE_NAME, sizeof(type_name));
		for (int i = 0; i < NUM_HUD_GAUGES; ++i) {
			if (!strcmp(Legacy_HUD_gauges[i].name, type_name)) {
				config_type = i;
				break;
			}
		}
		if (optional_string("Slew:")) {
			stuff_boolean(&settings->slew);
		}
		if (optional_string("Message Gauge:")) {
			stuff_boolean(&message);
		}
		if (optional_string("Config:")) {
			stuff_boolean(&values.visible_in_config);
		}
		if (optional_string("Active by default:")) {
			stuff_boolean(&active);
		}
		required_string("Filename:");
		stuff_string(filename, STRING_TYPE_NAME, sizeof(filename));
	}
	settings->message_gauge = message;
	// Missions and scripts address a custom gauge by its name, and the HUD configuration keys it by
	// that name: a nameless one ("+Custom: default" included) could not exist there.
	if (name[0] == '\0') {
		error_display(0, "Custom HUD gauge without a name is skipped.");
		return;
	}

	auto gauge = gauge_create<HudGauge>(config_type, settings->slew, message, 255, 255, 255, name, text, filename,
	                                    text_offset[0], text_offset[1]);
	gauge->initBaseResolution(settings->base_res[0], settings->base_res[1], settings->aspect_quotient);
	gauge->initPosition(settings->coords[0], settings->coords[1]);
	gauge->initFont(settings->font_num);
	gauge->initOriginAndOffset(settings->origin[0], settings->origin[1], settings->offset[0], settings->offset[1]);
	gauge->initCoords(settings->use_coords, settings->coords[0], settings->coords[1]);
	gauge->initRenderStatus(active);
	gauge->updateColor(values.rgb[0], values.rgb[1], values.rgb[2], 255);
	gauge->lockConfigColor(values.lock_color);
	gauge->initCockpitTarget(values.display_name, values.display_offset[0], values.display_offset[1],
	                         values.display_size[0], values.display_size[1], values.canvas_size[0],
	                         values.canvas_size[1]);
	gauge->initChase_view_only(settings->chase_view_only);
	gauge->initCockpit_view_choice(settings->cockpit_view_choice);
	gauge->initVisible_in_config(values.visible_in_config);
	if (hud_gauges_stereo_requested()) {
		gauge->initSlew(true);
	}
	gauge_assign_common(settings, std::move(gauge));
}

// ---- Message and status gauges -------------------------------------------------------------------

void load_gauge_messages(gauge_settings* settings)
{
	place(settings, 0.0f, 0.0f, 8, 5, 8, 5);
	auto gauge = gauge_load_common<HudGaugeMessages>(settings);
	gauge->initMaxLines(3);
	gauge->initMaxWidth(low_res() ? 620 : 1004);
	gauge->initLineHeight(9);
	gauge->initTotalLife(14000);
	gauge->initScrollTime(30);
	gauge->initStepSize(3);
	gauge->initHiddenByCommsMenu(true);
	skip_own_keys();
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_training_messages(gauge_settings* settings)
{
	place(settings, 0.5f, 0.5f, -146, -200, -133, -259);
	load_least(settings, 2, 27, 0, true);
}

void load_gauge_support(gauge_settings* settings)
{
	place(settings, 0.5f, 0.5f, -55, 94, -53, 150);
	auto gauge = gauge_load_common<HudGaugeSupport>(settings);
	gauge->initBitmaps("support1");
	gauge->initHiRes("support1");
	const bool low = low_res();
	gauge->initHeaderOffsets(low ? 2 : 3, low ? 1 : 2)->initTextValueOffsetY(low ? 14 : 12);
	gauge->initTextDockOffsetX(low ? 5 : 6)->initTextDockValueOffsetX(low ? 63 : 65);
	gauge->initRearmTimer(Cmdline_rearm_timer != 0);
	skip_own_keys();
	gauge_assign_common(settings, std::move(gauge));
	tally_gauge_setting(Rearm_timer_tally, false, Cmdline_rearm_timer != 0);
}

void load_gauge_damage(gauge_settings* settings)
{
	place(settings, 0.5f, 0.0f, -75, 38, -72, 61);
	auto gauge = gauge_load_common<HudGaugeDamage>(settings);
	gauge->initBitmaps("damage1", "damage2", "damage3");
	gauge->initHiRes("damage1");
	gauge->initHeaderOffsets(3, 2)->initHullIntegOffsets(4, 15)->initHullIntegValueOffsetX(142);
	gauge->initMiddleFrameStartOffsetY(25)->initLineHeight(9)->initSubsysIntegStartOffsets(4, 27);
	gauge->initSubsysIntegValueOffsetX(142)->initBottomBgOffset(0)->initDisplayValue(false);
	skip_own_keys();
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_wingman_status(gauge_settings* settings)
{
	place(settings, 1.0f, 0.0f, -90, 144, -92, 144);
	load_least(settings, 5, 31, Views_usual);
}

void load_gauge_talking_head(gauge_settings* settings)
{
	place(settings, 0.0f, 0.0f, 5, 35, 5, 56);
	auto gauge = gauge_load_common<HudGaugeTalkingHead>(settings);
	gauge->initBitmaps("head1");
	gauge->initHiRes("head1");
	gauge->initHeaderOffsets(2, 2);
	gauge->initAnimOffsets(2, 10);
	gauge->initAnimSizes(160, 120);
	skip_own_keys();
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_directives(gauge_settings* settings)
{
	place(settings, 0.0f, 0.5f, 5, -62, 5, -106);
	auto gauge = gauge_load_common<HudGaugeDirectives>(settings);
	gauge->initBitmaps("directives1", "directives2", "directives3");
	gauge->initHiRes("directives1");
	gauge->initHeaderOffsets(2, 2);
	gauge->initMiddleFrameOffsetY(12);
	gauge->initTextStartOffsets(3, 14);
	gauge->initTextHeight(9);
	gauge->initBottomBgOffset(0);
	gauge->initMaxLineWidth(167);
	gauge->initKeyLineXOffset(0);
	skip_own_keys();
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_objective_notify(gauge_settings* settings)
{
	place(settings, 0.5f, 0.5f, -75, -126, -76, -200);
	auto gauge = gauge_load_common<HudGaugeObjectiveNotify>(settings);
	gauge->initBitmaps("objective1");
	gauge->initHiRes("objective1");
	gauge->initObjTextOffsetY(2)->initObjValueOffsetY(11)->initSubspaceTextOffsetY(2)->initSubspaceValueOffsetY(10);
	gauge->initRedAlertTextOffsetY(2)->initRedAlertValueOffsetY(10);
	skip_own_keys();
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_squad_message(gauge_settings* settings)
{
	place(settings, 1.0f, 0.0f, -195, 5, -197, 5);
	load_least(settings, 13, 36, Views_usual);
}

void load_gauge_lag(gauge_settings* settings)
{
	place(settings, 0.5f, 0.5f, 66, 91, 115, 145);
	auto gauge = gauge_load_common<HudGaugeLag>(settings);
	gauge->initBitmaps("netlag1");
	gauge->initHiRes("netlag1");
	skip_own_keys();
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_escort_view(gauge_settings* settings)
{
	place(settings, 1.0f, 0.5f, -154, -40, -159, -54);
	auto gauge = gauge_load_common<HudGaugeEscort>(settings);
	gauge->initBitmaps("escort1", "escort2", "escort3");
	gauge->initHiRes("escort1");
	gauge->initHeaderText(XSTR("monitoring", 285));
	gauge->initHeaderTextOffsets(3, 2)->initListStartOffsets(0, 13)->initEntryHeight(11)->initEntryStaggerWidth(0);
	const bool low = low_res();
	gauge->initBottomBgOffset(0)->initShipNameOffsets(low ? 3 : 4, 0)->initShipIntegrityOffsets(low ? 118 : 116, 0);
	gauge->initShipStatusOffsets(low ? -12 : -11, 0)->initShipNameMaxWidth(100)->initRightAlignNames(false);
	skip_own_keys();
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_mission_time(gauge_settings* settings)
{
	place(settings, 1.0f, 1.0f, -53, -32, -55, -52);
	auto gauge = gauge_load_common<HudGaugeMissionTime>(settings);
	gauge->initBitmaps("time1");
	gauge->initHiRes("time1");
	gauge->initTextOffsets(4, 4)->initValueOffsets(26, 12);
	skip_own_keys();
	gauge_assign_common(settings, std::move(gauge));
}

// Gauges placed by the table and nothing more.
template <typename T>
void load_placed_only(gauge_settings* settings)
{
	auto gauge = gauge_load_common<T>(settings);
	skip_own_keys();
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_text_warnings(gauge_settings* settings)
{
	place(settings, 0.5f, 0.5f, 0, -68, 0, -109, true);
	load_placed_only<HudGaugeTextWarnings>(settings);
}

void load_gauge_multi_msg(gauge_settings* settings)
{
	place(settings, 0.0f, 0.5f, 5, -90, 8, -144);
	load_placed_only<HudGaugeMultiMsg>(settings);
}

void load_gauge_voice_status(gauge_settings* settings)
{
	place(settings, 0.0f, 0.5f, 5, -75, 8, -129);
	load_placed_only<HudGaugeVoiceStatus>(settings);
}

void load_gauge_ping(gauge_settings* settings)
{
	place(settings, 1.0f, 0.0f, -80, 3, -128, 5);
	load_placed_only<HudGaugePing>(settings);
}

void load_gauge_supernova(gauge_settings* settings)
{
	place(settings, 0.5f, 0.5f, -220, -140, -342, -214);
	load_placed_only<HudGaugeSupernova>(settings);
}

void load_gauge_kills(gauge_settings* settings)
{
	place(settings, 1.0f, 1.0f, -143, -119, -144, -144);
	auto gauge = gauge_load_common<HudGaugeKills>(settings);
	gauge->initBitmaps("kills1");
	gauge->initHiRes("kills1");
	// German needs room for its longer word.
	const int value_x = Lcl_gr ? (low_res() ? 118 : 104) : 74;
	gauge->initTextOffsets(6, 4)->initTextValueOffsets(value_x, 4);
	skip_own_keys();
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_fixed_messages(gauge_settings* settings)
{
	font::set_font(0);
	const int line_h = gr_get_font_height();
	// Only an entry that places the gauge itself moves it off this mark.
	const int unplaced = std::numeric_limits<int>::min();
	settings->use_coords = true;
	settings->coords[0] = settings->coords[1] = unplaced;
	auto gauge = gauge_load_common<HudGaugeFixedMessages>(settings);
	bool center = false;
	if (settings->coords[0] == unplaced && settings->coords[1] == unplaced) {
		gauge->initPosition(settings->base_res[0] / 2, 3 * line_h + 5);
		center = true;
	}
	if (optional_string("Center Text On Gauge X-Position:")) {
		stuff_boolean(&center);
	}
	gauge->initCenterText(center);
	skip_own_keys();
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_flight_path(gauge_settings* settings)
{
	anchor(settings, true);
	auto gauge = gauge_load_common<HudGaugeFlightPath>(settings);
	gauge->initBitmap("flight_path");
	gauge->initHalfSize(21, 21);
	skip_own_keys();
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_scripting(gauge_settings* settings)
{
	load_least(settings, 56, 9, Views_reticle);
}

// ---- Reticle, throttle, threat, shield and energy transfer gauges --------------------------------

void load_gauge_center_reticle(gauge_settings* settings)
{
	place(settings, 0.5f, 0.5f, -12, -5, -19, vt1() ? -8 : -14, true);
	auto gauge = gauge_load_common<HudGaugeReticle>(settings);
	skip_own_keys();
	const bool low = low_res();
	const char* const fname = vt1() ? (low ? "reticle1_vt1" : "2_reticle1_vt1") : (low ? "reticle1" : "2_reticle1");
	gauge->initBitmaps(fname);
	gauge->initHiRes(fname);
	gauge->initFirepointDisplay(false, 15.0f, 10.0f, 5);
	gauge->setAutoaimFrame(-1);
	gauge->setFlightCursorFrame(-1);
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_throttle(gauge_settings* settings)
{
	if (vt1()) {
		place(settings, 0.5f, 0.5f, -103, 4, -165, 6, true);
	} else {
		place(settings, 0.5f, 0.5f, -104, -72, -166, -115, true);
	}
	auto gauge = gauge_load_common<HudGaugeThrottle>(settings);
	const bool low = low_res();
	const char* fname = vt1() ? (low ? "leftarc_vt1" : "2_leftarc_vt1") : (low ? "leftarc" : "2_leftarc");
	gauge->initThrottleStartY(vt1() ? (low ? 65 : 104) : (low ? 139 : 222));
	gauge->initThrottleSizes(low ? 49 : 78, low ? 50 : 80);
	gauge->initAburnHeight(low ? 17 : 27);
	gauge->showBackground(vt1());
	if (vt1()) {
		gauge->initMaxSpeedOffsets(low ? 14 : 22, low ? 14 : 22, true);
		gauge->initZeroSpeedOffsets(low ? 33 : 53, low ? 63 : 101, true);
		gauge->initOrbitCenterOffsets(low ? 103 : 165, -1, true);
	} else {
		gauge->initMaxSpeedOffsets(low ? 20 : 31, low ? 86 : 137, true);
		gauge->initZeroSpeedOffsets(low ? 36 : 57, low ? 135 : 216, true);
		gauge->initOrbitCenterOffsets(low ? 104 : 166, low ? 75 : 118, true);
	}
	gauge->initOrbitRadius(low ? 104 : 166);
	gauge->initTargetSpeedOffsets(0, 0, false, false);
	gauge->initGlideOffsets(0, 0, false);
	// After the common keys: the icon follows the gauge's font.
	gauge->initMatchSpeedOffsets(0, 0, false);
	gauge->initBitmaps(fname);
	gauge->initHiRes(fname);
	skip_own_keys();
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_threat_indicator(gauge_settings* settings)
{
	if (vt1()) {
		place(settings, 0.5f, 0.5f, -79, -103, -126, -165, true);
	} else {
		place(settings, 0.5f, 0.5f, 39, -72, 62, -115, true);
	}
	auto gauge = gauge_load_common<HudGaugeThreatIndicator>(settings);
	skip_own_keys();
	const bool low = low_res();
	const char* const arc = vt1() ? (low ? "toparc1_vt1" : "2_toparc1_vt1") : (low ? "rightarc1" : "2_rightarc1");
	const char* const laser = vt1() ? (low ? "toparc2_vt1" : "2_toparc2_vt1") : (low ? "toparc2" : "2_toparc2");
	const char* const lock = vt1() ? (low ? "toparc3_vt1" : "2_toparc3_vt1") : (low ? "toparc3" : "2_toparc3");
	gauge->initBitmaps(arc, laser, lock);
	gauge->initHiRes(arc);
	if (vt1()) {
		gauge->initLaserWarnOffsets(low ? 59 : 94, 0)->initLockWarnOffsets(low ? 79 : 126, 0);
	} else {
		gauge->initLaserWarnOffsets(low ? 41 : 66, low ? 77 : 124)->initLockWarnOffsets(low ? 35 : 57, low ? 93 : 150);
	}
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_mini_shields(gauge_settings* settings)
{
	place(settings, 0.5f, 0.5f, -15, 51, -15, 86, true);
	auto gauge = gauge_load_common<HudGaugeShieldMini>(settings);
	gauge->initBitmaps("targhit1");
	gauge->initHiRes("targhit1");
	const bool low = low_res();
	gauge->init3DigitOffsets(5, 7)->init2DigitOffsets(low ? 8 : 9, 7)->init1DigitOffsets(low ? 11 : 14, 7);
	skip_own_keys();
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_player_shields(gauge_settings* settings)
{
	place(settings, 0.5f, 1.0f, 76, -101, 122, -98);
	auto gauge = gauge_load_common<HudGaugeShieldPlayer>(settings);
	skip_own_keys();
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_target_shields(gauge_settings* settings)
{
	place(settings, 0.5f, 1.0f, -178, -101, -220, -98);
	auto gauge = gauge_load_common<HudGaugeShieldTarget>(settings);
	skip_own_keys();
	gauge_assign_common(settings, std::move(gauge));
}

// The bar's letters: German, French, or the rest.
char ets_letter(char german, char french, char other)
{
	return Lcl_gr ? german : Lcl_fr ? french : other;
}

void init_ets_common(HudGaugeEts* gauge)
{
	gauge->initBitmaps("energy1");
	gauge->initHiRes("energy1");
	gauge->initBarHeight(41);
	gauge->initLetterOffsets(2, 42);
	gauge->initTopOffsets(0, 0);
	gauge->initBottomOffsets(0, 50);
}

template <typename T>
void load_ets_single(gauge_settings* settings, int low_x, int high_x, char german, char french, char other)
{
	place(settings, 1.0f, 1.0f, low_x, -100, high_x, -120);
	auto gauge = gauge_load_common<T>(settings);
	init_ets_common(gauge.operator->());
	gauge->initLetter(ets_letter(german, french, other));
	skip_own_keys();
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_ets_weapons(gauge_settings* settings)
{
	load_ets_single<HudGaugeEtsWeapons>(settings, -117, -144, 'G', 'C', 'G');
}

void load_gauge_ets_shields(gauge_settings* settings)
{
	load_ets_single<HudGaugeEtsShields>(settings, -100, -126, 'S', 'B', 'S');
}

void load_gauge_ets_engines(gauge_settings* settings)
{
	load_ets_single<HudGaugeEtsEngines>(settings, -83, -108, 'A', 'M', 'E');
}

void load_gauge_ets_retail(gauge_settings* settings)
{
	place(settings, 1.0f, 1.0f, -117, -100, -144, -120);
	auto gauge = gauge_load_common<HudGaugeEtsRetail>(settings);
	init_ets_common(gauge.operator->());
	gauge->initLetters(Lcl_gr ? "GSA" : Lcl_fr ? "CBM" : "GSE");
	skip_own_keys();
	const int step = low_res() ? 17 : 18;
	const int x = settings->coords[0];
	const int slots[num_retail_ets_gauges] = {x, x + step, x + 2 * step};
	gauge->initGaugePositions(slots);
	gauge_assign_common(settings, std::move(gauge));
}

// ---- Weapon and energy gauges --------------------------------------------------------------------

void load_gauge_weapons(gauge_settings* settings)
{
	place(settings, 1.0f, 1.0f, -143, -228, -144, -257);
	load_least(settings, 11, 16, Views_usual);
}

void load_gauge_primary_weapons(gauge_settings* settings)
{
	load_least(settings, 54, 16, Views_own);
}

void load_gauge_secondary_weapons(gauge_settings* settings)
{
	load_least(settings, 55, 16, Views_own);
}

// The energy gauges' values: each key is looked for at the parse position only.
void energy_read_name(const char* key, char (&name)[MAX_FILENAME_LEN])
{
	if (optional_string(key)) {
		stuff_string(name, STRING_TYPE_NAME, sizeof(name));
	}
}

void energy_read_int(const char* key, int* value)
{
	if (optional_string(key)) {
		stuff_int(value);
	}
}

void energy_read_bool(const char* key, bool* value)
{
	if (optional_string(key)) {
		stuff_boolean(value);
	}
}

void energy_read_pair(const char* key, int* pair)
{
	if (optional_string(key)) {
		stuff_int_list(pair, 2);
	}
}

void energy_read_alignment(const char* key, HudAlignment* align)
{
	if (optional_string(key)) {
		char word[32] = {};
		stuff_string(word, STRING_TYPE_NAME, sizeof(word));
		*align = static_cast<HudAlignment>(hud_alignment_lookup(word));
	}
}

// The bar image both energy bars default to, by resolution class and reticle style.
const char* energy_bar_default()
{
	if (vt1()) {
		return low_res() ? "energy2_vt1" : "2_energy2_vt1";
	}
	return low_res() ? "energy2" : "2_energy2";
}

void load_gauge_weapon_energy(gauge_settings* settings)
{
	place(settings, 0.5f, 0.5f, 96, 25, 154, 40, true);
	const bool low = low_res();
	char fname[MAX_FILENAME_LEN];
	strcpy_s(fname, energy_bar_default());
	int clip_h = low ? 60 : 96;
	int text_offsets[2] = {low ? 23 : 43, low ? 53 : 85};
	HudAlignment text_align = HudAlignment::NONE;
	bool always_show_text = false;
	bool moving_text = false;
	bool show_ballistic = false;
	int armed_offsets[2] = {0, 0};
	HudAlignment armed_align = HudAlignment::NONE;
	int armed_h = 12;
	bool show_armed = false;

	auto gauge = gauge_load_common<HudGaugeWeaponEnergy>(settings);
	energy_read_name("Filename:", fname);
	energy_read_int("Foreground Clip Height:", &clip_h);
	if (optional_string("Text Offsets:")) {
		stuff_int_list(text_offsets, 2);
		energy_read_alignment("Text Alignment:", &text_align);
	}
	energy_read_bool("Always Show Text:", &always_show_text);
	energy_read_bool("Text Follows:", &moving_text);
	energy_read_bool("Show Ballistic Ammo:", &show_ballistic);
	if (optional_string("Armed Guns List Offsets:")) {
		stuff_int_list(armed_offsets, 2);
		show_armed = true;
		energy_read_alignment("Armed Guns List Alignment:", &armed_align);
		energy_read_int("Armed Guns List Entry Height:", &armed_h);
	}

	gauge->initBitmaps(fname);
	gauge->initHiRes(fname);
	gauge->initEnergyHeight(clip_h);
	gauge->initTextOffsets(text_offsets[0], text_offsets[1]);
	gauge->initAlignments(text_align, armed_align);
	gauge->initAlwaysShowText(always_show_text);
	gauge->initMoveText(moving_text);
	gauge->initShowBallistics(show_ballistic);
	gauge->initArmedOffsets(armed_offsets[0], armed_offsets[1], armed_h, show_armed);
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_afterburner(gauge_settings* settings)
{
	place(settings, 0.5f, 0.5f, -149, 25, -238, 40, true);
	char fname[MAX_FILENAME_LEN];
	strcpy_s(fname, energy_bar_default());
	int clip_h = low_res() ? 60 : 96;

	auto gauge = gauge_load_common<HudGaugeAfterburner>(settings);
	energy_read_name("Filename:", fname);
	energy_read_int("Foreground Clip Height:", &clip_h);

	gauge->initBitmaps(fname);
	gauge->initHiRes(fname);
	gauge->initEnergyHeight(clip_h);
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_countermeasures(gauge_settings* settings)
{
	place(settings, 1.0f, 1.0f, -143, -137, -144, -166);
	char fname[MAX_FILENAME_LEN] = "countermeasure1";
	int text_offsets[2] = {36, 4};
	int value_offsets[2] = {9, 4};

	auto gauge = gauge_load_common<HudGaugeCmeasures>(settings);
	energy_read_name("Filename:", fname);
	energy_read_pair("Text Offsets:", text_offsets);
	energy_read_pair("Value Offsets:", value_offsets);

	gauge->initBitmaps(fname);
	gauge->initHiRes(fname);
	gauge->initCountTextOffsets(text_offsets[0], text_offsets[1]);
	gauge->initCountValueOffsets(value_offsets[0], value_offsets[1]);
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_warhead_count(gauge_settings* settings)
{
	place(settings, 1.0f, 1.0f, -143, -119, -144, -144, true);
	char fname[MAX_FILENAME_LEN] = "warhead_icon";
	int name_offsets[2] = {6, 4};
	int count_offsets[2] = {74, 4};
	int icon_w = 0;
	int icon_h = 0;
	int max_icons = 0;
	int max_columns = 0;
	HudAlignment align = HudAlignment::NONE;

	auto gauge = gauge_load_common<HudGaugeWarheadCount>(settings);
	energy_read_name("Filename:", fname);
	energy_read_pair("Name Offsets:", name_offsets);
	energy_read_pair("Count Offsets:", count_offsets);
	energy_read_int("Icon Width:", &icon_w);
	energy_read_int("Icon Height:", &icon_h);
	energy_read_int("Max Icons:", &max_icons);
	energy_read_int("Max Columns:", &max_columns);
	energy_read_alignment("Name Alignment:", &align);

	gauge->initBitmap(fname);
	gauge->initNameOffsets(name_offsets[0], name_offsets[1]);
	gauge->initCountOffsets(count_offsets[0], count_offsets[1]);
	gauge->initCountSizes(icon_w, icon_h);
	gauge->initMaxSymbols(max_icons);
	gauge->initMaxColumns(max_columns);
	gauge->initTextAlign(align);
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_hardpoints(gauge_settings* settings)
{
	place(settings, 1.0f, 1.0f, -244, -101, -390, -98);
	int sizes[2] = {150, 150};
	float line_width = 1.0f;
	int view_dir = 0;
	bool show_primary = false;
	bool show_secondary = true;

	auto gauge = gauge_load_common<HudGaugeHardpoints>(settings);
	energy_read_pair("Size:", sizes);
	if (optional_string("Line Width:")) {
		stuff_float(&line_width);
	}
	if (optional_string("View Direction:")) {
		// A word other than these two stays for the table's own report.
		if (optional_string("Top")) {
			view_dir = 0;
		} else if (optional_string("Front")) {
			view_dir = 1;
		}
	}
	energy_read_bool("Show Primary Weapons:", &show_primary);
	energy_read_bool("Show Secondary Weapons:", &show_secondary);

	gauge->initSizes(sizes[0], sizes[1]);
	gauge->initLineWidth(line_width);
	gauge->initViewDir(view_dir);
	gauge->initDrawOptions(show_primary, show_secondary);
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_weapon_linking(gauge_settings* settings)
{
	place(settings, 0.5f, 0.5f, 54, 2, 86, 3, true);
	auto gauge = gauge_load_common<HudGaugeWeaponLinking>(settings);
	skip_own_keys();
	const bool low = low_res();
	const char* const arc = low ? "rightarc1_vt1" : "2_rightarc1_vt1";
	gauge->initBitmaps(arc, low ? "rightarc2_vt1" : "2_rightarc2_vt1", low ? "rightarc3_vt1" : "2_rightarc3_vt1",
	                   low ? "rightarc4_vt1" : "2_rightarc4_vt1", low ? "rightarc5_vt1" : "2_rightarc5_vt1",
	                   low ? "rightarc6_vt1" : "2_rightarc6_vt1");
	gauge->initHiRes(arc);
	const int px = low ? 32 : 52, py = low ? 11 : 18, sx = low ? 17 : 28, sy = low ? 34 : 55;
	gauge->init1PrimaryOffsets(px, py)->init2PrimaryOffsets(px, py);
	gauge->init1SecondaryOffsets(sx, sy)->init2SecondaryOffsets(sx, sy)->init3SecondaryOffsets(sx, sy);
	gauge_assign_common(settings, std::move(gauge));
}

// ---- Targeting and lock gauges -------------------------------------------------------------------

void load_gauge_target_monitor(gauge_settings* settings)
{
	place(settings, 0.0f, 1.0f, 5, -161, 5, -178);
	load_least(settings, 23, 8, Views_own);
	tally_gauge_setting(Scan_lines_tally, false, Cmdline_dualscanlines != 0);
}

void load_gauge_extra_target_data(gauge_settings* settings)
{
	place(settings, 0.0f, 1.0f, 5, -200, 5, -216);
	load_least(settings, 24, 10, Views_own);
}

void load_gauge_brackets(gauge_settings* settings)
{
	anchor(settings);
	auto gauge = gauge_load_common<HudGaugeBrackets>(settings);
	skip_own_keys();
	const bool low = low_res();
	gauge->initBitmaps("attacker");
	gauge->initHiRes("attacker");
	gauge->initMinTargetBoxSizes(low ? 20 : 30, low ? 20 : 30);
	gauge->initMinSubTargetBoxSizes(low ? 12 : 24, low ? 12 : 24);
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_lead(gauge_settings* settings)
{
	anchor(settings);
	auto gauge = gauge_load_common<HudGaugeLeadIndicator>(settings);
	const bool low = low_res();
	const char* fname = vt1() ? (low ? "lead1_vt1" : "2_lead1_vt1") : (low ? "lead1" : "2_lead1");
	if (vt1()) {
		gauge->initHalfSize(low ? 12.5f : 20.0f, low ? 12.5f : 20.0f);
	} else {
		gauge->initHalfSize(low ? 8.0f : 13.0f, low ? 8.0f : 13.0f);
	}
	gauge->initBitmaps(fname);
	gauge->initHiRes(fname);
	skip_own_keys();
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_lead_sight(gauge_settings* settings)
{
	place(settings, 0.5f, 0.5f, 0, 2, 0, 3, true);
	auto gauge = gauge_load_common<HudGaugeLeadSight>(settings);
	gauge->initBitmaps("leadsight");
	gauge->initHiRes("leadsight");
	skip_own_keys();
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_auto_target(gauge_settings* settings)
{
	place(settings, 1.0f, 1.0f, -63, -100, -64, -120);
	load_least(settings, 7, 14, Views_usual);
}

void load_gauge_auto_speed(gauge_settings* settings)
{
	place(settings, 1.0f, 1.0f, -63, -76, -64, -96);
	load_least(settings, 6, 15, Views_usual);
}

// The lock gauge, the radar and the direction gauges: built-in defaults and the common keys; their
// own keys are read by a later build of their entries.

void load_gauge_lock(gauge_settings* settings)
{
	anchor(settings);
	auto gauge = gauge_load_common<HudGaugeLock>(settings);
	skip_own_keys();
	const bool low = low_res();
	const char* const lock = vt1() ? (low ? "lock1_vt1" : "2_lock1_vt1") : (low ? "lock1" : "2_lock1");
	const char* const spin = vt1() ? (low ? "lockspin_vt1" : "2_lockspin_vt1") : (low ? "lockspin" : "2_lockspin");
	gauge->initBitmaps(lock, spin);
	gauge->initHiRes(lock);
	if (vt1()) {
		gauge->initGaugeHalfSize(low ? 15 : 24, low ? 15 : 25)->initSpinHalfSize(low ? 16 : 26, low ? 16 : 26);
	} else {
		gauge->initGaugeHalfSize(low ? 17 : 28, low ? 15 : 25)->initSpinHalfSize(low ? 31 : 50, low ? 32 : 52);
	}
	gauge->initLoopLockedAnim(vt1())->initBlinkLockedAnim(!vt1());
	const float tri = low ? 4.0f : 6.5f;
	gauge->initTriHeight(tri)->initTriBase(tri)->initTargetBoxSize(19, 30);
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_offscreen(gauge_settings* settings)
{
	anchor(settings);
	auto gauge = gauge_load_common<HudGaugeOffscreen>(settings);
	skip_own_keys();
	const bool low = low_res();
	gauge->initMaxTriSeperation(low ? 10.0f : 16.0f);
	gauge->initMaxFrontSeperation(low ? 10.0f : 16.0f);
	gauge->initTriBase(low ? 6.0f : 9.5f);
	gauge->initTriHeight(low ? 7.0f : 11.0f);
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_orientation_tee(gauge_settings* settings)
{
	place(settings, 0.5f, 0.5f, 0, 2, 0, 3, true);
	auto gauge = gauge_load_common<HudGaugeOrientationTee>(settings);
	skip_own_keys();
	gauge->initRadius(low_res() ? 104 : 166);
	gauge_assign_common(settings, std::move(gauge));
}

// The three ring triangles share their placement and sizes.
template <typename T>
void load_ring_triangle(gauge_settings* settings)
{
	place(settings, 0.5f, 0.5f, 0, 2, 0, 3, true);
	auto gauge = gauge_load_common<T>(settings);
	skip_own_keys();
	const bool low = low_res();
	gauge->initRadius(low ? 104 : 166);
	gauge->initTriBase(low ? 6.0f : 9.5f);
	gauge->initTriHeight(low ? 7.0f : 11.0f);
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_hostile_tri(gauge_settings* settings)
{
	load_ring_triangle<HudGaugeHostileTriangle>(settings);
}

void load_gauge_target_tri(gauge_settings* settings)
{
	load_ring_triangle<HudGaugeTargetTriangle>(settings);
}

void load_gauge_missile_tri(gauge_settings* settings)
{
	load_ring_triangle<HudGaugeMissileTriangles>(settings);
}

void load_gauge_radar_std(gauge_settings* settings)
{
	// The polygon outline is chosen ahead of the common keys.
	int sides = 0;
	float rotation = 0.0f;
	if (optional_string("Ngon Sides:")) {
		stuff_int(&sides);
		if (sides < 3) {
			Warning(LOCATION,
			        "Invalid value for 'Ngon Sides'! Value must be greater than %i.\n Using standard radar instead.\n",
			        3);
			sides = 0;
		}
		if (optional_string("Ngon Offset:")) {
			stuff_float(&rotation);
		}
	}
	place(settings, 0.5f, 1.0f, -63, -111, -101, -178);
	new_gauge<HudGaugeRadarStd> gauge = sides == 0 ? gauge_load_common<HudGaugeRadarStd>(settings)
	                                               : new_gauge<HudGaugeRadarStd>(
	                                                     gauge_load_common<HudGaugeRadarNgon>(settings, sides, rotation));
	skip_own_keys();
	tally_gauge_setting(Radar_tally, false, false);
	if (Cmdline_orb_radar != 0) {
		return;
	}
	const bool low = low_res();
	const char* const fname = low ? "radar1" : "2_radar1";
	gauge->initBitmaps(fname);
	gauge->initHiRes(fname);
	gauge->initBlipRadius(low ? 2 : 4, low ? 5 : 8);
	gauge->initCenterOffsets(low ? 64.0f : 104.0f, low ? 53.0f : 85.0f);
	gauge->initDistanceInfinityOffsets(low ? 111 : 185, low ? 92 : 150);
	gauge->initDistanceLongOffsets(low ? 107 : 181, low ? 92 : 150);
	gauge->initDistanceShortOffsets(low ? 110 : 184, low ? 92 : 150);
	gauge->initRadius(low ? 120 : 192, low ? 100 : 160);
	gauge->initInfinityIcon();
	gauge_assign_common(settings, std::move(gauge));
}

// ---- Radar gauges of later builds ----------------------------------------------------------------

void load_gauge_radar_orb(gauge_settings* settings)
{
	place(settings, 0.5f, 1.0f, -63, -111, -101, -178);
	auto gauge = gauge_load_common<HudGaugeLeast>(settings, 26, 7, Views_usual, false, false);
	skip_own_keys();
	tally_gauge_setting(Radar_tally, false, false);
	if (Cmdline_orb_radar == 1) {
		gauge_assign_common(settings, std::move(gauge));
	}
}

void load_gauge_radar_dradis(gauge_settings* settings)
{
	place(settings, 0.5f, 1.0f, -89, -148, -143, -237);
	gauge_common_values values;
	if (check_base_res(settings->base_res)) {
		if (optional_string("Position:")) {
			stuff_int_list(settings->coords, 2);
		} else {
			read_scaling_and_origin(settings);
			place_from_origin(settings);
		}
	} else {
		settings->base_res[0] = low_res() ? 640 : 1024;
		settings->base_res[1] = low_res() ? 480 : 768;
		adjust_base_res(settings->base_res, settings->force_scaling_above_res, &settings->aspect_quotient,
		                settings->scale_gauge);
		place_from_origin(settings);
	}
	settings->use_coords = true;
	if (optional_string("Font:")) {
		settings->font_num = font::parse_font();
	} else if (settings->font_num < 0) {
		settings->font_num = 0;
	}
	// Its size and images stand ahead of the cockpit display; its sounds behind it.
	skip_own_keys();
	read_cockpit_target(settings, &values, true);
	skip_own_keys();

	auto gauge = gauge_create<HudGaugeLeast>(27, 7, Views_usual, false, false);
	gauge->initBaseResolution(settings->base_res[0], settings->base_res[1], settings->aspect_quotient);
	gauge->initPosition(settings->coords[0], settings->coords[1]);
	gauge->initFont(settings->font_num);
	gauge->initOriginAndOffset(settings->origin[0], settings->origin[1], settings->offset[0], settings->offset[1]);
	gauge->initCoords(true, settings->coords[0], settings->coords[1]);
	gauge->initHiRes("dradis_xy");
	gauge->initCockpitTarget(values.display_name, values.display_offset[0], values.display_offset[1],
	                         values.display_size[0], values.display_size[1], values.canvas_size[0],
	                         values.canvas_size[1]);
	gauge->initChase_view_only(settings->chase_view_only);
	gauge->initCockpit_view_choice(settings->cockpit_view_choice);
	if (hud_gauges_stereo_requested()) {
		gauge->initSlew(true);
	}
	tally_gauge_setting(Radar_tally, true, Cmdline_orb_radar == 1);
	gauge_assign_common(settings, std::move(gauge));
}

} // namespace

// ---- Dispatch ------------------------------------------------------------------------------------

void load_gauge(int type, gauge_settings* settings)
{
	using loader = void (*)(gauge_settings*);
	static const loader Loaders[] = {
		load_gauge_custom,            load_gauge_messages,          load_gauge_training_messages,
		load_gauge_support,           load_gauge_damage,            load_gauge_wingman_status,
		load_gauge_auto_speed,        load_gauge_auto_target,       load_gauge_countermeasures,
		load_gauge_talking_head,      load_gauge_directives,        load_gauge_weapons,
		load_gauge_objective_notify,  load_gauge_squad_message,     load_gauge_lag,
		load_gauge_mini_shields,      load_gauge_player_shields,    load_gauge_target_shields,
		load_gauge_escort_view,       load_gauge_mission_time,      load_gauge_ets_weapons,
		load_gauge_ets_shields,       load_gauge_ets_engines,       load_gauge_target_monitor,
		load_gauge_extra_target_data, load_gauge_radar_std,         load_gauge_radar_orb,
		load_gauge_radar_dradis,      load_gauge_afterburner,       load_gauge_weapon_energy,
		load_gauge_text_warnings,     load_gauge_center_reticle,    load_gauge_throttle,
		load_gauge_threat_indicator,  load_gauge_lead,              load_gauge_lead_sight,
		load_gauge_lock,              load_gauge_weapon_linking,    load_gauge_multi_msg,
		load_gauge_voice_status,      load_gauge_ping,              load_gauge_supernova,
		load_gauge_offscreen,         load_gauge_brackets,          load_gauge_orientation_tee,
		load_gauge_hostile_tri,       load_gauge_target_tri,        load_gauge_missile_tri,
		load_gauge_kills,             load_gauge_fixed_messages,    load_gauge_ets_retail,
		load_gauge_flight_path,       load_gauge_warhead_count,     load_gauge_hardpoints,
		load_gauge_primary_weapons,   load_gauge_secondary_weapons, load_gauge_scripting,
	};
	static_assert(sizeof(Loaders) / sizeof(Loaders[0]) == 57);
	if (type < 0 || type >= 57) {
		return;
	}
	Loaders[type](settings);
}
