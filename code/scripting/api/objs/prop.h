#pragma once

// The "prop" script type's entry for engine code that hands props to scripts.

class object;
struct lua_State;

namespace luacpp {
class LuaValue;
}

namespace scripting {

// A "prop" handle on objp; an invalid one for null.
luacpp::LuaValue prop_handle_value(lua_State* L, const object* objp);

} // namespace scripting
