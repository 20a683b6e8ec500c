// The "ControlConfig" screen library of "ui": a document runs the controls configuration screen
// through the screen's own operations, with its presets and control actions as lists.

#include "controlconfig/controlsconfig.h"
#include "controlconfig/controlsconfig_screen.h"
#include "controlconfig/presets.h"
#include "osapi/dialogs.h"
#include "scripting/api/libs/ui.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/keybinding.h"

#include <algorithm>

namespace scripting {
namespace api {

namespace {

// The two list libraries at the end of this file take the address of this object as their parent,
// and the entries register with it, so it must stay above all of them.
const ade_lib l_UserInterface_ControlConfig("ControlConfig", &l_UserInterface, nullptr,
                                            "API for accessing data related to the control config UI.");

int l_UserInterface_ControlConfig_initControlConfig_f(lua_State*)
{
	// Passes the same true that closeControlConfig gives to control_config_close, so the screen is
	// opened and closed in the same mode. Keep the two in step.
	control_config_init(true);
	return 0;
}
const ade_func l_UserInterface_ControlConfig_initControlConfig(
    "initControlConfig", l_UserInterface_ControlConfig_initControlConfig_f, l_UserInterface_ControlConfig, nullptr,
    "Inits the control config UI elements. Must be used before any other ControlConfig API functions.", nullptr,
    nullptr);

int l_UserInterface_ControlConfig_closeControlConfig_f(lua_State*)
{
	control_config_close(true);
	return 0;
}
const ade_func l_UserInterface_ControlConfig_closeControlConfig(
    "closeControlConfig", l_UserInterface_ControlConfig_closeControlConfig_f, l_UserInterface_ControlConfig, nullptr,
    "Closes the control config UI and saves the pilot. Must be used last.", nullptr, nullptr);

int l_UserInterface_ControlConfig_clearAll_f(lua_State* L)
{
	// The screen's own answer goes straight to the script. Since the clearing counts as one undo
	// step, a single undoLastChange brings all the bindings back.
	return ade_set_args(L, "b", control_config_clear_all(true));
}
const ade_func l_UserInterface_ControlConfig_clearAll("clearAll", l_UserInterface_ControlConfig_clearAll_f,
                                                      l_UserInterface_ControlConfig, nullptr,
                                                      "Clears all control bindings as one undo step.", "boolean",
                                                      "Returns true if any binding was cleared, false otherwise");

int l_UserInterface_ControlConfig_resetToPreset_f(lua_State* L)
{
	// The result tells whether anything changed, so false is also the normal answer when the
	// bindings already equal the preset and is not an error.
	return ade_set_args(L, "b", control_config_do_reset(false, true));
}
const ade_func l_UserInterface_ControlConfig_resetToPreset(
    "resetToPreset", l_UserInterface_ControlConfig_resetToPreset_f, l_UserInterface_ControlConfig, nullptr,
    "Resets all control bindings to the current default preset as one undo step.", "boolean",
    "Returns true if any binding changed, false otherwise");

int l_UserInterface_ControlConfig_usePreset_f(lua_State* L)
{
	const char* name = nullptr;
	if (!ade_get_args(L, "s", &name)) {
		return ade_set_args(L, "b", false);
	}
	// The screen's lookup falls back to the defaults on a miss; a script asking for a name that is
	// not there keeps its bindings.
	const bool known = std::any_of(Control_config_presets.begin(), Control_config_presets.end(),
	                               [&](const CC_preset& p) { return p.name == name; });
	// The order matters: the lookup runs only if the name is in the list, which keeps its fallback
	// to the defaults from ever replacing the player's bindings. The names are compared as exact
	// text, so a difference in upper and lower case counts as unknown.
	return ade_set_args(L, "b", known && control_config_use_preset_by_name(name));
}
const ade_func l_UserInterface_ControlConfig_usePreset("usePreset", l_UserInterface_ControlConfig_usePreset_f,
                                                       l_UserInterface_ControlConfig, "string PresetName",
                                                       "Uses the preset of that name.", "boolean",
                                                       "Returns true if the preset was found, false otherwise");

int l_UserInterface_ControlConfig_createPreset_f(lua_State* L)
{
	const char* name = nullptr;
	// This stays false when the script leaves out the second argument.
	bool overwrite = false;
	if (!ade_get_args(L, "s|b", &name, &overwrite)) {
		return ade_set_args(L, "b", false);
	}
	// The name becomes a file name in the presets folder.
	if (!preset_name_is_safe(name)) {
		// The name is checked before anything is created, and a bad one raises an error as well as
		// returning false. The other refusals in this entry return false quietly.
		os::dialogs::LuaError(L, "'%s' is not a valid preset name.", name);
		return ade_set_args(L, "b", false);
	}
	// A name already in the preset list is refused whatever the overwrite flag says. The flag is
	// only handed on for names that are not in the list.
	if (std::any_of(Control_config_presets.begin(), Control_config_presets.end(),
	                [&](const CC_preset& p) { return p.name == name; })) {
		return ade_set_args(L, "b", false);
	}
	return ade_set_args(L, "b", control_config_create_new_preset(name, overwrite));
}
const ade_func l_UserInterface_ControlConfig_createPreset(
    "createPreset", l_UserInterface_ControlConfig_createPreset_f, l_UserInterface_ControlConfig,
    "string Name, [boolean overwrite]", "Creates a new preset with the given name from the current bindings.",
    "boolean", "Returns true if the preset was created, false otherwise");

int l_UserInterface_ControlConfig_undoLastChange_f(lua_State*)
{
	// Works on the screen's undo steps, so it takes back a whole clearAll or resetToPreset at
	// once, not one binding at a time.
	control_config_do_undo(true);
	return 0;
}
const ade_func l_UserInterface_ControlConfig_undoLastChange("undoLastChange",
                                                            l_UserInterface_ControlConfig_undoLastChange_f,
                                                            l_UserInterface_ControlConfig, nullptr,
                                                            "Reverts the last change to the bindings.", nullptr, nullptr);

int l_UserInterface_ControlConfig_searchBinds_f(lua_State* L)
{
	const int found = control_config_search_key_on_frame(true);
	// The cancel code is tested first because the line below turns every negative result into 0,
	// and the script would then go on searching after a cancel.
	if (found == -2) {
		return ade_set_args(L, "i", -1);
	}
	// Moves the position up by one to fit Lua, which leaves 0 free to mean that nothing has been
	// found yet. Position 4 is returned as 5, position 0 as 1, and -1 as 0. A script can use a
	// positive result directly as an index into ControlConfigs.
	return ade_set_args(L, "i", found >= 0 ? found + 1 : 0);
}
const ade_func l_UserInterface_ControlConfig_searchBinds(
    "searchBinds", l_UserInterface_ControlConfig_searchBinds_f, l_UserInterface_ControlConfig, nullptr,
    "Searches for the control bound to the input pressed this frame; call once a frame until it returns non-zero.",
    "number",
    "The index in ControlConfigs of the control found, 0 if none yet, or -1 if the search was cancelled");

int l_UserInterface_ControlConfig_acceptBinding_f(lua_State* L)
{
	// A false result leaves the script to deal with the conflict or the missing preset, for
	// example by calling createPreset and then accepting again.
	return ade_set_args(L, "b", control_config_accept(true));
}
const ade_func l_UserInterface_ControlConfig_acceptBinding(
    "acceptBinding", l_UserInterface_ControlConfig_acceptBinding_f, l_UserInterface_ControlConfig, nullptr,
    "Accepts the current bindings.", "boolean",
    "Returns true if accepted, false if a binding conflicts or the bindings match no preset");

int l_UserInterface_ControlConfig_cancelBinding_f(lua_State*)
{
	control_config_cancel_exit(true);
	return 0;
}
const ade_func l_UserInterface_ControlConfig_cancelBinding("cancelBinding",
                                                           l_UserInterface_ControlConfig_cancelBinding_f,
                                                           l_UserInterface_ControlConfig, nullptr,
                                                           "Restores the bindings the screen opened with.", nullptr,
                                                           nullptr);

int l_UserInterface_ControlConfig_getCurrentPreset_f(lua_State* L)
{
	const auto current = control_config_get_current_preset(false);
	// The end iterator means that no preset matches and must not be dereferenced, so this test
	// comes before the name is read. Returning 0 gives Lua no value, which a script sees as nil
	// when it assigns the result.
	if (current == Control_config_presets.end()) {
		return 0;
	}
	return ade_set_args(L, "s", current->name.c_str());
}
const ade_func l_UserInterface_ControlConfig_getCurrentPreset(
    "getCurrentPreset", l_UserInterface_ControlConfig_getCurrentPreset_f, l_UserInterface_ControlConfig, nullptr,
    "Gets the name of the preset the bindings match.", "string", "The preset name, or nothing if none matches");

// ---- ControlPresets ------------------------------------------------------------------------------

const ade_lib l_Presets("ControlPresets", &l_UserInterface_ControlConfig, nullptr, nullptr);

int l_Presets___indexer_f(lua_State* L)
{
	int index = -1;
	// The star skips the library object that is being indexed. If no number follows, the script
	// gets a default handle, so it still receives a preset object.
	if (!ade_get_args(L, "*i", &index)) {
		return ade_set_error(L, "o", get_l_Preset()->Set(preset_h()));
	}
	// Turns the Lua index into a position in the vector. With three presets, 1 to 3 become 0 to 2
	// and pass, while 0 becomes -1 and 4 becomes 3, and both are refused below.
	--index;
	// The negative test comes before the cast, because -1 as a size_t would become a huge number.
	// Keeping the two tests apart means that the comparison only ever sees real positions.
	if (index < 0 || static_cast<size_t>(index) >= Control_config_presets.size()) {
		return ade_set_error(L, "o", get_l_Preset()->Set(preset_h()));
	}
	preset_h h;
	// The handle holds a position in the list and not the preset itself, so it depends on the
	// order of Control_config_presets staying the same while a script keeps it.
	h.index = index;
	return ade_set_args(L, "o", get_l_Preset()->Set(h));
}
const ade_indexer l_Presets___indexer(l_Presets___indexer_f, l_Presets, "number Index", "Array of control presets",
                                      "preset", "control preset handle, or invalid handle if index is invalid");

int l_Presets___len_f(lua_State* L)
{
	// Counted anew on each call, so a script should ask again after createPreset and not keep an
	// old number.
	return ade_set_args(L, "i", static_cast<int>(Control_config_presets.size()));
}
const ade_func l_Presets___len("__len", l_Presets___len_f, l_Presets, nullptr, "The number of control presets",
                               "number", "The number of control presets");

// ---- ControlConfigs ------------------------------------------------------------------------------

const ade_lib l_Controls("ControlConfigs", &l_UserInterface_ControlConfig, nullptr, nullptr);

// Follows the same steps as the preset indexer, with Control_config as the list. The index is the
// one that searchBinds returns, so its 5 leads to position 4 here, and its 0 and -1 both end in
// the invalid handle.
int l_Controls___indexer_f(lua_State* L)
{
	int index = -1;
	if (!ade_get_args(L, "*i", &index)) {
		return ade_set_error(L, "o", get_l_Control()->Set(control_h()));
	}
	--index;
	if (index < 0 || static_cast<size_t>(index) >= Control_config.size()) {
		return ade_set_error(L, "o", get_l_Control()->Set(control_h()));
	}
	control_h h;
	// Only the position is stored, so the handle names a control action by its place in
	// Control_config.
	h.index = index;
	return ade_set_args(L, "o", get_l_Control()->Set(h));
}
const ade_indexer l_Controls___indexer(l_Controls___indexer_f, l_Controls, "number Index", "Array of controls",
                                       "control", "control handle, or invalid handle if index is invalid");

int l_Controls___len_f(lua_State* L)
{
	// This is also the highest index the indexer accepts, so a script can loop from 1 up to and
	// including it.
	return ade_set_args(L, "i", static_cast<int>(Control_config.size()));
}
const ade_func l_Controls___len("__len", l_Controls___len_f, l_Controls, nullptr, "The number of controls", "number",
                                "The number of controls");

} // namespace

} // namespace api
} // namespace scripting
