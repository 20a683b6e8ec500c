// The script vector and orientation values against a pure-Lua vector table doing the same work in
// the same state, and an executor pass over 10^4 callbacks that reschedule themselves.

#include <benchmark/benchmark.h>

#include "executor/executor.h"
#include "scripting/scripting.h"

#include <lua.hpp>

namespace {

// A vector as a plain Lua table with its own metatable, and an orientation as a table of nine
// numbers with the heading kept beside them, so that each side does the same arithmetic.
const char* const Pure_lua_vectors = R"(
local mt = {}
mt.__index = mt
function PV(x, y, z) return setmetatable({x = x, y = y, z = z}, mt) end
mt.__add = function(a, b) return PV(a.x + b.x, a.y + b.y, a.z + b.z) end
function mt:getNormalized()
	local m = math.sqrt(self.x * self.x + self.y * self.y + self.z * self.z)
	if m < 1e-7 then return PV(1, 0, 0) end
	return PV(self.x / m, self.y / m, self.z / m)
end
local omt = {}
omt.__index = omt
function PO(h)
	local c, s = math.cos(h), math.sin(h)
	return setmetatable({c, 0, -s, 0, 1, 0, s, 0, c, h = h}, omt)
end
omt.__mul = function(a, b)
	local r = {}
	for i = 0, 2 do
		for j = 1, 3 do
			r[i * 3 + j] = b[i * 3 + 1] * a[j] + b[i * 3 + 2] * a[3 + j] + b[i * 3 + 3] * a[6 + j]
		end
	end
	r.h = a.h + b.h
	return setmetatable(r, omt)
end
)";

lua_State* bench_state()
{
	lua_State* L = Script_system.GetLuaSession();
	if (luaL_dostring(L, Pure_lua_vectors) != 0) {
		lua_pop(L, 1);
	}
	return L;
}

void run_loop(benchmark::State& state, const char* setup, const char* body)
{
	lua_State* L = bench_state();
	luaL_dostring(L, setup);
	const std::string code = std::string("for i = 1, 1000 do ") + body + " end";
	luaL_loadstring(L, code.c_str());
	const int chunk = lua_gettop(L);
	for (auto _ : state) {
		lua_pushvalue(L, chunk);
		lua_pcall(L, 0, 0, 0);
	}
	lua_settop(L, chunk - 1);
	state.SetItemsProcessed(state.iterations() * 1000);
}

void BM_ScriptVectorAdd(benchmark::State& state)
{
	run_loop(state, "a = ba.createVector(1, 2, 3) b = ba.createVector(4, 5, 6)", "local c = a + b");
}
BENCHMARK(BM_ScriptVectorAdd);

void BM_PureLuaVectorAdd(benchmark::State& state)
{
	run_loop(state, "a = PV(1, 2, 3) b = PV(4, 5, 6)", "local c = a + b");
}
BENCHMARK(BM_PureLuaVectorAdd);

void BM_ScriptVectorGetNormalized(benchmark::State& state)
{
	run_loop(state, "a = ba.createVector(1, 2, 3)", "local c = a:getNormalized()");
}
BENCHMARK(BM_ScriptVectorGetNormalized);

void BM_PureLuaVectorGetNormalized(benchmark::State& state)
{
	run_loop(state, "a = PV(1, 2, 3)", "local c = a:getNormalized()");
}
BENCHMARK(BM_PureLuaVectorGetNormalized);

void BM_ScriptOrientationMul(benchmark::State& state)
{
	run_loop(state, "a = ba.createOrientation(0, 0, 0.5) b = ba.createOrientation(0, 0, 0.25)", "local c = a * b");
}
BENCHMARK(BM_ScriptOrientationMul);

void BM_PureLuaOrientationMul(benchmark::State& state)
{
	run_loop(state, "a = PO(0.5) b = PO(0.25)", "local c = a * b");
}
BENCHMARK(BM_PureLuaOrientationMul);

// Reading the heading of an orientation whose angles are current: no conversion per read.
void BM_ScriptOrientationHeadingRead(benchmark::State& state)
{
	run_loop(state, "a = ba.createOrientation(0, 0, 0.5)", "local h = a.h");
}
BENCHMARK(BM_ScriptOrientationHeadingRead);

void BM_PureLuaOrientationHeadingRead(benchmark::State& state)
{
	run_loop(state, "a = PO(0.5)", "local h = a.h");
}
BENCHMARK(BM_PureLuaOrientationHeadingRead);

// A property read (an enumeration's value), against the same plain field read.
void BM_ScriptEnumerationValueRead(benchmark::State& state)
{
	run_loop(state, "e = OS_MAIN", "local v = e.Value");
}
BENCHMARK(BM_ScriptEnumerationValueRead);

// Writing then reading the heading: the matrix is rebuilt only when it is asked for.
void BM_ScriptOrientationHeadingWriteRead(benchmark::State& state)
{
	run_loop(state, "a = ba.createOrientation(0, 0, 0.5)", "a.h = i * 0.001 local h = a.h");
}
BENCHMARK(BM_ScriptOrientationHeadingWriteRead);

void BM_ExecutorReschedulingCallbacks(benchmark::State& state)
{
	executor::Executor exec;
	int64_t calls = 0;
	for (int i = 0; i < 10000; ++i) {
		exec.post([&calls]() {
			++calls;
			return executor::CallbackResult::Reschedule;
		});
	}
	for (auto _ : state) {
		exec.process();
	}
	benchmark::DoNotOptimize(calls);
	state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ExecutorReschedulingCallbacks);

} // namespace
