// A native script call through the binding ("oi|f" read, one result) against the same reads in a
// bare lua_CFunction; a LuaTable walk against a raw lua_next loop, apart and taking turns.

#include <benchmark/benchmark.h>

#include "scripting/ade_api.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/lua/LuaTable.h"
#include "scripting/scripting.h"

#include <lua.hpp>

#include <chrono>

namespace {

// Compares the engine's script binding with the plain Lua C API in two places: calling a native
// function and walking a table. run_loop compiles a script that makes 1000 calls and times it for
// bound_call, reached through the bl library, or for bare_call, a global that bench_state sets.
// The table benchmarks fill a table with thousand and sum it through LuaTable's iterator or
// through lua_next. They all work in the one session of Script_system, so each helper has to leave
// the Lua stack as it found it.
int bound_call(lua_State* L)
{
	vec3d* v = nullptr;
	int i = 0;
	float f = 0.0f;
	if (!scripting::ade_get_args(L, "oi|f", scripting::api::l_Vector.GetPtr(&v), &i, &f)) {
		return 0;
	}
	// The scripts pass the vector (1, 2, 3), 2 and 0.5, so both versions return 1 + 2 + 0.5 = 3.5.
	return scripting::ade_set_args(L, "f", v->xyz.x + static_cast<float>(i) + f);
}
const scripting::ade_lib l_BenchLib("BenchLib", nullptr, "bl", "Benchmark library");
const scripting::ade_func l_BenchLib_call("call", bound_call, l_BenchLib, "vector, number, [number]");

// The same reads without the framework: type checks by hand.
int bare_call(lua_State* L)
{
	// Compares the userdata's metatable with the one registered as "vector" and raises a Lua error
	// on a mismatch, whereas bound_call returns no result.
	auto* v = static_cast<vec3d*>(luaL_checkudata(L, 1, "vector"));
	const int i = static_cast<int>(luaL_checknumber(L, 2));
	const float f = static_cast<float>(luaL_optnumber(L, 3, 0.0));
	lua_pushnumber(L, v->xyz.x + static_cast<float>(i) + f);
	return 1;
}

lua_State* bench_state()
{
	lua_State* L = Script_system.GetLuaSession();
	lua_pushcfunction(L, bare_call);
	lua_setglobal(L, "bare_call");
	return L;
}

void run_loop(benchmark::State& state, const char* code)
{
	lua_State* L = bench_state();
	luaL_loadstring(L, code);
	const int chunk = lua_gettop(L);
	for (auto _ : state) {
		// The call consumes the function, so a copy is pushed and the compiled chunk keeps its
		// index for the next iteration.
		lua_pushvalue(L, chunk);
		lua_pcall(L, 0, 0, 0);
	}
	// Drops the chunk, so the shared stack ends at the height it had before.
	lua_settop(L, chunk - 1);
	// The 1000 has to match the loop count written in the scripts passed in.
	state.SetItemsProcessed(state.iterations() * 1000);
}

void BM_NativeCallBound(benchmark::State& state)
{
	// The vector is made and the function looked up once per 1000 calls, so the call itself
	// dominates the time.
	run_loop(state, "local v = ba.createVector(1, 2, 3) local c = bl.call for n = 1, 1000 do c(v, 2, 0.5) end");
}
BENCHMARK(BM_NativeCallBound);

void BM_NativeCallBare(benchmark::State& state)
{
	run_loop(state, "local v = ba.createVector(1, 2, 3) local c = bare_call for n = 1, 1000 do c(v, 2, 0.5) end");
}
BENCHMARK(BM_NativeCallBare);

luacpp::LuaTable thousand(lua_State* L)
{
	auto table = luacpp::LuaTable::create(L);
	for (int i = 1; i <= 1000; ++i) {
		table.addValue(i, i);
	}
	return table;
}

double walk_wrapped(const luacpp::LuaTable& table)
{
	double sum = 0;
	for (const auto& [key, value] : table) {
		sum += value.getNumber();
	}
	return sum;
}

double walk_raw(lua_State* L, const luacpp::LuaTable& table)
{
	double sum = 0;
	table.pushValue(L);
	// A nil key starts the walk. Each lua_next replaces the key with the next key and value;
	// popping only the value leaves the key for the following step. At the end lua_next takes the
	// key and pushes nothing, so the last pop removes the table.
	lua_pushnil(L);
	while (lua_next(L, -2) != 0) {
		sum += lua_tonumber(L, -1);
		lua_pop(L, 1);
	}
	lua_pop(L, 1);
	return sum;
}

void BM_LuaTableIteration(benchmark::State& state)
{
	lua_State* L = bench_state();
	const auto table = thousand(L);
	for (auto _ : state) {
		benchmark::DoNotOptimize(walk_wrapped(table));
	}
	state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_LuaTableIteration);

void BM_RawLuaNext(benchmark::State& state)
{
	lua_State* L = bench_state();
	const auto table = thousand(L);
	for (auto _ : state) {
		benchmark::DoNotOptimize(walk_raw(L, table));
	}
	state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_RawLuaNext);

// Both walks over one table, taking turns, so that the load of the machine falls on both alike;
// "ratio" is the wrapper's time over the raw walk's.
void BM_LuaTableIterationRatio(benchmark::State& state)
{
	using clock = std::chrono::steady_clock;
	lua_State* L = bench_state();
	const auto table = thousand(L);
	clock::duration wrapped{};
	clock::duration raw{};
	bool wrapped_first = true;
	for (auto _ : state) {
		for (int turn = 0; turn < 2; ++turn) {
			// The order swaps every iteration: first wrapped then raw, next raw then wrapped, so
			// neither walk always profits from a cache the other has warmed.
			const bool wrapper = (turn == 0) == wrapped_first;
			const auto start = clock::now();
			benchmark::DoNotOptimize(wrapper ? walk_wrapped(table) : walk_raw(L, table));
			(wrapper ? wrapped : raw) += clock::now() - start;
		}
		wrapped_first = !wrapped_first;
	}
	// Both durations come from the same clock, so the tick counts divide directly: 1.25 means the
	// wrapper took a quarter longer.
	state.counters["ratio"] = static_cast<double>(wrapped.count()) / static_cast<double>(raw.count());
	state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_LuaTableIterationRatio);

} // namespace
