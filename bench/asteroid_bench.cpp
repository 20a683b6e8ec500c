#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "ship_world.h"

#include "asteroid/asteroid.h"
#include "hud/hudescort.h"
#include "mission/missionparse.h"
#include "object/objcollide.h"
#include "render/3d.h"
#include "vantor2/vantor2.h"

namespace {

constexpr int Rock_slot = 41;
constexpr int Hull_slot = 42;

// A capital ship at the origin inside an active field of count large asteroids, all within
// reach of its hull, the ship on the escort list so every asteroid is tested for a course on it.
int asteroid_world(int count, float spread)
{
	bench_ship_world(Hull_slot, 200.0f, 1.0e6f, true);
	model_test::install_mesh_model(Rock_slot, qmf::box(10.0f));
	Asteroid_info.clear();
	Asteroid_info.resize(3);
	for (int i = 0; i < 3; ++i) {
		asteroid_info& info = Asteroid_info[static_cast<size_t>(i)];
		info.type = i;
		info.max_speed = 40.0f;
		info.initial_asteroid_strength = 100.0f;
		info.num_detail_levels = 1;
		asteroid_subtype_info sub;
		sub.type_name = "Brown";
		sub.model_number = Rock_slot;
		info.subtypes.push_back(sub);
	}
	Ship_info.clear();
	Ship_info.resize(1);
	Ship_info[0].model_num = Hull_slot;
	Ship_info[0].flags.set(Ship::Info_Flags::Capital);
	The_mission.profile = ai_profile_t();
	for (int& n : The_mission.profile.max_incoming_asteroids) {
		n = 3;
	}
	asteroid_level_init();
	asteroid_field& f = Asteroid_field;
	f.min_bound = vm_vec_new(-3000, -3000, -3000);
	f.max_bound = vm_vec_new(3000, 3000, 3000);
	f.bound_rad = 5196.0f;
	f.field_asteroid_type = {"Brown"};
	f.num_initial_asteroids = count;
	f.speed = 20.0f;
	Eye_position = vm_vec_new(0, 0, 1.0e6f);
	Eye_matrix = vmd_identity_matrix;

	const vec3d origin = vmd_zero_vector;
	const int objnum = obj_create(OBJ_SHIP, -1, 0, nullptr, &origin, 350.0f,
	                              {Object::Object_Flags::Physics, Object::Object_Flags::Collides}, true);
	Ships[0] = ship();
	Ships[0].ship_info_index = 0;
	Ships[0].objnum = objnum;
	Ships[0].ship_list_index = ship_obj_list_add(objnum);
	hud_add_ship_to_escort(objnum, 1);
	for (int i = 0; i < count; ++i) {
		object* objp = asteroid_create(&f, ASTEROID_TYPE_LARGE, 0, false);
		if (objp == nullptr) {
			break;
		}
		for (int a = 0; a < 3; ++a) {
			objp->pos.a1d[a] = (frand() * 2.0f - 1.0f) * spread;
		}
		// Each one is heading past or into the hull.
		vm_vec_copy_scale(&objp->phys_info.vel, &objp->pos, -0.05f);
		objp->phys_info.desired_vel = objp->phys_info.vel;
		vm_vec_scale_add(&objp->last_pos, &objp->pos, &objp->phys_info.vel, -0.02f);
	}
	obj_merge_created_list();
	return objnum;
}

void close_world()
{
	remove_all_asteroids();
	asteroid_level_init();
	obj_init();
	Asteroid_info.clear();
	Ship_info.clear();
	Ships[0] = ship();
	model_unload(Rock_slot, 1);
	model_unload(Hull_slot, 1);
}

// The object system's pre- and post-move calls for every asteroid and the field's frame; the
// wrap tests and course marks come every 2 s per asteroid, spread by their first stamps.
void BM_AsteroidMovePasses(benchmark::State& state)
{
	const int count = static_cast<int>(state.range(0));
	asteroid_world(count, 2500.0f);
	flFrametime = 0.016f;
	const size_t allocations = bench_allocation_count();
	for (auto _ : state) {
		for (int i = 0; i < MAX_ASTEROIDS; ++i) {
			const asteroid& a = Asteroids[i];
			if (a.flags & AF_USED) {
				object* objp = &Objects[a.objnum];
				asteroid_process_pre(objp);
				asteroid_process_post(objp);
			}
		}
		asteroid_frame();
		timer_start_frame();
	}
	state.counters["allocs/iter"] =
	    static_cast<double>(bench_allocation_count() - allocations) / static_cast<double>(state.iterations());
	state.SetComplexityN(count);
	close_world();
}
BENCHMARK(BM_AsteroidMovePasses)->Arg(500)->Arg(1000)->Arg(2000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

// The ship-asteroid narrow phase for every asteroid against the capital ship, the ship heavy.
void BM_ShipAsteroidNarrowPhase(benchmark::State& state)
{
	const int count = static_cast<int>(state.range(0));
	const int ship_objnum = asteroid_world(count, 400.0f);
	flFrametime = 0.016f;
	int hits = 0;
	for (auto _ : state) {
		for (int i = 0; i < MAX_ASTEROIDS; ++i) {
			const asteroid& a = Asteroids[i];
			if (!(a.flags & AF_USED)) {
				continue;
			}
			collision_info_struct cis;
			init_collision_info_struct(&cis);
			cis.heavy = &Objects[ship_objnum];
			cis.light = &Objects[a.objnum];
			vec3d hitpos;
			hits += asteroid_check_collision(&Objects[a.objnum], &Objects[ship_objnum], &hitpos, &cis);
		}
	}
	benchmark::DoNotOptimize(hits);
	state.SetComplexityN(count);
	close_world();
}
BENCHMARK(BM_ShipAsteroidNarrowPhase)->Arg(500)->Arg(1000)->Arg(2000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

} // namespace
