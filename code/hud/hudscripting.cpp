/*
 * Draws a HUD gauge by calling a Lua function stored on it. The name is cut to fit its buffer, and
 * drawing is skipped on the configuration screen, without a valid function or without an open Lua
 * session. The function stays referenced until it is replaced or hud_scripting_gauge_release swaps
 * in an empty one.
 */
#include "hud/hudscripting.h"

#include <cstring>

#include "hud/hud.h"
#include "parse/parselo.h"
#include "scripting/ade_args.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/scripting.h"

namespace {

constexpr int Hud_object_scripting = 56;
constexpr int Config_center_reticle = 9;
// External, dead, other-ship, warp-chase, top-down and the padlock views.
constexpr int Views_scripting = 6101;

} // namespace

HudGaugeScripting::HudGaugeScripting()
    : HudGauge(Hud_object_scripting, Config_center_reticle, true, false, Views_scripting, 255, 255, 255)
{
}

void HudGaugeScripting::initName(const char* name)
{
	const size_t max_len = sizeof(custom_name) - 1;
	if (strlen(name) > max_len) {
		error_display(0, "Name \"%s\" is too long. May not be longer than %d! Name will be truncated", name,
		              static_cast<int>(max_len));
	}
	strncpy(custom_name, name, max_len);
	custom_name[max_len] = '\0';
}

void HudGaugeScripting::render(float, bool config)
{
	if (config || !_renderFunction.isValid()) {
		return;
	}
	lua_State* L = Script_system.GetLuaSessionIfOpen();
	if (L == nullptr) {
		return;
	}
	// The handle is pushed, taken into a LuaValue and popped at once, so the pushed entry is gone
	// before the script runs.
	ade_set_args(L, "o", scripting::api::l_HudGaugeDrawFuncs.Set(static_cast<HudGauge*>(this)));
	const luacpp::LuaValue handle = luacpp::LuaValue::fromStack(L, -1);
	lua_pop(L, 1);
	try {
		_renderFunction.call(L, {handle});
	} catch (const luacpp::LuaException& e) {
		// A broken script must not take the HUD down; its error is the script's to report.
		mprintf(("Scripted HUD gauge \"%s\" failed: %s\n", custom_name, e.what()));
	}
}

// Gauges of other classes fail the cast and are left alone.
void hud_scripting_gauge_release(HudGauge* gauge)
{
	if (auto* scripted = dynamic_cast<HudGaugeScripting*>(gauge)) {
		scripted->setRenderFunction(luacpp::LuaFunction());
	}
}
