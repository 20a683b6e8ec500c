// The "Controls" script library ("io"): the mouse, the flight axes' binding inversion, the
// flight cursor, control sensitivities, the head tracker, and the "Keybinding" sub-library.

#include "controlconfig/controlsconfig.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "headtracking/headtracking.h"
#include "io/cursor.h"
#include "io/mouse.h"
#include "osapi/dialogs.h"
#include "playerman/playercontrol.h"
#include "scripting/api/objs/class_index.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/enums.h"
#include "scripting/api/objs/keybinding.h"

// Exposes engine input state to Lua scripts. Each entry pairs a C function, which reads its
// arguments with ade_get_args and pushes a result with ade_set_args or ade_set_error, with a
// constant ade_* object that registers it under l_Mouse or its sub-library. Properties use one
// function for both directions: class_member_assigning tells a write from a read, and the value in
// force is returned either way. Settings live in engine globals such as Control_config,
// Player_flight_mode and Use_mouse_to_fly, so a write here changes what the rest of the engine
// sees. Functions that need the mouse, the graphics or the head tracker check for it first and
// return a fallback value when it is not ready.
extern bool Gr_inited;

namespace scripting {
namespace api {

namespace {

// Must stay above every other registration: the objects below take this library as their parent
// while they are constructed, and objects at namespace scope in one source file are constructed in
// the order they are defined.
const ade_lib l_Mouse("Controls", nullptr, "io", "Controls library");

// ---- Keybinding --------------------------------------------------------------------------------

const ade_lib l_Control_Keybindings("Keybinding", &l_Mouse, nullptr, nullptr);

// Looks up a binding by the action's name. The leading * in the format skips the library object
// that Lua passes as the first argument of an index call, so the name is read from the second.
int l_Control_Keybindings___indexer_f(lua_State* L)
{
	const char* name = nullptr;
	// A key that cannot be read as a string, such as a table, still yields a keybinding object, a
	// default one, so the script gets a handle rather than nil.
	if (!ade_get_args(L, "*s", &name) || name == nullptr) {
		return ade_set_args(L, "o", get_l_ControlBinding()->Set(cci_h()));
	}
	const int id = ActionToVal(name);
	// Ids run from 0 to CCFG_MAX - 1. Anything outside that range, including a negative id, is
	// folded into CCFG_MAX, which is the one value that marks a handle as belonging to no action.
	return ade_set_args(L, "o", get_l_ControlBinding()->Set(cci_h(id < 0 || id >= CCFG_MAX ? CCFG_MAX : id)));
}
const ade_indexer l_Control_Keybindings_indexer(l_Control_Keybindings___indexer_f, l_Control_Keybindings,
                                                "string Name", "Gets the key binding of a control action",
                                                "keybinding", "The key binding, or an invalid one if none has the name");

// Reports the same bound the indexer tests ids against. It is the size of the action table, so it
// does not change with what the player has bound.
int l_Control_Keybindings___len_f(lua_State* L)
{
	return ade_set_args(L, "i", static_cast<int>(CCFG_MAX));
}
const ade_func l_Control_Keybindings_len("__len", l_Control_Keybindings___len_f, l_Control_Keybindings, nullptr,
                                         "The number of control actions", "number", "The number of actions");

// ---- Lua's own io ----------------------------------------------------------------------------

// The library's short name is also the global of Lua's standard io library, which scripts used
// before with the sandbox's limits (io.open within the data folders, io.stdout): names that are no
// member of this library still read from it, so those scripts keep working.
int l_Mouse___indexer_f(lua_State* L)
{
	// Lua passes table, key and value for an assignment but only table and key for a read. Three
	// or more arguments therefore mean a write, which is dropped here so that scripts cannot alter
	// the standard io table through this library.
	if (lua_gettop(L) >= 3) {
		return 0;
	}
	// The registry's _LOADED table is what Lua also exposes as package.loaded. Going through it
	// reaches the standard library even though the global name io now refers to this one.
	lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
	if (!lua_istable(L, -1)) {
		return 0;
	}
	// If the standard library was not loaded, or its entry was removed, this is not a table and
	// the lookup ends with no result.
	lua_getfield(L, -1, "io");
	if (!lua_istable(L, -1)) {
		return 0;
	}
	// Index 2 is the key, counted from the bottom of the stack, so it stays right whatever was
	// pushed since. After the copy the io table sits at -2, where lua_rawget expects it.
	lua_pushvalue(L, 2);
	// The raw read replaces the key with the entry and runs no metamethods; an unknown name gives
	// nil. The two tables left beneath do no harm, as returning 1 hands Lua only the top value.
	lua_rawget(L, -2);
	return 1;
}
const ade_indexer l_Mouse_indexer(l_Mouse___indexer_f, l_Mouse, "string name",
                                  "The entries of Lua's io library the sandbox leaves scripts", "any",
                                  "The entry, or nil");

// ---- Mouse -------------------------------------------------------------------------------------

int l_Mouse_getMouseX_f(lua_State* L)
{
	if (!mouse_is_inited()) {
		return ade_set_error(L, "i", 0);
	}
	int x = 0;
	// Null is passed for the coordinate that is not wanted; getMouseY does the same the other way
	// round.
	mouse_get_pos(&x, nullptr);
	return ade_set_args(L, "i", x);
}
const ade_func l_Mouse_getMouseX("getMouseX", l_Mouse_getMouseX_f, l_Mouse, nullptr,
                                 "Gets the mouse's x position on the screen", "number", "X position, 0 on error");

int l_Mouse_getMouseY_f(lua_State* L)
{
	if (!mouse_is_inited()) {
		return ade_set_error(L, "i", 0);
	}
	int y = 0;
	mouse_get_pos(nullptr, &y);
	return ade_set_args(L, "i", y);
}
const ade_func l_Mouse_getMouseY("getMouseY", l_Mouse_getMouseY_f, l_Mouse, nullptr,
                                 "Gets the mouse's y position on the screen", "number", "Y position, 0 on error");

// The mouse layer's bit of a button enumeration; 0 for anything else.
int mouse_button_bit(const enum_h& e)
{
	// Scripts hold LE_* enumeration indices, whereas the mouse layer works with bit flags that can
	// be combined. The 0 for other values lets callers OR results together freely, or test for a
	// bad argument.
	switch (e.index) {
	case LE_MOUSE_LEFT_BUTTON:
		return MOUSE_LEFT_BUTTON;
	case LE_MOUSE_RIGHT_BUTTON:
		return MOUSE_RIGHT_BUTTON;
	case LE_MOUSE_MIDDLE_BUTTON:
		return MOUSE_MIDDLE_BUTTON;
	case LE_MOUSE_X1_BUTTON:
		return MOUSE_X1_BUTTON;
	case LE_MOUSE_X2_BUTTON:
		return MOUSE_X2_BUTTON;
	default:
		return 0;
	}
}

// Combines up to three buttons into one mask and asks the mouse layer once, so the answer is true
// if at least one of them is down, not only if all are.
int l_Mouse_isMouseButtonDown_f(lua_State* L)
{
	if (!mouse_is_inited()) {
		return ade_set_error(L, "b", false);
	}
	enum_h e[3];
	// The result is not checked because the mask decides: an argument that is not a mouse button
	// adds 0 to it.
	ade_get_args(L, "o|oo", get_l_Enum()->Get(&e[0]), get_l_Enum()->Get(&e[1]), get_l_Enum()->Get(&e[2]));
	const int bits = mouse_button_bit(e[0]) | mouse_button_bit(e[1]) | mouse_button_bit(e[2]);
	// With no usable button the mask is 0, and the answer is false without asking the mouse layer.
	return ade_set_args(L, "b", bits != 0 && mouse_down(bits) != 0);
}
const ade_func l_Mouse_isMouseButtonDown(
    "isMouseButtonDown", l_Mouse_isMouseButtonDown_f, l_Mouse,
    "enumeration buttonCheck1 /* MOUSE_* */, [enumeration buttonCheck2 /* MOUSE_* */, enumeration buttonCheck3 /* "
    "MOUSE_* */]",
    "Whether any of the given mouse buttons is down", "boolean", "true if a button is down");

// Errors give -1 so that a script can tell them from 0, which is a valid count of no presses.
int l_Mouse_mouseButtonDownCount_f(lua_State* L)
{
	if (!mouse_is_inited()) {
		return ade_set_error(L, "i", -1);
	}
	enum_h e;
	// Resetting is the default, so successive calls each report the presses since the last one. A
	// script that passes false leaves the count standing for other readers of the same button.
	bool reset = true;
	if (!ade_get_args(L, "o|b", get_l_Enum()->Get(&e), &reset)) {
		return ade_set_error(L, "i", -1);
	}
	const int bit = mouse_button_bit(e);
	if (bit == 0) {
		return ade_set_error(L, "i", -1);
	}
	return ade_set_args(L, "i", mouse_down_count(bit, reset ? 1 : 0));
}
const ade_func l_Mouse_mouseButtonDownCount("mouseButtonDownCount", l_Mouse_mouseButtonDownCount_f, l_Mouse,
                                            "enumeration buttonCheck /* MOUSE_* */, [boolean reset_count]",
                                            "The number of presses of a mouse button, reset afterwards by default",
                                            "number", "The press count, -1 on error");

// The counts it clears are shared, so presses that mouseButtonDownCount has not yet reported are
// lost to every script.
int l_Mouse_flushMouse_f(lua_State*)
{
	mouse_flush();
	return 0;
}
const ade_func l_Mouse_flushMouse("flushMouse", l_Mouse_flushMouse_f, l_Mouse, nullptr,
                                  "Clears the mouse's press counts, button flags, wheel and movement", nullptr,
                                  nullptr);

// ---- Flight axis inversion ---------------------------------------------------------------------

int AxisActionInverted_sub(IoActionId action, int binding, lua_State* L)
{
	bool inverted = false;
	if (!ade_get_args(L, "*|b", &inverted)) {
		return ade_set_error(L, "b", false);
	}
	// Only the flight axes may pass. They are treated as one contiguous run of IoActionId values
	// from heading to relative throttle, as the loop in AxisInverted also assumes, so reordering
	// that enumeration affects both.
	if (action < JOY_HEADING_AXIS || action > JOY_REL_THROTTLE_AXIS) {
		return ade_set_error(L, "b", false);
	}
	Assertion(binding == 0 || binding == 1, "Currently only primary and secondary bindings are supported!");
	CCI& item = Control_config[static_cast<size_t>(action)];
	// A reference, not a copy: invert below has to change the entry in Control_config itself.
	CC_bind& bind = binding == 0 ? item.first : item.second;
	// On a read no boolean is given and inverted keeps its default of false, so it must not be
	// applied then, or reading the property would clear the inversion.
	if (class_member_assigning(L)) {
		bind.invert(inverted);
	}
	return ade_set_args(L, "b", bind.is_inverted());
}

// Registration takes a plain function with only the Lua state as its parameter. Making the action
// and slot template arguments gives each property its own such function without writing a body for
// each.
template <IoActionId Action, int Binding>
int axis_inverted(lua_State* L)
{
	return AxisActionInverted_sub(Action, Binding, L);
}

// Shared by the three older properties below. They read and write the same first bindings as their
// HeadingAxisPrimaryInverted, PitchAxisPrimaryInverted and BankAxisPrimaryInverted counterparts,
// so a change through one name shows through the other.
const gameversion::version Axis_deprecation(21, 6, 0, 0);

const ade_virtvar l_Mouse_XAxisInverted("XAxisInverted", axis_inverted<JOY_HEADING_AXIS, 0>, l_Mouse,
                                        "boolean inverted", "Whether the heading axis's first binding is inverted",
                                        "boolean", "true if inverted", Axis_deprecation,
                                        "Deprecated in favor of HeadingAxisInverted");
const ade_virtvar l_Mouse_YAxisInverted("YAxisInverted", axis_inverted<JOY_PITCH_AXIS, 0>, l_Mouse,
                                        "boolean inverted", "Whether the pitch axis's first binding is inverted",
                                        "boolean", "true if inverted", Axis_deprecation,
                                        "Deprecated in favor of PitchAxisInverted");
const ade_virtvar l_Mouse_ZAxisInverted("ZAxisInverted", axis_inverted<JOY_BANK_AXIS, 0>, l_Mouse, "boolean inverted",
                                        "Whether the bank axis's first binding is inverted", "boolean",
                                        "true if inverted", Axis_deprecation,
                                        "Deprecated in favor of BankAxisInverted");

// Builds the script name and the C++ variable name from the same token: HeadingAxisPrimaryInverted
// registers under that name as l_Mouse_HeadingAxisPrimaryInverted. The last argument must be a
// string literal, since it is joined to its neighbours at compile time.
#define VT2_AXIS_INVERTED(entry, action, binding, what)                                                                \
	const ade_virtvar l_Mouse_##entry(#entry, axis_inverted<action, binding>, l_Mouse, "boolean inverted",             \
	                                  "Whether the " what " binding is inverted", "boolean", "true if inverted");
VT2_AXIS_INVERTED(HeadingAxisPrimaryInverted, JOY_HEADING_AXIS, 0, "heading axis's first")
VT2_AXIS_INVERTED(HeadingAxisSecondaryInverted, JOY_HEADING_AXIS, 1, "heading axis's second")
VT2_AXIS_INVERTED(PitchAxisPrimaryInverted, JOY_PITCH_AXIS, 0, "pitch axis's first")
VT2_AXIS_INVERTED(PitchAxisSecondaryInverted, JOY_PITCH_AXIS, 1, "pitch axis's second")
VT2_AXIS_INVERTED(BankAxisPrimaryInverted, JOY_BANK_AXIS, 0, "bank axis's first")
VT2_AXIS_INVERTED(BankAxisSecondaryInverted, JOY_BANK_AXIS, 1, "bank axis's second")
VT2_AXIS_INVERTED(AbsoluteThrottleAxisPrimaryInverted, JOY_ABS_THROTTLE_AXIS, 0, "absolute throttle axis's first")
VT2_AXIS_INVERTED(AbsoluteThrottleAxisSecondaryInverted, JOY_ABS_THROTTLE_AXIS, 1, "absolute throttle axis's second")
VT2_AXIS_INVERTED(RelativeThrottleAxisPrimaryInverted, JOY_REL_THROTTLE_AXIS, 0, "relative throttle axis's first")
VT2_AXIS_INVERTED(RelativeThrottleAxisSecondaryInverted, JOY_REL_THROTTLE_AXIS, 1, "relative throttle axis's second")
#undef VT2_AXIS_INVERTED

int l_Mouse_AxisInverted_f(lua_State* L)
{
	int cid = CID_NONE;
	int axis = -1;
	bool inverted = false;
	// The * skips stack slot 1, which puts cid in slot 2, axis in slot 3 and the optional flag in
	// slot 4.
	const int read = ade_get_args(L, "*|iib", &cid, &axis, &inverted);
	if (read == 0) {
		return ade_set_error(L, "b", false);
	}
	// The defaults also end here when arguments are left out, since an axis of -1 is below the
	// accepted range of 0 to 8.
	if (cid < CID_MOUSE || cid > CID_JOY3 || axis < 0 || axis > 8) {
		return ade_set_error(L, "b", false);
	}
	const CID device = static_cast<CID>(cid);
	// The inversion flag is part of the binding being searched for, so one probe is made for each
	// state. With only the plain one, an axis already inverted would not be found and could not be
	// switched back.
	const CC_bind plain(device, static_cast<short>(axis), CCF_AXIS);
	const CC_bind flipped(device, static_cast<short>(axis), CCF_AXIS | CCF_INVERTED);
	// Stops at the first flight action that uses the axis, in enumeration order from heading to
	// relative throttle. If the same axis is bound to a later action as well, that binding is
	// neither read nor changed.
	for (int a = JOY_HEADING_AXIS; a <= JOY_REL_THROTTLE_AXIS; ++a) {
		CCI& item = Control_config[static_cast<size_t>(a)];
		const CC_bind* found = item.find(plain);
		if (found == nullptr) {
			found = item.find(flipped);
		}
		if (found == nullptr) {
			continue;
		}
		auto* bind = const_cast<CC_bind*>(found); // find looks into item, which is ours to change
		// The argument count decides whether to write, not the flag's value, because false is a
		// valid value to set. With three slots filled the call only reads.
		if (lua_gettop(L) >= 4) {
			bind->invert(inverted);
		}
		return ade_set_args(L, "b", bind->is_inverted());
	}
	return ade_set_error(L, "b", false);
}
const ade_func l_Mouse_AxisInverted("AxisInverted", l_Mouse_AxisInverted_f, l_Mouse,
                                    "number cid, number axis, boolean inverted",
                                    "Reads, and with a third argument sets, the inversion of a device axis's "
                                    "flight-axis binding",
                                    "boolean", "true if inverted, false if not or on error");

// ---- Flight cursor -----------------------------------------------------------------------------

int l_Mouse_FlightCursorMode_f(lua_State* L)
{
	enum_h e;
	if (!ade_get_args(L, "*|o", get_l_Enum()->Get(&e))) {
		return ade_set_error(L, "o", get_l_Enum()->Set(enum_h()));
	}
	// An invalid enumeration handle is ignored quietly, while a valid one of the wrong kind brings
	// up a warning. In both cases the mode stays as it was, and the mode in force is what gets
	// returned.
	if (class_member_assigning(L) && e.isValid()) {
		if (e.index == LE_FLIGHTMODE_FLIGHTCURSOR) {
			Player_flight_mode = FlightMode::FlightCursor;
		} else if (e.index == LE_FLIGHTMODE_SHIPLOCKED) {
			Player_flight_mode = FlightMode::ShipLocked;
		} else {
			os::dialogs::Warning(LOCATION, "Invalid flight mode index %d in io.FlightCursorMode", static_cast<int>(e.index));
		}
	}
	switch (Player_flight_mode) {
	case FlightMode::ShipLocked:
		return ade_set_args(L, "o", get_l_Enum()->Set(enum_h(LE_FLIGHTMODE_SHIPLOCKED)));
	case FlightMode::FlightCursor:
		return ade_set_args(L, "o", get_l_Enum()->Set(enum_h(LE_FLIGHTMODE_FLIGHTCURSOR)));
	default:
		return ade_set_error(L, "o", get_l_Enum()->Set(enum_h()));
	}
}
const ade_virtvar l_Mouse_FlightCursorMode("FlightCursorMode", l_Mouse_FlightCursorMode_f, l_Mouse,
                                           "enumeration /* FLIGHTMODE_* */", "The flight mode", "enumeration",
                                           "The flight mode");

// Stored as given: neither clamped to the option's range nor written to the option.
template <float* Field>
int float_setting(lua_State* L)
{
	float v = 0.0f;
	// A value that is not a number fails the read and leaves the variable untouched; the result is
	// then the old value.
	if (class_member_assigning(L) && ade_get_args(L, "*f", &v)) {
		*Field = v;
	}
	return ade_set_args(L, "f", *Field);
}
// Instantiates the template with the address of an engine variable, so each property reads and
// writes that variable directly and holds no copy of its own.
const ade_virtvar l_Mouse_FlightCursorExtent("FlightCursorExtent", float_setting<&Flight_cursor_extent>, l_Mouse,
                                             "number angle", "How far the flight cursor can go, in radians",
                                             "number", "The extent");
const ade_virtvar l_Mouse_FlightCursorDeadzone("FlightCursorDeadzone", float_setting<&Flight_cursor_deadzone>,
                                               l_Mouse, "number angle",
                                               "How far the flight cursor must move before it steers, in radians",
                                               "number", "The dead zone");
const ade_virtvar l_Mouse_FlightCursorPitch("FlightCursorPitch", float_setting<&Player_flight_cursor.p>, l_Mouse,
                                            "number", "The flight cursor's pitch", "number", "The pitch");
const ade_virtvar l_Mouse_FlightCursorHeading("FlightCursorHeading", float_setting<&Player_flight_cursor.h>, l_Mouse,
                                              "number", "The flight cursor's heading", "number", "The heading");

// Clears the same two fields that FlightCursorPitch and FlightCursorHeading expose. The flight
// mode, extent, dead zone and sensitivity keep their values.
int l_Mouse_resetFlightCursor_f(lua_State*)
{
	Player_flight_cursor.p = 0.0f;
	Player_flight_cursor.h = 0.0f;
	return 0;
}
const ade_func l_Mouse_resetFlightCursor("resetFlightCursor", l_Mouse_resetFlightCursor_f, l_Mouse, nullptr,
                                         "Puts the flight cursor back to the centre", nullptr, nullptr);

const ade_virtvar l_Mouse_FlightCursorSensitivity("FlightCursorSensitivity",
                                                  float_setting<&Player_flight_cursor_sensitivity>, l_Mouse, "number",
                                                  "The multiplier of the flight cursor's movement", "number",
                                                  "The sensitivity");

// ---- Cursor ------------------------------------------------------------------------------------

int l_Mouse_setCursorImage_f(lua_State* L)
{
	// A cursor image needs both the mouse and the graphics system, and a standalone server has no
	// screen to show it on.
	if (!mouse_is_inited() || !Gr_inited || Is_standalone) {
		return ade_set_error(L, "b", false);
	}
	const char* file = nullptr;
	// The optional second argument is accepted but has no effect, so calls that pass an
	// enumeration there still work.
	enum_h unused;
	if (!ade_get_args(L, "s|o", &file, get_l_Enum()->Get(&unused))) {
		return ade_set_error(L, "b", false);
	}
	io::mouse::Cursor* cursor = io::mouse::CursorManager::get()->loadCursor(file, true);
	// The current cursor is replaced only after a successful load, so a wrong file name leaves the
	// old one in place.
	if (cursor == nullptr) {
		return ade_set_error(L, "b", false);
	}
	io::mouse::CursorManager::get()->setCurrentCursor(cursor);
	return ade_set_args(L, "b", true);
}
const ade_func l_Mouse_setCursorImage("setCursorImage", l_Mouse_setCursorImage_f, l_Mouse, "string filename",
                                      "Loads an image or animation as the mouse cursor and makes it current",
                                      "boolean", "true if the cursor was loaded");

int l_Mouse_setCursorHidden_f(lua_State* L)
{
	if (!mouse_is_inited()) {
		return 0;
	}
	bool hide = false;
	// When the script does not say, the mouse is grabbed during game play and left free in other
	// states such as menus.
	bool grab = gameseq_get_state() == GS_STATE_GAME_PLAY;
	ade_get_args(L, "b|b", &hide, &grab);
	// The manager takes whether to show, the opposite of the script's argument. For example,
	// setCursorHidden(true) during game play becomes showCursor(false, true): hidden and grabbed.
	io::mouse::CursorManager::get()->showCursor(!hide, grab);
	return 0;
}
const ade_func l_Mouse_setCursorHidden("setCursorHidden", l_Mouse_setCursorHidden_f, l_Mouse,
                                       "boolean hide, [boolean grab]",
                                       "Hides or shows the cursor and grabs or frees the mouse", nullptr, nullptr);

int l_Mouse_forceMousePosition_f(lua_State* L)
{
	if (!mouse_is_inited() || !Gr_inited) {
		return ade_set_args(L, "b", false);
	}
	int x = 0;
	int y = 0;
	if (!ade_get_args(L, "ii", &x, &y)) {
		return ade_set_args(L, "b", false);
	}
	// A position beyond the screen is refused rather than clamped, so after a false result the
	// mouse has not moved.
	if (x < 0 || x > gr_screen.max_w || y < 0 || y > gr_screen.max_h) {
		return ade_set_args(L, "b", false);
	}
	mouse_set_pos(x, y);
	return ade_set_args(L, "b", true);
}
const ade_func l_Mouse_forceMousePosition("forceMousePosition", l_Mouse_forceMousePosition_f, l_Mouse,
                                          "number x, number y", "Moves the mouse to a screen position", "boolean",
                                          "true if moved");

int l_Mouse_MouseControlStatus_f(lua_State* L)
{
	if (!mouse_is_inited()) {
		return 0;
	}
	bool on = false;
	const int read = ade_get_args(L, "*|b", &on);
	if (read == 0) {
		return 0;
	}
	// An assignment must also have delivered a boolean. Without this check the default of false
	// would turn mouse flight off.
	if (class_member_assigning(L) && read >= 2) {
		Use_mouse_to_fly = on;
		// Discards movement and clicks gathered under the former setting, so that they do not
		// carry over once the mouse changes its role.
		mouse_flush();
	}
	return ade_set_args(L, "b", Use_mouse_to_fly);
}
const ade_virtvar l_Mouse_MouseControlStatus("MouseControlStatus", l_Mouse_MouseControlStatus_f, l_Mouse, "boolean",
                                             "Whether the mouse flies the ship", "boolean", "true if on");

// ---- Sensitivities -----------------------------------------------------------------------------

int l_Mouse_getMouseSensitivity_f(lua_State* L)
{
	return ade_set_args(L, "i", Mouse_sensitivity);
}
const ade_func l_Mouse_getMouseSensitivity("getMouseSensitivity", l_Mouse_getMouseSensitivity_f, l_Mouse, nullptr,
                                           "The mouse sensitivity, 0 to 9", "number", "The sensitivity");

int l_Mouse_getJoySensitivity_f(lua_State* L)
{
	return ade_set_args(L, "i", Joy_sensitivity);
}
const ade_func l_Mouse_getJoySensitivity("getJoySensitivity", l_Mouse_getJoySensitivity_f, l_Mouse, nullptr,
                                         "The joystick sensitivity, 0 to 9", "number", "The sensitivity");

int l_Mouse_getJoyDeadzone_f(lua_State* L)
{
	// The engine keeps the dead zone in steps of 5, so the script's 0 to 9 corresponds to 0 to 45.
	// The division is an integer one: 45 gives 9, and a size between steps such as 12 is rounded
	// down to 2.
	return ade_set_args(L, "i", Joy_dead_zone_size / 5);
}
const ade_func l_Mouse_getJoyDeadzone("getJoyDeadzone", l_Mouse_getJoyDeadzone_f, l_Mouse, nullptr,
                                      "The joystick dead zone, 0 to 9", "number", "The dead zone");

// ---- Head tracker ------------------------------------------------------------------------------

int l_Mouse_updateTrackIR_f(lua_State* L)
{
	// The tracker is queried only if it is enabled, as && stops at the first false. The getTrackIR
	// functions below do not query it themselves, so a script calls this first when it wants fresh
	// values.
	return ade_set_args(L, "b", headtracking::isEnabled() && headtracking::query());
}
const ade_func l_Mouse_updateTrackIR("updateTrackIR", l_Mouse_updateTrackIR_f, l_Mouse, nullptr,
                                     "Asks the head tracker for a new reading", "boolean",
                                     "true if the tracker gave one");

// The member pointer picks which field of the tracker's status to return, so a single body serves
// the three angles and the three positions.
template <float headtracking::HeadTrackingStatus::*Field>
int head_reading(lua_State* L)
{
	// Has to come before getStatus, whose result is dereferenced at once. The fallback of 0 looks
	// the same as a centred reading, so a script cannot tell from the value alone that the tracker
	// is off.
	if (!headtracking::isEnabled()) {
		return ade_set_error(L, "f", 0.0f);
	}
	return ade_set_args(L, "f", headtracking::getStatus()->*Field);
}
using HTS = headtracking::HeadTrackingStatus;
const ade_func l_Mouse_getTrackIRPitch("getTrackIRPitch", head_reading<&HTS::pitch>, l_Mouse, nullptr,
                                       "The head tracker's pitch", "number", "The pitch, 0 on error");
const ade_func l_Mouse_getTrackIRYaw("getTrackIRYaw", head_reading<&HTS::yaw>, l_Mouse, nullptr,
                                     "The head tracker's yaw", "number", "The yaw, 0 on error");
const ade_func l_Mouse_getTrackIRRoll("getTrackIRRoll", head_reading<&HTS::roll>, l_Mouse, nullptr,
                                      "The head tracker's roll", "number", "The roll, 0 on error");
const ade_func l_Mouse_getTrackIRX("getTrackIRX", head_reading<&HTS::x>, l_Mouse, nullptr,
                                   "The head tracker's x position", "number", "The position, 0 on error");
const ade_func l_Mouse_getTrackIRY("getTrackIRY", head_reading<&HTS::y>, l_Mouse, nullptr,
                                   "The head tracker's y position", "number", "The position, 0 on error");
const ade_func l_Mouse_getTrackIRZ("getTrackIRZ", head_reading<&HTS::z>, l_Mouse, nullptr,
                                   "The head tracker's z position", "number", "The position, 0 on error");

} // namespace

} // namespace api
} // namespace scripting
