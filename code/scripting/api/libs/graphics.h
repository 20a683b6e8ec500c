#pragma once

// The "Graphics" script library ("gr") with its sub-libraries, each made on first use so that
// entries of any unit attach to them during static initialisation; the scope guard of the script
// drawing context; the library-wide drawing settings.

#include "scripting/ade.h"

namespace scripting {
namespace api {

const ade_lib* get_l_Graphics();
const ade_lib* get_l_Graphics_Cameras();
const ade_lib* get_l_Graphics_Fonts();
const ade_lib* get_l_Graphics_Posteffects();

// Each unit's own reference, taken at start-up: the library is registered before the unit's first
// member, whatever order the units start in.
[[maybe_unused]] static const ade_lib& l_Graphics = *get_l_Graphics();

// While one lives, the engine's colour, line-width and font operations use the script drawing
// context (gr_lua_screen) unless scripts asked for the engine's own. Does not nest.
class LuaScreenContext {
  public:
	LuaScreenContext();
	~LuaScreenContext();
	LuaScreenContext(const LuaScreenContext&) = delete;
	LuaScreenContext& operator=(const LuaScreenContext&) = delete;
};

// The resize mode the 2D members draw with (GR_RESIZE_*).
extern int lua_ResizeMode;
// The blending of the image members: GR_ALPHABLEND_FILTER or GR_ALPHABLEND_NONE.
extern int lua_Opacity_type;
extern float lua_Opacity;

int get_resize_mode();

} // namespace api
} // namespace scripting
