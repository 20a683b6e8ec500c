#include "scripting/ade.h"

#include <lua.hpp>

namespace scripting {

void ade_stackdump(lua_State* L, TQX_string& out)
{
	const int top = lua_gettop(L);
	for (int i = 1; i <= top; ++i) {
		out += "\r\n" + std::to_string(i) + ": ";
		switch (lua_type(L, i)) {
		case LUA_TNIL:
			out += "NIL";
			break;
		case LUA_TNUMBER:
			out += "NUMBER [" + std::to_string(lua_tonumber(L, i)) + "]";
			break;
		case LUA_TBOOLEAN:
			out += lua_toboolean(L, i) ? "BOOLEAN [True]" : "BOOLEAN [False]";
			break;
		case LUA_TSTRING:
			out += TQX_string("STRING [\"") + lua_tostring(L, i) + "\"]";
			break;
		default:
			out += lua_typename(L, lua_type(L, i));
			break;
		}
	}
}

} // namespace scripting
