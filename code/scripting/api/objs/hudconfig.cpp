// The "hud_color_preset", "hud_preset" and "gauge_config" script types. They read and change the
// pilot's HUD configuration and the configuration screen's lists, which the HUD core owns.

#include "scripting/api/objs/hudconfig.h"

#include "globalincs/alphacolors.h"
#include "hud/hudconfig.h"
#include "hud/hudgauge.h"
#include "iff_defs/iff_defs.h"
#include "localization/localize.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/member_args.h"

#include <lua.hpp>

namespace scripting {
namespace api {

// Connects script handles to the HUD configuration. Presets are found by index and gauges by
// string id, and each callback resolves its handle anew before it touches anything. Read-only
// properties report an attempted assignment through refuse_assignment, while the writable ones
// first store the value in HUD_config and then read the result back from there. If the handle
// can't be read from the stack the script gets no value; if it is read but names nothing, the
// property getters return a stand-by value such as an empty string or false.
bool hud_color_preset_h::valid() const
{
	return index >= 0 && index < HC_NUM_COLORS;
}

bool hud_preset_h::valid() const
{
	return index >= 0 && static_cast<size_t>(index) < HC_preset_filenames.size();
}

// Returns a copy, so the result stays usable when HC_preset_filenames changes afterwards.
TQX_string hud_preset_h::getName() const
{
	return valid() ? HC_preset_filenames[static_cast<size_t>(index)] : TQX_string();
}

// An empty id, as in a default-built handle, is answered with null without asking the HUD core.
HudGauge* gauge_config_h::getGauge() const
{
	return _id.empty() ? nullptr : hud_config_get_gauge_pointer(_id);
}

namespace {

constexpr const char* Read_only = "This property is read only.";

// Adds only the message. The callers hold no code that writes, so when this returns they carry on
// and hand back the present value as for a plain read.
void refuse_assignment(lua_State* L)
{
	if (is_assignment(L)) {
		os::dialogs::LuaError(L, "%s", Read_only);
	}
}

// ---- hud_color_preset ---------------------------------------------------------------------------

int HUD_Color_Preset_Name_f(lua_State* L)
{
	hud_color_preset_h* h = nullptr;
	// A failed read leaves h null, so this must return before valid() is called on it.
	if (!ade_get_args(L, "o", l_HUD_Color_Preset.GetPtr(&h))) {
		return 0;
	}
	refuse_assignment(L);
	if (!h->valid()) {
		return ade_set_error(L, "s", "");
	}
	const hc_col& c = HC_colors[h->index];
	return ade_set_args(L, "s", XSTR(c.name.c_str(), c.xstr));
}

int HUD_Color_Preset_Color_f(lua_State* L)
{
	hud_color_preset_h* h = nullptr;
	if (!ade_get_args(L, "o", l_HUD_Color_Preset.GetPtr(&h))) {
		return 0;
	}
	refuse_assignment(L);
	if (!h->valid()) {
		return ade_set_error(L, "s", "");
	}
	const hc_col& c = HC_colors[h->index];
	color clr{};
	// The preset supplies only red, green and blue; gr_init_color builds the full colour value
	// that the script's colour object wraps.
	gr_init_color(&clr, c.r, c.g, c.b);
	return ade_set_args(L, "o", l_Color.Set(clr));
}

const ade_virtvar l_HUD_Color_Preset_Name("Name", HUD_Color_Preset_Name_f, l_HUD_Color_Preset, nullptr,
                                          "The name of this preset", "string", "The name");
const ade_virtvar l_HUD_Color_Preset_Color("Color", HUD_Color_Preset_Color_f, l_HUD_Color_Preset, nullptr,
                                           "The color of this preset", "color", "The color");

// ---- hud_preset ---------------------------------------------------------------------------------

int HUD_Preset_Name_f(lua_State* L)
{
	hud_preset_h* h = nullptr;
	if (!ade_get_args(L, "o", l_HUD_Preset.GetPtr(&h))) {
		return 0;
	}
	refuse_assignment(L);
	if (!h->valid()) {
		return ade_set_error(L, "s", "");
	}
	return ade_set_args(L, "s", h->getName().c_str());
}

// An invalid handle is passed over in silence. The name is handed over as a temporary copy that
// lives until the delete call returns, so it doesn't depend on the list entry staying in place
// meanwhile.
int HUD_Preset_deletePreset_f(lua_State* L)
{
	hud_preset_h* h = nullptr;
	if (!ade_get_args(L, "o", l_HUD_Preset.GetPtr(&h))) {
		return 0;
	}
	if (h->valid()) {
		// The core refuses names that would reach outside the players folder.
		hud_config_delete_preset(h->getName().c_str());
	}
	return 0;
}

const ade_virtvar l_HUD_Preset_Name("Name", HUD_Preset_Name_f, l_HUD_Preset, nullptr, "The name of this preset",
                                    "string", "The name");
const ade_func l_HUD_Preset_deletePreset("deletePreset", HUD_Preset_deletePreset_f, l_HUD_Preset, {},
                                         "Deletes the preset file", nullptr, nullptr);

// ---- gauge_config -------------------------------------------------------------------------------

HudGauge* config_gauge(lua_State* L, gauge_config_h** h)
{
	if (!ade_get_args(L, "o", l_Gauge_Config.GetPtr(h))) {
		return nullptr;
	}
	return (*h)->getGauge();
}

int Gauge_Config_Name_f(lua_State* L)
{
	gauge_config_h* h = nullptr;
	if (!ade_get_args(L, "o", l_Gauge_Config.GetPtr(&h))) {
		return 0;
	}
	refuse_assignment(L);
	HudGauge* gauge = h->getGauge();
	if (gauge == nullptr) {
		return ade_set_error(L, "s", "");
	}
	return ade_set_args(L, "s", gauge->getConfigName().c_str());
}

// The tested method is a template argument rather than a parameter, so each instantiation has the
// plain callback signature that registration needs. A further yes/no property of HudGauge takes
// just another registration with its own const method.
template <bool (HudGauge::*Test)() const>
int gauge_config_flag(lua_State* L)
{
	gauge_config_h* h = nullptr;
	if (!ade_get_args(L, "o", l_Gauge_Config.GetPtr(&h))) {
		return 0;
	}
	refuse_assignment(L);
	HudGauge* gauge = h->getGauge();
	if (gauge == nullptr) {
		return ade_set_error(L, "b", false);
	}
	return ade_set_args(L, "b", (gauge->*Test)());
}

// Reads or sets the colour of one gauge. Only a gauge that doesn't take its colour from IFF has a
// stored colour to set; for the others an assignment changes nothing and the call still returns
// the colour worked out below.
int Gauge_Config_CurrentColor_f(lua_State* L)
{
	gauge_config_h* h = nullptr;
	color given{};
	// Keeps the number of arguments read, not just success: 1 means the handle alone, 2 means that
	// a colour came with it.
	const int read = ade_get_args(L, "o|o", l_Gauge_Config.GetPtr(&h), l_Color.Get(&given));
	if (read == 0) {
		return 0;
	}
	HudGauge* gauge = h->getGauge();
	if (gauge == nullptr) {
		return ade_set_error(L, "o", l_Color.Set(Color_text_normal));
	}
	const TQX_string id = h->getId();
	if (is_assignment(L) && !gauge->getConfigUseIffColor()) {
		// LUA_TNONE is -1 and LUA_TNIL is 0, so this one comparison catches both a missing value
		// and an explicit nil. Without it the zeroed starting value of given could be stored as if
		// the script had chosen it.
		if (read < 2 || lua_type(L, 2) <= LUA_TNIL) {
			// No colour came with the assignment; the configuration keeps the one it has.
			os::dialogs::LuaError(L, "A color is required to set the gauge's current color.");
		} else {
			HUD_config.set_gauge_color(id, given);
		}
	}
	color result{};
	// The choice runs in order: the stored colour for a gauge without IFF colouring, then the
	// tagged colour if the gauge uses it and that colour is defined (index 0 or above), and bright
	// red for the rest. The index must be tested before iff_get_color, as a negative one names no
	// colour.
	if (!gauge->getConfigUseIffColor()) {
		result = HUD_config.get_gauge_color(id);
	} else if (gauge->getConfigUseTagColor() && IFF_COLOR_TAGGED >= 0) {
		result = *iff_get_color(IFF_COLOR_TAGGED, false);
	} else {
		result = Color_bright_red;
	}
	return ade_set_args(L, "o", l_Color.Set(result));
}

int Gauge_Config_ShowGaugeFlag_f(lua_State* L)
{
	gauge_config_h* h = nullptr;
	bool show = false;
	if (!ade_get_args(L, "o|b", l_Gauge_Config.GetPtr(&h), &show)) {
		return 0;
	}
	if (h->getGauge() == nullptr) {
		return ade_set_error(L, "b", false);
	}
	const TQX_string id = h->getId();
	if (is_assignment(L)) {
		HUD_config.set_gauge_visibility(id, show);
	}
	// Read back after the write, so the script sees what the configuration holds and not merely
	// what it passed in.
	return ade_set_args(L, "b", HUD_config.is_gauge_visible(id));
}

int Gauge_Config_PopupGaugeFlag_f(lua_State* L)
{
	gauge_config_h* h = nullptr;
	bool popup = false;
	if (!ade_get_args(L, "o|b", l_Gauge_Config.GetPtr(&h), &popup)) {
		return 0;
	}
	HudGauge* gauge = h->getGauge();
	if (gauge == nullptr) {
		return ade_set_error(L, "b", false);
	}
	const TQX_string id = h->getId();
	if (is_assignment(L)) {
		HUD_config.set_gauge_popup(id, popup);
	}
	// The stored flag counts only for a gauge that is able to pop up. Setting true on one that
	// can't still reaches HUD_config, yet the property reads false.
	return ade_set_args(L, "b", gauge->getConfigCanPopup() && HUD_config.is_gauge_popup(id));
}

// Only true has an effect: it makes this gauge the selected one and so replaces the earlier
// choice. Passing false, or a handle whose gauge isn't found, leaves HC_gauge_selected as it was.
int Gauge_Config_setSelected_f(lua_State* L)
{
	gauge_config_h* h = nullptr;
	bool selected = false;
	if (!ade_get_args(L, "o|b", l_Gauge_Config.GetPtr(&h), &selected)) {
		return 0;
	}
	if (selected && h->getGauge() != nullptr) {
		HC_gauge_selected = h->getId();
	}
	return 0;
}

const ade_virtvar l_Gauge_Config_Name("Name", Gauge_Config_Name_f, l_Gauge_Config, nullptr,
                                      "The name of this gauge", "string", "The name");
const ade_virtvar l_Gauge_Config_isCustom("isCustom", gauge_config_flag<&HudGauge::isCustom>, l_Gauge_Config,
                                          nullptr, "Whether the gauge is a custom gauge", "boolean",
                                          "True if custom, false otherwise");
const ade_virtvar l_Gauge_Config_CurrentColor("CurrentColor", Gauge_Config_CurrentColor_f, l_Gauge_Config, "color",
                                              "The current color of the gauge", "color", "The color");
const ade_virtvar l_Gauge_Config_ShowGaugeFlag("ShowGaugeFlag", Gauge_Config_ShowGaugeFlag_f, l_Gauge_Config,
                                               "boolean Show", "The current show flag of the gauge", "boolean",
                                               "True if on, false otherwise");
const ade_virtvar l_Gauge_Config_PopupGaugeFlag("PopupGaugeFlag", Gauge_Config_PopupGaugeFlag_f, l_Gauge_Config,
                                                "boolean Popup", "The current popup flag of the gauge", "boolean",
                                                "True if on, false otherwise");
const ade_virtvar l_Gauge_Config_CanPopup("CanPopup", gauge_config_flag<&HudGauge::getConfigCanPopup>,
                                          l_Gauge_Config, nullptr, "Whether the gauge can have the popup flag",
                                          "boolean", "True if it can popup, false otherwise");
const ade_virtvar l_Gauge_Config_UsesIffForColor("UsesIffForColor",
                                                 gauge_config_flag<&HudGauge::getConfigUseIffColor>, l_Gauge_Config,
                                                 nullptr, "Whether the gauge uses IFF for color", "boolean",
                                                 "True if it uses IFF, false otherwise");
// A second script name for isCustom. Both use the same instantiation, so they can't give different
// answers.
const ade_virtvar l_Gauge_Config_isCustomGauge("isCustomGauge", gauge_config_flag<&HudGauge::isCustom>,
                                               l_Gauge_Config, nullptr, "Whether the gauge is a custom gauge",
                                               "boolean", "True if custom, false otherwise");
const ade_func l_Gauge_Config_setSelected("setSelected", Gauge_Config_setSelected_f, l_Gauge_Config, "boolean",
                                          "Sets if the gauge is the currently selected gauge for color editing",
                                          nullptr, nullptr);

} // namespace

} // namespace api
} // namespace scripting
