#pragma once

// Reads the current values of hook variables as scripts see them.

#include "object/object.h"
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

inline double number_of(const char* name)
{
	return Script_system.GetHookVar(name).getNumber();
}

// How many values the name's stack holds.
inline size_t depth_of(const char* name)
{
	auto& map = Script_system.GetHookVariableReferences();
	const auto it = map.find(name);
	return it == map.end() ? 0 : it->second.size();
}

} // namespace hookvar
