#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "asteroid/asteroid.h"
#include "autopilot/autopilot.h"
#include "iff_defs/iff_defs.h"
#include "mission/missionparse.h"
#include "object/waypoint.h"
#include "playerman/playercontrol.h"
#include "ship_world.h"
#include "vantor2/vantor2.h"

namespace {

constexpr int Autopilot_bench_model_slot = 34;
constexpr float Nav_distance = 100000.0f;
constexpr int Carried_ships = 12;

struct autopilot_world {
	std::vector<object*> carried;
	std::vector<vec3d> start;
};

// 500 ships (a carried flight group, the rest friendly and hostile traffic well off the course)
// and 2000 asteroids in a field beside it; the nav point 100 km ahead.
autopilot_world setup_world()
{
	polymodel* pm = bench_ship_world(Autopilot_bench_model_slot, 5.0f, 10.0f, true);
	Ship_info.clear();
	Ship_info.resize(1);
	ship_info& si = Ship_info[0];
	strcpy_s(si.name, "Fighter");
	strcpy_s(si.qmf_file, pm->filename);
	si.num_detail_levels = pm->n_detail_levels;
	si.max_vel = vm_vec_new(0.0f, 0.0f, 50.0f);
	si.max_hull_strength = 100.0f;
	si.flags.set(Ship::Info_Flags::Fighter);
	The_mission.profile = ai_profile_t();
	The_mission.flags.reset();
	ai_level_init();
	Iff_info.assign(2, iff_info());
	Iff_info[0].attackee_bitmask = 1 << 1;
	Iff_info[1].attackee_bitmask = 1 << 0;

	autopilot_world world;
	for (int i = 0; i < MAX_SHIPS; ++i) {
		vec3d pos;
		if (i < Carried_ships) {
			pos = vm_vec_new(static_cast<float>(i) * 60.0f, 0.0f, 0.0f);
		} else {
			// Beside the course, farther from it than the hostile limit.
			const float side = (i % 2 == 0 ? 1.0f : -1.0f) * (6000.0f + static_cast<float>(i % 7) * 500.0f);
			pos = vm_vec_new(side, static_cast<float>(i % 11) * 100.0f, static_cast<float>(i) * 200.0f);
		}
		const int objnum = ship_create(&vmd_identity_matrix, &pos, 0, nullptr);
		if (objnum < 0) {
			break;
		}
		object* objp = &Objects[objnum];
		ship& sp = Ships[objp->instance];
		sp.team = i % 3 == 2 ? 1 : 0;
		if (i < Carried_ships) {
			sp.team = 0;
			sp.flags.set(Ship::Ship_Flags::Navpoint_carry);
			world.carried.push_back(objp);
			world.start.push_back(pos);
		}
	}
	for (int i = 0; i < MAX_ASTEROIDS; ++i) {
		const vec3d pos = vm_vec_new(-3000.0f - static_cast<float>(i % 40) * 50.0f,
		                             static_cast<float>(i / 40) * 50.0f, static_cast<float>(i) * 40.0f);
		const int objnum = obj_create(OBJ_ASTEROID, -1, i, nullptr, &pos, 10.0f, {}, false);
		if (objnum < 0) {
			break;
		}
		Asteroids[i] = asteroid();
		Asteroids[i].flags = AF_USED;
		Asteroids[i].objnum = objnum;
	}
	obj_merge_created_list();

	Player_obj = world.carried.front();
	Player_ship = &Ships[Player_obj->instance];
	Player_ai = &Ai_info[Player_ship->ai_index];
	Waypoint_lists.clear();
	waypoint_add_list("Far", {vm_vec_new(0.0f, 0.0f, Nav_distance)});
	NavSystem_Init();
	AddNav_Waypoint("Far", "Far", 1, 0);
	SelectNav("Far");
	return world;
}

void teardown_world()
{
	if (AutoPilotEngaged) {
		EndAutoPilot();
	}
	Navs.clear();
	CurrentNav = -1;
	for (asteroid& a : Asteroids) {
		a = asteroid();
	}
	Player_obj = nullptr;
	Player_ship = nullptr;
	Player_ai = nullptr;
	Player_use_ai = 0;
	obj_delete_all();
	ship_level_init();
	Waypoint_lists.clear();
	Iff_info.clear();
	model_unload(Autopilot_bench_model_slot, 1);
	Ship_info.clear();
}

// The cinematic's jump: the whole 100 km course is checked step by step against every ship and
// asteroid, then the flight group is moved. The counter max_ms is the slowest single jump.
void BM_NavWarp100km(benchmark::State& state)
{
	autopilot_world world = setup_world();
	if (!StartAutopilot()) {
		state.SkipWithError("the autopilot refused to start");
		teardown_world();
		return;
	}
	double max_ms = 0.0;
	for (auto _ : state) {
		state.PauseTiming();
		for (size_t i = 0; i < world.carried.size(); ++i) {
			world.carried[i]->pos = world.start[i];
		}
		state.ResumeTiming();
		const auto t0 = std::chrono::steady_clock::now();
		nav_warp(false);
		const auto t1 = std::chrono::steady_clock::now();
		max_ms = std::max(max_ms, std::chrono::duration<double, std::milli>(t1 - t0).count());
		benchmark::DoNotOptimize(world.carried.front()->pos);
	}
	state.counters["max_ms"] = max_ms;
	state.counters["jump_m"] = static_cast<double>(world.carried.front()->pos.xyz.z);
	teardown_world();
}
BENCHMARK(BM_NavWarp100km)->Unit(benchmark::kMillisecond);

// One autopilot frame of the plain variant with the same world: the check at the player's place,
// dead ship points, visits, the compression ramp and linking.
void BM_NavSystemFrame(benchmark::State& state)
{
	setup_world();
	if (!StartAutopilot()) {
		state.SkipWithError("the autopilot refused to start");
		teardown_world();
		return;
	}
	for (auto _ : state) {
		NavSystem_Do();
	}
	teardown_world();
}
BENCHMARK(BM_NavSystemFrame)->Unit(benchmark::kMicrosecond);

} // namespace
