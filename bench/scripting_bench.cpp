// Hook firing with conditioned Lua actions, and value serialisation against the built-in dkjson
// module in the same Lua state.

#include <benchmark/benchmark.h>

#include "def_files/def_files.h"
#include "scripting/global_hooks.h"
#include "scripting/scripting.h"
#include "scripting/util/LuaValueSerializer.h"
#include "vantor2/vantor2.h"

#include <lua.hpp>

namespace {

// Built once when the program starts and shared by each run of the firing benchmark; actions
// attach to it by its hook id.
const std::shared_ptr<scripting::Hook<>> Bench_hook = scripting::Hook<>::Factory("On Bench Fire", "Benchmarks only.");

// Derives the cached value from the same type and string it stores. Code that changes either field
// afterwards has to fill the cache again, or the two disagree.
script_condition condition(ConditionalType type, const char* value)
{
	script_condition c;
	c.condition_type = type;
	c.condition_string = value;
	c.condition_cached_value = cache_condition(type, value);
	return c;
}

void BM_HookFiring(benchmark::State& state)
{
	// The library may call this function several times while it settles on an iteration count, so
	// each call starts from a cleared system; otherwise actions would pile up beyond the requested
	// number.
	Script_system.Clear();
	lua_State* L = Script_system.GetLuaSession();
	for (int i = 0; i < state.range(0); ++i) {
		script_action action;
		action.global_conditions.push_back(condition(CHC_APPLICATION, "Vantor"));
		action.global_conditions.push_back(condition(CHC_MULTI_SERVER, "Client"));
		action.hook.hook_function.language = 1;
		// The "or 0" makes the first call work, when bench_count is still nil.
		action.hook.hook_function.function = luacpp::LuaFunction::createFromCode(L, "bench_count = (bench_count or 0) + 1", "bench");
		Script_system.AddConditionedHook(Bench_hook->getHookId(), std::move(action));
	}
	// The flag is global and shared with the other benchmarks, so its old value is put back after
	// the loop.
	const bool saved = Scripting_game_init_run;
	Scripting_game_init_run = true;
	for (auto _ : state) {
		if (Bench_hook->isActive()) {
			Bench_hook->run();
		}
	}
	Scripting_game_init_run = saved;
	Script_system.Clear();
}
BENCHMARK(BM_HookFiring)->Arg(0)->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);

// One state with a 1000-element record table and the dkjson module in the global "dkjson".
lua_State* serialisation_state()
{
	Script_system.Clear();
	lua_State* L = Script_system.GetLuaSession();
	const default_file df = defaults_get_file("dkjson.lua");
	// The size is passed with the pointer, so the text needs no terminating null. The loaded chunk
	// is called for one result, and lua_setglobal pops that result, which leaves the stack as it
	// was.
	luaL_loadbuffer(L, static_cast<const char*>(df.data), df.size, "dkjson");
	lua_call(L, 0, 1);
	lua_setglobal(L, "dkjson");
	// Record 3, for example, is { id = 3, x = 1.5, name = 'item3', on = false }. The text is
	// encoded from the same table, so encoding and decoding handle the same data.
	luaL_dostring(L, "bench_value = {}\n"
	                 "for i = 1, 1000 do bench_value[i] = { id = i, x = i * 0.5, name = 'item' .. i, on = i % 2 == 0 } end\n"
	                 "bench_text = dkjson.encode(bench_value)\n");
	return L;
}

// The value is taken from the top of the stack before the pop, so the caller gets the stack back
// at its old height.
luacpp::LuaValue global(lua_State* L, const char* name)
{
	lua_getglobal(L, name);
	luacpp::LuaValue v = luacpp::LuaValue::fromStack(L, -1);
	lua_pop(L, 1);
	return v;
}

void BM_SerializeValue(benchmark::State& state)
{
	lua_State* L = serialisation_state();
	const luacpp::LuaValue value = global(L, "bench_value");
	for (auto _ : state) {
		benchmark::DoNotOptimize(scripting::util::LuaValueSerializer(value).serialize());
	}
	Script_system.Clear();
}
BENCHMARK(BM_SerializeValue)->Unit(benchmark::kMicrosecond);

void BM_DeserializeValue(benchmark::State& state)
{
	lua_State* L = serialisation_state();
	// Serialised once before the loop, so the timing covers deserialising alone.
	const auto bytes = scripting::util::LuaValueSerializer(global(L, "bench_value")).serialize();
	for (auto _ : state) {
		benchmark::DoNotOptimize(scripting::util::LuaValueDeserializer(L).deserialize(bytes));
	}
	Script_system.Clear();
}
BENCHMARK(BM_DeserializeValue)->Unit(benchmark::kMicrosecond);

void BM_DkjsonEncode(benchmark::State& state)
{
	lua_State* L = serialisation_state();
	luaL_loadstring(L, "return dkjson.encode(bench_value)");
	// Keeps the compiled chunk at a fixed index. lua_call consumes the function it calls, so each
	// pass pushes a copy, and compiling stays out of the timing.
	const int f = lua_gettop(L);
	for (auto _ : state) {
		lua_pushvalue(L, f);
		lua_call(L, 0, 1);
		// Drops the result, or the stack would grow by one value per iteration.
		lua_pop(L, 1);
	}
	lua_settop(L, 0);
	Script_system.Clear();
}
BENCHMARK(BM_DkjsonEncode)->Unit(benchmark::kMicrosecond);

void BM_DkjsonDecode(benchmark::State& state)
{
	lua_State* L = serialisation_state();
	luaL_loadstring(L, "return dkjson.decode(bench_text)");
	const int f = lua_gettop(L);
	for (auto _ : state) {
		lua_pushvalue(L, f);
		lua_call(L, 0, 1);
		lua_pop(L, 1);
	}
	lua_settop(L, 0);
	Script_system.Clear();
}
BENCHMARK(BM_DkjsonDecode)->Unit(benchmark::kMicrosecond);

} // namespace
