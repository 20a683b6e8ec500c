// The "HUD" script library ("hu"): the HUD's switches, the colours of the built-in gauges in the
// pilot's configuration and on the gauges of the mission, gauge handles by name, target monitor
// flashes and distances, and the cockpit model's switches. It keeps no state of its own.

#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "hud/hudgauges.h"
#include "hud/hudparse.h"
#include "hud/hudtarget.h"
#include "hud/hudtargetbox.h"
#include "mission/missionparse.h"
#include "mission/missiontraining_directives.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "playerman/player.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/member_args.h"
#include "scripting/api/objs/object.h"
#include "ship/ship.h"

#include <lua.hpp>

#include <cstring>

namespace scripting {
namespace api {

// Lets mission scripts read and change HUD state through handlers that take their arguments from
// the Lua stack, act on the engine's HUD and player globals, and push their results. A handler
// that returns 0 pushes nothing, which a script sees as nil. Gauges are reached by two kinds of
// number: gauge_position_arg yields a place in default_hud_gauges for the mission's colours, and
// gauge_config_arg yields a built-in number for the pilot's configuration, so the two must not be
// mixed. The library object is built inside a function on the first call, so it exists before
// whatever asks for it during static initialization.
const ade_lib* get_l_HUD()
{
	static const ade_lib* lib = new ade_lib("HUD", nullptr, "hu", "HUD library");
	return lib;
}
// Objects of one source file are initialized from top to bottom, so this reference has to stand
// above the ade_virtvar and ade_func objects that take l_HUD.
const ade_lib& l_HUD = *get_l_HUD();

namespace {

// The object type scripted_gauge_named compares with getObjectType() before it looks at a gauge's
// name.
constexpr int Hud_object_scripting = 56;

// The size is returned as a signed int so callers can compare it with positions that may be -1.
// Against an unsigned size, -1 would turn into a huge number.
int default_gauge_count()
{
	return static_cast<int>(default_hud_gauges.size());
}

// A place in the default gauge list: a number as it stands, a name as the gauge table names
// gauges; -1 for neither.
int gauge_position_arg(lua_State* L)
{
	// lua_type looks at the real type of the value, whereas lua_isnumber would also accept text
	// that reads as a number. The string "7" is therefore looked up as a gauge name, and only the
	// number 7 counts as position 7. No range is checked here; callers must do that before they
	// index the list.
	if (lua_type(L, 1) == LUA_TNUMBER) {
		return static_cast<int>(lua_tointeger(L, 1));
	}
	if (lua_type(L, 1) == LUA_TSTRING) {
		return hud_get_default_gauge_index(lua_tostring(L, 1));
	}
	return -1;
}

// A built-in gauge number for the pilot's configuration: a number as it stands; a legacy name
// gives its row, any other gauge name the built-in number of the gauge it finds, so a name never
// stands for another gauge's configuration.
int gauge_config_arg(lua_State* L)
{
	if (lua_type(L, 1) == LUA_TNUMBER) {
		return static_cast<int>(lua_tointeger(L, 1));
	}
	if (lua_type(L, 1) != LUA_TSTRING) {
		return -1;
	}
	const char* name = lua_tostring(L, 1);
	// Legacy names go first and must match exactly, including case. The row of the match is itself
	// the built-in number, so no translation is needed.
	for (int row = 0; row < NUM_HUD_GAUGES; ++row) {
		if (strcmp(Legacy_HUD_gauges[row].name, name) == 0) {
			return row;
		}
	}
	// The lookup gives a place in the default list, which is not yet a configuration number. It is
	// checked against the list's size because it is used as an index below.
	const int pos = hud_get_default_gauge_index(name);
	if (pos < 0 || pos >= default_gauge_count()) {
		return -1;
	}
	// Turns the place into the gauge's own number: if the gauge found at place 3 has configuration
	// type 12, the caller gets 12 and not 3.
	return default_hud_gauges[static_cast<size_t>(pos)]->getConfigType();
}

// Shared by both colour getters. Returns the count of values pushed, either one colour object or
// four separate numbers, and the handlers pass that count on to Lua unchanged.
int color_result(lua_State* L, const color& c, bool as_object)
{
	if (as_object) {
		return ade_set_args(L, "o", l_Color.Set(c));
	}
	return ade_set_args(L, "iiii", c.red, c.green, c.blue, c.alpha);
}

// ---- Switches -----------------------------------------------------------------------------------

int HUD_HUDDrawn_f(lua_State* L)
{
	// One handler serves both reading and writing, and in both cases it ends by returning the
	// current state. The value is optional because a plain read brings none; when nothing is read,
	// `on` stays false.
	bool on = false;
	ade_get_args(L, "*|b", &on);
	if (is_assignment(L)) {
		HUD_draw = on ? 1 : 0;
	}
	return ade_set_args(L, "b", HUD_draw != 0);
}

int HUD_HUDHighContrast_f(lua_State* L)
{
	bool on = false;
	ade_get_args(L, "*|b", &on);
	if (is_assignment(L)) {
		HUD_high_contrast = on;
	}
	return ade_set_args(L, "b", HUD_high_contrast);
}

int HUD_HUDDisabledExceptMessages_f(lua_State* L)
{
	bool on = false;
	ade_get_args(L, "*|b", &on);
	if (is_assignment(L)) {
		// The change goes through the HUD's own function, and the result below is asked back from
		// the HUD rather than taken from `on`, so the script sees the state that is really in
		// force.
		hud_disable_except_messages(on ? 1 : 0);
	}
	return ade_set_args(L, "b", hud_disabled_except_messages());
}

int HUD_HUDDefaultGaugeCount_f(lua_State* L)
{
	return ade_set_args(L, "i", default_gauge_count());
}

// Nothing else refers to these objects by name: constructing them is what ties a script name to
// its handler, so removing one takes the variable away from scripts.
const ade_virtvar l_HUD_HUDDrawn("HUDDrawn", HUD_HUDDrawn_f, l_HUD, "boolean", "Current HUD draw status", "boolean",
                                 "If the HUD is drawn or not");
const ade_virtvar l_HUD_HUDHighContrast("HUDHighContrast", HUD_HUDHighContrast_f, l_HUD, "boolean",
                                        "Gets or sets whether the HUD is currently high-contrast", "boolean",
                                        "If the HUD is high-contrast or not");
const ade_virtvar l_HUD_HUDDisabledExceptMessages("HUDDisabledExceptMessages", HUD_HUDDisabledExceptMessages_f,
                                                  l_HUD, "boolean",
                                                  "Specifies if only the messages gauges of the hud are drawn",
                                                  "boolean", "true if only the message gauges are drawn, false otherwise");
const ade_virtvar l_HUD_HUDDefaultGaugeCount("HUDDefaultGaugeCount", HUD_HUDDefaultGaugeCount_f, l_HUD, "number",
                                             "Specifies the number of HUD gauges defined by the default HUD. HUD "
                                             "gauges are numbered from 0 to this count - 1.",
                                             "number", "The number of default HUD gauges");

// ---- Colours of the pilot's configuration -------------------------------------------------------

int HUD_getHUDConfigShowStatus_f(lua_State* L)
{
	// The number is a configuration number even when the script passed a name, so it may lie
	// beyond the default list. With 40 default gauges, the number 45 gives nil, while a name whose
	// configuration number is 45 is still answered.
	const int number = gauge_config_arg(L);
	// A number must also name a place of the default list; a name has found its gauge already.
	if (number < 0 || (lua_type(L, 1) == LUA_TNUMBER && number >= default_gauge_count())) {
		return 0;
	}
	// The configuration is keyed by string ids, so the number has to be translated before
	// visibility or colour can be looked up.
	const TQX_string id = HC_gauge_mappings::get_instance().get_string_id_from_numeric_id(number);
	return ade_set_args(L, "b", HUD_config.is_gauge_visible(id));
}

int HUD_setHUDGaugeColor_f(lua_State* L)
{
	const int number = gauge_config_arg(L);
	int r = 0;
	int g = 0;
	int b = 0;
	int a = 0;
	// The second argument decides the form of the call: a number, or text Lua can convert to one,
	// starts a list of components; anything else must be a colour object. Components left out keep
	// their starting value of 0, alpha included, so passing 255 alone stores 255, 0, 0, 0.
	if (lua_isnumber(L, 2)) {
		if (!ade_get_args(L, "*|iiii", &r, &g, &b, &a)) {
			return ade_set_args(L, "b", false);
		}
	} else {
		color c{};
		// The object is required in this branch, so a call without any colour fails here with
		// false and leaves the configuration as it was.
		if (!ade_get_args(L, "*o", l_Color.Get(&c))) {
			return ade_set_args(L, "b", false);
		}
		r = c.red;
		g = c.green;
		b = c.blue;
		a = c.alpha;
	}
	// The limit is the count of built-in gauges, not the length of the default list, because the
	// number addresses the pilot's configuration. It also catches the -1 that gauge_config_arg
	// gives for an unknown gauge.
	if (number < 0 || number >= NUM_HUD_GAUGES) {
		return ade_set_args(L, "b", false);
	}
	const TQX_string id = HC_gauge_mappings::get_instance().get_string_id_from_numeric_id(number);
	// Writes into the pilot's configuration only; the gauge objects of the running mission are
	// reached by setHUDGaugeColorInMission.
	gr_init_alphacolor(&HUD_config.gauge_colors[id], r, g, b, a);
	return ade_set_args(L, "b", true);
}

int HUD_getHUDGaugeColor_f(lua_State* L)
{
	const int number = gauge_config_arg(L);
	bool as_object = false;
	// Argument 1 is skipped with `*` because gauge_config_arg has already read it from the stack.
	// Without the flag as_object stays false and the script gets four numbers.
	ade_get_args(L, "*|b", &as_object);
	if (number < 0 || number >= NUM_HUD_GAUGES) {
		return 0;
	}
	const TQX_string id = HC_gauge_mappings::get_instance().get_string_id_from_numeric_id(number);
	return color_result(L, HUD_config.gauge_colors[id], as_object);
}

// ---- Colours of the mission's gauges ------------------------------------------------------------

int HUD_setHUDGaugeColorInMission_f(lua_State* L)
{
	// This is a place in the list, not a configuration number. Names go straight to the default
	// list's lookup, without the pass over the legacy names that gauge_config_arg makes.
	const int pos = gauge_position_arg(L);
	int r = 0;
	int g = 0;
	int b = 0;
	// Alpha starts opaque here, unlike in setHUDGaugeColor: passing 200 alone gives 200, 0, 0,
	// 255.
	int a = 255;
	if (lua_isnumber(L, 2)) {
		if (!ade_get_args(L, "*|iiii", &r, &g, &b, &a)) {
			return ade_set_args(L, "b", false);
		}
	} else {
		color c{};
		// The object is optional in this call, so `c` is first filled with opaque black to match
		// the starting values of the number form.
		gr_init_alphacolor(&c, 0, 0, 0, 255);
		if (!ade_get_args(L, "*|o", l_Color.Get(&c))) {
			return ade_set_args(L, "b", false);
		}
		r = c.red;
		g = c.green;
		b = c.blue;
		a = c.alpha;
	}
	// Must come before the cast below, where a position of -1 would become an enormous index into
	// the list.
	if (pos < 0 || pos >= default_gauge_count()) {
		return ade_set_args(L, "b", false);
	}
	default_hud_gauges[static_cast<size_t>(pos)]->updateColor(r, g, b, a);
	return ade_set_args(L, "b", true);
}

int HUD_getHUDGaugeColorInMission_f(lua_State* L)
{
	const int pos = gauge_position_arg(L);
	bool as_object = false;
	ade_get_args(L, "*|b", &as_object);
	if (pos < 0 || pos >= default_gauge_count()) {
		return 0;
	}
	// Reads the colour from the gauge object itself, so it can differ from what getHUDGaugeColor
	// reports for the same gauge out of the pilot's configuration.
	return color_result(L, default_hud_gauges[static_cast<size_t>(pos)]->getColor(), as_object);
}

const ade_func l_HUD_getHUDConfigShowStatus("getHUDConfigShowStatus", HUD_getHUDConfigShowStatus_f, l_HUD,
                                            "number|string gaugeNameOrIndex",
                                            "Gets HUD configuration show status for specified default HUD gauge.",
                                            "boolean", "Returns show status or nil if gauge invalid");
const ade_func l_HUD_setHUDGaugeColor("setHUDGaugeColor", HUD_setHUDGaugeColor_f, l_HUD,
                                      "number|string gaugeNameOrIndex, [number|color /* red value or color object */, "
                                      "number green, number blue, number alpha]",
                                      "Color specified default HUD gauge in the pilot's HUD configuration.", "boolean",
                                      "If the operation was successful");
const ade_func l_HUD_getHUDGaugeColor("getHUDGaugeColor", HUD_getHUDGaugeColor_f, l_HUD,
                                      "number|string gaugeNameOrIndex, [boolean ReturnType]",
                                      "Color of the specified default HUD gauge in the pilot's HUD configuration. If "
                                      "ReturnType is false or omitted, returns four numbers; if true, a color object.",
                                      "number, number, number, number | color",
                                      "Red, green, blue and alpha or a color object, or nil if the gauge is invalid");
const ade_func l_HUD_setHUDGaugeColorInMission("setHUDGaugeColorInMission", HUD_setHUDGaugeColorInMission_f, l_HUD,
                                               "number|string gaugeNameOrIndex, [number|color /* red value or color "
                                               "object */, number green, number blue, number alpha]",
                                               "Set color currently used by a default HUD gauge", "boolean",
                                               "If the operation was successful");
const ade_func l_HUD_getHUDGaugeColorInMission("getHUDGaugeColorInMission", HUD_getHUDGaugeColorInMission_f, l_HUD,
                                               "number|string gaugeNameOrIndex, [boolean ReturnType]",
                                               "Color currently used by a default HUD gauge. If ReturnType is false "
                                               "or omitted, returns four numbers; if true, a color object.",
                                               "number, number, number, number | color",
                                               "Red, green, blue and alpha or a color object, or nil if the gauge is "
                                               "invalid");

// ---- Gauges, the target monitor and the HUD's frame ---------------------------------------------

// The lookup by name finds the default list's custom gauges only, which would leave a scripted
// gauge of the default HUD out of the scripts' reach.
HudGauge* scripted_gauge_named(const char* name)
{
	// Empty entries are skipped first, then the type is tested, then the name, without regard to
	// case. The first match wins when names repeat. The list keeps ownership, and the caller gets
	// a plain pointer it must not delete.
	for (auto& g : hud_player_gauges()) {
		if (g && g->getObjectType() == Hud_object_scripting && stricmp(g->getCustomGaugeName(), name) == 0) {
			return g.get();
		}
	}
	return nullptr;
}

int HUD_getHUDGaugeHandle_f(lua_State* L)
{
	const char* name = nullptr;
	if (!ade_get_args(L, "s", &name)) {
		return 0;
	}
	HudGauge* gauge = hud_get_gauge(name, false);
	// The scripted gauges are searched only when the general lookup finds nothing, so on equal
	// names the gauge from hud_get_gauge wins.
	if (gauge == nullptr) {
		gauge = scripted_gauge_named(name);
	}
	if (gauge == nullptr) {
		return 0;
	}
	return ade_set_args(L, "o", l_HudGauge.Set(gauge));
}

int HUD_flashTargetBox_f(lua_State* L)
{
	enum_h section;
	int duration = 1400;
	const int read = ade_get_args(L, "o|i", l_Enum.Get(&section), &duration);
	// The count tells what was read: 1 is the section alone, which leaves the duration at 1400,
	// and 2 is both. Any other result means there is no section to flash.
	if (read != 1 && read != 2) {
		return 0;
	}
	// Zero, negative and one-millisecond durations are ignored without a message.
	if (duration <= 1) {
		return 0;
	}
	// An enumeration handle that is not valid skips the switch and flashes the name section. A
	// valid one that belongs to some other setting ends in the warning instead.
	int field = TBOX_FLASH_NAME;
	if (section.isValid()) {
		// Script enumerations have their own numbering, so each is mapped to the HUD's constant by
		// name rather than passed through.
		switch (section.index) {
		case LE_TBOX_FLASH_NAME:
			field = TBOX_FLASH_NAME;
			break;
		case LE_TBOX_FLASH_CARGO:
			field = TBOX_FLASH_CARGO;
			break;
		case LE_TBOX_FLASH_HULL:
			field = TBOX_FLASH_HULL;
			break;
		case LE_TBOX_FLASH_STATUS:
			field = TBOX_FLASH_STATUS;
			break;
		case LE_TBOX_FLASH_SUBSYS:
			field = TBOX_FLASH_SUBSYS;
			break;
		default:
			Warning(LOCATION, "Invalid targetbox section enumeration!");
			return 0;
		}
	}
	hud_targetbox_start_flash(field, duration);
	return 0;
}

int HUD_getTargetDistance_f(lua_State* L)
{
	object_h* target = nullptr;
	vec3d from = vmd_zero_vector;
	const int read = ade_get_args(L, "o|o", l_Object.GetPtr(&target), l_Vector.Get(&from));
	// `read` and the pointer are tested before the handle is resolved, so a failed read never
	// reaches object_of. If no object comes back, the script gets nil.
	const object* objp = read > 0 && target != nullptr ? object_of(*target) : nullptr;
	if (objp == nullptr) {
		return 0;
	}
	// The choice rests on the count of arguments, not on the vector's value, so a script can
	// measure from the origin by passing a zero vector explicitly. Only an omitted position is
	// replaced by the player's, or by the origin after a warning when there is no player object.
	if (read < 2) {
		if (Player_obj != nullptr) {
			from = Player_obj->pos;
		} else {
			Warning(LOCATION, "Player_obj is NULL; cannot assign position!");
			from = vmd_zero_vector;
		}
	}
	return ade_set_args(L, "f", hud_find_target_distance(objp, &from));
}

int HUD_getDirectiveLines_f(lua_State* L)
{
	return ade_set_args(L, "i", Training_obj_num_display_lines);
}

int HUD_isCommMenuOpen_f(lua_State* L)
{
	// The pointer is tested first because the handler can run while there is no player.
	return ade_set_args(L, "b", Player != nullptr && (Player->flags & PLAYER_FLAGS_MSG_MODE) != 0);
}

// The views in which the frame draws no HUD and runs no "On HUD Draw".
constexpr int No_hud_views =
    VM_EXTERNAL | VM_DEAD_VIEW | VM_WARP_CHASE | VM_PADLOCK_UP | VM_PADLOCK_REAR | VM_PADLOCK_LEFT | VM_PADLOCK_RIGHT;

int HUD_isOnHudDrawCalled_f(lua_State* L)
{
	// The answer is worked out from the current state rather than read from a record of the hook
	// having run, so these conditions must be kept in step with those of the frame that draws the
	// HUD.
	const bool playing = (Game_mode & GM_IN_MISSION) != 0 && gameseq_get_state() == GS_STATE_GAME_PLAY;
	// The comparison is strict: with a delay of 65536, a Missiontime of 65535 still counts as
	// entering, and 65536 does not.
	const bool entering = Missiontime < Entry_delay_time;
	const bool called =
	    playing && !entering && (Game_mode & GM_STANDALONE_SERVER) == 0 && (Viewer_mode & No_hud_views) == 0;
	return ade_set_args(L, "b", called);
}

int HUD_toggleCockpits_f(lua_State* L)
{
	if (is_assignment(L)) {
		bool drawn = false;
		// The value is required here, so an assignment that brings no boolean changes nothing,
		// unlike the switches at the top, which then fall to false.
		if (ade_get_args(L, "*b", &drawn)) {
			// Scripts speak of cockpits being drawn and the engine of their being disabled, so the
			// value is inverted on the way in and again on the way out. Assigning false sets
			// Disable_cockpits to true and reads back as false.
			Disable_cockpits = !drawn;
		}
	}
	return ade_set_args(L, "b", !Disable_cockpits);
}

int HUD_toggleCockpitSway_f(lua_State* L)
{
	if (is_assignment(L)) {
		bool sways = false;
		if (ade_get_args(L, "*b", &sways)) {
			// Inverted in the same way as in HUD_toggleCockpits_f; both directions must stay
			// inverted together.
			Disable_cockpit_sway = !sways;
		}
	}
	return ade_set_args(L, "b", !Disable_cockpit_sway);
}

const ade_func l_HUD_getHUDGaugeHandle("getHUDGaugeHandle", HUD_getHUDGaugeHandle_f, l_HUD, "string Name",
                                       "Returns a handle to a specified HUD gauge", "HudGauge",
                                       "HUD Gauge handle, or nil if invalid");
const ade_func l_HUD_flashTargetBox("flashTargetBox", HUD_flashTargetBox_f, l_HUD,
                                    "enumeration section /* TBOX_* */, [number duration_in_milliseconds]",
                                    "Flashes a section of the target box with a default duration of 1400 "
                                    "milliseconds",
                                    nullptr, nullptr);
const ade_func l_HUD_getTargetDistance("getTargetDistance", HUD_getTargetDistance_f, l_HUD,
                                       "object targetee, [vector targeter_position]",
                                       "Returns the distance as displayed on the HUD, that is, the distance from a "
                                       "position to the bounding box of a target. If targeter_position is nil, the "
                                       "function will use the player's position.",
                                       "number", "The distance, or nil if invalid");
const ade_func l_HUD_getDirectiveLines("getDirectiveLines", HUD_getDirectiveLines_f, l_HUD, {},
                                       "Returns the number of lines displayed by the currently active directives",
                                       "number", "The number of lines");
const ade_func l_HUD_isCommMenuOpen("isCommMenuOpen", HUD_isCommMenuOpen_f, l_HUD, {},
                                    "Returns whether the HUD comm menu is currently being displayed", "boolean",
                                    "Whether the comm menu is open");
const ade_func l_HUD_isOnHudDrawCalled("isOnHudDrawCalled", HUD_isOnHudDrawCalled_f, l_HUD, {},
                                       "Returns whether the On HUD Draw hook is called this frame. This is useful for "
                                       "scripts that need to know the state of the HUD.",
                                       "boolean", "Whether the hook runs this frame");
const ade_virtvar l_HUD_toggleCockpits("toggleCockpits", HUD_toggleCockpits_f, l_HUD, "boolean",
                                       "Gets or sets whether the player's cockpit is rendered", "boolean",
                                       "true if cockpits are drawn, false if not");
const ade_virtvar l_HUD_toggleCockpitSway("toggleCockpitSway", HUD_toggleCockpitSway_f, l_HUD, "boolean",
                                          "Gets or sets whether the player's cockpit sways with the ship's "
                                          "acceleration",
                                          "boolean", "true if the cockpit sways, false if not");

} // namespace

} // namespace api
} // namespace scripting
