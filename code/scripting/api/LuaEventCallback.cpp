/*
 * Turns a native object pointer into its script handle and appends that to the argument list,
 * using object index -1 for a null pointer.
 */
#include "scripting/api/LuaEventCallback.h"

#include "object/object.h"
#include "scripting/ade_api.h"

#include <lua.hpp>

namespace scripting {
namespace api {
namespace util {

void convert_arg(lua_State* L, luacpp::LuaValueList& out, object* objp)
{
	ade_set_object_with_breed(L, objp != nullptr ? OBJ_INDEX(objp) : -1);
	luacpp::LuaValue value;
	luacpp::convert::popValue(L, value, -1, true);
	out.push_back(std::move(value));
}

} // namespace util
} // namespace api
} // namespace scripting
