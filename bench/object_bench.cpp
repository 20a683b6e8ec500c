/*
 * Times obj_move_all at a fixed step of a sixtieth of a second over objects created once before
 * the loop, so each iteration goes on from the positions and velocities the last one left.
 */
#include <benchmark/benchmark.h>

#include "mission/missionparse.h"
#include "object/object.h"

// One move pass over a full pool of controlled, damped, turning objects.
static void BM_ObjMoveAllFullPool(benchmark::State& state)
{
	obj_init();
	The_mission = mission();
	for (int i = 0; i < MAX_OBJECTS; ++i) {
		// Lays the objects on a grid 100 wide with a spacing of 10: object 250 goes to x 500, y
		// 20.
		const vec3d pos = vm_vec_new(static_cast<float>(i % 100) * 10.0f, static_cast<float>(i / 100) * 10.0f, 0.0f);
		const int objnum = obj_create(OBJ_DEBRIS, -1, -1, nullptr, &pos, 1.0f, {Object::Object_Flags::Physics}, false);
		object* objp = &Objects[objnum];
		objp->phys_info.flags = PHYS_CONTROLLED | PHYS_SLIDE_ENABLED;
		objp->phys_info.desired_vel = vm_vec_new(1.0f, 2.0f, 50.0f);
		objp->phys_info.desired_rotvel = vm_vec_new(0.1f, 0.2f, 0.05f);
	}

	for (auto _ : state) {
		obj_move_all(1.0f / 60.0f);
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * MAX_OBJECTS);
	state.counters["objects/s"] =
		benchmark::Counter(static_cast<double>(state.iterations()) * MAX_OBJECTS, benchmark::Counter::kIsRate);
	obj_delete_all();
}
BENCHMARK(BM_ObjMoveAllFullPool)->Unit(benchmark::kMicrosecond);
