#pragma once

// Reads the current values of hook variables as scripts see them.

#include "object/object.h"
#include "scripting/api/objs/submodel.h"
#include "scripting/scripting.h"

#include <lua.hpp>

namespace hookvar {

inline bool has_value(const char* name)
{
	return Script_system.GetHookVar(name).getValueType() != luacpp::ValueType::NONE;
}

// The object an object handle variable names; null without a value or for an empty handle.
inline object* object_of(const char* name)
{
	const luacpp::LuaValue value = Script_system.GetHookVar(name);
	lua_State* L = value.getLuaState();
	if (L == nullptr || value.getValueType() != luacpp::ValueType::USERDATA) {
		return nullptr;
	}
	value.pushValue(L);
	const auto* h = static_cast<const object_h*>(lua_touserdata(L, -1));
	lua_pop(L, 1);
	return h != nullptr && h->isValid() ? h->objp() : nullptr;
}

// The value a handle variable (submodel, camera) holds; a default handle without a value.
template <typename T>
T handle_of(const char* name)
{
	const luacpp::LuaValue value = Script_system.GetHookVar(name);
	lua_State* L = value.getLuaState();
	if (L == nullptr || value.getValueType() != luacpp::ValueType::USERDATA) {
		return {};
	}
	value.pushValue(L);
	const auto* h = static_cast<const T*>(lua_touserdata(L, -1));
	lua_pop(L, 1);
	return h != nullptr ? *h : T{};
}

inline scripting::api::submodel_h submodel_of(const char* name)
{
	return handle_of<scripting::api::submodel_h>(name);
}

inline double number_of(const char* name)
{
	return Script_system.GetHookVar(name).getNumber();
}

inline TQX_string text_of(const char* name)
{
	const luacpp::LuaValue value = Script_system.GetHookVar(name);
	return value.getValueType() == luacpp::ValueType::STRING ? value.getString() : TQX_string();
}

inline bool bool_of(const char* name)
{
	const luacpp::LuaValue value = Script_system.GetHookVar(name);
	return value.getValueType() == luacpp::ValueType::BOOLEAN && value.getBoolean();
}

// How many values the name's stack holds.
inline size_t depth_of(const char* name)
{
	auto& map = Script_system.GetHookVariableReferences();
	const auto it = map.find(name);
	return it == map.end() ? 0 : it->second.size();
}

} // namespace hookvar
