/*
 * Creates script RPCs under a short hash of their name: the hash is computed, the object built and
 * offered to add_rpc, and a refused one is dropped with a script error.
 */
#include "scripting/api/objs/rpc.h"

#include "network/multi_lua.h"
#include "osapi/dialogs.h"

namespace scripting {
namespace api {

ushort rpc_h_impl::hash_of(const char* name)
{
	uint32_t h = 2166136261u;
	// A null or empty name skips the loop and gives 0x1DC5.
	for (const char* c = name; c != nullptr && *c != '\0'; ++c) {
		h ^= static_cast<unsigned char>(*c);
		h *= 16777619u;
	}
	return static_cast<ushort>(h & 0x1FFF);
}

std::shared_ptr<rpc_h_impl> rpc_h_impl::create(lua_State* L, TQX_string name)
{
	// Must come before the name is moved from.
	const ushort hash = hash_of(name.c_str());
	auto rpc = std::make_shared<rpc_h_impl>(hash, std::move(name));
	if (!add_rpc(rpc)) {
		os::dialogs::LuaError(L,
		                      "This name is already in use for an RPC on this machine.\nIf you are using different "
		                      "RPC's for different machines with the same name, make sure that each machine actually "
		                      "only initializes one RPC object.");
		return nullptr;
	}
	return rpc;
}

rpc_h_impl::~rpc_h_impl()
{
	clean_rpc_refs();
}

} // namespace api
} // namespace scripting
