// 600 object handles sent as RPC values through the call packets' codec, against the same objects'
// network signatures sent as plain numbers through the codec, and written into packets by hand as
// the engine's own object packets do.

#include <benchmark/benchmark.h>

#include "network/multi_lua.h"
#include "network/multimsgs_io.h"
#include "object/object.h"
#include "scripting/ade_api.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/scripting.h"

#include <lua.hpp>

#include <vector>

namespace {

constexpr int Handles = 600;

// The Lua values belong to the state in L, so they must be let go before that state is cleared;
// end_world keeps this order.
struct handle_world {
	lua_State* L = nullptr;
	std::vector<luacpp::LuaValue> values;
	std::vector<luacpp::LuaValue> signatures;
	std::vector<object_h> handles;
};

handle_world make_world()
{
	handle_world w;
	obj_init();
	Script_system.Clear();
	w.L = Script_system.GetLuaSession();
	for (int i = 0; i < Handles; ++i) {
		const vec3d pos = vm_vec_new(static_cast<float>(i), 0.0f, 0.0f);
		const int objnum = obj_create(OBJ_ASTEROID, -1, i, nullptr, &pos, 10.0f, {}, false);
		if (objnum < 0) {
			break;
		}
		// Gives each object its own signature, from 16384 to 16983 for 600 objects, which fits a
		// ushort.
		Objects[objnum].net_signature = static_cast<ushort>(16384 + i);
		w.handles.emplace_back(&Objects[objnum]);
	}
	obj_merge_created_list();
	for (const object_h& h : w.handles) {
		// The handle goes through the stack only to be captured as a LuaValue; the pop keeps the
		// stack level over all 600.
		luacpp::convert::pushValue(w.L, scripting::api::l_Object.Set(h));
		w.values.push_back(luacpp::LuaValue::fromStack(w.L, -1));
		lua_pop(w.L, 1);
		w.signatures.push_back(luacpp::LuaValue::createValue(w.L, static_cast<int>(h.objp()->net_signature)));
	}
	return w;
}

void end_world(handle_world& w)
{
	w.values.clear();
	w.signatures.clear();
	Script_system.Clear();
	obj_delete_all();
}

// The member pointer picks which list is written, so handles and plain numbers run through exactly
// the same loop.
void serialise(benchmark::State& state, const std::vector<luacpp::LuaValue> handle_world::*list)
{
	handle_world w = make_world();
	ubyte packet[scripting::MAX_PACKET_SIZE];
	for (auto _ : state) {
		int size = 16;
		for (const luacpp::LuaValue& v : w.*list) {
			// Writing starts at offset 16 and goes back there once fewer than 16 bytes remain.
			// Nothing is sent: the same buffer is overwritten, which keeps the cost to the
			// encoding alone.
			if (size > scripting::MAX_PACKET_SIZE - 16) {
				size = 16;
			}
			lua_packet_write_value(w.L, v, packet, size);
		}
		benchmark::DoNotOptimize(packet);
	}
	state.SetItemsProcessed(state.iterations() * static_cast<int64_t>((w.*list).size()));
	end_world(w);
}

void BM_RpcSerialiseObjectHandles(benchmark::State& state)
{
	serialise(state, &handle_world::values);
}
BENCHMARK(BM_RpcSerialiseObjectHandles);

void BM_RpcSerialiseSignatureNumbers(benchmark::State& state)
{
	serialise(state, &handle_world::signatures);
}
BENCHMARK(BM_RpcSerialiseSignatureNumbers);

void BM_RpcCopySignaturesByHand(benchmark::State& state)
{
	handle_world w = make_world();
	for (auto _ : state) {
		packet_writer p(0);
		for (const object_h& h : w.handles) {
			// The same 16-byte margin as in serialise, but this writer restarts by setting its
			// size back to 1.
			if (p.size() > scripting::MAX_PACKET_SIZE - 16) {
				p.packet_size = 1;
			}
			// The handle is tested before its object is read, as a real sender must do, and a dead
			// one is written as signature 0.
			const object* objp = h.isValid() ? h.objp() : nullptr;
			p.sig(objp != nullptr ? objp->net_signature : 0);
		}
		benchmark::DoNotOptimize(p.data());
	}
	state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(w.handles.size()));
	end_world(w);
}
BENCHMARK(BM_RpcCopySignaturesByHand);

} // namespace
