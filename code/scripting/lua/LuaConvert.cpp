/*
 * Moves single values between C++ and the Lua stack. Each popValue overload first checks the index
 * and the Lua type, then converts, and takes the slot off only when asked and after success.
 * Numbers pass through pop_number as a double before they are narrowed. Objects are recognised by
 * type ids stored in their metatables: ade_odata_is_userdata_type compares these, and
 * ade_odata_helper builds its error report from what that test leaves on the stack.
 */
#include "scripting/lua/LuaConvert.h"

#include "osapi/dialogs.h"
#include "scripting/ade.h"
#include "scripting/ade_args.h"

#include <lua.hpp>

#include <cmath>
#include <limits>

namespace luacpp {
namespace convert {

namespace internal {

bool isValidIndex(lua_State* state, int index)
{
	// With three values on the stack, -3 to -1 and 1 to 3 pass; with an empty stack no index does.
	const int top = lua_gettop(state);
	return index != 0 && index >= -top && index <= top;
}

bool ade_odata_helper(lua_State* L, int stackposition, size_t idx)
{
	if (scripting::internal::ade_dispatched_self_is(L, stackposition, idx)) {
		return true;
	}
	const int top = lua_gettop(L);
	if (ade_odata_is_userdata_type(L, stackposition, idx, false)) {
		return true;
	}
	// The test pushes nothing for a light userdata or a userdata without metatable, and a foreign
	// metatable (a Lua file handle) has no type id: only a numeric id in range names a type.
	const char* given = nullptr;
	// A failed test that got as far as the ids leaves the metatable, __adeid and __adederivid, so
	// -2 is the object's own id. The range test comes before the cast and the lookup; NaN fails it
	// as well.
	if (lua_gettop(L) == top + 3 && lua_type(L, -2) == LUA_TNUMBER) {
		const double id = lua_tonumber(L, -2);
		if (id >= 0 && id < static_cast<double>(scripting::ade_manager::getInstance()->getNumEntries())) {
			given = scripting::internal::getTableEntry(static_cast<size_t>(id)).Name;
		}
	}
	// Drops the leftovers first, so that a negative stackposition names the argument again.
	lua_settop(L, top);
	if (given == nullptr) {
		given = lua_typename(L, lua_type(L, stackposition));
	}
	const char* expected = scripting::internal::getTableEntry(idx).GetName();
	os::dialogs::LuaError(L, "Argument %d is the wrong type of userdata; '%s' given, but '%s' expected", stackposition,
	                      given, expected != nullptr ? expected : "");
	return false;
}

} // namespace internal

void pushValue(lua_State* L, const double& value)
{
	lua_pushnumber(L, value);
}
void pushValue(lua_State* L, const float& value)
{
	lua_pushnumber(L, static_cast<lua_Number>(value));
}
void pushValue(lua_State* L, const int& value)
{
	lua_pushnumber(L, static_cast<lua_Number>(value));
}
void pushValue(lua_State* L, const size_t& value)
{
	// A double holds whole numbers exactly up to 2^53; larger sizes may be rounded.
	lua_pushnumber(L, static_cast<lua_Number>(value));
}
void pushValue(lua_State* L, const TQX_string& value)
{
	// The explicit length keeps embedded zero bytes, where the char pointer overload would stop.
	lua_pushlstring(L, value.data(), value.size());
}
void pushValue(lua_State* L, const char* value)
{
	lua_pushstring(L, value);
}
void pushValue(lua_State* L, const bool& value)
{
	lua_pushboolean(L, value ? 1 : 0);
}
void pushValue(lua_State* L, lua_CFunction value)
{
	lua_pushcfunction(L, value);
}

int number_to_int(double value)
{
	if (std::isnan(value)) {
		return 0;
	}
	// Casting an out-of-range double to int is undefined, so both ends are caught before it: 3e9
	// gives 2147483647, while -2.9 is cut to -2.
	if (value >= static_cast<double>(std::numeric_limits<int>::max())) {
		return std::numeric_limits<int>::max();
	}
	if (value <= static_cast<double>(std::numeric_limits<int>::min())) {
		return std::numeric_limits<int>::min();
	}
	return static_cast<int>(value);
}

size_t number_to_size(double value)
{
	if (std::isnan(value) || value <= 0.0) {
		return 0;
	}
	// 2^64 is the first double above the range.
	if (value >= 18446744073709551616.0) {
		return std::numeric_limits<size_t>::max();
	}
	return static_cast<size_t>(value);
}

namespace {
bool pop_number(lua_State* L, double& out, int stackposition, bool remove)
{
	// lua_isnumber also accepts numeric strings, so the string 42 reads as the number 42.
	if (!internal::isValidIndex(L, stackposition) || !lua_isnumber(L, stackposition)) {
		return false;
	}
	out = lua_tonumber(L, stackposition);
	if (remove) {
		lua_remove(L, stackposition);
	}
	return true;
}
} // namespace

bool popValue(lua_State* L, double& target, int stackposition, bool remove)
{
	return pop_number(L, target, stackposition, remove);
}
bool popValue(lua_State* L, float& target, int stackposition, bool remove)
{
	double d = 0;
	if (!pop_number(L, d, stackposition, remove)) {
		return false;
	}
	target = static_cast<float>(d);
	return true;
}
bool popValue(lua_State* L, int& target, int stackposition, bool remove)
{
	double d = 0;
	if (!pop_number(L, d, stackposition, remove)) {
		return false;
	}
	target = number_to_int(d);
	return true;
}
bool popValue(lua_State* L, size_t& target, int stackposition, bool remove)
{
	double d = 0;
	if (!pop_number(L, d, stackposition, remove)) {
		return false;
	}
	target = number_to_size(d);
	return true;
}
bool popValue(lua_State* L, TQX_string& target, int stackposition, bool remove)
{
	if (!internal::isValidIndex(L, stackposition) || !lua_isstring(L, stackposition)) {
		return false;
	}
	size_t len = 0;
	// For a number, lua_tolstring rewrites the slot itself as a string, and it stays one when
	// remove is false. The text is copied before the slot is removed, as Lua may free it
	// afterwards.
	const char* s = lua_tolstring(L, stackposition, &len);
	target.assign(s, len);
	if (remove) {
		lua_remove(L, stackposition);
	}
	return true;
}
bool popValue(lua_State* L, bool& target, int stackposition, bool remove)
{
	// There is no truth conversion: nil or 0 fails instead of reading as false or true.
	if (!internal::isValidIndex(L, stackposition) || !lua_isboolean(L, stackposition)) {
		return false;
	}
	target = lua_toboolean(L, stackposition) != 0;
	if (remove) {
		lua_remove(L, stackposition);
	}
	return true;
}
bool popValue(lua_State* L, lua_CFunction& target, int stackposition, bool remove)
{
	if (!internal::isValidIndex(L, stackposition) || !lua_iscfunction(L, stackposition)) {
		return false;
	}
	// Yields the bare pointer; the upvalues of a C closure are not carried over.
	target = lua_tocfunction(L, stackposition);
	if (remove) {
		lua_remove(L, stackposition);
	}
	return true;
}

namespace {
// A metatable's id at the top names the type when it is a number, not negative, whose whole part
// is the type's index.
inline bool id_names_type(lua_State* L, size_t typeIdx)
{
	if (lua_type(L, -1) != LUA_TNUMBER) {
		return false;
	}
	const lua_Number id = lua_tonumber(L, -1);
	// number_to_size turns negatives into 0, so without the sign test an id of -1 would match type
	// 0.
	return id >= 0 && number_to_size(id) == typeIdx;
}
} // namespace

bool ade_odata_is_userdata_type(lua_State* L, int stackposition, size_t typeIdx, bool cleanup)
{
	if (scripting::internal::ade_dispatched_self_is(L, stackposition, typeIdx)) {
		return true;
	}
	if (lua_type(L, stackposition) != LUA_TUSERDATA) {
		return false;
	}
	// A negative stackposition is relative to the top, so it is read for the last time here,
	// before anything is pushed.
	if (lua_getmetatable(L, stackposition) == 0) {
		return false;
	}
	// Literal keys: this runs for every object argument, and their lengths need no counting.
	lua_pushliteral(L, "__adeid");
	lua_rawget(L, -2);
	if (id_names_type(L, typeIdx)) {
		lua_pop(L, 2);
		return true;
	}
	lua_pushliteral(L, "__adederivid");
	// The metatable lies at -3 here, below the first id and the new key.
	lua_rawget(L, -3);
	if (id_names_type(L, typeIdx)) {
		lua_pop(L, 3);
		return true;
	}
	if (cleanup) {
		lua_pop(L, 3);
	}
	return false;
}

void* push_object_storage(lua_State* L, size_t idx, size_t size)
{
	// Lua owns this block, and its bytes are indeterminate until the caller constructs an object
	// in it.
	void* mem = lua_newuserdata(L, size);
	lua_getfield(L, LUA_REGISTRYINDEX, scripting::internal::getTableEntry(idx).Name);
	lua_setmetatable(L, -2);
	return mem;
}

void* object_storage(lua_State* L, int stackposition)
{
	return lua_touserdata(L, stackposition);
}

void remove_slot(lua_State* L, int stackposition)
{
	lua_remove(L, stackposition);
}

} // namespace convert
} // namespace luacpp
