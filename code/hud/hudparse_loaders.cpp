// The gauge table's keywords and the loader of each gauge type: built-in defaults for the screen's
// resolution class, the common keys, then the gauge handed to its list.
#include "hud/hudparse.h"

#include <algorithm>
#include <limits>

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
#include "hud/hudgauges_least.h"
#include "hud/hudscripting.h"
#include "hud/hudsquadmsg_gauge.h"
#include "hud/hudtargetbox.h"
#include "hud/hudlock.h"
#include "hud/hudmessage.h"
#include "hud/hudparse_factory.h"
#include "hud/hudtarget_triangles.h"
#include "localization/localize.h"
#include "mission/missiontraining_directives.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"
#include "gamesnd/gamesnd.h"
#include "radar/radar.h"
#include "radar/radardradis.h"
#include "radar/radarngon.h"
#include "radar/radarorb.h"

// The ids run from 1 to 56 without a gap. They are also the indexes of the loader array in
// load_gauge, so an id can't change here without its loader moving too. The custom gauge, id 0,
// has no entry.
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

// The position in this array is the built-in number: load_gauge_custom stores the index of the
// matching name as the configuration type, and CENTER_RETICLE at index 9 is its fallback. The
// order is therefore fixed. The names are compared letter by letter, case included, so each
// spelling must stay exactly as it stands.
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

// Ties the keyword that opens a table entry to the index of the loader that reads the rest of it.
// Type 0 stands for the custom gauge, which Hud_gauge_types leaves out.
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
// There is one keyword for each id from 0 to 56. The same count is asserted on the loader array in
// load_gauge, so a keyword added without a loader stops the build. The check counts entries and
// doesn't notice a wrong or repeated id.
static_assert(sizeof(Gauge_keywords) / sizeof(Gauge_keywords[0]) == 57);

} // namespace

// The table-wide values are copied when the record is made, so a record built before one of them
// changes keeps the old value. A font of -1 is carried along as it is and turned into font 0 later
// by read_font_and_views.
gauge_settings::gauge_settings()
    : font_num(Hud_font), scale_gauge(Scale_retail_gauges),
      force_scaling_above_res{Force_scaling_above_res_global[0], Force_scaling_above_res_global[1]},
      chase_view_only(Chase_view_only_ex)
{
}

// Tries the keywords in array order and takes the first one found at the parse position. With the
// orb switch on, "+Radar:" yields 26 instead of 25, so the entry is read by load_gauge_radar_orb;
// "+Radar Orb:" yields 26 with either setting, and that loader then decides whether to keep the
// gauge.
int parse_gauge_type()
{
	for (const auto& k : Gauge_keywords) {
		if (optional_string(k.keyword)) {
			return k.type == 25 && Cmdline_orb_radar ? 26 : k.type;
		}
	}
	return -1;
}

// Both dimensions must reach the minimum, so {1024, 400} fails just as the {-1, -1} of a fresh
// record does. On false, gauge_read_common falls back to the retail layout and load_gauge_custom
// reads no keys at all.
bool check_base_res(const int* res)
{
	return res[0] >= 640 && res[1] >= 480;
}

// Clamps the three components in place and reports nothing: {300, -5, 128} becomes {255, 0, 128}.
void check_color(int* rgb)
{
	for (int i = 0; i < 3; ++i) {
		rgb[i] = std::clamp(rgb[i], 0, 255);
	}
}

// Rewrites base_res and aspect_quotient in place. Unscaled, the base becomes the centre area
// itself; scaled, it is stretched in one dimension until it has the centre area's aspect ratio. It
// has to run before place_from_origin, which multiplies the origin by the resulting base, and it
// expects a base with both dimensions above zero because it divides by them.
void adjust_base_res(int* base_res, const int* force_scaling_above_res, float* aspect_quotient, bool scaling)
{
	const int w = gr_screen.center_w;
	const int h = gr_screen.center_h;
	const int fw = force_scaling_above_res[0];
	const int fh = force_scaling_above_res[1];
	// Scaling is wanted when it was asked for, when the centre area is smaller than the base in
	// either dimension, or when it exceeds the force-scaling size in both. A size of -1 switches
	// the last test off.
	bool scale = scaling || w < base_res[0] || h < base_res[1] || (fw > 0 && fh > 0 && w > fw && h > fh);
	// A screen matching the base in one dimension and no smaller in the other shows it at its size.
	if ((w >= base_res[0] && h == base_res[1]) || (w == base_res[0] && h >= base_res[1])) {
		// This overrides even an explicit scaling request. A 1024 x 768 base on a 1366 x 768
		// centre area stays unscaled.
		scale = false;
	}
	if (!scale) {
		*aspect_quotient = 1.0f;
		// One base unit is now one pixel of the centre area, so an origin of 0.5 worked out later
		// means half of its real width, not half of the width the entry named.
		base_res[0] = w;
		base_res[1] = h;
		return;
	}
	// Without an explicit request, a force-scaling size larger than the base takes the base's
	// place, so growth starts at that size. With a 1024 x 768 base and a size of 1600 x 900, a
	// 1920 x 1080 centre area works from 1600 x 900 and enlarges by 1.2 instead of about 1.4.
	if (!scaling && fw > base_res[0] && fh > base_res[1] && w > fw && h > fh) {
		base_res[0] = fw;
		base_res[1] = fh;
	}
	*aspect_quotient = (static_cast<float>(w) / static_cast<float>(h)) /
	                   (static_cast<float>(base_res[0]) / static_cast<float>(base_res[1]));
	// The quotient compares the two aspect ratios, and the dimension that falls short is extended.
	// A scaled 1024 x 768 base on 1920 x 1080 gives a quotient of about 1.333 and becomes 1365 x
	// 768. On a tall 1280 x 1600 area the quotient is about 0.6, and the height grows to about
	// 1280 instead.
	if (*aspect_quotient >= 1.0f) {
		base_res[0] = static_cast<int>(static_cast<float>(base_res[0]) * *aspect_quotient);
	} else {
		base_res[1] = static_cast<int>(static_cast<float>(base_res[1]) / *aspect_quotient);
	}
}

namespace {

// The HUD's global size relative to the centre area; no setting changes it yet.
const float Hud_global_scale = 1.0f;

// Rounds to the nearest whole number with halves going away from zero: 2.5 gives 3 and -2.5 gives
// -3. A bare cast would cut toward zero and treat negative and positive coordinates differently.
int round_away(float v)
{
	return static_cast<int>(v < 0.0f ? v - 0.5f : v + 0.5f);
}

} // namespace

// Enlarges the base by the ratio of the whole surface to the centre area, so a base unit keeps its
// size on screen, and then moves the coordinates into the centre area. Say the centre is 1920 x
// 1080 at x offset 1920 of a 5760 x 1080 surface and the base is 1365 x 768: the base becomes 4095
// x 768 and x grows by 1365.
void adjust_for_multimonitor(int* base_res, bool set_position, int* coords)
{
	const float w = static_cast<float>(gr_screen.center_w);
	const float h = static_cast<float>(gr_screen.center_h);
	// The pixels per base unit have to be taken before base_res is enlarged. Worked out afterwards
	// in the example of three monitors side by side, the ratio would be three times too small and
	// the shift three times too large.
	const float xr = w / static_cast<float>(base_res[0]);
	const float yr = h / static_cast<float>(base_res[1]);
	const float wide = static_cast<float>(gr_screen.max_w) / w / Hud_global_scale;
	const float tall = static_cast<float>(gr_screen.max_h) / h / Hud_global_scale;
	base_res[0] = round_away(static_cast<float>(base_res[0]) * wide);
	base_res[1] = round_away(static_cast<float>(base_res[1]) * tall);
	if (set_position) {
		// With a global scale of 1 the first term is zero, which leaves the offset of the centre
		// area converted from pixels to base units.
		coords[0] += round_away((1.0f - Hud_global_scale) * 0.5f * static_cast<float>(base_res[0]) +
		                        static_cast<float>(gr_screen.center_offset_x) / xr);
		coords[1] += round_away((1.0f - Hud_global_scale) * 0.5f * static_cast<float>(base_res[1]) +
		                        static_cast<float>(gr_screen.center_offset_y) / yr);
	}
}

// ---- Common keys ---------------------------------------------------------------------------------

namespace {

bool Stereo_forced = false;

// The first element alone decides between the default list and ship classes, so a list meant for
// the default list must carry its negative number in front. Both the cockpit keys and the final
// hand-over depend on this answer.
bool names_ship_classes(const gauge_settings* settings)
{
	return settings->ship_idx != nullptr && !settings->ship_idx->empty() && (*settings->ship_idx)[0] >= 0;
}

// The origin is a fraction of the base resolution and the offset is added in base units. Origin
// 0.5, 0.5 with offset -12, -5 in a 640 x 480 base gives 320 - 12 = 308 and 240 - 5 = 235. The
// product is cut to a whole number before the offset is added. Call it after adjust_base_res,
// since it uses whatever base is in the record at that moment.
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
	// The keys are looked for one after the other at the parse position, so they are recognised in
	// this order and not in another. A key that is missing leaves the value the record came with.
	if (optional_string("Scale Gauge:")) {
		stuff_boolean(&settings->scale_gauge);
	}
	if (optional_string("Force Scaling Above:")) {
		stuff_int_list(settings->force_scaling_above_res, 2);
	}
	// Both scaling keys have to be read by now, and the base has to be settled before the caller
	// turns origin and offset into a position.
	adjust_base_res(settings->base_res, settings->force_scaling_above_res, &settings->aspect_quotient,
	                settings->scale_gauge);
	bool origin_given = false;
	if (optional_string("Origin:")) {
		stuff_float_list(settings->origin, 2);
		// An origin is of no use without its offset, so "Offset:" is mandatory as soon as
		// "Origin:" is there. Both values replace the retail placement the loader put into the
		// record.
		required_string("Offset:");
		stuff_int_list(settings->offset, 2);
		origin_given = true;
	}
	// The offset of a complete pair has already been consumed, so whatever is found here either
	// lacks its origin or is a second "Offset:" behind the pair.
	if (optional_string("Offset:")) {
		Error(LOCATION, "HUD gauges table: Offset must also have Origin defined");
	}
	return origin_given;
}

