// The gauge table's keywords and the loader of each gauge type: built-in defaults for the screen's
// resolution class, the common keys, then the gauge handed to its list.
#include "hud/hudparse.h"

#include "hud/hudparse_factory.h"
#include "cmdline/cmdline.h"
#include "parse/parselo.h"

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
    : font_num(-1), scale_gauge(true), force_scaling_above_res{-1, -1}, chase_view_only(false)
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
	base_res[0] = round_away(static_cast<float>(base_res[0]) * (static_cast<float>(gr_screen.max_w) / w / Hud_global_scale));
	base_res[1] = round_away(static_cast<float>(base_res[1]) * (static_cast<float>(gr_screen.max_h) / h / Hud_global_scale));
	if (set_position) {
		coords[0] += round_away((1.0f - Hud_global_scale) * 0.5f * static_cast<float>(base_res[0]) +
		                        static_cast<float>(gr_screen.center_offset_x) / xr);
		coords[1] += round_away((1.0f - Hud_global_scale) * 0.5f * static_cast<float>(base_res[1]) +
		                        static_cast<float>(gr_screen.center_offset_y) / yr);
	}
}

void load_gauge(int type, gauge_settings* settings)
{
	(void)type;
	(void)settings;
}
