/*
 * Times Lua scripts that walk the mission's ship and weapon lists or ask for lines of sight
 * between points. Each benchmark opens a world with a hull and a rock model, fills the object
 * slots directly instead of going through full ship or weapon creation, merges the new objects
 * into the object list and then calls a global Lua function, bench_visit, in the timed loop.
 * close_world empties the shared global arrays again so that the next benchmark starts from
 * nothing.
 */
#include <benchmark/benchmark.h>

#include "ship_world.h"

#include "asteroid/asteroid.h"
#include "scripting/scripting.h"
#include "weapon/weapon.h"

namespace {

// open_world installs models in these slots and close_world unloads them. The ship class and the
// asteroid subtype refer to them by number.
constexpr int Hull_slot = 43;
constexpr int Rock_slot = 44;

// Ships of one box class in slots 0..ships-1, spread over a cube of the given size.
void add_ships(int ships, float spread)
{
	Ship_info.clear();
	Ship_info.resize(1);
	Ship_info[0].model_num = Hull_slot;
	for (int i = 0; i < ships; ++i) {
		vec3d pos;
		for (float& a : pos.a1d) {
			// Maps a random value from 0 to 1 onto -spread to spread: 0.75 with a spread of 5000
			// gives 2500.
			a = (frand() * 2.0f - 1.0f) * spread;
		}
		// The object's instance is i and Ships[i].objnum points back to the object. Both links
		// must agree, since handles and lists go from one to the other.
		const int objnum = obj_create(OBJ_SHIP, -1, i, nullptr, &pos, 15.0f, {Object::Object_Flags::Collides}, true);
		Ships[i] = ship();
		Ships[i].ship_info_index = 0;
		Ships[i].objnum = objnum;
		Ships[i].ship_list_index = ship_obj_list_add(objnum);
	}
}

// Every weapon slot holds a live laser object.
void add_weapons()
{
	for (int i = 0; i < MAX_WEAPONS; ++i) {
		const vec3d pos = vm_vec_new(static_cast<float>(i), 0.0f, 0.0f);
		// Unlike the ships and asteroids, the weapons get no Collides flag; they are here only to
		// be listed.
		const int objnum = obj_create(OBJ_WEAPON, -1, i, nullptr, &pos, 1.0f, {}, true);
		Weapons[i] = weapon();
		Weapons[i].objnum = objnum;
	}
}

void add_asteroids(int count, float spread)
{
	Asteroid_info.clear();
	Asteroid_info.resize(1);
	// The one subtype of the one asteroid type, which is why every rock below uses type 0 and
	// subtype 0.
	asteroid_subtype_info sub;
	sub.type_name = "Brown";
	sub.model_number = Rock_slot;
	Asteroid_info[0].subtypes.push_back(sub);
	for (int i = 0; i < count; ++i) {
		vec3d pos;
		for (float& a : pos.a1d) {
			a = (frand() * 2.0f - 1.0f) * spread;
		}
		const int objnum = obj_create(OBJ_ASTEROID, -1, i, nullptr, &pos, 12.0f, {Object::Object_Flags::Collides}, true);
		Asteroids[i] = asteroid();
		Asteroids[i].asteroid_type = 0;
		Asteroids[i].asteroid_subtype = 0;
		Asteroids[i].objnum = objnum;
	}
}

void open_world()
{
	bench_ship_world(Hull_slot, 15.0f, 100.0f, false);
	model_test::install_mesh_model(Rock_slot, qmf::box(12.0f));
}

void close_world()
{
	// Objects go first, while the slots and models they refer to are still there; only then are
	// the arrays reset and the models unloaded.
	obj_delete_all();
	ship_level_init();
	for (auto& w : Weapons) {
		w = weapon();
	}
	for (auto& a : Asteroids) {
		a = asteroid();
	}
	obj_init();
	Ship_info.clear();
	Asteroid_info.clear();
	model_unload(Hull_slot, 1);
	model_unload(Rock_slot, 1);
	os::dialogs::set_warning_recorder(nullptr);
}

// Every ship or weapon visited once from a script: by position up to the count (0), or through the
// list iterator (1). Both count the same handles.
void visit(benchmark::State& state, const char* by_index, const char* by_iterator)
{
	const bool iterate = state.range(0) != 0;
	// Both variants define the same global name, so the timed call is identical and only the
	// function body differs.
	Script_system.EvalString(iterate ? by_iterator : by_index);
	int visited = 0;
	for (auto _ : state) {
		Script_system.EvalStringWithReturn("bench_visit()", "|i", &visited);
		benchmark::DoNotOptimize(visited);
	}
	state.counters["visited"] = visited;
}

void BM_ScriptVisitsEveryShip(benchmark::State& state)
{
	open_world();
	add_ships(500, 5000.0f);
	// Newly created objects wait in a separate list until this merge, so it has to come after the
	// last add and before the script looks for them.
	obj_merge_created_list();
	visit(state,
	      "function bench_visit() local n = 0 for i = 1, #mn.Ships do if mn.Ships[i] then n = n + 1 end end "
	      "return n end",
	      "function bench_visit() local n = 0 for s in mn.getShipList() do n = n + 1 end return n end");
	close_world();
}
BENCHMARK(BM_ScriptVisitsEveryShip)->Arg(0)->Arg(1)->ArgName("iterator")->Unit(benchmark::kMicrosecond);

void BM_ScriptVisitsEveryWeapon(benchmark::State& state)
{
	open_world();
	add_weapons();
	obj_merge_created_list();
	visit(state,
	      "function bench_visit() local n = 0 for i = 1, #mn.Weapons do if mn.Weapons[i] then n = n + 1 end end "
	      "return n end",
	      "function bench_visit() local n = 0 for w in mn.getWeaponList() do n = n + 1 end return n end");
	close_world();
}
BENCHMARK(BM_ScriptVisitsEveryWeapon)->Arg(0)->Arg(1)->ArgName("iterator")->Unit(benchmark::kMicrosecond);

// One frame's 100 line-of-sight questions among 200 ships and 500 asteroids: random segments of
// the field, some blocked, some clear.
void BM_ScriptLineOfSightAmongShipsAndAsteroids(benchmark::State& state)
{
	open_world();
	add_ships(200, 2000.0f);
	add_asteroids(500, 2000.0f);
	obj_merge_created_list();
	// The points are made once, outside the timing. Point i is paired with point i + 100, so 200
	// points give 100 segments without sharing an end, and every iteration asks about the same
	// ones.
	Script_system.EvalString("bench_points = {} for i = 1, 200 do bench_points[i] = ba.createVector("
	                         "math.random(-2000, 2000), math.random(-2000, 2000), math.random(-2000, 2000)) end "
	                         "function bench_visit() local n = 0 for i = 1, 100 do "
	                         "if mn.hasLineOfSight(bench_points[i], bench_points[i + 100]) then n = n + 1 end end "
	                         "return n end");
	int clear = 0;
	for (auto _ : state) {
		Script_system.EvalStringWithReturn("bench_visit()", "|i", &clear);
		benchmark::DoNotOptimize(clear);
	}
	// Segments found clear in the last pass; the other pairs out of 100 were blocked.
	state.counters["clear"] = clear;
	close_world();
}
BENCHMARK(BM_ScriptLineOfSightAmongShipsAndAsteroids)->Unit(benchmark::kMicrosecond);

} // namespace