// A display of a ship class's cockpit instead of the screen; elsewhere the gauge is spread over
// every monitor. In a default configuration the display name is left standing for the reader.
void read_cockpit_target(gauge_settings* settings, gauge_common_values* values, bool allowed)
{
	// The key is consumed before the ship class test is made. An entry for the default list
	// therefore loses the key word, skips the block and goes on to the multi-monitor step like a
	// gauge without a cockpit display. An anchored gauge passes allowed as false, and the key
	// isn't even looked for.
	if (allowed && optional_string("Cockpit Target:") && names_ship_classes(settings)) {
		stuff_string(values->display_name, STRING_TYPE_NAME, sizeof(values->display_name));
		if (optional_string("Canvas Size:")) {
			stuff_int_list(values->canvas_size, 2);
		}
		if (optional_string("Display Offset:")) {
			stuff_int_list(values->display_offset, 2);
		}
		// A display needs a size, so this key is mandatory once a cockpit target was named, while
		// the canvas size and display offset fall back to zeros.
		required_string("Display Size:");
		stuff_int_list(values->display_size, 2);
		return;
	}
	// This is skipped for a gauge on a cockpit display, which keeps its base resolution and
	// coordinates as read. For other gauges it has to be the last step on the position, since it
	// shifts coordinates that are already final for the centre area.
	adjust_for_multimonitor(settings->base_res, true, settings->coords);
}

void read_colour(const gauge_settings* settings, gauge_common_values* values)
{
	// A colour handed in with the settings wins, and the entry's own colour key is then not looked
	// for. Either source sets lock_color; with neither, the gauge starts white and unlocked.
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

// The words are compared without regard to case. An unknown word is reported and then treated like
// "both", so a typing error leaves the gauge visible in either view.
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
	// "Font:" wins over the table-wide font. Without the key, a negative number means that no
	// table-wide font was set, and font 0 takes its place so that the unset mark doesn't reach the
	// gauge.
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
	// The answer is asked for in gauge_apply_common and in the custom and dradis loaders, which
	// set up their gauges without it.
	return Stereo_forced || openxr_requested();
}

// This can add stereo but not take it away: passing false removes the forced setting, while an
// OpenXR request still makes hud_gauges_stereo_requested return true.
void hud_gauges_force_stereo(bool on)
{
	Stereo_forced = on;
}

// The keys are tried once each at the parse position, so the sequence of calls here is the order a
// table entry must follow. Base resolution and position come first because the multi-monitor step
// in read_cockpit_target changes both. When this returns, the record holds the final base,
// coordinates and font, and a loader may work with them, as load_gauge_ets_retail does.
void gauge_read_common(gauge_settings* settings, gauge_common_values* values)
{
	if (check_base_res(settings->base_res)) {
		if (settings->set_position) {
			if (optional_string("Position:")) {
				// A written position keeps the base resolution exactly as the configuration gave it.
				stuff_int_list(settings->coords, 2);
				// This path doesn't call adjust_base_res, so aspect_quotient stays as it came and
				// the scaling and origin keys aren't looked for.
				settings->use_coords = true;
			} else {
				const bool origin_given = read_scaling_and_origin(settings);
				// A position the loader preset survives unless the entry places the gauge itself.
				if (!settings->use_coords || origin_given) {
					// Without "Origin:" in the entry this uses the origin and offset set by
					// place() in the loader, so the retail placement is carried over to the
					// entry's own base resolution.
					place_from_origin(settings);
				}
			}
		} else {
			// A gauge that marks something in the world has no position, but it still needs an
			// adjusted base resolution. Its scaling settings come from the record, since the keys
			// for them aren't read on this path.
			adjust_base_res(settings->base_res, settings->force_scaling_above_res, &settings->aspect_quotient,
			                settings->scale_gauge);
		}
	} else {
		// No usable base was given, so the layout of the screen's resolution class is taken. The
		// test must split the classes the way low_res() does, because the loaders pick their
		// offsets by it. Position, scaling and origin keys aren't read here.
		settings->base_res[0] = gr_screen.res == GR_640 ? 640 : 1024;
		settings->base_res[1] = gr_screen.res == GR_640 ? 480 : 768;
		adjust_base_res(settings->base_res, settings->force_scaling_above_res, &settings->aspect_quotient,
		                settings->scale_gauge);
		if (settings->set_position && !settings->use_coords) {
			place_from_origin(settings);
		}
	}
	// The multi-monitor step runs with set_position either way; the flag passed here merely
	// decides whether "Cockpit Target:" may be used.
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

// Expects a record and values that gauge_read_common has finished. Position, slew and cockpit
// display are left out for anchored gauges, and the colour is left out unless the loader kept it,
// so such a gauge retains what its own class starts with.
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
	// This comes after the entry's own slew so that stereo output wins over "Slew: no". Standing
	// outside the position block, it also reaches the anchored gauges.
	if (hud_gauges_stereo_requested()) {
		gauge->initSlew(true);
	}
	gauge->initVisible_in_config(values->visible_in_config);
}

// Call this last. The default list takes the gauge itself by move, while ship classes receive
// copies and the original dies with the caller's wrapper. A setter called after the hand-over
// would work on a moved-from gauge in the first case and change none of the copies in the second.
void gauge_hand_over(const gauge_settings* settings, TQX_polymorphic<HudGauge>& gauge)
{
	if (!names_ship_classes(settings)) {
		default_hud_gauges.push_back(std::move(gauge));
		return;
	}
	// The list is walked as it stands, so a class named twice gets two copies of the gauge.
	for (const int ship_class : *settings->ship_idx) {
		hud_class_gauges(ship_class).push_back(gauge);
	}
}

// ---- Loaders -------------------------------------------------------------------------------------

namespace {

// These keys stop skip_own_keys. One of them found behind the common part was written out of
// order, and it must reach the reader's report instead of being passed over. A key added to
// gauge_read_common or its helpers belongs here as well.
const char* const Common_keys[] = {
	"Position:", "Scale Gauge:", "Force Scaling Above:", "Origin:", "Offset:", "Cockpit Target:",
	"Canvas Size:", "Display Offset:", "Display Size:", "Color:", "Colour:", "Font:",
	"Chase View Only:", "Cockpit View Choice:", "Slew:", "Config:",
};

// Looks back from the parse position over blanks and tabs with a pointer of its own, so the parse
// position stays put. At the value behind "Filename:" the character found is the colon and the
// answer is false; at an indented key it is the line end before it and the answer is true.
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
	// One line is dropped per round. The loop ends at the end of the text, at a line opening with
	// one of the three marks, at a common key, or at text that doesn't begin its line.
	for (;;) {
		ignore_white_space();
		// White space has just been skipped, so the parse position normally stands on the first
		// word of a line. When it doesn't, a value was left behind by a key already consumed, such
		// as a cockpit display name in an entry for the default list, and dropping the line would
		// hide it.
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

// Any resolution class other than GR_640 counts as high and uses the numbers drawn up for 1024 x
// 768.
bool low_res()
{
	return gr_screen.res == GR_640;
}

// The retail placement of a type for the screen's resolution class.
void place(gauge_settings* settings, float origin_x, float origin_y, int low_x, int low_y, int high_x, int high_y,
           bool slew = false)
{
	// This fills in the record and computes nothing. The position is worked out by
	// place_from_origin inside gauge_load_common, so place() has to come before that call. The
	// slew given here is a default that the entry's "Slew:" key can change.
	settings->origin[0] = origin_x;
	settings->origin[1] = origin_y;
	settings->offset[0] = low_res() ? low_x : high_x;
	settings->offset[1] = low_res() ? low_y : high_y;
	settings->slew = slew;
}

// Gauges drawn where the thing they mark is: no position or colour of their own.
void anchor(gauge_settings* settings, bool keep_colour = false)
{
	// With set_position off, the position, cockpit and slew keys aren't read and no position is
	// set on the gauge. The flight path gauge keeps its colour, so "Color:" works in its entry and
	// is not looked for with the other anchored gauges.
	settings->set_position = false;
	settings->set_colour = keep_colour;
}

// A type whose class is not built yet: its stand-in takes the common keys; its own keys wait.
void load_least(gauge_settings* settings, int object, int config, int disabled_views, bool message = false,
                bool anchored = false)
{
	// The object number is the gauge type id and the config number is an index into
	// Legacy_HUD_gauges: 8 and 29 for the countermeasure gauge, whose legacy name CMEASURE_GAUGE
	// stands at index 29. Both have to be kept in step with those tables by hand.
	auto gauge = gauge_load_common<HudGaugeLeast>(settings, object, config, disabled_views, message, anchored);
	skip_own_keys();
	gauge_assign_common(settings, std::move(gauge));
}

// Views a gauge is hidden in.
constexpr int Views_usual = 0x7D5;   // external, dead, other ship, warp chase, padlock
// The two masks differ in the single bit 0x10, the one for the other ship's view.
constexpr int Views_own = 0x7C5;     // the same but the other ship's view

// The style is looked up while an entry is being loaded. A gauge made before Hud_reticle_style
// changes keeps the placement and images of the earlier style.
bool vt1()
{
	return Hud_reticle_style == HUD_RETICLE_STYLE_VT1;
}

// ---- Entries' own keys: each read only at the parse position, a missing key keeps the default ----

// A file name of an entry: the rest of the line, at most 31 characters.
constexpr int Entries_name_len = 32;

// The buffer must hold Entries_name_len characters and already contain the default, which stays
// untouched when the key is missing.
void entries_file(const char* key, char* name)
{
	if (optional_string(key)) {
		stuff_string(name, STRING_TYPE_NAME, Entries_name_len);
	}
}

// The result says whether the key was there. The throttle and target monitor loaders pass it on as
// a flag, so a label without a built-in place is told apart from one placed at 0, 0.
bool entries_pair(const char* key, int* xy)
{
	if (!optional_string(key)) {
		return false;
	}
	stuff_int_list(xy, 2);
	return true;
}

void entries_int(const char* key, int* value)
{
	if (optional_string(key)) {
		stuff_int(value);
	}
}

void entries_float(const char* key, float* value)
{
	if (optional_string(key)) {
		stuff_float(value);
	}
}

// Returns whether the key was present, not the value that was read. The callers that tally an
// option need the two apart, because an entry that writes "no" has still decided the option.
bool entries_bool(const char* key, bool* value)
{
	if (!optional_string(key)) {
		return false;
	}
	stuff_boolean(value);
	return true;
}

// A pair handed to a setter as floats; a list that stops short keeps the default for what it leaves out.
void entries_half_size(const char* key, float* xy)
{
	if (!optional_string(key)) {
		return;
	}
	// The numbers are read as whole ones and then converted, so a fractional half size can come
	// from the loader's default but not from the table. With defaults of 12.5 and 12.5, a list
	// holding just 10 gives 10 and 12.5.
	int scratch[2] = {0, 0};
	const size_t n = stuff_int_list(scratch, 2);
	for (size_t i = 0; i < n && i < 2; ++i) {
		xy[i] = static_cast<float>(scratch[i]);
	}
}

// Four components (r g b a); -1 in any of them means the gauge's own colour.
void entries_rgba(const char* key, const char* key_alt, int* rgba)
{
	// Both spellings fill the same array, which must have room for four numbers.
	if (optional_string_either(key, key_alt) >= 0) {
		stuff_int_list(rgba, 4);
	}
}

// This loader goes without gauge_load_common for two reasons: the name, text and image file are
// constructor arguments, so the gauge can't exist before the keys are read, and "Slew:" and
// "Config:" stand behind "Gauge Type:" in this kind of entry. A new setting added to
// gauge_apply_common has to be added here by hand.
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
		// With neither "Position:" nor "Origin:" in the entry, the coordinates stay as the caller
		// left them, 0, 0 in a fresh record. The shared reader differs here, as it falls back to
		// the origin and offset in the record.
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
		// The first exact match supplies the configuration type. An unknown name is not reported
		// and leaves the default of 9.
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
		// No gauge has been made yet, so there is nothing to hand over or release. The keys of a
		// written entry are consumed by this point, and the reader can go on behind them.
		error_display(0, "Custom HUD gauge without a name is skipped.");
		return;
	}

