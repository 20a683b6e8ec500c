#pragma once

// A script remote procedure call: a named function that the scripts of one machine of a network
// game run on the others, and the "rpc" script type that refers to it.

#include "globalincs/pstypes.h"
#include "io/timer.h"
#include "scripting/api/objs/enums.h"
#include "scripting/lua/LuaFunction.h"

#include <memory>

struct lua_State;

namespace scripting {
namespace api {

struct rpc_h_impl {
	// The low 13 bits of the name's 32-bit FNV-1a hash: the call's identity on the wire.
	static ushort hash_of(const char* name);

	// Registers a new RPC of that name; null (with the script error reported) when the name, or
	// another name of the same hash, is already taken by an RPC that still exists.
	static std::shared_ptr<rpc_h_impl> create(lua_State* L, TQX_string name);

	rpc_h_impl(ushort hash_in, TQX_string name_in) : hash(hash_in), name(std::move(name_in)) {}
	~rpc_h_impl();
	rpc_h_impl(const rpc_h_impl&) = delete;
	rpc_h_impl& operator=(const rpc_h_impl&) = delete;

	const ushort hash;
	const TQX_string name;
	luacpp::LuaFunction func;
	lua_enum mode = ENUM_INVALID;
	lua_enum recipient = ENUM_INVALID;
	UI_TIMESTAMP lastCalled = UI_TIMESTAMP::never();
	// Counts the runs as well: two runs within one millisecond leave lastCalled unchanged.
	int runs = 0;
};

} // namespace api
} // namespace scripting
