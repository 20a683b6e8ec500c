#pragma once

#include "globalincs/pstypes.h"

struct lua_State;

namespace scripting {

// Appends "\r\n%d: " and the slot's value as text for every slot of the Lua stack.
void ade_stackdump(lua_State* L, TQX_string& out);

} // namespace scripting
