#pragma once

// The one pair of operations through which single native values enter and leave the Lua stack.
// A failed popValue leaves both the target and the stack as they were.

#include "globalincs/pstypes.h"

struct lua_State;
typedef int (*lua_CFunction)(lua_State* L);

namespace scripting {
template <typename T>
struct ade_odata_setter;
template <typename T>
struct ade_odata_getter;
template <typename T>
struct ade_odata_ptr_getter;
} // namespace scripting

namespace luacpp {
namespace convert {

namespace internal {
// 1 <= |index| <= stack depth; pseudo-indices are refused.
bool isValidIndex(lua_State* state, int index);
// The object-type test of every object read, with the wrong-type report.
bool ade_odata_helper(lua_State* L, int stackposition, size_t idx);
} // namespace internal

void pushValue(lua_State* luaState, const double& value);
void pushValue(lua_State* luaState, const float& value);
void pushValue(lua_State* luaState, const int& value);
void pushValue(lua_State* luaState, const size_t& value);
void pushValue(lua_State* luaState, const TQX_string& value);
void pushValue(lua_State* luaState, const char* value);
void pushValue(lua_State* luaState, const bool& value);
void pushValue(lua_State* luaState, lua_CFunction value);
template <size_t N>
void pushValue(lua_State* luaState, const char (&value)[N])
{
	pushValue(luaState, static_cast<const char*>(value));
}

bool popValue(lua_State* luaState, double& target, int stackposition = -1, bool remove = true);
bool popValue(lua_State* luaState, float& target, int stackposition = -1, bool remove = true);
bool popValue(lua_State* luaState, int& target, int stackposition = -1, bool remove = true);
bool popValue(lua_State* luaState, size_t& target, int stackposition = -1, bool remove = true);
bool popValue(lua_State* luaState, TQX_string& target, int stackposition = -1, bool remove = true);
bool popValue(lua_State* luaState, bool& target, int stackposition = -1, bool remove = true);
bool popValue(lua_State* luaState, lua_CFunction& target, int stackposition = -1, bool remove = true);

// Values of registered object types (defined with the carriers in scripting/ade_api.h).
template <typename T>
void pushValue(lua_State* L, scripting::ade_odata_setter<T>&& value);
template <typename T>
void pushValue(lua_State* L, const scripting::ade_odata_setter<T>& value);
template <typename T>
bool popValue(lua_State* L, scripting::ade_odata_getter<T> od, int stackposition = -1, bool remove = true);
template <typename T>
bool popValue(lua_State* L, scripting::ade_odata_ptr_getter<T> od, int stackposition = -1, bool remove = true);

// Whether the slot holds a userdata of the object type typeIdx or of a type derived from it.
// Without cleanup a failure leaves the metatable, the type id and the base id pushed.
bool ade_odata_is_userdata_type(lua_State* luaState, int stackposition, size_t typeIdx, bool cleanup = true);
template <typename ObjType>
bool ade_odata_is_userdata_type(lua_State* L, int stackposition, const ObjType& obj_type)
{
	return ade_odata_is_userdata_type(L, stackposition, obj_type.GetIdx(), true);
}

// Raw userdata of the object type idx holding nothing yet, with its metatable set.
void* push_object_storage(lua_State* L, size_t idx, size_t size);
// The userdata's memory at the slot.
void* object_storage(lua_State* L, int stackposition);
void remove_slot(lua_State* L, int stackposition);

// Script numbers into native integers without undefined conversions: NaN gives 0, out-of-range
// values clamp to the target's limits.
int number_to_int(double value);
size_t number_to_size(double value);

} // namespace convert
} // namespace luacpp
