// The "HudConfig" screen library of "ui": a document runs the HUD configuration screen, whose
// engine side draws only the gauge preview and keeps the configuration; the gauges, the colour
// files and the colour presets are lists.

#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "pilotfile/pilotfile.h"
#include "playerman/player.h"
#include "scripting/api/libs/ui.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/hudconfig.h"

namespace scripting {
namespace api {

namespace {

// Colour file names are cut to this many characters before the extension.
constexpr size_t Preset_name_chars = 28;

// Lets a Lua script drive the HUD configuration screen through functions and three indexable lists
// that register themselves when their static objects are built. Each function reads its Lua
// arguments, calls the HUD module or reads its HC_ globals, and hands back at most one value; no
// screen state is kept here. A script calls initHudConfig first, then drawHudConfig with the mouse
// position on each frame, and closeHudConfig at the end. The lists take indexes from 1, turn them
// into engine indexes from 0, and answer a bad index with a default-built handle instead of
// failing.
const ade_lib l_UserInterface_HUDConfig("HudConfig", &l_UserInterface, nullptr,
                                        "API for accessing data related to the HUD Config UI.");

int l_UserInterface_HUDConfig_initHudConfig_f(lua_State* L)
{
	// All four numbers are optional and stay 0 when the script leaves them out, so a bare call
	// hands hud_config_init a zero origin and a zero size.
	int x = 0, y = 0, w = 0, h = 0;
	ade_get_args(L, "|iiii", &x, &y, &w, &h);
	hud_config_init(true, x, y, w, h);
	return 0;
}
const ade_func l_UserInterface_HUDConfig_initHudConfig(
    "initHudConfig", l_UserInterface_HUDConfig_initHudConfig_f, l_UserInterface_HUDConfig,
    "[number X, number Y, number Width, number height]",
    "Initializes the HUD Config data. Must be used before HUD Config drawing functions will work.", nullptr,
    nullptr);

int l_UserInterface_HUDConfig_closeHudConfig_f(lua_State* L)
{
	// Starts as false, so a call without an argument discards the changes.
	bool save = false;
	ade_get_args(L, "|b", &save);
	if (save) {
		Pilot.save_savefile();
	} else {
		// The edits are saved or cancelled before hud_config_close runs on both paths; closing
		// first would clean up the data that this choice is about.
		hud_config_cancel(false);
	}
	hud_config_close(true);
	return 0;
}
const ade_func l_UserInterface_HUDConfig_closeHudConfig("closeHudConfig",
                                                        l_UserInterface_HUDConfig_closeHudConfig_f,
                                                        l_UserInterface_HUDConfig, "boolean Save",
                                                        "If True then saves the gauge configuration, discards if false. "
                                                        "Defaults to false. Then cleans up memory.",
                                                        nullptr, nullptr);

int l_UserInterface_HUDConfig_drawHudConfig_f(lua_State* L)
{
	int mx = 0, my = 0;
	ade_get_args(L, "|ii", &mx, &my);
	// The frame runs before HC_gauge_hot is read, so the gauge returned belongs to the mouse
	// position passed in this call and not to the one before.
	hud_config_do_frame(0.0f, true, mx, my);
	// An empty HC_gauge_hot means that no gauge is under the mouse. The script still gets a
	// gauge_config object, a default-built one, so it can test the handle instead of having to
	// deal with nil.
	if (HC_gauge_hot.empty()) {
		return ade_set_error(L, "o", l_Gauge_Config.Set(gauge_config_h()));
	}
	return ade_set_args(L, "o", l_Gauge_Config.Set(gauge_config_h(HC_gauge_hot)));
}
const ade_func l_UserInterface_HUDConfig_drawHudConfig(
    "drawHudConfig", l_UserInterface_HUDConfig_drawHudConfig_f, l_UserInterface_HUDConfig,
    "[number MouseX, number MouseY]", "Draws the HUD for the HUD Config UI. Should be called every frame.",
    "gauge_config", "Returns the gauge currently being hovered over, or empty handle if none");

int l_UserInterface_HUDConfig_getCurrentHudName_f(lua_State* L)
{
	// The sign is tested before the cast to size_t. With three HUDs in the list, 0 to 2 give a
	// name from the second half of the pair, while -1 and 3 fall through to the fixed text below.
	if (HC_chosen_hud >= 0 && static_cast<size_t>(HC_chosen_hud) < HC_available_huds.size()) {
		return ade_set_args(L, "s", HC_available_huds[static_cast<size_t>(HC_chosen_hud)].second.c_str());
	}
	return ade_set_args(L, "s", "Default Hud");
}
const ade_func l_UserInterface_HUDConfig_getCurrentHudName("getCurrentHudName",
                                                           l_UserInterface_HUDConfig_getCurrentHudName_f,
                                                           l_UserInterface_HUDConfig, nullptr,
                                                           "Gets the name of the HUD currently shown.", "string",
                                                           "The HUD's name, or \"Default Hud\"");

int l_UserInterface_HUDConfig_selectAllGauges_f(lua_State* L)
{
	bool toggle = false;
	ade_get_args(L, "|b", &toggle);
	hud_config_select_all_toggle(toggle, true);
	return 0;
}
const ade_func l_UserInterface_HUDConfig_selectAllGauges("selectAllGauges",
                                                         l_UserInterface_HUDConfig_selectAllGauges_f,
                                                         l_UserInterface_HUDConfig, "boolean Toggle",
                                                         "Sets all gauges as selected. True for select all, False to "
                                                         "unselect all. Defaults to False.",
                                                         nullptr, nullptr);

int l_UserInterface_HUDConfig_selectNoGauges_f(lua_State*)
{
	hud_config_select_none();
	return 0;
}
const ade_func l_UserInterface_HUDConfig_selectNoGauges("selectNoGauges", l_UserInterface_HUDConfig_selectNoGauges_f,
                                                        l_UserInterface_HUDConfig, nullptr, "Clears the selection.",
                                                        nullptr, nullptr);

int l_UserInterface_HUDConfig_selectNextHud_f(lua_State*)
{
	// The flag is the direction: true steps forward here, and selectPrevHud passes false to the
	// same function, so both directions share one wrapping rule in the HUD module.
	hud_config_select_hud(true);
	return 0;
}
const ade_func l_UserInterface_HUDConfig_selectNextHud("selectNextHud", l_UserInterface_HUDConfig_selectNextHud_f,
                                                       l_UserInterface_HUDConfig, nullptr,
                                                       "Shows the next HUD, wrapping around.", nullptr, nullptr);

int l_UserInterface_HUDConfig_selectPrevHud_f(lua_State*)
{
	hud_config_select_hud(false);
	return 0;
}
const ade_func l_UserInterface_HUDConfig_selectPrevHud("selectPrevHud", l_UserInterface_HUDConfig_selectPrevHud_f,
                                                       l_UserInterface_HUDConfig, nullptr,
                                                       "Shows the previous HUD, wrapping around.", nullptr, nullptr);

int l_UserInterface_HUDConfig_setToDefault_f(lua_State* L)
{
	const char* filename = nullptr;
	ade_get_args(L, "|s", &filename);
	// Without an argument filename stays null, and building a string from a null pointer is
	// undefined, so the test has to come before the construction.
	const TQX_string name = filename != nullptr ? filename : HC_default_preset_file;
	// The select-all state is dropped before the defaults go in, so it does not outlast the
	// configuration it was set for.
	HC_select_all = false;
	hud_set_default_hud_config(Player, name.c_str());
	// The colour array is set up again only after the configuration has changed, or it would be
	// built from the old colours. usePresetFile keeps the same order after its load.
	HUD_init_hud_color_array();
	return 0;
}
const ade_func l_UserInterface_HUDConfig_setToDefault(
    "setToDefault", l_UserInterface_HUDConfig_setToDefault_f, l_UserInterface_HUDConfig, "string Filename",
    "Sets all gauges to their defaults and the colors of the given preset file (the default preset if none).",
    nullptr, nullptr);

int l_UserInterface_HUDConfig_saveToPreset_f(lua_State* L)
{
	const char* filename = nullptr;
	// Without a name nothing is written, and the script gets no value back to tell it so.
	if (!ade_get_args(L, "s", &filename) || filename == nullptr) {
		return 0;
	}
	TQX_string name(filename);
	// A name of 40 characters is cut to 28 and comes to 32 with the extension. Two long names that
	// agree in their first 28 characters therefore end up as the same file.
	if (name.size() > Preset_name_chars) {
		name.resize(Preset_name_chars);
	}
	// The extension is added whatever the script passed, so names are given without it: "blue"
	// becomes "blue.hcf".
	name += ".hcf";
	// The HUD module refuses, and logs, names that would leave the players folder.
	hud_config_color_save(name.c_str(), 2);
	// The preset list is set up again after the save so that GaugePresets, which reads
	// HC_preset_filenames, can show the new file without the screen being reopened.
	hud_config_preset_init();
	return 0;
}
const ade_func l_UserInterface_HUDConfig_saveToPreset("saveToPreset", l_UserInterface_HUDConfig_saveToPreset_f,
                                                      l_UserInterface_HUDConfig, "string Filename",
                                                      "Saves the gauge colors to a preset file.", nullptr, nullptr);

int l_UserInterface_HUDConfig_usePresetFile_f(lua_State* L)
{
	const char* filename = nullptr;
	if (!ade_get_args(L, "s", &filename) || filename == nullptr) {
		return 0;
	}
	// Unlike in saveToPreset, the name is passed on just as the script gave it: it is neither cut
	// nor given an extension here.
	hud_config_color_load(filename);
	HUD_init_hud_color_array();
	return 0;
}
const ade_func l_UserInterface_HUDConfig_usePresetFile("usePresetFile", l_UserInterface_HUDConfig_usePresetFile_f,
                                                       l_UserInterface_HUDConfig, "string Filename",
                                                       "Loads the gauge colors of a preset file.", nullptr, nullptr);

// ---- GaugeConfigs --------------------------------------------------------------------------------

const ade_lib l_HUD_Gauges("GaugeConfigs", &l_UserInterface_HUDConfig, nullptr, nullptr);

int l_HUD_Gauges___indexer_f(lua_State* L)
{
	int index = -1;
	// The star in the format skips the first Lua argument, which is the list object itself, so the
	// number read is the index.
	if (!ade_get_args(L, "*i", &index)) {
		return ade_set_error(L, "o", l_Gauge_Config.Set(gauge_config_h()));
	}
	// Script index 1 becomes 0. With 40 gauges, 40 becomes 39 and passes, 41 becomes 40 and fails
	// the upper test, and 0 becomes -1 and fails the sign test.
	--index;
	if (index < 0 || static_cast<size_t>(index) >= HC_gauge_map.size()) {
		return ade_set_error(L, "o", l_Gauge_Config.Set(gauge_config_h()));
	}
	// The handle is built from the first half of the map entry, not from the position.
	// drawHudConfig builds its handle from HC_gauge_hot through the same constructor.
	return ade_set_args(L, "o", l_Gauge_Config.Set(gauge_config_h(HC_gauge_map[static_cast<size_t>(index)].first)));
}
const ade_indexer l_HUD_Gauges___indexer(l_HUD_Gauges___indexer_f, l_HUD_Gauges, "number Index",
                                         "Array of built-in and custom gauges of the shown HUD", "gauge_config",
                                         "Gauge handle, or empty handle if the index is invalid");

int l_HUD_Gauges___len_f(lua_State* L)
{
	// Read from the same map that bounds the indexer, so a loop from 1 to the length meets valid
	// entries only. The cast is there because the "i" format takes an int while size() gives a
	// size_t.
	return ade_set_args(L, "i", static_cast<int>(HC_gauge_map.size()));
}
const ade_func l_HUD_Gauges___len("__len", l_HUD_Gauges___len_f, l_HUD_Gauges, nullptr, "The number of gauges",
                                  "number", "The number of gauges");

// ---- GaugePresets --------------------------------------------------------------------------------

const ade_lib l_HUD_Presets("GaugePresets", &l_UserInterface_HUDConfig, nullptr, nullptr);

int l_HUD_Presets___indexer_f(lua_State* L)
{
	int index = -1;
	if (!ade_get_args(L, "*i", &index)) {
		return ade_set_error(L, "o", l_HUD_Preset.Set(hud_preset_h()));
	}
	--index;
	// The list can be empty, in which case even index 1 ends here and yields the default-built
	// handle.
	if (index < 0 || static_cast<size_t>(index) >= HC_preset_filenames.size()) {
		return ade_set_error(L, "o", l_HUD_Preset.Set(hud_preset_h()));
	}
	// The handle receives the position in the list counted from 0, not the file name.
	return ade_set_args(L, "o", l_HUD_Preset.Set(hud_preset_h(index)));
}
const ade_indexer l_HUD_Presets___indexer(l_HUD_Presets___indexer_f, l_HUD_Presets, "number Index",
                                          "Array of HUD preset files", "hud_preset",
                                          "hud preset handle, or invalid handle if the index is invalid");

int l_HUD_Presets___len_f(lua_State* L)
{
	return ade_set_args(L, "i", static_cast<int>(HC_preset_filenames.size()));
}
const ade_func l_HUD_Presets___len("__len", l_HUD_Presets___len_f, l_HUD_Presets, nullptr,
                                   "The number of HUD preset files", "number", "The number of preset files");

// ---- GaugeColorPresets ---------------------------------------------------------------------------

const ade_lib l_HUD_Color_Presets("GaugeColorPresets", &l_UserInterface_HUDConfig, nullptr, nullptr);

int l_HUD_Color_Presets___indexer_f(lua_State* L)
{
	int index = -1;
	if (!ade_get_args(L, "*i", &index)) {
		return ade_set_error(L, "o", l_HUD_Color_Preset.Set(hud_color_preset_h()));
	}
	--index;
	// The bound is a constant and not the size of a container, so no cast is needed and the valid
	// range does not change while the program runs.
	if (index < 0 || index >= HC_NUM_COLORS) {
		return ade_set_error(L, "o", l_HUD_Color_Preset.Set(hud_color_preset_h()));
	}
	return ade_set_args(L, "o", l_HUD_Color_Preset.Set(hud_color_preset_h(index)));
}
const ade_indexer l_HUD_Color_Presets___indexer(l_HUD_Color_Presets___indexer_f, l_HUD_Color_Presets, "number Index",
                                                "Array of HUD color presets", "hud_color_preset",
                                                "hud color preset handle, or invalid handle if the index is invalid");

int l_HUD_Color_Presets___len_f(lua_State* L)
{
	// This must stay the same constant as in the indexer above, or a loop over the length would
	// meet invalid handles or miss presets.
	return ade_set_args(L, "i", HC_NUM_COLORS);
}
const ade_func l_HUD_Color_Presets___len("__len", l_HUD_Color_Presets___len_f, l_HUD_Color_Presets, nullptr,
                                         "The number of HUD color presets", "number", "Always 3");

} // namespace

} // namespace api
} // namespace scripting