	// The white passed here is a starting value, replaced by updateColor a few lines below with
	// the colour of the entry or the configuration.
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
	// The constructor has already received the entry's slew, so this has to follow it for stereo
	// output to win.
	if (hud_gauges_stereo_requested()) {
		gauge->initSlew(true);
	}
	gauge_assign_common(settings, std::move(gauge));
}

// ---- Message and status gauges -------------------------------------------------------------------

void load_gauge_messages(gauge_settings* settings)
{
	// The pattern many loaders below follow: place() sets the retail spot, gauge_load_common reads
	// the shared keys and makes the gauge, local variables holding the defaults take the type's
	// own keys, the setters pass them on, and the hand-over comes last. Own keys must therefore
	// stand behind the shared ones in an entry, in the order they are asked for here.
	place(settings, 0.0f, 0.0f, 8, 5, 8, 5);
	auto gauge = gauge_load_common<HudGaugeMessages>(settings);
	int max_lines = 3, max_width = low_res() ? 620 : 1004, line_height = 9, total_life = 14000;
	int scroll_time = 30, step_size = 3;
	bool hidden_by_comms = true;
	entries_int("Max Lines:", &max_lines);
	entries_int("Max Width:", &max_width);
	entries_int("Line Height:", &line_height);
	entries_int("Total Lifetime:", &total_life);
	entries_int("Scroll Time:", &scroll_time);
	entries_int("Step Size:", &step_size);
	entries_bool("Hidden By Comms Menu:", &hidden_by_comms);
	gauge->initMaxLines(max_lines);
	gauge->initMaxWidth(max_width);
	gauge->initLineHeight(line_height);
	gauge->initTotalLife(total_life);
	gauge->initScrollTime(scroll_time);
	gauge->initStepSize(step_size);
	gauge->initHiddenByCommsMenu(hidden_by_comms);
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_training_messages(gauge_settings* settings)
{
	place(settings, 0.5f, 0.5f, -146, -200, -133, -259);
	auto gauge = gauge_load_common<HudGaugeLeast>(settings, 2, 27, 0, true);
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_support(gauge_settings* settings)
{
	place(settings, 0.5f, 0.5f, -55, 94, -53, 150);
	auto gauge = gauge_load_common<HudGaugeSupport>(settings);
	const bool low = low_res();
	char fname[Entries_name_len] = "support1";
	int header[2] = {low ? 2 : 3, low ? 1 : 2};
	int text_y = low ? 14 : 12, dock_x = low ? 5 : 6, dock_value_x = low ? 63 : 65;
	// The command line switch supplies the default, and a value in the entry replaces it for this
	// gauge.
	bool rearm_timer = Cmdline_rearm_timer != 0;
	entries_file("Filename:", fname);
	entries_pair("Header Offsets:", header);
	entries_int("Text Y-offset:", &text_y);
	entries_int("Dock Status X-offset:", &dock_x);
	entries_int("Dock Time X-offset:", &dock_value_x);
	const bool rearm_given = entries_bool("Enable Rearm Timer:", &rearm_timer);
	gauge->initBitmaps(fname);
	gauge->initHiRes(fname);
	gauge->initHeaderOffsets(header[0], header[1])->initTextValueOffsetY(text_y);
	gauge->initTextDockOffsetX(dock_x)->initTextDockValueOffsetX(dock_value_x);
	gauge->initRearmTimer(rearm_timer);
	gauge_assign_common(settings, std::move(gauge));
	// One tally per entry, however many ship classes received a copy. The value in force is
	// counted along with whether the entry wrote it, so a single entry without the key is enough
	// to show that the table has not decided the option everywhere.
	tally_gauge_setting(Rearm_timer_tally, rearm_given, rearm_timer);
}

void load_gauge_damage(gauge_settings* settings)
{
	place(settings, 0.5f, 0.0f, -75, 38, -72, 61);
	auto gauge = gauge_load_common<HudGaugeDamage>(settings);
	char top[Entries_name_len] = "damage1", entry[Entries_name_len] = "damage2", bottom[Entries_name_len] = "damage3";
	int header[2] = {3, 2}, hull[2] = {4, 15}, subsys_start[2] = {4, 27};
	int hull_value_x = 142, top_height = 25, line_height = 9, subsys_value_x = 142, bottom_offset = 0;
	bool always = false;
	entries_file("Top Background Filename:", top);
	entries_file("Entry Background Filename:", entry);
	entries_file("Bottom Background Filename:", bottom);
	entries_pair("Header Offsets:", header);
	entries_pair("Hull Integrity Offsets:", hull);
	entries_int("Hull Integrity Value X-offset:", &hull_value_x);
	entries_int("Top Background Height:", &top_height);
	entries_int("Subsystem Entry Height:", &line_height);
	entries_pair("Subsystem List Start Offsets:", subsys_start);
	entries_int("Subsystem Entry Value X-offset:", &subsys_value_x);
	entries_int("Bottom Background Offset:", &bottom_offset);
	entries_bool("Always Display:", &always);
	gauge->initBitmaps(top, entry, bottom);
	// The first image's name is passed on for the whole set, as in the other loaders that have
	// several images.
	gauge->initHiRes(top);
	gauge->initHeaderOffsets(header[0], header[1])->initHullIntegOffsets(hull[0], hull[1]);
	gauge->initHullIntegValueOffsetX(hull_value_x)->initMiddleFrameStartOffsetY(top_height);
	gauge->initLineHeight(line_height)->initSubsysIntegStartOffsets(subsys_start[0], subsys_start[1]);
	gauge->initSubsysIntegValueOffsetX(subsys_value_x)->initBottomBgOffset(bottom_offset)->initDisplayValue(always);
	gauge_assign_common(settings, std::move(gauge));
}

// A word right behind its key naming one of the modes; anything else is discarded with the warning
// and left unread.
void entries_mode_word(const char* key, const char* const* words, int count, int* mode, const char* complaint)
{
	if (!optional_string(key)) {
		return;
	}
	// The index of the matching word becomes the mode, so the order of the caller's array gives
	// the numbers their meaning: of Left, Right and Down, the word "Down" yields 2. Without a
	// match the mode keeps its default.
	for (int i = 0; i < count; ++i) {
		if (optional_string(words[i])) {
			*mode = i;
			return;
		}
	}
	error_display(0, "%s", complaint);
}

// The wingman gauge's class comes with the wingman status build: until then its stand-in takes the
// common keys and the entry's own keys are read and checked, so the table reads as it will.
void load_gauge_wingman_status(gauge_settings* settings)
{
	place(settings, 1.0f, 0.0f, -90, 144, -92, 144);
	auto gauge = gauge_load_common<HudGaugeLeast>(settings, 5, 31, Views_usual);
	char left[Entries_name_len] = "wingman1", entry[Entries_name_len] = "wingman2";
	char right[Entries_name_len] = "wingman3", dots[Entries_name_len] = "wingman4";
	int header[2] = {2, 2}, single[2] = {28, 15}, multiple[2] = {46, 15}, wing_name[2] = {15, 26};
	int dot[6][2] = {{11, 0}, {4, 8}, {18, 8}, {11, 16}, {0, 16}, {22, 16}};
	int left_width = 71, entry_width = 35, right_offset = 0, grow_mode = 0, align_mode = 0;
	bool fixed_header = false, full_names = false, expanded_colors = false;
	entries_file("Left Background Filename:", left);
	// Two keys fill one variable. When an entry has both, the one asked for second wins, and the
	// same holds for the width and size pairs below.
	entries_file("First Background Filename:", left);
	entries_file("Entry Background Filename:", entry);
	// Here the two keys exclude each other: once the first is found, the second isn't looked for
	// and would stay at the parse position.
	if (optional_string("Right Background Filename:")) {
		stuff_string(right, STRING_TYPE_NAME, Entries_name_len);
	} else {
		entries_file("Last Background Filename:", right);
	}
	entries_file("Dot Filename:", dots);
	entries_pair("Header Offsets:", header);
	entries_bool("Fixed Header Position:", &fixed_header);
	entries_int("Left Background Width:", &left_width);
	entries_int("First Background Size:", &left_width);
	entries_int("Entry Width:", &entry_width);
	entries_int("Entry Size:", &entry_width);
	if (optional_string("Right Background Offset:")) {
		stuff_int(&right_offset);
	} else {
		entries_int("Last Background Offset:", &right_offset);
	}
	entries_pair("Single Wing Offsets:", single);
	entries_pair("Multiple Wing Start Offsets:", multiple);
	entries_pair("Wing Name Offsets:", wing_name);
	if (optional_string("Dot Offsets:")) {
		// One key is followed by six coordinate lists, one for each dot. The loop reads six
		// whatever the text holds, so an entry using this key has to give the full set.
		for (auto& d : dot) {
			stuff_int_list(d, 2);
		}
	}
	static const char* const Grow_words[] = {"Left", "Right", "Down"};
	entries_mode_word("Expansion Mode:", Grow_words, 3, &grow_mode,
	                  "\"Expansion Mode:\" is invalid, must be either Left, Right, or Down!  Discarding value.");
	static const char* const Align_words[] = {"Center", "Left", "Right"};
	entries_mode_word("Wingname Align Mode:", Align_words, 3, &align_mode,
	                  "\"Wingname Align Mode:\" is invalid, must be either Center, Left, or Right!  Discarding value.");
	entries_bool("Use Full Wing Names:", &full_names);
	if (optional_string_either("Use Expanded Colors:", "Use Expanded Colours:") >= 0) {
		stuff_boolean(&expanded_colors);
	}
	gauge->initHiRes(left);
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_talking_head(gauge_settings* settings)
{
	place(settings, 0.0f, 0.0f, 5, 35, 5, 56);
	auto gauge = gauge_load_common<HudGaugeTalkingHead>(settings);
	char fname[Entries_name_len] = "head1";
	int header[2] = {2, 2}, anim[2] = {2, 10}, anim_size[2] = {160, 120};
	entries_file("Filename:", fname);
	entries_pair("Header Offsets:", header);
	entries_pair("Animation Offsets:", anim);
	// Both keys write the same pair, and "Animation Size:" is asked for second, so it wins when an
	// entry has the two of them.
	if (optional_string("Animation Background Size:")) {
		mprintf(("Animation Background Size in hud_gauges.tbl and -hdg.tbms is deprecated. Use \"Animation Size\" "
		         "instead.\n"));
		stuff_int_list(anim_size, 2);
	}
	entries_pair("Animation Size:", anim_size);
	gauge->initBitmaps(fname);
	gauge->initHiRes(fname);
	gauge->initHeaderOffsets(header[0], header[1]);
	gauge->initAnimOffsets(anim[0], anim[1]);
	gauge->initAnimSizes(anim_size[0], anim_size[1]);
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_directives(gauge_settings* settings)
{
	// Left edge, half height: 240 - 62 = 178 in a 640 x 480 base and 384 - 106 = 278 in a 1024 x
	// 768 one, both at x 5.
	place(settings, 0.0f, 0.5f, 5, -62, 5, -106);
	auto gauge = gauge_load_common<HudGaugeDirectives>(settings);
	char top[Entries_name_len] = "directives1", entry[Entries_name_len] = "directives2";
	char bottom[Entries_name_len] = "directives3";
	int header[2] = {2, 2}, list_start[2] = {3, 14};
	int top_height = 12, entry_height = 9, bottom_offset = 0, max_line_width = 167, key_line_x = 0;
	entries_file("Top Background Filename:", top);
	entries_file("Entry Background Filename:", entry);
	entries_file("Bottom Background Filename:", bottom);
	entries_pair("Header Offsets:", header);
	entries_int("Top Background Height:", &top_height);
	entries_pair("List Start Offsets:", list_start);
	entries_int("Entry Height:", &entry_height);
	entries_int("Bottom Background Offset:", &bottom_offset);
	entries_int("Max Line Width:", &max_line_width);
	entries_int("Key Line X Offset:", &key_line_x);
	gauge->initBitmaps(top, entry, bottom);
	gauge->initHiRes(top);
	gauge->initHeaderOffsets(header[0], header[1]);
	gauge->initMiddleFrameOffsetY(top_height);
	gauge->initTextStartOffsets(list_start[0], list_start[1]);
	gauge->initTextHeight(entry_height);
	gauge->initBottomBgOffset(bottom_offset);
	gauge->initMaxLineWidth(max_line_width);
	gauge->initKeyLineXOffset(key_line_x);
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_objective_notify(gauge_settings* settings)
{
	// Measured from the middle of the screen this gives 245, 114 in a 640 x 480 base and 436, 184
	// in a 1024 x 768 one.
	place(settings, 0.5f, 0.5f, -75, -126, -76, -200);
	auto gauge = gauge_load_common<HudGaugeObjectiveNotify>(settings);
	char fname[Entries_name_len] = "objective1";
	int obj_text = 2, obj_value = 11, subspace_text = 2, subspace_value = 10, red_text = 2, red_value = 10;
	entries_file("Filename:", fname);
	entries_int("Objective Text Y-offset:", &obj_text);
	entries_int("Objective Value Y-offset:", &obj_value);
	entries_int("Subspace Text Y-offset:", &subspace_text);
	entries_int("Subspace Value Y-offset:", &subspace_value);
	entries_int("Red Alert Text Y-offset:", &red_text);
	entries_int("Red Alert Value Y-offset:", &red_value);
	gauge->initBitmaps(fname);
	gauge->initHiRes(fname);
	gauge->initObjTextOffsetY(obj_text)->initObjValueOffsetY(obj_value);
	gauge->initSubspaceTextOffsetY(subspace_text)->initSubspaceValueOffsetY(subspace_value);
	gauge->initRedAlertTextOffsetY(red_text)->initRedAlertValueOffsetY(red_value);
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_squad_message(gauge_settings* settings)
{
	place(settings, 1.0f, 0.0f, -195, 5, -197, 5);
	auto gauge = gauge_load_common<HudGaugeSquadMessage>(settings);
	const bool low = low_res();
	char top[Entries_name_len] = "message1", entry[Entries_name_len] = "message2", bottom[Entries_name_len] = "message3";
	int header[2] = {2, 1}, list_start[2] = {4, 13};
	int top_height = 12, entry_height = 10, bottom_offset = 0, command_x = 17, name_max_width = 200;
	// These are the offsets in this loader that depend on the resolution class. The others share
	// one default, so a new default for the page keys needs both numbers.
	int page_up[2] = {low ? 145 : 110, low ? 4 : 5}, page_down[2] = {low ? 145 : 110, 115};
	entries_file("Top Background Filename:", top);
	entries_file("Entry Background Filename:", entry);
	entries_file("Bottom Background Filename:", bottom);
	entries_pair("Header Offsets:", header);
	entries_pair("List Start Offsets:", list_start);
	entries_int("Top Background Height:", &top_height);
	entries_int("Entry Height:", &entry_height);
	entries_int("Bottom Background Offset:", &bottom_offset);
	entries_int("Command X-offset:", &command_x);
	entries_pair("Page Up Offsets:", page_up);
	entries_pair("Page Down Offsets:", page_down);
	entries_int("Ship Name Max Width:", &name_max_width);
	gauge->initBitmaps(top, entry, bottom);
	gauge->initHiRes(top);
	gauge->initHeaderOffsets(header[0], header[1])->initItemStartOffsets(list_start[0], list_start[1]);
	gauge->initMiddleFrameStartOffsetY(top_height)->initItemHeight(entry_height)->initBottomBgOffset(bottom_offset);
	gauge->initItemOffsetX(command_x)->initPgUpOffsets(page_up[0], page_up[1]);
	gauge->initPgDnOffsets(page_down[0], page_down[1])->initShipNameMaxWidth(name_max_width);
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_lag(gauge_settings* settings)
{
	place(settings, 0.5f, 0.5f, 66, 91, 115, 145);
	auto gauge = gauge_load_common<HudGaugeLag>(settings);
	char fname[Entries_name_len] = "netlag1";
	entries_file("Filename:", fname);
	gauge->initBitmaps(fname);
	gauge->initHiRes(fname);
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_escort_view(gauge_settings* settings)
{
	place(settings, 1.0f, 0.5f, -154, -40, -159, -54);
	auto gauge = gauge_load_common<HudGaugeEscort>(settings);
	const bool low = low_res();
	char top[Entries_name_len] = "escort1", entry[Entries_name_len] = "escort2", bottom[Entries_name_len] = "escort3";
	char header_text[Entries_name_len] = {};
	int entry_height = 11, stagger = 0, bottom_offset = 0, header[2] = {3, 2}, list_start[2] = {0, 13};
	int hull_x = low ? 118 : 116, name_x = low ? 3 : 4, status_x = low ? -12 : -11, name_max_width = 100;
	bool right_align = false;
	entries_file("Top Background Filename:", top);
	entries_file("Entry Background Filename:", entry);
	entries_file("Bottom Background Filename:", bottom);
	entries_int("Entry Height:", &entry_height);
	entries_int("Entry Stagger Width:", &stagger);
	entries_int("Bottom Background Offset:", &bottom_offset);
	// The header text is read with the file name helper and is therefore limited to 31 characters
	// too.
	entries_file("Header Text:", header_text);
	entries_pair("Header Offsets:", header);
	entries_pair("List Start Offsets:", list_start);
	entries_int("Hull X-offset:", &hull_x);
	entries_int("Name X-offset:", &name_x);
	entries_int("Status X-offset:", &status_x);
	entries_int("Ship Name Max Width:", &name_max_width);
	entries_bool("Right-Align Ship Names:", &right_align);
	if (header_text[0] == '\0') {
		// An absent or empty header falls back to the translated word. The buffer starts out
		// zeroed and at most 31 characters are copied, so it stays terminated even when a long
		// translation is cut.
		strncpy(header_text, XSTR("monitoring", 285), Entries_name_len - 1);
	}
	gauge->initBitmaps(top, entry, bottom);
	gauge->initHiRes(top);
	gauge->initHeaderText(header_text);
	gauge->initHeaderTextOffsets(header[0], header[1])->initListStartOffsets(list_start[0], list_start[1]);
	gauge->initEntryHeight(entry_height)->initEntryStaggerWidth(stagger)->initBottomBgOffset(bottom_offset);
	// The table gives x offsets for these three columns. The y offset is fixed at 0, which keeps
	// name, hull and status on one line of the list.
	gauge->initShipNameOffsets(name_x, 0)->initShipIntegrityOffsets(hull_x, 0)->initShipStatusOffsets(status_x, 0);
	gauge->initShipNameMaxWidth(name_max_width)->initRightAlignNames(right_align);
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_mission_time(gauge_settings* settings)
{
	place(settings, 1.0f, 1.0f, -53, -32, -55, -52);
	auto gauge = gauge_load_common<HudGaugeMissionTime>(settings);
	char fname[Entries_name_len] = "time1";
	int text[2] = {4, 4}, value[2] = {26, 12};
	entries_file("Filename:", fname);
	entries_pair("Text Offsets:", text);
	entries_pair("Value Offsets:", value);
	gauge->initBitmaps(fname);
	gauge->initHiRes(fname);
	gauge->initTextOffsets(text[0], text[1])->initValueOffsets(value[0], value[1]);
	gauge_assign_common(settings, std::move(gauge));
}

// Gauges placed by the table and nothing more.
template <typename T>
void load_placed_only(gauge_settings* settings)
{
	// T is built without arguments. The caller must have run place() beforehand, and any key
	// behind the shared ones is left for the reader.
	auto gauge = gauge_load_common<T>(settings);
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_text_warnings(gauge_settings* settings)
{
	// Slew is on by default here, unlike the other gauges loaded through load_placed_only.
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
	char fname[Entries_name_len] = "kills1";
	// German needs room for its longer word.
	int text[2] = {6, 4}, value[2] = {Lcl_gr ? (low_res() ? 118 : 104) : 74, 4};
	// The offset defaults above were chosen by language and resolution class before this point, so
	// a "Value Offsets:" key replaces the German numbers just as it does the usual 74.
	entries_file("Filename:", fname);
	entries_pair("Text Offsets:", text);
	entries_pair("Value Offsets:", value);
	gauge->initBitmaps(fname);
	gauge->initHiRes(fname);
	gauge->initTextOffsets(text[0], text[1])->initTextValueOffsets(value[0], value[1]);
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_fixed_messages(gauge_settings* settings)
{
	// The line height is measured before any key is read, so the default position below follows
	// font 0 even when the entry names another font.
	font::set_font(0);
	const int line_h = gr_get_font_height();
	// Only an entry that places the gauge itself moves it off this mark.
	const int unplaced = std::numeric_limits<int>::min();
	// Marking the coordinates as preset keeps gauge_read_common from placing the gauge by origin
	// and offset. The smallest int serves as the mark because a written position would not
	// plausibly use it.
	settings->use_coords = true;
	settings->coords[0] = settings->coords[1] = unplaced;
	auto gauge = gauge_load_common<HudGaugeFixedMessages>(settings);
	bool center = false;
	if (settings->coords[0] == unplaced && settings->coords[1] == unplaced) {
		// The base resolution is final by now, so half of it is the middle of the space in use.
		// With a font height of 10, y becomes 3 * 10 + 5 = 35. The call replaces the mark, which
		// gauge_apply_common has already handed to the gauge as its position.
		gauge->initPosition(settings->base_res[0] / 2, 3 * line_h + 5);
		center = true;
	}
	// Centred text is the default for a gauge left at the built-in spot and off for one placed by
	// its entry. The key overrides either.
	entries_bool("Center Text On Gauge X-Position:", &center);
	gauge->initCenterText(center);
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_flight_path(gauge_settings* settings)
{
	// The marker has no position of its own, yet its colour is kept, so the entry may set one with
	// "Color:".
	anchor(settings, true);
	auto gauge = gauge_load_common<HudGaugeFlightPath>(settings);
	char fname[Entries_name_len] = "flight_path";
	int half[2] = {21, 21};
	entries_file("Filename:", fname);
	entries_pair("Center Offsets:", half);
	gauge->initBitmap(fname);
	gauge->initHalfSize(half[0], half[1]);
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_scripting(gauge_settings* settings)
{
	// There is no place() call, so an entry without a position uses the origin and offset the
	// record came with, which are zeros in a fresh one.
	auto gauge = gauge_load_common<HudGaugeScripting>(settings);
	required_string("Name:");
	TQX_string name;
	// The name goes into a string object and isn't limited to 31 characters as the name of a
	// custom gauge is. The key is mandatory.
	stuff_string(name, STRING_TYPE_NAME);
	gauge->initName(name.c_str());
	bool active = true;
	entries_bool("Active by default:", &active);
	gauge->initRenderStatus(active);
	gauge_assign_common(settings, std::move(gauge));
}

// ---- Reticle, throttle, threat, shield and energy transfer gauges --------------------------------

void load_gauge_center_reticle(gauge_settings* settings)
{
	place(settings, 0.5f, 0.5f, -12, -5, -19, vt1() ? -8 : -14, true);
	auto gauge = gauge_load_common<HudGaugeReticle>(settings);
	const bool low = low_res();
	char fname[Entries_name_len] = {};
	// The default image depends on the style and the resolution class, with the prefix "2_" for
	// the high class. A new default name has to stay shorter than Entries_name_len, since strcpy
	// doesn't check.
	strcpy(fname, vt1() ? (low ? "reticle1_vt1" : "2_reticle1_vt1") : (low ? "reticle1" : "2_reticle1"));
	bool firepoints = false;
	int firepoint_size = 5, autoaim_frame = -1, cursor_frame = -1;
	float scale_x = 15.0f, scale_y = 10.0f;
	entries_file("Filename:", fname);
	entries_bool("Firepoint display:", &firepoints);
	entries_int("Firepoint size:", &firepoint_size);
	entries_float("Firepoint X coordinate multiplier:", &scale_x);
	entries_float("Firepoint Y coordinate multiplier:", &scale_y);
	entries_int("Autoaim Frame:", &autoaim_frame);
	entries_int("Flight Cursor Frame:", &cursor_frame);
	gauge->initBitmaps(fname);
	gauge->initHiRes(fname);
	gauge->initFirepointDisplay(firepoints, scale_x, scale_y, firepoint_size);
	gauge->setAutoaimFrame(autoaim_frame);
	gauge->setFlightCursorFrame(cursor_frame);
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_throttle(gauge_settings* settings)
{
	// The two styles place the throttle differently, so the choice has to be made before
	// gauge_load_common works out the position.
	if (vt1()) {
		place(settings, 0.5f, 0.5f, -103, 4, -165, 6, true);
	} else {
		place(settings, 0.5f, 0.5f, -104, -72, -166, -115, true);
	}
	auto gauge = gauge_load_common<HudGaugeThrottle>(settings);
	const bool low = low_res();
	const bool v1 = vt1();
	char fname[Entries_name_len] = {};
	strcpy(fname, v1 ? (low ? "leftarc_vt1" : "2_leftarc_vt1") : (low ? "leftarc" : "2_leftarc"));
	// The nested choices in this loader read style first and resolution class second: VT1 low and
	// high, then the other style low and high. Here that is 65, 104, 139 and 222.
	int start_y = v1 ? (low ? 65 : 104) : (low ? 139 : 222);
	int clip_w = low ? 49 : 78, clip_h = low ? 50 : 80, aburn_h = low ? 17 : 27;
	bool background = v1;
	int max_speed[2] = {v1 ? (low ? 14 : 22) : (low ? 20 : 31), v1 ? (low ? 14 : 22) : (low ? 86 : 137)};
	int zero_speed[2] = {v1 ? (low ? 33 : 53) : (low ? 36 : 57), v1 ? (low ? 63 : 101) : (low ? 135 : 216)};
	int orbit_center[2] = {v1 ? (low ? 103 : 165) : (low ? 104 : 166), v1 ? -1 : (low ? 75 : 118)};
	bool show_max = true, show_zero = true, orbit = true;
	int orbit_radius = low ? 104 : 166;
	int target_speed[2] = {0, 0}, glide[2] = {0, 0}, match_speed[2] = {0, 0};
	bool show_target_speed = false, percent = false, custom_glide = false, custom_match = false;
	entries_file("Filename:", fname);
	entries_int("Foreground Clip Bottom Y-offset:", &start_y);
	entries_int("Foreground Clip Width:", &clip_w);
	entries_int("Foreground Clip Height:", &clip_h);
	entries_int("Afterburner Clip Height:", &aburn_h);
	entries_bool("Show Background:", &background);
	entries_pair("Max Speed Label Offsets:", max_speed);
	entries_bool("Show Max Speed Label:", &show_max);
	entries_pair("Min Speed Label Offsets:", zero_speed);
	entries_bool("Show Min Speed Label:", &show_zero);
	entries_pair("Orbit Center Offsets:", orbit_center);
	entries_int("Orbit Radius:", &orbit_radius);
	// Both keys write the same pair. The later "Current Speed Offsets:" wins and switches the
	// orbit off, so the speed stays at a fixed place; the radius is still passed on below.
	if (entries_pair("Current Speed Offsets:", orbit_center)) {
		orbit = false;
	}
	// The presence of the pair is what turns the target speed label on. The glide and match speed
	// offsets work the same way, and their zeros merely accompany a false flag.
	show_target_speed = entries_pair("Target Speed Offsets:", target_speed);
	entries_bool("Show Percentage:", &percent);
	custom_glide = entries_pair("Glide Status Offsets:", glide);
	custom_match = entries_pair("Match Speed Status Offsets:", match_speed);
	gauge->initThrottleStartY(start_y);
	gauge->initThrottleSizes(clip_w, clip_h);
	gauge->initAburnHeight(aburn_h);
	gauge->showBackground(background);
	gauge->initMaxSpeedOffsets(max_speed[0], max_speed[1], show_max);
	gauge->initZeroSpeedOffsets(zero_speed[0], zero_speed[1], show_zero);
	gauge->initOrbitCenterOffsets(orbit_center[0], orbit_center[1], orbit);
	gauge->initOrbitRadius(orbit_radius);
	gauge->initTargetSpeedOffsets(target_speed[0], target_speed[1], show_target_speed, percent);
	gauge->initGlideOffsets(glide[0], glide[1], custom_glide);
	// After the common keys: the icon follows the gauge's font.
	gauge->initMatchSpeedOffsets(match_speed[0], match_speed[1], custom_match);
	gauge->initBitmaps(fname);
	gauge->initHiRes(fname);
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
	const bool low = low_res();
	const bool v1 = vt1();
	char arc[Entries_name_len] = {}, laser[Entries_name_len] = {}, lock[Entries_name_len] = {};
	// Outside the VT1 style the arc comes from the right arc set while both warning images come
	// from the top arc set, so the three names don't share a stem.
	strcpy(arc, v1 ? (low ? "toparc1_vt1" : "2_toparc1_vt1") : (low ? "rightarc1" : "2_rightarc1"));
	strcpy(laser, v1 ? (low ? "toparc2_vt1" : "2_toparc2_vt1") : (low ? "toparc2" : "2_toparc2"));
	strcpy(lock, v1 ? (low ? "toparc3_vt1" : "2_toparc3_vt1") : (low ? "toparc3" : "2_toparc3"));
	// In the VT1 style the warnings lie level with the gauge's own y and differ in x, 59 and 79 in
	// the low class. In the other style they differ in both directions.
	int laser_off[2] = {v1 ? (low ? 59 : 94) : (low ? 41 : 66), v1 ? 0 : (low ? 77 : 124)};
	int lock_off[2] = {v1 ? (low ? 79 : 126) : (low ? 35 : 57), v1 ? 0 : (low ? 93 : 150)};
	entries_file("Arc Filename:", arc);
	entries_file("Dumbfire Filename:", laser);
	entries_file("Lock Filename:", lock);
	entries_pair("Dumbfire Offsets:", laser_off);
	entries_pair("Lock Offsets:", lock_off);
	gauge->initBitmaps(arc, laser, lock);
	gauge->initHiRes(arc);
	gauge->initLaserWarnOffsets(laser_off[0], laser_off[1])->initLockWarnOffsets(lock_off[0], lock_off[1]);
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_mini_shields(gauge_settings* settings)
{
	place(settings, 0.5f, 0.5f, -15, 51, -15, 86, true);
	auto gauge = gauge_load_common<HudGaugeShieldMini>(settings);
	const bool low = low_res();
	char fname[Entries_name_len] = "targhit1";
	// A shorter number starts further to the right: x is 5, 8 and 11 for three, two and one digits
	// in the low class, and 5, 9 and 14 in the high one. The three pairs need to change together
	// to stay aligned.
	int three[2] = {5, 7}, two[2] = {low ? 8 : 9, 7}, one[2] = {low ? 11 : 14, 7};
	entries_file("Filename:", fname);
	entries_pair("3 Digit Hull Offsets:", three);
	entries_pair("2 Digit Hull Offsets:", two);
	entries_pair("1 Digit Hull Offsets:", one);
	gauge->initBitmaps(fname);
	gauge->initHiRes(fname);
	gauge->init3DigitOffsets(three[0], three[1])->init2DigitOffsets(two[0], two[1])->init1DigitOffsets(one[0], one[1]);
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_player_shields(gauge_settings* settings)
{
	// In a 640 x 480 base this is 320 + 76 = 396 and 480 - 101 = 379. The target's shield icon
	// sits at the same height on the other side of the middle, at x 142.
	place(settings, 0.5f, 1.0f, 76, -101, 122, -98);
	auto gauge = gauge_load_common<HudGaugeShieldPlayer>(settings);
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_target_shields(gauge_settings* settings)
{
	place(settings, 0.5f, 1.0f, -178, -101, -220, -98);
	auto gauge = gauge_load_common<HudGaugeShieldTarget>(settings);
	gauge_assign_common(settings, std::move(gauge));
}

// The bar's letters: German, French, or the rest.
char ets_letter(char german, char french, char other)
{
	// The German flag is tested before the French one, and any other language gets the third
	// letter.
	return Lcl_gr ? german : Lcl_fr ? french : other;
}

// The bars' shared keys; only the retail gauge (gauge_offset not null) reads the distance of its bars.
void init_ets_common(HudGaugeEts* gauge, int* gauge_offset = nullptr)
{
	// The three single bars and the retail gauge share these defaults. The gauge must exist and
	// its shared keys must be read before this runs, because the own keys follow them in the
	// entry.
	char fname[Entries_name_len] = "energy1";
	int bar_height = 41, letter[2] = {2, 42}, top[2] = {0, 0}, bottom[2] = {0, 50};
	entries_file("Filename:", fname);
	entries_int("Foreground Clip Height:", &bar_height);
	entries_pair("Letter Offsets:", letter);
	entries_pair("Top Offsets:", top);
	entries_pair("Bottom Offsets:", bottom);
	if (gauge_offset != nullptr) {
		entries_int("Gauge Offset:", gauge_offset);
	}
	gauge->initBitmaps(fname);
	gauge->initHiRes(fname);
	gauge->initBarHeight(bar_height);
	gauge->initLetterOffsets(letter[0], letter[1]);
	gauge->initTopOffsets(top[0], top[1]);
	gauge->initBottomOffsets(bottom[0], bottom[1]);
}

template <typename T>
void load_ets_single(gauge_settings* settings, int low_x, int high_x, char german, char french, char other)
{
	// The three single bars differ in x alone: -117, -100 and -83 in the low class, -144, -126 and
	// -108 in the high one. Steps of 17 and 18 equal the bar distance of the retail gauge, so
	// separate bars line up as the combined gauge does.
	place(settings, 1.0f, 1.0f, low_x, -100, high_x, -120);
	auto gauge = gauge_load_common<T>(settings);
	// The arrow operator is called by name to get the plain pointer; ownership stays with the
	// wrapper until the hand-over.
	init_ets_common(gauge.operator->());
	gauge->initLetter(ets_letter(german, french, other));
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
	int step = low_res() ? 17 : 18;
	init_ets_common(gauge.operator->(), &step);
	// The letters stand in the order weapons, shields, engines and repeat those of the single
	// bars, so a change in one place belongs in the other as well.
	gauge->initLetters(Lcl_gr ? "GSA" : Lcl_fr ? "CBM" : "GSE");
	// The coordinates are final after gauge_load_common, so the bars follow a position written in
	// the entry. At the retail spot of a 640 x 480 base they start at 523, 540 and 557; a "Gauge
	// Offset:" of 20 would make that 523, 543 and 563.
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
	// No retail placement is set for this gauge or for the secondary one. An entry without a
	// position takes the origin and offset of the record, the top left corner in a fresh one.
	load_least(settings, 54, 16, Views_own);
}

void load_gauge_secondary_weapons(gauge_settings* settings)
{
	load_least(settings, 55, 16, Views_own);
}

void load_gauge_weapon_energy(gauge_settings* settings)
{
	place(settings, 0.5f, 0.5f, 96, 25, 154, 40, true);
	load_least(settings, 29, 21, Views_usual);
}

void load_gauge_afterburner(gauge_settings* settings)
{
	place(settings, 0.5f, 0.5f, -149, 25, -238, 40, true);
	load_least(settings, 28, 20, Views_usual);
}

void load_gauge_countermeasures(gauge_settings* settings)
{
	place(settings, 1.0f, 1.0f, -143, -137, -144, -166);
	load_least(settings, 8, 29, Views_usual);
}

void load_gauge_warhead_count(gauge_settings* settings)
{
	place(settings, 1.0f, 1.0f, -143, -119, -144, -144, true);
	load_least(settings, 52, 16, Views_own);
}

void load_gauge_hardpoints(gauge_settings* settings)
{
	place(settings, 1.0f, 1.0f, -244, -101, -390, -98);
	load_least(settings, 53, 16, Views_own);
}

void load_gauge_weapon_linking(gauge_settings* settings)
{
	place(settings, 0.5f, 0.5f, 54, 2, 86, 3, true);
	auto gauge = gauge_load_common<HudGaugeWeaponLinking>(settings);
	// The gauge has its real class, but its own keys are passed over, so the images and offsets
	// below apply to each gauge made here.
	skip_own_keys();
	const bool low = low_res();
	const char* const arc = low ? "rightarc1_vt1" : "2_rightarc1_vt1";
	gauge->initBitmaps(arc, low ? "rightarc2_vt1" : "2_rightarc2_vt1", low ? "rightarc3_vt1" : "2_rightarc3_vt1",
	                   low ? "rightarc4_vt1" : "2_rightarc4_vt1", low ? "rightarc5_vt1" : "2_rightarc5_vt1",
	                   low ? "rightarc6_vt1" : "2_rightarc6_vt1");
	gauge->initHiRes(arc);
	const int px = low ? 32 : 52, py = low ? 11 : 18, sx = low ? 17 : 28, sy = low ? 34 : 55;
	// One and two primary weapons share an offset, and so do one, two and three secondaries. The
	// image changes with the count while its place stays the same.
	gauge->init1PrimaryOffsets(px, py)->init2PrimaryOffsets(px, py);
	gauge->init1SecondaryOffsets(sx, sy)->init2SecondaryOffsets(sx, sy)->init3SecondaryOffsets(sx, sy);
	gauge_assign_common(settings, std::move(gauge));
}

// ---- Targeting and lock gauges -------------------------------------------------------------------

void load_gauge_target_monitor(gauge_settings* settings)
{
	place(settings, 0.0f, 1.0f, 5, -161, 5, -178);
	auto gauge = gauge_load_common<HudGaugeTargetBox>(settings);
	char monitor[Entries_name_len] = "targetview1", mask[Entries_name_len] = {};
	char integrity[Entries_name_len] = "targetview2";
	int viewport[2] = {3, 39}, viewport_size[2] = {131, 112}, integrity_off[2] = {133, 52};
	int integrity_height = 88, status[2] = {107, 53}, name[2] = {8, -3}, class_off[2] = {8, 7};
	int dist[2] = {8, 18}, speed[2] = {85, 18}, hull[2] = {134, 42}, cargo[2] = {8, 30};
	int scan_start[2] = {2, 45}, scan_size[2] = {130, 109};
	int subsys_name[2] = {0, 0}, subsys_integrity[2] = {0, 0}, disabled[2] = {0, 0};
	// The command line chooses between the first two styles. The third can come from the entry
	// alone.
	CargoScanType scan = Cmdline_dualscanlines ? CargoScanType::DUAL_SCAN_LINES : CargoScanType::DEFAULT;
	bool scan_given = false, desaturate = false;
	// The table-wide wireframe settings are copied as they stand now. A later file that changes
	// them reaches the monitors loaded after it and not this one.
	int wireframe = Targetbox_wire;
	color wire_color = Targetbox_color;
	bool wire_override = Targetbox_color_override;

	entries_file("Monitor Filename:", monitor);
	entries_file("Monitor Alpha Mask Filename:", mask);
	entries_file("Integrity Bar Filename:", integrity);
	entries_pair("Viewport Offsets:", viewport);
	entries_pair("Viewport Size:", viewport_size);
	entries_pair("Integrity Bar Offsets:", integrity_off);
	entries_int("Integrity Bar Foreground Clip Height:", &integrity_height);
	entries_pair("Status Offsets:", status);
	entries_pair("Name Offsets:", name);
	entries_pair("Class Offsets:", class_off);
	entries_pair("Distance Offsets:", dist);
	entries_pair("Speed Offsets:", speed);
	entries_pair("Hull Offsets:", hull);
	entries_pair("Cargo Contents Offsets:", cargo);
	if (optional_string("Cargo Scan Type:")) {
		char word[NAME_LENGTH] = {};
		stuff_string(word, STRING_TYPE_NAME, sizeof(word));
		scan_given = true;
		if (!stricmp(word, "dualscanlines")) {
			scan = CargoScanType::DUAL_SCAN_LINES;
		} else if (!stricmp(word, "discoscanlines")) {
			scan = CargoScanType::DISCO_SCAN_LINES;
		} else {
			// Any other word selects the default style, even with the dual scan line switch on,
			// because the entry has spoken. The word "default" is accepted quietly and the rest
			// are reported.
			scan = CargoScanType::DEFAULT;
			if (stricmp(word, "default") != 0) {
				error_display(0, "Unrecognized cargo scan type: %s", word);
			}
		}
	}
	entries_pair("Cargo Scan Start Offsets:", scan_start);
	entries_pair("Cargo Scan Size:", scan_size);
	// These three labels have no built-in place. Their zeros are passed on together with a false
	// flag when the key is missing, so the gauge can tell them from a label that was put at 0, 0.
	const bool subsys_name_given = entries_pair("Subsystem Name Offsets:", subsys_name);
	const bool subsys_integrity_given = entries_pair("Subsystem Integrity Offsets:", subsys_integrity);
	const bool disabled_given = entries_pair("Disabled Status Offsets:", disabled);
	entries_bool("Desaturate:", &desaturate);
	entries_int("Wireframe:", &wireframe);
	if (optional_string_either("Wireframe Color:", "Wireframe Colour:") >= 0) {
		// Starting from the colour in force lets a short list change the first components and keep
		// the rest. Naming a colour for the monitor also switches its override on.
		int rgb[3] = {wire_color.red, wire_color.green, wire_color.blue};
		stuff_int_list(rgb, 3);
		check_color(rgb);
		gr_init_color(&wire_color, rgb[0], rgb[1], rgb[2]);
		wire_override = true;
	}

	gauge->initBitmaps(monitor, mask, integrity, "TargetStatic");
	gauge->initHiRes(monitor);
	gauge->initViewportOffsets(viewport[0], viewport[1])->initViewportSize(viewport_size[0], viewport_size[1]);
	gauge->initIntegrityOffsets(integrity_off[0], integrity_off[1])->initIntegrityHeight(integrity_height);
	gauge->initStatusOffsets(status[0], status[1])->initNameOffsets(name[0], name[1]);
	gauge->initClassOffsets(class_off[0], class_off[1])->initDistOffsets(dist[0], dist[1]);
	gauge->initSpeedOffsets(speed[0], speed[1])->initHullOffsets(hull[0], hull[1]);
	gauge->initCargoStringOffsets(cargo[0], cargo[1])->initCargoScanType(scan);
	gauge->initCargoScanStartOffsets(scan_start[0], scan_start[1])->initCargoScanSize(scan_size[0], scan_size[1]);
	gauge->initSubsysNameOffsets(subsys_name[0], subsys_name[1], subsys_name_given);
	gauge->initSubsysIntegrityOffsets(subsys_integrity[0], subsys_integrity[1], subsys_integrity_given);
	gauge->initDisabledStatusOffsets(disabled[0], disabled[1], disabled_given);
	gauge->initDesaturate(desaturate)->initGaugeWireframe(wireframe);
	gauge->initGaugeWirecolor(wire_color)->initGaugeWirecolorOverride(wire_override);
	gauge_assign_common(settings, std::move(gauge));

	// A third style has no place in the on/off option: any monitor using it takes the option away.
	if (scan == CargoScanType::DISCO_SCAN_LINES) {
		Disco_scan_lines_seen = true;
	} else {
		// Such a monitor skips this tally, so the counts cover the two styles the option can
		// express. The value tallied is the style in force, whether it came from the entry or from
		// the command line.
		tally_gauge_setting(Scan_lines_tally, scan_given, scan == CargoScanType::DUAL_SCAN_LINES);
	}
}

void load_gauge_extra_target_data(gauge_settings* settings)
{
	place(settings, 0.0f, 1.0f, 5, -200, 5, -216);
	auto gauge = gauge_load_common<HudGaugeExtraTargetData>(settings);
	const bool low = low_res();
	char fname[Entries_name_len] = "targetview3";
	// The dock and time rows sit one unit lower in the low class than in the high one, 19 and 10
	// against 18 and 9; the other offsets are common to both classes.
	int bracket[2] = {0, 3}, dock[2] = {8, low ? 19 : 18}, order[2] = {8, 0}, time[2] = {8, low ? 10 : 9};
	int dock_max_width = 173, order_max_width = 162;
	entries_file("Filename:", fname);
	entries_pair("Bracket Offsets:", bracket);
	entries_pair("Dock Offsets:", dock);
	entries_int("Dock Max Width:", &dock_max_width);
	entries_pair("Order Offsets:", order);
	entries_int("Order Max Width:", &order_max_width);
	entries_pair("Time Offsets:", time);
	gauge->initBitmaps(fname);
	gauge->initHiRes(fname);
	gauge->initBracketOffsets(bracket[0], bracket[1])->initDockOffsets(dock[0], dock[1]);
	gauge->initDockMaxWidth(dock_max_width)->initOrderOffsets(order[0], order[1]);
	gauge->initOrderMaxWidth(order_max_width)->initTimeOffsets(time[0], time[1]);
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_brackets(gauge_settings* settings)
{
	anchor(settings);
	auto gauge = gauge_load_common<HudGaugeBrackets>(settings);
	const bool low = low_res();
	char fname[Entries_name_len] = "attacker";
	entries_file("Dot Filename:", fname);
	bool target_info = Extra_target_info;
	// The key changes a global setting, so it holds for the whole HUD and not just for this gauge,
	// and the last entry that has it wins. Target_info_from_table then records that the table
	// decided; without the key both stay as they were.
	if (entries_bool("Enable Target Info:", &target_info)) {
		Extra_target_info = target_info;
		Target_info_from_table = target_info;
	}
	gauge->initBitmaps(fname);
	gauge->initHiRes(fname);
	// The two minimum box sizes have no key in the entry and follow the resolution class.
	gauge->initMinTargetBoxSizes(low ? 20 : 30, low ? 20 : 30);
	gauge->initMinSubTargetBoxSizes(low ? 12 : 24, low ? 12 : 24);
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_lead(gauge_settings* settings)
{
	anchor(settings);
	auto gauge = gauge_load_common<HudGaugeLeadIndicator>(settings);
	const bool low = low_res();
	char fname[Entries_name_len] = {};
	strcpy(fname, vt1() ? (low ? "lead1_vt1" : "2_lead1_vt1") : (low ? "lead1" : "2_lead1"));
	float half[2];
	if (vt1()) {
		// The defaults may be fractional, 12.5 in the low class, which is why the half size is
		// kept as floats although the table supplies whole numbers.
		half[0] = half[1] = low ? 12.5f : 20.0f;
	} else {
		half[0] = half[1] = low ? 8.0f : 13.0f;
	}
	entries_file("Filename:", fname);
	entries_half_size("Center Offsets:", half);
	gauge->initHalfSize(half[0], half[1]);
	gauge->initBitmaps(fname);
	gauge->initHiRes(fname);
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_lead_sight(gauge_settings* settings)
{
	// The middle of the screen, lowered by 2 or 3 units. The orientation tee and the ring
	// triangles use the same placement, so the four loaders have to agree for their gauges to
	// share a centre.
	place(settings, 0.5f, 0.5f, 0, 2, 0, 3, true);
	auto gauge = gauge_load_common<HudGaugeLeadSight>(settings);
	char fname[Entries_name_len] = "leadsight";
	entries_file("Filename:", fname);
	gauge->initBitmaps(fname);
	gauge->initHiRes(fname);
	gauge_assign_common(settings, std::move(gauge));
}

// The automation gauges' classes come with the energy and automation build: until then their stand-in
// takes the common keys and the entry's own keys are read and checked, so the table reads as it will.
void entries_automation_keys(const char* text_key, HudGaugeLeast* gauge)
{
	char fname[Entries_name_len] = "toggle1";
	int auto_text[2] = {13, 2}, text[2] = {0, 0};
	// The text is opaque black by default when the function is on, while -1 leaves the off state
	// in the gauge's own colour.
	int on_color[4] = {0, 0, 0, 255}, off_color[4] = {-1, -1, -1, -1};
	entries_file("Filename:", fname);
	entries_pair("Auto Offsets:", auto_text);
	entries_pair(text_key, text);
	entries_rgba("On Text Color:", "On Text Colour:", on_color);
	entries_rgba("Off Text Color:", "Off Text Colour:", off_color);
	gauge->initHiRes(fname);
}

void load_gauge_auto_target(gauge_settings* settings)
{
	place(settings, 1.0f, 1.0f, -63, -100, -64, -120);
	auto gauge = gauge_load_common<HudGaugeLeast>(settings, 7, 14, Views_usual);
	entries_automation_keys("Target Offsets:", gauge.operator->());
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_auto_speed(gauge_settings* settings)
{
	place(settings, 1.0f, 1.0f, -63, -76, -64, -96);
	auto gauge = gauge_load_common<HudGaugeLeast>(settings, 6, 15, Views_usual);
	entries_automation_keys("Speed Offsets:", gauge.operator->());
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_lock(gauge_settings* settings)
{
	anchor(settings);
	auto gauge = gauge_load_common<HudGaugeLock>(settings);
	const bool low = low_res();
	const bool v1 = vt1();
	char lock[Entries_name_len] = {}, spin[Entries_name_len] = {};
	strcpy(lock, v1 ? (low ? "lock1_vt1" : "2_lock1_vt1") : (low ? "lock1" : "2_lock1"));
	strcpy(spin, v1 ? (low ? "lockspin_vt1" : "2_lockspin_vt1") : (low ? "lockspin" : "2_lockspin"));
	int lock_half[2] = {v1 ? (low ? 15 : 24) : (low ? 17 : 28), v1 ? (low ? 15 : 25) : (low ? 15 : 25)};
	int spin_half[2] = {v1 ? (low ? 16 : 26) : (low ? 31 : 50), v1 ? (low ? 16 : 26) : (low ? 32 : 52)};
	// The defaults are opposites: the VT1 style loops the locked animation without blinking, and
	// the other style blinks without looping. The entry may set the two independently.
	bool loop = v1, blink = !v1;
	entries_file("Lock Filename:", lock);
	entries_file("Locked Filename:", spin);
	entries_pair("Lock Center Offsets:", lock_half);
	entries_pair("Locked Center Offsets:", spin_half);
	entries_bool("Loop Locked Animation:", &loop);
	entries_bool("Blink Locked Animation:", &blink);
	gauge->initBitmaps(lock, spin);
	gauge->initHiRes(lock);
	gauge->initGaugeHalfSize(lock_half[0], lock_half[1])->initSpinHalfSize(spin_half[0], spin_half[1]);
	gauge->initLoopLockedAnim(loop)->initBlinkLockedAnim(blink);
	// The triangle and target box sizes have no key. The triangle follows the resolution class,
	// while the box sizes are the same for both.
	const float tri = low ? 4.0f : 6.5f;
	gauge->initTriHeight(tri)->initTriBase(tri)->initTargetBoxSize(19, 30);
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_offscreen(gauge_settings* settings)
{
	anchor(settings);
	auto gauge = gauge_load_common<HudGaugeOffscreen>(settings);
	const bool low = low_res();
	// This gauge has no keys of its own. Its sizes come from the resolution class, and its
	// triangle is as large as the default of the ring triangles.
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
	// The ring triangles and the throttle's orbit use this same default, 104 or 166, so the gauges
	// lie on one circle as long as the numbers agree.
	int radius = low_res() ? 104 : 166;
	entries_int("Radius:", &radius);
	gauge->initRadius(radius);
	gauge_assign_common(settings, std::move(gauge));
}

// The three ring triangles share their placement and sizes.
template <typename T>
void load_ring_triangle(gauge_settings* settings)
{
	// T has to offer setters for the radius and the two triangle sizes. The base and height are
	// read as floats, so an entry may give fractions such as the high class default of 9.5.
	place(settings, 0.5f, 0.5f, 0, 2, 0, 3, true);
	auto gauge = gauge_load_common<T>(settings);
	const bool low = low_res();
	int radius = low ? 104 : 166;
	float base = low ? 6.0f : 9.5f, height = low ? 7.0f : 11.0f;
	entries_int("Radius:", &radius);
	entries_float("Triangle Base:", &base);
	entries_float("Triangle Height:", &height);
	gauge->initRadius(radius);
	gauge->initTriBase(base);
	gauge->initTriHeight(height);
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

// The keys the standard and orb radars share, with their defaults; only the orb's low-resolution
// centre differs.
struct radar_keys {
	char filename[MAX_FILENAME_LEN] = {};
	float center[2] = {0.0f, 0.0f};
	int size[2] = {0, 0};
	int infinity[2] = {0, 0};
	int long_range[2] = {0, 0};
	int short_range[2] = {0, 0};
	int blip_normal = 0;
	int blip_target = 0;
};

// Fills a record and touches no gauge, so the caller can read the keys first and decide afterwards
// whether the radar is kept. The parameter replaces the low class centre x, 64 for the standard
// radar and 65 for the orb; the high class uses 104 for both.
radar_keys radar_read_keys(float low_center_x)
{
	const bool low = low_res();
	radar_keys k;
	strcpy_s(k.filename, low ? "radar1" : "2_radar1");
	k.center[0] = low ? low_center_x : 104.0f;
	k.center[1] = low ? 53.0f : 85.0f;
	k.size[0] = low ? 120 : 192;
	k.size[1] = low ? 100 : 160;
	k.infinity[0] = low ? 111 : 185;
	k.infinity[1] = low ? 92 : 150;
	k.long_range[0] = low ? 107 : 181;
	k.long_range[1] = low ? 92 : 150;
	k.short_range[0] = low ? 110 : 184;
	k.short_range[1] = low ? 92 : 150;
	k.blip_normal = low ? 2 : 4;
	k.blip_target = low ? 5 : 8;

	if (optional_string("Filename:")) {
		stuff_string(k.filename, STRING_TYPE_NAME, MAX_FILENAME_LEN);
	}
	if (optional_string("Radar Center Offsets:")) {
		stuff_float_list(k.center, 2);
	}
	if (optional_string("Radar Size:")) {
		stuff_int_list(k.size, 2);
	}
	if (optional_string("Infinity Distance Offsets:")) {
		stuff_int_list(k.infinity, 2);
	}
	if (optional_string("Long Distance Offsets:")) {
		stuff_int_list(k.long_range, 2);
	}
	if (optional_string("Short Distance Offsets:")) {
		stuff_int_list(k.short_range, 2);
	}
	return k;
}

// Works for any radar class with these setters. It is called after the orb switch has been
// checked, so a radar that is about to be dropped isn't given images.
template <typename T>
void radar_apply_keys(T* gauge, const radar_keys& k)
{
	gauge->initBitmaps(k.filename);
	gauge->initHiRes(k.filename);
	gauge->initBlipRadius(k.blip_normal, k.blip_target);
	gauge->initCenterOffsets(k.center[0], k.center[1]);
	gauge->initDistanceInfinityOffsets(k.infinity[0], k.infinity[1]);
	gauge->initDistanceLongOffsets(k.long_range[0], k.long_range[1]);
	gauge->initDistanceShortOffsets(k.short_range[0], k.short_range[1]);
	gauge->initRadius(k.size[0], k.size[1]);
	gauge->initInfinityIcon();
}

// A negative value of a sweep radar key is reported and replaced by its default.
float radar_checked_value(float value, bool zero_allowed, float fallback, const char* key)
{
	// With zero_allowed off, 0 is rejected as well, so a loop volume of 0 is reported and becomes
	// 1. A beep delay of 0 is valid. The key is passed in for the message alone.
	if (zero_allowed ? value >= 0.0f : value > 0.0f) {
		return value;
	}
	if (zero_allowed) {
		Warning(LOCATION,
		        "\"%s\" value of \"%f\" is invalid! Must be more than or equal to zero! Resetting to default.", key,
		        value);
	} else {
		Warning(LOCATION, "\"%s\" value of \"%f\" is invalid! Must be more than zero! Resetting to default.", key,
		        value);
	}
	return fallback;
}

void load_gauge_radar_std(gauge_settings* settings)
{
	// The polygon outline is chosen ahead of the common keys.
	int sides = 0;
	float rotation = 0.0f;
	// These keys come first because the number of sides decides which class gauge_load_common
	// builds below. "Ngon Offset:" is looked for only behind "Ngon Sides:".
	if (optional_string("Ngon Sides:")) {
		stuff_int(&sides);
		if (sides < 3) {
			Warning(LOCATION,
			        "Invalid value for 'Ngon Sides'! Value must be greater than %i.\n Using standard radar instead.\n",
			        3);
			// Zero selects the standard radar. The offset key is still read afterwards, so a
			// rejected number of sides doesn't leave that line standing in front of the shared
			// keys.
			sides = 0;
		}
		if (optional_string("Ngon Offset:")) {
			stuff_float(&rotation);
		}
	}
	place(settings, 0.5f, 1.0f, -63, -111, -101, -178);
	// Both branches have to give the same wrapper type. The polygon radar is moved into a wrapper
	// of its base class, so the gauge is neither copied nor cut down to the base.
	new_gauge<HudGaugeRadarStd> gauge = sides == 0 ? gauge_load_common<HudGaugeRadarStd>(settings)
	                                               : new_gauge<HudGaugeRadarStd>(
	                                                     gauge_load_common<HudGaugeRadarNgon>(settings, sides, rotation));
	const radar_keys keys = radar_read_keys(64.0f);
	tally_gauge_setting(Radar_tally, false, false);
	// The gauge dies with its wrapper here, after the keys have been read, so the entry is
	// consumed in full. From the table, parse_gauge_type has already turned 25 into 26 with the
	// switch on; the test matters for a caller that passes type 25 itself.
	if (Cmdline_orb_radar != 0) {
		return;
	}
	radar_apply_keys(gauge.operator->(), keys);
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_radar_orb(gauge_settings* settings)
{
	place(settings, 0.5f, 1.0f, -63, -111, -101, -178);
	auto gauge = gauge_load_common<HudGaugeRadarOrb>(settings);
	const radar_keys keys = radar_read_keys(65.0f);
	// Read whatever the switch says, so the table stays in step; kept only with the orb on.
	tally_gauge_setting(Radar_tally, false, false);
	if (Cmdline_orb_radar != 1) {
		return;
	}
	// The switch is on, so the radar is kept. The setters run before the hand-over because ship
	// classes copy the gauge as it stands.
	radar_apply_keys(gauge.operator->(), keys);
	gauge_assign_common(settings, std::move(gauge));
}

void load_gauge_radar_dradis(gauge_settings* settings)
{
	place(settings, 0.5f, 1.0f, -89, -148, -143, -237);
	// This entry has its own key order: the font precedes the size and the images, the cockpit
	// display follows them, and colour, view, slew and "Config:" keys aren't read. The shared
	// reader can't be used for it, so base resolution, position and setters are handled here step
	// by step.
	gauge_common_values values;
	if (check_base_res(settings->base_res)) {
		if (optional_string("Position:")) {
			stuff_int_list(settings->coords, 2);
		} else {
			read_scaling_and_origin(settings);
			// Without "Position:" the place comes from origin and offset, even if the caller
			// preset coordinates. The shared reader would have kept those.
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

	int size[2] = {281, 233};
	if (optional_string("Size:")) {
		stuff_int_list(size, 2);
	}
	// Pairs a key with the buffer for its name. The buffer is preset with the default and
	// overwritten in place. The order of the array is both the order of the keys in an entry and
	// the order of the arguments of initBitmaps below.
	struct image_key {
		const char* key;
		char name[MAX_FILENAME_LEN];
	};
	image_key images[] = {{"XY Disc Filename:", "dradis_xy"},
	                      {"XZ YZ Disc Filename:", "dradis_xz_yz"},
	                      {"Sweep Disc Filename:", "dradis_sweep"},
	                      {"Default Contact Filename:", "dradis_target"},
	                      {"Unknown Contact Filename:", "dradis_unknown"}};
	for (image_key& image : images) {
		if (optional_string(image.key)) {
			stuff_string(image.name, STRING_TYPE_NAME, MAX_FILENAME_LEN);
		}
	}
	// Position and base resolution are settled by now, as this may shift both to the whole
	// surface. The colour in values isn't used for this gauge.
	read_cockpit_target(settings, &values, true);

	gamesnd_id loop_snd, arrival_snd, stealth_arrival_snd, departure_snd, stealth_departure_snd;
	float loop_volume = 1.0f;
	float arrival_delay = 0.0f;
	float departure_delay = 0.0f;
	parse_game_sound("Loop Sound:", &loop_snd);
	if (optional_string("Loop Volume:")) {
		stuff_float(&loop_volume);
		loop_volume = radar_checked_value(loop_volume, false, 1.0f, "Loop Volume:");
	}
	parse_game_sound("Arrival Beep Sound:", &arrival_snd);
	parse_game_sound("Stealth arrival Beep Sound:", &stealth_arrival_snd);
	// The same key name serves twice, and its position decides: behind the arrival sounds it sets
	// the arrival delay, behind the departure sounds the departure delay. In an entry that gives
	// it once with no departure sounds before it, it counts for the arrivals.
	if (optional_string("Minimum Beep Delay:")) {
		stuff_float(&arrival_delay);
		arrival_delay = radar_checked_value(arrival_delay, true, 0.0f, "Minimum Beep Delay:");
	}
	parse_game_sound("Departure Beep Sound:", &departure_snd);
	parse_game_sound("Stealth departure Beep Sound:", &stealth_departure_snd);
	if (optional_string("Minimum Beep Delay:")) {
		stuff_float(&departure_delay);
		departure_delay = radar_checked_value(departure_delay, true, 0.0f, "Minimum Beep Delay:");
	}

	// The gauge is made once the keys are read, so a parse error on the way leaves nothing behind.
	auto gauge = gauge_create<HudGaugeRadarDradis>();
	gauge->initBaseResolution(settings->base_res[0], settings->base_res[1], settings->aspect_quotient);
	gauge->initPosition(settings->coords[0], settings->coords[1]);
	gauge->initFont(settings->font_num);
	gauge->initOriginAndOffset(settings->origin[0], settings->origin[1], settings->offset[0], settings->offset[1]);
	gauge->initCoords(true, settings->coords[0], settings->coords[1]);
	gauge->initRadius(size[0], size[1]);
	gauge->initBitmaps(images[0].name, images[1].name, images[2].name, images[3].name, images[4].name);
	gauge->initHiRes(images[0].name);
	gauge->initCockpitTarget(values.display_name, values.display_offset[0], values.display_offset[1],
	                         values.display_size[0], values.display_size[1], values.canvas_size[0],
	                         values.canvas_size[1]);
	gauge->initSound(loop_snd, loop_volume, arrival_snd, departure_snd, stealth_arrival_snd, stealth_departure_snd,
	                 arrival_delay, departure_delay);
	gauge->initChase_view_only(settings->chase_view_only);
	gauge->initCockpit_view_choice(settings->cockpit_view_choice);
	if (hud_gauges_stereo_requested()) {
		gauge->initSlew(true);
	}
	// This radar counts as an entry that has decided the option, with the value the switch has
	// now. The standard and orb radars count as undecided, so one of them next to it keeps the
	// option from being set throughout.
	tally_gauge_setting(Radar_tally, true, Cmdline_orb_radar == 1);
	gauge_assign_common(settings, std::move(gauge));
}

} // namespace

// ---- Dispatch ------------------------------------------------------------------------------------

void load_gauge(int type, gauge_settings* settings)
{
	using loader = void (*)(gauge_settings*);
	// The index is the type id, so the order must match the numbers in Gauge_keywords: custom at
	// 0, the standard radar at 25, the retail energy gauge at 50, scripting at 56. That isn't the
	// order in which the keywords are tried.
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
	// This compares the count and not the order, so two loaders swapped by mistake still compile
	// and read each other's entries.
	static_assert(sizeof(Loaders) / sizeof(Loaders[0]) == 57);
	// A type of -1 arrives when parse_gauge_type finds no keyword or a legacy name has no gauge
	// type. Without this test it would index in front of the array.
	if (type < 0 || type >= 57) {
		return;
	}
	Loaders[type](settings);
}
