#include <benchmark/benchmark.h>

#include <random>

#include "cmdline/cmdline.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "ship/ship.h"
#include "utils/threading.h"
#include "weapon/weapon.h"

namespace {

polymodel Bench_model;

// Ships, weapons and (past the weapon slots) debris, spread so that each axis keeps a constant
// density of endpoints: the sweeps' active lists stay short and the pass grows as n log n.
void build_scene(int count)
{
	obj_init();
	The_mission = mission();
	Bench_model.rad = 10.0f;
	Polygon_models[1] = &Bench_model;
	Ship_info.clear();
		Ship_info.resize(1);
		for (auto& si : Ship_info) {
			si.flags.set(Ship::Info_Flags::Escapepod);
		}
	Ship_info[0].model_num = 1;
	Weapon_info.assign(1, weapon_info());
	Weapon_info[0].damage = 0.0f;
	std::mt19937 rng(static_cast<unsigned>(count));
	std::uniform_real_distribution<float> along(0.0f, 8.0f * static_cast<float>(count));
	int ships = 0;
	int weapons = 0;
	for (int i = 0; i < count; ++i) {
		const vec3d pos = vm_vec_new(along(rng), along(rng), along(rng));
		const bool is_ship = i % 10 == 0 && ships < MAX_SHIPS;
		const bool is_weapon = !is_ship && weapons < MAX_WEAPONS;
		const int slot = is_ship ? ships++ : (is_weapon ? weapons++ : -1);
		const ubyte type = is_ship ? OBJ_SHIP : (is_weapon ? OBJ_WEAPON : OBJ_DEBRIS);
		const int objnum = obj_create(type, -1, slot, nullptr, &pos, is_ship ? 10.0f : 1.0f,
		                              {Object::Object_Flags::Collides}, true);
		if (objnum < 0) {
			break;
		}
		object* objp = &Objects[objnum];
		objp->last_pos = pos;
		objp->last_pos.xyz.z -= 5.0f;
		objp->phys_info.mass = 10.0f;
		if (is_ship) {
			Ships[slot] = ship();
			Ships[slot].ship_info_index = 0;
			Ships[slot].objnum = objnum;
		} else if (is_weapon) {
			Weapons[slot] = weapon();
			Weapons[slot].objnum = objnum;
			Weapons[slot].weapon_info_index = 0;
			Weapons[slot].lifeleft = 1000.0f;
		}
	}
	obj_merge_created_list();
}

void BM_CollisionPass(benchmark::State& state)
{
	const int count = static_cast<int>(state.range(0));
	const bool threaded = state.range(1) != 0;
	const int saved = Cmdline_multithreading;
	if (threaded) {
		Cmdline_multithreading = 5;
		threading::init_task_pool();
		collide_init();
	}
	build_scene(count);
	for (auto _ : state) {
		// A fresh cache each pass, so every pair reaches its narrow phase.
		Collision_cached_pairs.clear();
		obj_sort_and_collide(nullptr);
		benchmark::ClobberMemory();
	}
	state.SetComplexityN(count);
	obj_delete_all();
	obj_reset_colliders();
	Polygon_models[1] = nullptr;
	if (threaded) {
		threading::shut_down_task_pool();
		collide_close();
		Cmdline_multithreading = saved;
	}
}

} // namespace

BENCHMARK(BM_CollisionPass)
	->ArgsProduct({{500, 1000, 2000, 5000}, {0}})
	->Complexity(benchmark::oNLogN)
	->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CollisionPass)->ArgsProduct({{500, 1000, 2000, 5000}, {1}})->Unit(benchmark::kMicrosecond);
