// Members of the "keybinding", "control" and "preset" script types.

#include "scripting/api/objs/keybinding.h"

#include "controlconfig/controlsconfig.h"
#include "controlconfig/controlsconfig_screen.h"
#include "controlconfig/presets.h"
#include "localization/localize.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/class_index.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/lua/LuaFunction.h"
#include "scripting/lua/LuaTable.h"

namespace scripting {
namespace api {

namespace {

// ---- keybinding ------------------------------------------------------------------------------

int keybinding_name(lua_State* L)
{
	cci_h h;
	// A handle that cannot be read and one that is invalid end the same way, with an empty string,
	// so h.idx is used only after isValid has passed.
	if (!ade_get_args(L, "o", get_l_ControlBinding()->Get(&h)) || !h.isValid()) {
		return ade_set_error(L, "s", "");
	}
	return ade_set_args(L, "s", ValToAction(h.idx).c_str());
}
const ade_func l_ControlBinding_tostring("__tostring", keybinding_name, *get_l_ControlBinding(), nullptr,
                                         "Key binding name", "string",
                                         "Key binding name, or empty string if handle is invalid");
// Shares its function with __tostring. That function reads only the handle, so an assigned value
// is ignored.
const ade_virtvar l_ControlBinding_Name("Name", keybinding_name, *get_l_ControlBinding(), nullptr,
                                        "Key binding name", "string",
                                        "Key binding name, or empty string if handle is invalid");

// Falls back in two ways: arguments that cannot be read return nothing to the script, while a
// readable but invalid handle returns an empty string. Leaving out the boolean keeps primary at
// true and so picks the first binding.
int keybinding_getInputName(lua_State* L)
{
	cci_h h;
	bool primary = true;
	if (!ade_get_args(L, "o|b", get_l_ControlBinding()->Get(&h), &primary)) {
		return 0;
	}
	if (!h.isValid()) {
		return ade_set_error(L, "s", "");
	}
	const CCI& item = Control_config[static_cast<size_t>(h.idx)];
	return ade_set_args(L, "s", (primary ? item.first : item.second).textify().c_str());
}
const ade_func l_ControlBinding_getInputName("getInputName", keybinding_getInputName, *get_l_ControlBinding(),
                                             "[boolean primaryBinding = true]",
                                             "Gets the name of the input bound to this action", "string",
                                             "The input name, or empty string if the handle is invalid");

// The boolean is required here, so a call without it changes nothing. An invalid handle is
// reported to the script writer instead of being passed over, since the lock would otherwise seem
// to have worked.
int keybinding_lock(lua_State* L)
{
	cci_h h;
	bool lock = false;
	if (!ade_get_args(L, "ob", get_l_ControlBinding()->Get(&h), &lock)) {
		return 0;
	}
	if (!h.isValid()) {
		os::dialogs::LuaError(L, "Cannot lock hooks for an invalid binding.\n");
		return 0;
	}
	Control_config[static_cast<size_t>(h.idx)].locked = lock;
	return 0;
}
const ade_func l_ControlBinding_lock("lock", keybinding_lock, *get_l_ControlBinding(), "boolean lock",
                                     "Locks this action, so its input no longer carries it out", nullptr, nullptr);

// Returns nothing for an invalid handle, which a script sees as nil. Because nil counts as false
// in a Lua condition, scripts that care about the difference must compare with false explicitly.
int keybinding_isLocked(lua_State* L)
{
	cci_h h;
	if (!ade_get_args(L, "o", get_l_ControlBinding()->Get(&h)) || !h.isValid()) {
		return 0;
	}
	return ade_set_args(L, "b", Control_config[static_cast<size_t>(h.idx)].locked);
}
const ade_func l_ControlBinding_isLocked("isLocked", keybinding_isLocked, *get_l_ControlBinding(), nullptr,
                                         "Whether this action is locked", "boolean lock",
                                         "Whether the action is locked, nothing if the handle is invalid");

// Takes either a function or nil as its second argument and chooses the argument format to suit.
// Both forms read the two optional booleans from the same positions, after the hook. An unreadable
// argument or an invalid handle leaves the existing hooks as they are.
int keybinding_registerHook(lua_State* L)
{
	cci_h h;
	luacpp::LuaFunction fn;
	bool enabledByDefault = false;
	bool isOverride = false;
	// nil clears the slot; the framework's function reader would refuse it.
	const bool clearing = lua_gettop(L) >= 2 && lua_isnil(L, 2);
	// The "*" steps over the nil without storing it, so the booleans behind it still land in the
	// right variables.
	const int read = clearing
	                     ? ade_get_args(L, "o*|bb", get_l_ControlBinding()->Get(&h), &enabledByDefault, &isOverride)
	                     : ade_get_args(L, "ou|bb", get_l_ControlBinding()->Get(&h), &fn, &enabledByDefault, &isOverride);
	if (read == 0 || !h.isValid()) {
		return 0;
	}
	const auto id = static_cast<IoActionId>(h.idx);
	if (clearing) {
		// An empty function stands for no hook. isOverride is still passed on, while
		// enabledByDefault is replaced by false because there is nothing left to enable.
		control_register_hook(id, luacpp::LuaFunction(), isOverride, false);
	} else {
		control_register_hook(id, fn, isOverride, enabledByDefault);
	}
	return 0;
}
const ade_func l_ControlBinding_registerHook(
    "registerHook", keybinding_registerHook, *get_l_ControlBinding(),
    "function() => void | boolean hook, [boolean enabledByDefault = false, boolean isOverride = false]",
    "Registers a function run when this action fires; an override returns true to stop the engine's own handling",
    nullptr, nullptr);

// Changes only whether hooks run; it registers and removes none. The handle's index doubles as the
// action id, as it does in registerHook, so the two calls address the same action.
int keybinding_enableScripting(lua_State* L)
{
	cci_h h;
	bool enable = false;
	if (!ade_get_args(L, "ob", get_l_ControlBinding()->Get(&h), &enable)) {
		return 0;
	}
	if (!h.isValid()) {
		os::dialogs::LuaError(L, "Cannot enable or disable scripting hooks for an invalid binding.\n");
		return 0;
	}
	control_enable_hook(static_cast<IoActionId>(h.idx), enable);
	return 0;
}
const ade_func l_ControlBinding_enableScripting("enableScripting", keybinding_enableScripting,
                                                *get_l_ControlBinding(), "boolean enable",
                                                "Turns this action's script hooks on or off until the next mission",
                                                nullptr, nullptr);

// ---- control ---------------------------------------------------------------------------------

// The action the handle names, or null for -1 or an index past the list.
CCI* control_item(const control_h& h)
{
	if (h.index < 0 || static_cast<size_t>(h.index) >= Control_config.size()) {
		return nullptr;
	}
	return &Control_config[static_cast<size_t>(h.index)];
}

// Reads the handle; null when unreadable or naming no action.
CCI* read_control(lua_State* L, control_h& h)
{
	if (!ade_get_args(L, "o", get_l_Control()->Get(&h))) {
		return nullptr;
	}
	return control_item(h);
}

// Called by read-only properties once their handle has proved valid, so a bad handle gives the
// fallback value without this message. Nothing is stored, and when this returns the caller carries
// on and returns the current value.
void refuse_assignment(lua_State* L)
{
	if (class_member_assigning(L)) {
		os::dialogs::LuaError(L, "This property is read only.");
	}
}

// Picks the text by indexXSTR. From 2 upwards it is the string id itself; 1 means the id follows
// from the action's position, so index 10 looks up 517; anything lower returns the text
// untranslated. The index must therefore be the item's own position in Control_config, and moving
// actions within that list changes which strings they look up.
TQX_string control_display_name(const CCI& item, int index)
{
	if (item.indexXSTR >= 2) {
		return XSTR(item.text.c_str(), item.indexXSTR);
	}
	if (item.indexXSTR == 1) {
		return XSTR(item.text.c_str(), 507 + index);
	}
	return item.text;
}

// Passes the handle's index along with the item, because the display name may depend on the
// position as well as on the item's own fields.
int control_Name(lua_State* L)
{
	control_h h;
	CCI* item = read_control(L, h);
	if (item == nullptr) {
		return ade_set_error(L, "s", "");
	}
	refuse_assignment(L);
	return ade_set_args(L, "s", control_display_name(*item, h.index).c_str());
}
const ade_virtvar l_Control_Name("Name", control_Name, *get_l_Control(), nullptr, "The name of the control",
                                 "string", "The name");

// Builds a new table on each read, so a script that changes the table does not change the
// bindings. Both positions are filled every time, with whatever text textify gives for that
// binding.
int control_Bindings(lua_State* L)
{
	control_h h;
	CCI* item = read_control(L, h);
	if (item == nullptr) {
		return 0;
	}
	auto t = luacpp::LuaTable::create(L);
	t.addValue(1, item->first.textify());
	t.addValue(2, item->second.textify());
	return ade_set_args(L, "t", t);
}
const ade_virtvar l_Control_Bindings("Bindings", control_Bindings, *get_l_Control(), nullptr,
                                     "Gets the texts of the control's two bindings", "{ number => string ... }",
                                     "The binding texts at 1 and 2");

// Reads its own arguments instead of using read_control, since the handle and the binding number
// must come from a single ade_get_args call. Unreadable arguments return nothing. A bad handle, a
// control that is no axis, or a number other than 1 or 2 returns false.
int control_isBindInverted(lua_State* L)
{
	control_h h;
	int bind = 0;
	if (!ade_get_args(L, "oi", get_l_Control()->Get(&h), &bind)) {
		return 0;
	}
	const CCI* item = control_item(h);
	if (item == nullptr || !item->is_axis()) {
		return ade_set_args(L, "b", false);
	}
	if (bind == 1) {
		return ade_set_args(L, "b", item->first.is_inverted());
	}
	if (bind == 2) {
		return ade_set_args(L, "b", item->second.is_inverted());
	}
	return ade_set_args(L, "b", false);
}
const ade_func l_Control_isBindInverted("isBindInverted", control_isBindInverted, *get_l_Control(), "number Bind",
                                        "Whether binding 1 or 2 of an axis control is inverted", "boolean",
                                        "true if inverted");

// One body serves Shifted and Alted, with the modifier's bit as the template argument. Key and
// modifiers share one number: a key value of 0x101E contains 0x1000 and so counts as shifted, but
// lacks 0x2000 and so is not alted.
template <int Bit>
int control_modifier(lua_State* L)
{
	control_h h;
	CCI* item = read_control(L, h);
	if (item == nullptr) {
		return 0;
	}
	const int key = item->get_btn(CID_KEYBOARD);
	// The sign test must stay: a negative value such as -1 has its high bits set, so the mask
	// alone would report both modifiers for a control without a key.
	return ade_set_args(L, "b", key >= 0 && (key & Bit) != 0);
}
const ade_virtvar l_Control_Shifted("Shifted", control_modifier<0x1000>, *get_l_Control(), nullptr,
                                    "Whether the keyboard binding uses Shift", "boolean", "true if shifted");
const ade_virtvar l_Control_Alted("Alted", control_modifier<0x2000>, *get_l_Control(), nullptr,
                                  "Whether the keyboard binding uses Alt", "boolean", "true if alted");

// The cast turns the stored tab into the plain number that the "i" format expects.
int control_Tab(lua_State* L)
{
	control_h h;
	CCI* item = read_control(L, h);
	if (item == nullptr) {
		return 0;
	}
	refuse_assignment(L);
	return ade_set_args(L, "i", static_cast<int>(item->tab));
}
const ade_virtvar l_Control_Tab("Tab", control_Tab, *get_l_Control(), nullptr,
                                "The tab: 0 targeting, 1 ship, 2 weapons, 3 computer", "number", "The tab");

// Reports the item's disabled field, which is separate from the locked field that the keybinding
// type's lock sets.
int control_Disabled(lua_State* L)
{
	control_h h;
	CCI* item = read_control(L, h);
	if (item == nullptr) {
		return 0;
	}
	refuse_assignment(L);
	return ade_set_args(L, "b", item->disabled);
}
const ade_virtvar l_Control_Disabled("Disabled", control_Disabled, *get_l_Control(), nullptr,
                                     "Whether the control is disabled and hidden", "boolean", "true if disabled");

// Lets a script find out beforehand whether inversion applies, as isBindInverted answers false for
// every control that is no axis.
int control_IsAxis(lua_State* L)
{
	control_h h;
	CCI* item = read_control(L, h);
	if (item == nullptr) {
		return 0;
	}
	refuse_assignment(L);
	return ade_set_args(L, "b", item->is_axis());
}
const ade_virtvar l_Control_IsAxis("IsAxis", control_IsAxis, *get_l_Control(), nullptr,
                                   "Whether the control is an axis", "boolean", "true if an axis");

// Compares the whole key value, so only a bare key matches. Key 42 gives true, but the same key
// with the 0x1000 bit added is 4138 and gives false; such combinations are what Shifted and Alted
// test.
int control_IsModifier(lua_State* L)
{
	control_h h;
	CCI* item = read_control(L, h);
	if (item == nullptr) {
		return 0;
	}
	refuse_assignment(L);
	const int key = item->get_btn(CID_KEYBOARD);
	return ade_set_args(L, "b", key == 56 || key == 184 || key == 42 || key == 54);
}
const ade_virtvar l_Control_IsModifier("IsModifier", control_IsModifier, *get_l_Control(), nullptr,
                                       "Whether the keyboard binding is a Shift or Alt key itself", "boolean",
                                       "true if a modifier key");

// Finds the other control through Conflicts, which is indexed by the same position as
// Control_config. Returns nothing when there is no conflict, so a script can use the result
// directly as a condition.
int control_Conflicted(lua_State* L)
{
	control_h h;
	CCI* item = read_control(L, h);
	// Conflicts is a separate list, so a valid control index still has to be checked against its
	// size. The cast is sound because read_control has already turned away negative indexes.
	if (item == nullptr || static_cast<size_t>(h.index) >= Conflicts.size()) {
		return 0;
	}
	refuse_assignment(L);
	const conflict& c = Conflicts[static_cast<size_t>(h.index)];
	// Only one conflict is named: the first binding's if it has one, otherwise the second's. With
	// first -1 and second 12 the text names control 12; with both negative, the check below ends
	// the call.
	const int other = c.first >= 0 ? c.first : c.second;
	if (other < 0 || static_cast<size_t>(other) >= Control_config.size()) {
		return 0;
	}
	TQX_string text = XSTR("Control conflicts with:", 209);
	text += " ";
	// The other control's own index goes in here, not the handle's, or a position-based name would
	// come out as the wrong string.
	text += control_display_name(Control_config[static_cast<size_t>(other)], other);
	return ade_set_args(L, "s", text.c_str());
}
const ade_virtvar l_Control_Conflicted("Conflicted", control_Conflicted, *get_l_Control(), nullptr,
                                       "The conflict text when a binding conflicts", "string",
                                       "The conflict text, or nothing");

// Item numbers 1 both or any, 2 first, 3 second. Others would end the program in the controls
// layer, so they are refused here as a script error.
bool read_item(lua_State* L, control_h& h, int& item)
{
	// A failed read or a handle naming no action returns false without a message; only a number
	// outside 1 to 3 is reported. When this returns true, h.index and item can be used without
	// further checks.
	if (!ade_get_args(L, "oi", get_l_Control()->Get(&h), &item) || control_item(h) == nullptr) {
		return false;
	}
	if (item < 1 || item > 3) {
		os::dialogs::LuaError(L, "Invalid binding item %d; expected 1, 2 or 3.", item);
		return false;
	}
	return true;
}

// Meant to be called once per frame until the result is no longer 0, as each call handles a single
// frame. A refused call also returns 0, the same value as "not yet", so a script should check its
// handle before it starts waiting.
int control_detectKeypress(lua_State* L)
{
	control_h h;
	int item = 0;
	if (!read_item(L, h, item)) {
		return ade_set_args(L, "i", 0);
	}
	return ade_set_args(L, "i", control_config_bind_key_on_frame(h.index, static_cast<selItem>(item), true));
}
const ade_func l_Control_detectKeypress("detectKeypress", control_detectKeypress, *get_l_Control(), "number Item",
                                        "One frame of waiting for an input to bind", "number",
                                        "1 done or cancelled, 0 not yet, -1 unbindable key");

// False covers both a refused call and a control that had nothing to clear. The number is cast to
// selItem unchanged, so the script's 1 to 3 must stay equal to that enum's values.
int control_clearBind(lua_State* L)
{
	control_h h;
	int item = 0;
	if (!read_item(L, h, item)) {
		return ade_set_args(L, "b", false);
	}
	return ade_set_args(L, "b", control_config_remove_binding(h.index, static_cast<selItem>(item), true));
}
const ade_func l_Control_clearBind("clearBind", control_clearBind, *get_l_Control(), "number Item",
                                   "Clears both (1), the first (2) or the second (3) binding", "boolean",
                                   "true if something was cleared");

// Changes other controls, not the one the handle names, so texts a script has already read from
// their Bindings may be out of date afterwards.
int control_clearConflicts(lua_State* L)
{
	control_h h;
	if (read_control(L, h) == nullptr) {
		return ade_set_args(L, "b", false);
	}
	return ade_set_args(L, "b", control_config_clear_other(h.index, true));
}
const ade_func l_Control_clearConflicts("clearConflicts", control_clearConflicts, *get_l_Control(), nullptr,
                                        "Clears every other control's binding that conflicts with this one",
                                        "boolean", "true if one was cleared");

// Takes the same bits as control_modifier: 0x1000 for Shift and 0x2000 for Alt. The two templates
// must keep matching, or a toggle would not show up in the Shifted or Alted property.
template <int Bit>
int control_toggle_modifier(lua_State* L)
{
	control_h h;
	if (read_control(L, h) == nullptr) {
		return ade_set_args(L, "b", false);
	}
	return ade_set_args(L, "b", control_config_toggle_modifier(Bit, h.index, true));
}
const ade_func l_Control_toggleShifted("toggleShifted", control_toggle_modifier<0x1000>, *get_l_Control(), nullptr,
                                       "Flips Shift on the keyboard binding", "boolean", "true if changed");
const ade_func l_Control_toggleAlted("toggleAlted", control_toggle_modifier<0x2000>, *get_l_Control(), nullptr,
                                     "Flips Alt on the keyboard binding", "boolean", "true if changed");

// Takes the item numbers that read_item allows, so 1 flips both bindings in a single call. The new
// state can be read back with isBindInverted, whose numbers differ: there 1 is the first binding
// and 2 the second, while here those are 2 and 3.
int control_toggleInverted(lua_State* L)
{
	control_h h;
	int item = 0;
	if (!read_item(L, h, item)) {
		return ade_set_args(L, "b", false);
	}
	return ade_set_args(L, "b", control_config_toggle_invert(h.index, static_cast<selItem>(item), true));
}
const ade_func l_Control_toggleInverted("toggleInverted", control_toggleInverted, *get_l_Control(), "number Item",
                                        "Flips the inversion of both (1), the first (2) or the second (3) binding",
                                        "boolean", "true if the control is an axis");

// ---- preset ----------------------------------------------------------------------------------

// Null for -1 or a position a reload has left past the end.
CC_preset* preset_item(const preset_h& h)
{
	// The sign is tested before the cast, since -1 converted to size_t becomes a huge number and
	// would no longer be recognisable as "no preset".
	if (h.index < 0 || static_cast<size_t>(h.index) >= Control_config_presets.size()) {
		return nullptr;
	}
	return &Control_config_presets[static_cast<size_t>(h.index)];
}

// The handle stores a position, not a name, so after the preset list has been reloaded the same
// handle may name a different preset.
int preset_Name(lua_State* L)
{
	preset_h h;
	if (!ade_get_args(L, "o", get_l_Preset()->Get(&h))) {
		return ade_set_error(L, "s", "");
	}
	const CC_preset* p = preset_item(h);
	if (p == nullptr) {
		return ade_set_error(L, "s", "");
	}
	refuse_assignment(L);
	return ade_set_args(L, "s", p->name.c_str());
}
const ade_virtvar l_Preset_Name("Name", preset_Name, *get_l_Preset(), nullptr, "The name of the preset", "string",
                                "The name");

// Checks run from the handle to the name, so a bad handle returns false without a message and only
// a refused name is reported. Overwrite stays false unless the script passes it. As the clone
// reloads the list, preset handles obtained earlier should be fetched again afterwards.
int preset_clonePreset(lua_State* L)
{
	preset_h h;
	const char* name = nullptr;
	bool overwrite = false;
	if (!ade_get_args(L, "os|b", get_l_Preset()->Get(&h), &name, &overwrite)) {
		return ade_set_args(L, "b", false);
	}
	const CC_preset* p = preset_item(h);
	if (p == nullptr) {
		return ade_set_args(L, "b", false);
	}
	// The name becomes a file name in the presets folder.
	if (!preset_name_is_safe(name)) {
		os::dialogs::LuaError(L, "'%s' is not a valid preset name.", name);
		return ade_set_args(L, "b", false);
	}
	const CC_preset source = *p; // the clone reloads the list under it
	return ade_set_args(L, "b", control_config_clone_preset(source, name, overwrite));
}
const ade_func l_Preset_clonePreset("clonePreset", preset_clonePreset, *get_l_Preset(),
                                    "string Name, [boolean overwrite]",
                                    "Saves a copy of this preset under a new name and makes it the active preset",
                                    "boolean", "true if the copy was written");

// A handle that cannot be read, a position past the end and a refused deletion all return false,
// so the result does not tell a script which of them happened.
int preset_deletePreset(lua_State* L)
{
	preset_h h;
	if (!ade_get_args(L, "o", get_l_Preset()->Get(&h))) {
		return ade_set_args(L, "b", false);
	}
	const CC_preset* p = preset_item(h);
	if (p == nullptr) {
		return ade_set_args(L, "b", false);
	}
	return ade_set_args(L, "b", control_config_delete_preset(*p));
}
const ade_func l_Preset_deletePreset("deletePreset", preset_deletePreset, *get_l_Preset(), nullptr,
                                     "Deletes the preset's file; not for the defaults or the active preset",
                                     "boolean", "true if deleted");

} // namespace

} // namespace api
} // namespace scripting
