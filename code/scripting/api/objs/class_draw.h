#pragma once

// What the selection drawings of ship and weapon classes share: the effect asked for and the
// effect's colours from the class record.

#include "io/timer.h"
#include "math/vecmat.h"
#include "missionui/missionscreencommon.h"
#include "osapi/dialogs.h"

#include <lua.hpp>

#include <algorithm>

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

// The tech-room orientation of a class model turned by heading, pitch and bank given in percent
// of a full turn (each held to 0..100), from the tech room's starting tilt.
inline matrix tech_orientation(float heading, float pitch, float bank)
{
	constexpr float full_turn = 6.2831855f;
	heading = std::clamp(heading, 0.0f, 100.0f);
	pitch = std::clamp(pitch, 0.0f, 100.0f);
	bank = std::clamp(bank, 0.0f, 100.0f);
	const angles start = {-0.6f, 0.0f, 0.0f};
	matrix orient;
	vm_angles_2_matrix(&orient, &start);
	const angles turn = {pitch * 0.01f * full_turn, bank * 0.01f * full_turn, heading * 0.01f * full_turn};
	vm_rotate_matrix_by_angles(&orient, &turn);
	return orient;
}

} // namespace api
} // namespace scripting
