// A frame of script orders over 50 ships: 100 giveOrder calls, each followed by a read of the
// order through Orders[1], against a hand-written function per order that calls
// ai_add_ship_goal_scripting directly and reads the goal back; and ship flags set and read by name, for the first and the last name of the flag tables.

#include <benchmark/benchmark.h>

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "scripting/ade_api.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/scripting.h"
#include "ship_world.h"

#include <lua.hpp>

namespace {

constexpr int Orders_bench_model_slot = 35;
constexpr int Fleet_size = 50;
constexpr int Orders_per_frame = 100;

// The fleet in the Lua table "bench_ships", and the target of every order in "bench_target".
lua_State* bench_fleet()
{
	polymodel* pm = bench_ship_world(Orders_bench_model_slot, 5.0f, 10.0f, false);
	Ship_info.clear();
	Ship_info.resize(1);
	ship_info& si = Ship_info[0];
	strcpy_s(si.name, "Fighter");
	strcpy_s(si.qmf_file, pm->filename);
	si.num_detail_levels = pm->n_detail_levels;
	si.max_hull_strength = 100.0f;
	Script_system.Clear();
	lua_State* L = Script_system.GetLuaSession();
	lua_newtable(L);
	for (int i = 0; i <= Fleet_size; ++i) {
		const vec3d pos = vm_vec_new(static_cast<float>(i) * 100.0f, 0.0f, 0.0f);
		char name[NAME_LENGTH];
		snprintf(name, sizeof(name), "Ship %d", i);
		const int objnum = ship_create(&vmd_identity_matrix, &pos, 0, name);
		if (objnum < 0) {
			break;
		}
		scripting::ship_handle_value(L, &Objects[objnum]).pushValue(L);
		if (i == Fleet_size) {
			lua_setglobal(L, "bench_target");
		} else {
			lua_rawseti(L, -2, i + 1);
		}
	}
	lua_setglobal(L, "bench_ships");
	return L;
}

void close_fleet()
{
	Script_system.Clear();
	obj_delete_all();
	ship_level_init();
}

void run_chunk(benchmark::State& state, lua_State* L, const char* code, int64_t items)
{
	luaL_loadstring(L, code);
	const int chunk = lua_gettop(L);
	for (auto _ : state) {
		lua_pushvalue(L, chunk);
		if (lua_pcall(L, 0, 0, 0) != 0) {
			state.SkipWithError(lua_tostring(L, -1));
			break;
		}
	}
	lua_settop(L, chunk - 1);
	state.SetItemsProcessed(state.iterations() * items);
}

void BM_GiveOrderAndReadThroughHandles(benchmark::State& state)
{
	lua_State* L = bench_fleet();
	run_chunk(state, L,
	          "local list, target = bench_ships, bench_target for i = 1, 100 do "
	          "local s = list[(i - 1) % #list + 1] s:giveOrder(ORDER_ATTACK, target, nil, 1.0) "
	          "local p = s.Orders[1].Priority end",
	          Orders_per_frame);
	close_fleet();
}
BENCHMARK(BM_GiveOrderAndReadThroughHandles);

// The two halves of that frame apart: where the binding's time goes.
void BM_GiveOrderThroughHandles(benchmark::State& state)
{
	lua_State* L = bench_fleet();
	run_chunk(state, L,
	          "local list, target = bench_ships, bench_target for i = 1, 100 do "
	          "list[(i - 1) % #list + 1]:giveOrder(ORDER_ATTACK, target, nil, 1.0) end",
	          Orders_per_frame);
	close_fleet();
}
BENCHMARK(BM_GiveOrderThroughHandles);

void BM_ReadOrderThroughHandles(benchmark::State& state)
{
	lua_State* L = bench_fleet();
	Script_system.EvalString("for i = 1, #bench_ships do bench_ships[i]:giveOrder(ORDER_ATTACK, bench_target) end");
	run_chunk(state, L,
	          "local list = bench_ships for i = 1, 100 do local p = list[(i - 1) % #list + 1].Orders[1].Priority end",
	          Orders_per_frame);
	close_fleet();
}
BENCHMARK(BM_ReadOrderThroughHandles);

// The same order without the binding: the handles taken and tested by hand, the goal added by the
// goal service and its priority read back from the first slot.
int bare_order(lua_State* L)
{
	const auto* h = static_cast<const object_h*>(luaL_checkudata(L, 1, "ship"));
	const auto* t = static_cast<const object_h*>(luaL_checkudata(L, 2, "ship"));
	if (!h->isValid() || !t->isValid()) {
		return 0;
	}
	ai_info* aip = &Ai_info[Ships[h->objp()->instance].ai_index];
	ai_add_ship_goal_scripting(AI_GOAL_CHASE, SM_ATTACK, 100, Ships[t->objp()->instance].ship_name, aip, 0, 0.0f);
	lua_pushboolean(L, 1);
	lua_pushinteger(L, aip->goals[0].priority);
	return 2;
}

void BM_GiveOrderHandWritten(benchmark::State& state)
{
	lua_State* L = bench_fleet();
	lua_pushcfunction(L, bare_order);
	lua_setglobal(L, "bare_order");
	run_chunk(state, L,
	          "local list, target, order = bench_ships, bench_target, bare_order for i = 1, 100 do "
	          "local s = list[(i - 1) % #list + 1] local ok, p = order(s, target) end",
	          Orders_per_frame);
	close_fleet();
}
BENCHMARK(BM_GiveOrderHandWritten);

// The first object flag name and the last AI flag name, the two ends of the lookup.
void BM_ShipFlagByName(benchmark::State& state, const char* name)
{
	lua_State* L = bench_fleet();
	lua_pushstring(L, name);
	lua_setglobal(L, "bench_flag");
	run_chunk(state, L,
	          "local s, f = bench_ships[1], bench_flag for i = 1, 100 do s:setFlag(true, f) "
	          "local v = s:getFlag(f) end",
	          200);
	close_fleet();
}
BENCHMARK_CAPTURE(BM_ShipFlagByName, first, Object_flag_names[0].flag_name);
BENCHMARK_CAPTURE(BM_ShipFlagByName, last, Ai_flag_names[Num_ai_flag_names - 1].name);

// Reads alone: setting a flag does its own flag's work, which differs from flag to flag.
void BM_ShipGetFlagByName(benchmark::State& state, const char* name)
{
	lua_State* L = bench_fleet();
	lua_pushstring(L, name);
	lua_setglobal(L, "bench_flag");
	run_chunk(state, L, "local s, f = bench_ships[1], bench_flag for i = 1, 100 do local v = s:getFlag(f) end", 100);
	close_fleet();
}
BENCHMARK_CAPTURE(BM_ShipGetFlagByName, first, Object_flag_names[0].flag_name);
BENCHMARK_CAPTURE(BM_ShipGetFlagByName, last, Ai_flag_names[Num_ai_flag_names - 1].name);

} // namespace
