// A frame's reads of 500 ships from Lua: Position, Orientation and HitpointsLeft through the ship
// handle's members, against one hand-written lua_CFunction per ship that reads and pushes the same.

#include <benchmark/benchmark.h>

#include "scripting/ade_api.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/scripting.h"
#include "ship_world.h"

#include <lua.hpp>

namespace {

constexpr int Handles_bench_model_slot = 34;

// The same reads without the binding: the handle taken and tested by hand.
int bare_read(lua_State* L)
{
	// luaL_checkudata raises a Lua error for anything but "ship" userdata, so h needs no null
	// test. A handle that is no longer valid returns no values, and the caller's three locals
	// become nil.
	const auto* h = static_cast<const object_h*>(luaL_checkudata(L, 1, "ship"));
	if (!h->isValid()) {
		return 0;
	}
	const object* objp = h->objp();
	luacpp::convert::pushValue(L, scripting::api::l_Vector.Set(objp->pos));
	luacpp::convert::pushValue(L, scripting::api::l_Matrix.Set(scripting::api::matrix_h(&objp->orient)));
	lua_pushnumber(L, objp->hull_strength);
	return 3;
}

// 500 ships in the Lua table "bench_ships".
lua_State* bench_fleet()
{
	polymodel* pm = bench_ship_world(Handles_bench_model_slot, 5.0f, 10.0f, false);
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
	for (int i = 0; i < MAX_SHIPS; ++i) {
		// Rows of 25 ships, 100 units apart: i = 30 stands at (500, 100, 0).
		const vec3d pos = vm_vec_new(static_cast<float>(i % 25) * 100.0f, static_cast<float>(i / 25) * 100.0f, 0.0f);
		const int objnum = ship_create(&vmd_identity_matrix, &pos, 0, nullptr);
		if (objnum < 0) {
			// A failed creation ends the fleet early, which is why run_frames takes the ship count
			// from the table and not from MAX_SHIPS.
			break;
		}
		scripting::ship_handle_value(L, &Objects[objnum]).pushValue(L);
		// The handle lies on top of the table, hence index -2. lua_rawseti pops it, and i + 1 fits
		// Lua's arrays, which start at 1.
		lua_rawseti(L, -2, i + 1);
	}
	lua_setglobal(L, "bench_ships");
	lua_pushcfunction(L, bare_read);
	lua_setglobal(L, "bare_read");
	return L;
}

void run_frames(benchmark::State& state, const char* code)
{
	lua_State* L = bench_fleet();
	luaL_loadstring(L, code);
	// The compiled chunk stays at this stack index for the whole run. lua_pcall consumes the
	// function it calls, so each iteration pushes a fresh copy.
	const int chunk = lua_gettop(L);
	lua_getglobal(L, "bench_ships");
	const auto ships = static_cast<int64_t>(lua_objlen(L, -1));
	lua_pop(L, 1);
	for (auto _ : state) {
		lua_pushvalue(L, chunk);
		if (lua_pcall(L, 0, 0, 0) != 0) {
			state.SkipWithError(lua_tostring(L, -1));
			break;
		}
	}
	// Drops the chunk together with the error message that a failed call leaves above it.
	lua_settop(L, chunk - 1);
	state.SetItemsProcessed(state.iterations() * ships);
	state.counters["ships"] = static_cast<double>(ships);
	// The script state, which holds the ship handles, is cleared before the objects they refer to
	// are deleted.
	Script_system.Clear();
	obj_delete_all();
	ship_level_init();
}

void BM_ShipReadsThroughHandles(benchmark::State& state)
{
	run_frames(state, "local list = bench_ships for i = 1, #list do local s = list[i] "
	                  "local p, o, h = s.Position, s.Orientation, s.HitpointsLeft end");
}
BENCHMARK(BM_ShipReadsThroughHandles);

void BM_ShipReadsHandWritten(benchmark::State& state)
{
	// bare_read is put in a local first, so the loop pays for the call itself and not for a global
	// lookup per ship.
	run_frames(state, "local list = bench_ships local read = bare_read for i = 1, #list do "
	                  "local p, o, h = read(list[i]) end");
}
BENCHMARK(BM_ShipReadsHandWritten);

} // namespace
