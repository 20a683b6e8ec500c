#pragma once

#include "scripting/lua/LuaValue.h"

namespace luacpp {

// A Lua function held by reference; an unset function is invalid.
class LuaFunction {
  public:
	LuaFunction() = default;
	// Empty when the value is no function.
	static LuaFunction fromValue(const LuaValue& value);

	bool isValid() const { return _value.getValueType() == ValueType::FUNCTION; }
	// Pushes the function, or nil when it is unset.
	void pushValue(lua_State* L) const { _value.pushValue(L); }

	// Calls the function with the arguments in order and returns every result. Throws
	// LuaException when the function raises an error or is unset.
	LuaValueList call(lua_State* L, const LuaValueList& args = {}) const;

  private:
	LuaValue _value;
};

} // namespace luacpp
