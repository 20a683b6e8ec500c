/*
 * Times weapon and damage code in worlds built by hand: frame passes over live weapons, one shot
 * created and deleted in a crowded world, heat seekers looking for targets, and repeated hits on a
 * ship with many subsystems. Each benchmark calls setup to fill the global class tables, adds its
 * objects, runs its loop and calls teardown. They share those tables and the object list, so the
 * two calls must stay paired. Weapon class 0 is the laser and class 1 the heat seeker.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "ai/ai.h"
#include "bmpman/bmpman.h"
#include "particle/ParticleManager.h"
#include "io/timer.h"
#include "model/model_helpers.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "ship/ship.h"
#include "ship/ship_frame.h"
#include "weapon/weapon.h"
#include "weapon/weapon_frame.h"
#include "ship_world.h"

namespace {

// Setup loads the model into this slot and teardown unloads it from there.
constexpr int Bench_model_slot = 32;

// A laser, a heat seeker and a box-model ship class with subsys_count subsystems around its centre.
void setup(int subsys_count)
{
	polymodel* pm = bench_ship_world(Bench_model_slot, 50.0f, 100.0f, true);
	Weapon_info.assign(2, weapon_info());
	for (int i = 0; i < 2; ++i) {
		weapon_info& w = Weapon_info[static_cast<size_t>(i)];
		w.render_type = WRT_LASER;
		w.max_speed = 300.0f;
		// Long enough that shots do not expire while timed: at 1/60 a pass it lasts 60 million
		// passes.
		w.lifetime = 1.0e6f;
		w.damage = 10.0f;
	}
	Weapon_info[0].subtype = WP_LASER;
	Weapon_info[1].subtype = WP_MISSILE;
	Weapon_info[1].wi_flags.set(Weapon::Info_Flags::Homing_heat);
	Weapon_info[1].fov = 0.5f;
	Ship_info.clear();
	Ship_info.resize(1);
	ship_info& si = Ship_info[0];
	strcpy_s(si.name, "Cruiser");
	strcpy_s(si.qmf_file, pm->filename);
	si.num_detail_levels = pm->n_detail_levels;
	si.max_hull_strength = 1.0e9f;
	for (int i = 0; i < subsys_count; ++i) {
		model_subsystem ms;
		snprintf(ms.subobj_name, sizeof(ms.subobj_name), "sub%d", i);
		// Types cycle through 1 to 9, so sub0 and sub9 share type 1.
		ms.type = 1 + i % 9;
		ms.model_num = pm->id;
		ms.radius = 10.0f;
		ms.max_subsys_strength = 1.0e9f;
		si.subsystems.push_back(std::move(ms));
	}
	// The count must equal the size of the vector filled above.
	si.n_subsystems = subsys_count;
	weapon_level_init();
}

void teardown()
{
	// Objects go first, while the class tables they index are still filled.
	obj_delete_all();
	weapon_level_init();
	ship_level_init();
	ship_clear_subsystems();
	model_unload(Bench_model_slot, 1);
	Ship_info.clear();
	Weapon_info.clear();
}

void fire_many(int n, int cls)
{
	for (int i = 0; i < n; ++i) {
		// Shots form a grid of 50 to a row, 10 units apart; shot 2899 sits at (490, 570, 0).
		const vec3d pos = vm_vec_new(static_cast<float>(i % 50) * 10.0f, static_cast<float>(i / 50) * 10.0f, 0.0f);
		weapon_create(&pos, &vmd_identity_matrix, cls, -1);
	}
	// The benchmarks walk obj_used_list, so newly created objects have to be merged into it first.
	obj_merge_created_list();
}

} // namespace

// The pre and post passes of every live weapon; the frame should grow linearly in live weapons.
static void BM_WeaponFramePasses(benchmark::State& state)
{
	const int n = static_cast<int>(state.range(0));
	setup(0);
	fire_many(n, 0);
	for (auto _ : state) {
		// There is no type check here, so the list must hold nothing but weapons.
		for (object* o = obj_used_list.next; o != &obj_used_list; o = o->next) {
			weapon_process_pre(o, 1.0f / 60.0f);
			weapon_process_post(o, 1.0f / 60.0f);
		}
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * n);
	teardown();
}
BENCHMARK(BM_WeaponFramePasses)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

// One more shot and its release with 2900 weapons live: the slot search dominates.
static void BM_SustainedFireNearFull(benchmark::State& state)
{
	setup(0);
	fire_many(2900, 0);
	const vec3d pos = vmd_zero_vector;
	for (auto _ : state) {
		const int objnum = weapon_create(&pos, &vmd_identity_matrix, 0, -1);
		benchmark::DoNotOptimize(objnum);
		// Deleting the shot within the iteration brings the live count back to 2900 each time.
		obj_delete(objnum);
	}
	teardown();
}
BENCHMARK(BM_SustainedFireNearFull)->Unit(benchmark::kMicrosecond);

// 200 heat seekers searching a 1000-object scene.
static void BM_HeatSeekerSearch(benchmark::State& state)
{
	setup(0);
	// 480 ships and 320 pieces of scenery the search walks past, plus the 200 seekers.
	for (int i = 0; i < 800; ++i) {
		// Targets stand 40 to a row, 60 units apart, at z = 500, ahead of the seekers that are
		// fired from z = 0 along +z. Ships fill the first 12 rows and scenery the other 8.
		const vec3d pos = vm_vec_new(static_cast<float>(i % 40) * 60.0f, static_cast<float>(i / 40) * 60.0f, 500.0f);
		if (i < 480) {
			const int objnum = ship_create(&vmd_identity_matrix, &pos, 0);
			Ships[Objects[objnum].instance].team = 1;
		} else {
			obj_create(OBJ_DEBRIS, -1, 0, nullptr, &pos, 1.0f, {}, false);
		}
	}
	// Limits the seeker to team 1, the team given to the ships above.
	Weapon_info[1].ship_restrict.emplace_back(weapon_info::LockRestrictionType::IFF, 1);
	// Called last because its merge also brings the ships and scenery into the list walked below.
	fire_many(200, 1);
	for (auto _ : state) {
		for (object* o = obj_used_list.next; o != &obj_used_list; o = o->next) {
			if (o->type == OBJ_WEAPON) {
				find_homing_object(o, o->instance);
			}
		}
	}
	state.SetItemsProcessed(state.iterations() * 200);
	teardown();
}
BENCHMARK(BM_HeatSeekerSearch)->Unit(benchmark::kMillisecond);

// 10,000 hull hits on a ship of 100 subsystems.
static void BM_HitsOnShipWithSubsystems(benchmark::State& state)
{
	setup(100);
	const int objnum = ship_create(&vmd_identity_matrix, &vmd_zero_vector, 0);
	object* ship_obj = &Objects[objnum];
	Ships[ship_obj->instance].team = 1;
	// Four empty shield quadrants leave nothing to absorb damage before the hull.
	ship_obj->shield_quadrant.assign(4, 0.0f);
	const vec3d from = vm_vec_new(0.0f, 0.0f, -100.0f);
	const int wobj = weapon_create(&from, &vmd_identity_matrix, 0, -1);
	const vec3d hit = vm_vec_new(5.0f, 0.0f, 0.0f);
	for (auto _ : state) {
		for (int i = 0; i < 10000; ++i) {
			ship_apply_local_damage(ship_obj, &Objects[wobj], &hit, 1.0f, -1, -1, false);
		}
		// Restoring the hull gives each batch of 10000 hits the same start and keeps the ship
		// alive however many iterations run.
		ship_obj->hull_strength = 1.0e9f;
	}
	state.SetItemsProcessed(state.iterations() * 10000);
	teardown();
}
BENCHMARK(BM_HitsOnShipWithSubsystems)->Unit(benchmark::kMillisecond);
