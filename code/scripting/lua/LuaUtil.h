#pragma once

#include "math/vecmat.h"
#include "scripting/lua/LuaValue.h"

#include <memory>

namespace luacpp {
namespace util {

// Records the main thread in the registry and marks the state open for the references.
void initializeLuaSupportLib(lua_State* L);
lua_State* getMainThread(lua_State* L);
// The kind of a Lua type code as lua_type gives it; a lookup cheap enough for every step of a
// table walk. Lua numbers its types in another order than ValueType (number before string).
inline ValueType valueTypeOf(int luaTypeCode)
{
	static constexpr ValueType kinds[] = {ValueType::NONE,          ValueType::NIL,      ValueType::BOOLEAN,
	                                      ValueType::LIGHTUSERDATA, ValueType::NUMBER,   ValueType::STRING,
	                                      ValueType::TABLE,         ValueType::FUNCTION, ValueType::USERDATA,
	                                      ValueType::THREAD};
	return luaTypeCode >= -1 && luaTypeCode <= 8 ? kinds[luaTypeCode + 1] : ValueType::NONE;
}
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
