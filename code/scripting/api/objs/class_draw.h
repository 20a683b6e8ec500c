#pragma once

// What the selection drawings of ship and weapon classes share: the effect asked for and the
// effect's colours from the class record.

#include "io/timer.h"
#include "missionui/missionscreencommon.h"
#include "osapi/dialogs.h"

#include <lua.hpp>

namespace scripting {
namespace api {

// The effect a selection drawing uses: 1 or 2 as asked, -1 for the class's own. Any other asked
// value is a script error and false. A restart starts the selection animation's clock again.
inline bool select_effect_of(lua_State* L, int asked, int class_effect, bool restart, int* effect)
{
	if (asked == 0 || asked > 2) {
		os::dialogs::LuaError(L, "Valid effect values are 1 or 2, got %i", asked);
		return false;
	}
	if (restart) {
		anim_timer_start = timer_get_milliseconds();
	}
	*effect = asked == -1 ? class_effect : asked;
	return true;
}

// The effect's settings from a ship or weapon class record.
template <typename ClassInfo>
select_effect_params select_effect_params_of(const ClassInfo& info, int effect)
{
	select_effect_params params;
	params.effect = effect;
	params.vt2_grid_color = info.vt2_effect_grid_color;
	params.vt2_scanline_color = info.vt2_effect_scanline_color;
	params.vt2_grid_density = info.vt2_effect_grid_density;
	params.vt2_wireframe_color = info.vt2_effect_wireframe_color;
	return params;
}

} // namespace api
} // namespace scripting
