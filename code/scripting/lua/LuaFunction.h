#pragma once

#include "scripting/lua/LuaTable.h"

#include <functional>

namespace luacpp {

// A native body callable from Lua; it returns its results as values.
using LuaFunctionObject = std::function<LuaValueList(lua_State*, const LuaValueList&)>;

// A Lua function held by reference, called under a protected call with an optional error
// handler.
class LuaFunction : public LuaValue {
  public:
	LuaFunction() = default;

	// Empty when the value is no function.
	static LuaFunction fromValue(const LuaValue& value);
	// Compiles a chunk; throws LuaException with the compiler's message.
	static LuaFunction createFromCode(lua_State* L, const TQX_string& code, const TQX_string& name = "");
	static LuaFunction createFromCFunction(lua_State* L, lua_CFunction function, const LuaValueList& upvalues = {});
	static LuaFunction createFromStdFunction(lua_State* L, LuaFunctionObject function);

	void setReference(const LuaReferencePtr& ref) override;
	bool setEnvironment(const LuaTable& table);
	void setErrorFunction(const LuaFunction& errorFunc);
	const LuaValue& getErrorFunction() const { return _errorFunction; }

	// Calls the function with the arguments in order and returns every result. Throws
	// LuaException when it raises an error or is unset.
	LuaValueList call(lua_State* L, const LuaValueList& args = {}) const;
	LuaValueList operator()(lua_State* L, const LuaValueList& args = {}) const { return call(L, args); }

  private:
	LuaValue _errorFunction;
};

namespace convert {
bool popValue(lua_State* L, LuaFunction& target, int stackposition = -1, bool remove = true);
} // namespace convert

} // namespace luacpp
