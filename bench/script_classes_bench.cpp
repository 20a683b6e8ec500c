// tb.ShipClasses["name"] over 500 ship classes: through the table's name index, through the
// scan a table changed since the index was built falls back to, and the engine lookup alone.

#include <benchmark/benchmark.h>

#include "scripting/scripting.h"
#include "ship/ship.h"

#include <lua.hpp>

#include <cstdio>
#include <string>
#include <utility>

namespace {

constexpr int Classes = 500;

// 500 classes named "Class 000" ... "Class 499" in place of the loaded table for one run.
class ScopedClasses {
  public:
	explicit ScopedClasses(bool indexed)
	{
		std::swap(saved, Ship_info);
		saved_inited = Ships_inited;
		Ship_info.resize(Classes);
		for (int i = 0; i < Classes; ++i) {
			snprintf(Ship_info[static_cast<size_t>(i)].name, NAME_LENGTH, "Class %03d", i);
		}
		ship_build_name_index();
		if (!indexed) {
			// A class added after the index was built sends lookups to the scan.
			Ship_info.emplace_back();
		}
		Ships_inited = true;
	}
	~ScopedClasses()
	{
		std::swap(saved, Ship_info);
		ship_build_name_index();
		Ships_inited = saved_inited;
	}

  private:
	TQX_vector<ship_info> saved;
	bool saved_inited = false;
};

// Looks up ten names spread over the table, the last one at the end.
void run_lookups(benchmark::State& state, bool indexed)
{
	const ScopedClasses classes(indexed);
	lua_State* L = Script_system.GetLuaSession();
	const char* code = "local n = 0 for k = 49, 499, 50 do "
	                   "if tb.ShipClasses[Names[k]]:isValid() then n = n + 1 end end return n";
	luaL_dostring(L, "Names = {} for k = 0, 499 do Names[k] = string.format('class %03d', k) end");
	luaL_loadstring(L, code);
	const int chunk = lua_gettop(L);
	for (auto _ : state) {
		lua_pushvalue(L, chunk);
		lua_pcall(L, 0, 1, 0);
		benchmark::DoNotOptimize(lua_tointeger(L, -1));
		lua_pop(L, 1);
	}
	lua_settop(L, chunk - 1);
	state.SetItemsProcessed(state.iterations() * 10);
}

void BM_TablesShipClassByName(benchmark::State& state)
{
	run_lookups(state, true);
}
BENCHMARK(BM_TablesShipClassByName);

void BM_TablesShipClassByNameScan(benchmark::State& state)
{
	run_lookups(state, false);
}
BENCHMARK(BM_TablesShipClassByNameScan);

void BM_ShipInfoLookupNative(benchmark::State& state)
{
	const ScopedClasses classes(true);
	std::string names[10];
	for (int k = 0; k < 10; ++k) {
		char name[NAME_LENGTH];
		snprintf(name, sizeof(name), "class %03d", 49 + 50 * k);
		names[k] = name;
	}
	for (auto _ : state) {
		int n = 0;
		for (const auto& name : names) {
			n += ship_info_lookup(name.c_str()) >= 0 ? 1 : 0;
		}
		benchmark::DoNotOptimize(n);
	}
	state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_ShipInfoLookupNative);

} // namespace
