/*
 * Calls the stored Lua function each time the state is asked for and maps the single enumeration
 * it returns to a native state. A Lua error, a wrong number of results, a value that does not
 * parse as an enumeration and an unknown enumeration all count as Invalid.
 */
#include "scripting/api/LuaExecutionContext.h"

#include "osapi/dialogs.h"
#include "scripting/ade_args.h"
#include "scripting/lua/LuaException.h"
#include "scripting/api/objs/declared_types.h"

#include <lua.hpp>

namespace scripting {
namespace api {

LuaExecutionContext::LuaExecutionContext(luacpp::LuaFunction contextFunction)
	: m_contextFunction(std::move(contextFunction))
{
}

executor::IExecutionContext::State LuaExecutionContext::determineContextState() const
{
	lua_State* L = m_contextFunction.getLuaState();
	luacpp::LuaValueList results;
	// A failing function has been reported by its handler; the context is gone for good.
	try {
		results = m_contextFunction.call(L);
	} catch (const luacpp::LuaException&) {
		return State::Invalid;
	}
	if (results.size() != 1) {
		os::dialogs::LuaError(L, "Need exactly one return value for Lua execution context function!");
		return State::Invalid;
	}
	// The result is pushed above the current top and parsed from there: with top at 2 it sits at
	// index 3. Resetting the top afterwards leaves the stack as it was.
	const int top = lua_gettop(L);
	results[0].pushValue(L);
	internal::Ade_get_args_skip = top;
	internal::Ade_get_args_lfunction = true;
	enum_h e;
	const bool ok = ade_get_args(L, "o", l_Enum.Get(&e)) == 1;
	lua_settop(L, top);
	if (!ok) {
		return State::Invalid;
	}
	switch (e.index) {
	case LE_CONTEXT_VALID:
		return State::Valid;
	case LE_CONTEXT_SUSPENDED:
		return State::Suspended;
	case LE_CONTEXT_INVALID:
		return State::Invalid;
	default:
		os::dialogs::LuaError(L, "Got invalid enum value %s from Lua context function.", e.getName().c_str());
		return State::Invalid;
	}
}

} // namespace api
} // namespace scripting
