// A frame of script orders over 50 ships: 100 giveOrder calls, each followed by a read of the
// order through Orders[1], against the same goals added by direct ai_add_ship_goal_scripting
// calls; and ship flags set and read by name, for the first and the last name of the flag tables.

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

void BM_GiveOrderDirect(benchmark::State& state)
{
	bench_fleet();
	ai_info* fleet[Fleet_size];
	int n = 0;
	for (object* o = obj_used_list.next; o != &obj_used_list && n < Fleet_size; o = o->next) {
		if (o->type == OBJ_SHIP) {
			fleet[n++] = &Ai_info[Ships[o->instance].ai_index];
		}
	}
	for (auto _ : state) {
		for (int i = 0; i < Orders_per_frame; ++i) {
			ai_info* aip = fleet[i % n];
			ai_add_ship_goal_scripting(AI_GOAL_CHASE, SM_ATTACK, 100, "Ship 50", aip, 0, 0.0f);
			benchmark::DoNotOptimize(aip->goals[0].priority);
		}
	}
	state.SetItemsProcessed(state.iterations() * Orders_per_frame);
	close_fleet();
}
BENCHMARK(BM_GiveOrderDirect);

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

} // namespace
