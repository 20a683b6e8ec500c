#pragma once

// What the members of the script types ask first: whether they are called to assign, and the ship
// behind a ship handle.

#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/object.h"
#include "ship/ship.h"

#include <lua.hpp>

#include <utility>

namespace scripting {
namespace api {

// A virtual variable's function is called with an upvalue that tells an assignment from a read.
inline bool is_assignment(lua_State* L)
{
	return lua_toboolean(L, lua_upvalueindex(2)) != 0;
}

// The ship of a handle, or null when the object is gone or is no ship.
inline ship* ship_of(const object_h& h)
{
	const object* objp = object_of(h);
	return objp != nullptr && objp->type == OBJ_SHIP && objp->instance >= 0 ? &Ships[objp->instance] : nullptr;
}

// Reads the arguments with a ship handle first; the ship, or null when the read fails or the
// handle names no ship.
template <typename... Rest>
ship* ship_args(lua_State* L, const char* fmt, object_h** h, Rest&&... rest)
{
	if (!ade_get_args(L, fmt, l_Ship.GetPtr(h), std::forward<Rest>(rest)...)) {
		return nullptr;
	}
	return ship_of(**h);
}

} // namespace api
} // namespace scripting
