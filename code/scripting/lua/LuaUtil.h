#pragma once

#include "math/vecmat.h"
#include "scripting/lua/LuaValue.h"

#include <memory>

namespace luacpp {
namespace util {

// Records the main thread in the registry and marks the state open for the references.
void initializeLuaSupportLib(lua_State* L);
lua_State* getMainThread(lua_State* L);
// Call right before lua_close: references still held afterwards release nothing.
void closeLuaSupportLib(lua_State* L);
// Alive while the state is open; references keep a weak handle on it.
std::shared_ptr<void> stateToken(lua_State* L);

// A vector from a vector object, {x, y, z} or {x = , y = , z = }; throws LuaException.
vec3d valueToVec3d(const LuaValue& luaValue);

} // namespace util
} // namespace luacpp

// Opens the extension libraries built into the engine ("luabit").
void luaL_openlibs_ext(lua_State* L);
