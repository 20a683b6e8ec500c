/*
 * Tracks open Lua states for the wrapper classes and converts Lua values to engine vectors.
 * Initialising a state stores its main thread in the registry, where getMainThread finds it from a
 * coroutine, and makes a token that stateToken hands out until the state is closed. Initialise
 * before asking for either, and close just before lua_close. The vector conversion and the opening
 * of extension libraries use none of that shared data.
 */
#include "scripting/lua/LuaUtil.h"

#include "scripting/ade_api.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/lua/LuaTable.h"

#include <lua.hpp>
// The library is C and its header has no C++ linkage of its own.
extern "C" {
#include <lua-bitop.h>
}
#include "globalincs/string_case.h"

#include <unordered_map>

namespace luacpp {
namespace util {

namespace {
constexpr const char* Main_thread_key = "_lua_mainthread";

std::unordered_map<lua_State*, std::shared_ptr<void>>& open_states()
{
	// Local to the function, so the map is built on first use, whatever order files initialise
	// their globals in.
	static std::unordered_map<lua_State*, std::shared_ptr<void>> states;
	return states;
}
} // namespace

void initializeLuaSupportLib(lua_State* L)
{
	const bool mainThread = lua_pushthread(L) != 0;
	Assertion(mainThread, "Must be called with the main thread as the argument!");
	// lua_rawset wants the key below the value, and the thread was pushed first, so the key is
	// slid under it.
	lua_pushstring(L, Main_thread_key);
	lua_insert(L, -2);
	lua_rawset(L, LUA_REGISTRYINDEX);
	// A state allocated at an address used before gets a new token, so weak handles on the old one
	// stay expired.
	open_states()[L] = std::make_shared<int>(0);
}

void closeLuaSupportLib(lua_State* L)
{
	open_states().erase(L);
}

std::shared_ptr<void> stateToken(lua_State* L)
{
	const auto it = open_states().find(L);
	return it != open_states().end() ? it->second : nullptr;
}

lua_State* getMainThread(lua_State* L)
{
	if (lua_pushthread(L) != 0) {
		lua_pop(L, 1);
		return L;
	}
	lua_pop(L, 1);
	lua_pushstring(L, Main_thread_key);
	lua_rawget(L, LUA_REGISTRYINDEX);
	lua_State* main = lua_tothread(L, -1);
	lua_pop(L, 1);
	Assertion(main != nullptr, "Lua state has no main thread entry!");
	return main != nullptr ? main : L;
}

vec3d valueToVec3d(const LuaValue& luaValue)
{
	if (luaValue.is(ValueType::TABLE)) {
		vec3d v = vmd_zero_vector;
		int count = 0;
		bool is_table = false;
		bool is_array = false;
		LuaTable table;
		table.setReference(luaValue.getReference());
		for (const auto& [key, value] : table) {
			// Tested before the entry is read, which also keeps the array index below within 0 to
			// 2.
			if (count >= 3) {
				throw LuaException("Vec3d table has more than three entries!");
			}
			if (!value.is(ValueType::NUMBER)) {
				throw LuaException("Value in vec3d table is not a number!");
			}
			const auto number = static_cast<float>(value.getValue<double>());
			if (key.is(ValueType::STRING)) {
				is_table = true;
				// Both flags set means mixed keys, whichever kind came first: {1, y = 2, z = 3}
				// throws.
				if (is_array) {
					throw LuaException("Vec3d table has an unexpected format!");
				}
				const TQX_string name = key.getValue<TQX_string>();
				if (lcase_equal(name, "x")) {
					v.xyz.x = number;
				} else if (lcase_equal(name, "y")) {
					v.xyz.y = number;
				} else if (lcase_equal(name, "z")) {
					v.xyz.z = number;
				} else {
					throw LuaException("Vec3d table has an entry other than x/X, y/Y, or z/Z!");
				}
			} else {
				is_array = true;
				if (is_table) {
					throw LuaException("Vec3d table has an unexpected format!");
				}
				// The slot is the running count, not the key: {5, 6, 7} gives x 5, y 6 and z 7.
				v.a1d[count] = number;
			}
			++count;
		}
		if (count < 3) {
			throw LuaException("Vec3d table has fewer than three entries!");
		}
		return v;
	}
	if (luaValue.is(ValueType::USERDATA)) {
		vec3d v = vmd_zero_vector;
		try {
			luaValue.getValue(scripting::api::l_Vector.Get(&v));
		} catch (const LuaException&) {
			throw LuaException("Userdata in vec3d table is not a vector!");
		}
		return v;
	}
	throw LuaException("Vec3d value is of an unhandled type!");
}

} // namespace util
} // namespace luacpp

namespace {
const luaL_Reg lualibs_ext[] = {
	{"luabit", luaopen_bit},
	{nullptr, nullptr},
};
} // namespace

void luaL_openlibs_ext(lua_State* L)
{
	for (const luaL_Reg* lib = lualibs_ext; lib->func != nullptr; ++lib) {
		lua_pushcfunction(L, lib->func);
		// The opener gets its library name as its one argument, and its results are dropped.
		lua_pushstring(L, lib->name);
		lua_call(L, 1, 0);
		// LuaBitOp registers "bit" whatever name it is given; both names reach the same table.
		lua_getglobal(L, "bit");
		lua_setglobal(L, lib->name);
	}
}
