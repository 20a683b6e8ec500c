#pragma once

// Lua functions as native callbacks of engine events that pass world objects.

#include "scripting/lua/LuaFunction.h"

#include <functional>

class object;

namespace scripting {
namespace api {
namespace util {
// Appends the script handle of the object, typed by its kind.
void convert_arg(lua_State* L, luacpp::LuaValueList& out, object* objp);
} // namespace util

template <typename Ret, typename... Args>
class LuaEventCallback;

template <typename... Args>
class LuaEventCallback<void, Args...> {
  public:
	explicit LuaEventCallback(luacpp::LuaFunction func) : _func(std::move(func)) {}
	void operator()(Args... args) const
	{
		lua_State* L = _func.getLuaState();
		luacpp::LuaValueList list;
		(util::convert_arg(L, list, args), ...);
		_func.call(L, list);
	}

  private:
	luacpp::LuaFunction _func;
};

template <typename Ret, typename... Args>
std::function<Ret(Args...)> make_lua_callback(const luacpp::LuaFunction& func)
{
	return LuaEventCallback<Ret, Args...>(func);
}

} // namespace api
} // namespace scripting
