#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "ai/ai.h"
#include "alloc_counter.h"
#include "bmpman/bmpman.h"
#include "model/modelrender.h"
#include "render/3d.h"
#include "ship_world.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "model/model_helpers.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "particle/ParticleManager.h"
#include "ship/awacs.h"
#include "ship/ship.h"
#include "ship/ship_frame.h"
#include "weapon/weapon.h"

namespace {

constexpr int Bench_model_slot = 31;

// A fighter model with one bank of four points and a class over it, with subsys_count
// subsystems a capital ship would carry.
void setup_classes(int subsys_count)
{
	polymodel* pm = bench_ship_world(Bench_model_slot, 5.0f, 10.0f, false);
	pm->n_guns = 1;
	pm->gun_banks.reset(1);
	w_bank& bank = pm->gun_banks[0];
	bank.num_slots = 4;
	bank.pnt = std::make_unique<vec3d[]>(4);
	bank.norm = std::make_unique<vec3d[]>(4);
	bank.external_model_angle_offset = std::make_unique<float[]>(4);
	for (int s = 0; s < 4; ++s) {
		bank.pnt[s] = vm_vec_new(static_cast<float>(s), 0.0f, 5.0f);
		bank.norm[s] = vmd_z_vector;
	}
	Weapon_info.assign(1, weapon_info());
	weapon_info& w = Weapon_info[0];
	strcpy_s(w.name, "Laser");
	w.subtype = WP_LASER;
	w.render_type = WRT_LASER;
	w.fire_wait = 0.2f;
	w.max_speed = 500.0f;
	w.shots = 2;
	w.firing_pattern = FiringPattern::RANDOM_NONREPEATING;
	Ship_info.clear();
	Ship_info.resize(1);
	ship_info& si = Ship_info[0];
	strcpy_s(si.name, "Fighter");
	strcpy_s(si.qmf_file, pm->filename);
	si.num_detail_levels = pm->n_detail_levels;
	si.num_primary_banks = 1;
	si.primary_bank_weapons[0] = 0;
	si.max_vel = vm_vec_new(0.0f, 0.0f, 50.0f);
	si.max_weapon_reserve = 100.0f;
	si.power_output = 1.0f;
	si.subsys_repair_rate = 0.01f;
	for (int i = 0; i < subsys_count; ++i) {
		model_subsystem ms;
		snprintf(ms.subobj_name, sizeof(ms.subobj_name), "sub%d", i);
		// Every real kind; a model never names "none".
		ms.type = 1 + i % (SUBSYSTEM_MAX - 1);
		ms.model_num = pm->id;
		ms.max_subsys_strength = 100.0f;
		si.subsystems.push_back(std::move(ms));
	}
	si.n_subsystems = subsys_count;
}

void teardown()
{
	obj_delete_all();
	ship_level_init();
	ship_clear_subsystems();
	model_unload(Bench_model_slot, 1);
	Ship_info.clear();
	Weapon_info.clear();
}

void create_ships(int n, int teams = 1)
{
	for (int i = 0; i < n; ++i) {
		const vec3d pos = vm_vec_new(static_cast<float>(i % 25) * 100.0f, static_cast<float>(i / 25) * 100.0f, 0.0f);
		const int objnum = ship_create(&vmd_identity_matrix, &pos, 0);
		ship& s = Ships[Objects[objnum].instance];
		s.team = i % teams;
		// Damaged, so self-repair walks every subsystem.
		for (ship_subsys& ss : s.subsys_list) {
			ss.current_hits = 50.0f;
		}
	}
}

} // namespace

// The pre and post passes of every ship, ships with capital-ship subsystem counts.
static void BM_ShipFramePasses(benchmark::State& state)
{
	const int ships = static_cast<int>(state.range(0));
	setup_classes(60);
	create_ships(ships);
	for (auto _ : state) {
		for (ship_obj* so = Ship_obj_list.next; so != &Ship_obj_list; so = so->next) {
			object* objp = &Objects[so->objnum];
			ship_process_pre(objp, 1.0f / 60.0f);
			ship_process_post(objp, 1.0f / 60.0f);
		}
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * ships);
	state.counters["ships/s"] =
	    benchmark::Counter(static_cast<double>(state.iterations()) * ships, benchmark::Counter::kIsRate);
	teardown();
}
BENCHMARK(BM_ShipFramePasses)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

// 100 AI fighters holding the trigger on a four-point random bank, one 60 Hz frame per iteration.
static void BM_ShipFirePrimaryRandomBanks(benchmark::State& state)
{
	setup_classes(0);
	Ai_firing_enabled = 0;
	create_ships(100);
	uint64 fired = 0;
	for (auto _ : state) {
		for (ship_obj* so = Ship_obj_list.next; so != &Ship_obj_list; so = so->next) {
			object* objp = &Objects[so->objnum];
			Ships[objp->instance].weapons.next_primary_fire_stamp[0] = 1;
			fired += static_cast<uint64>(ship_fire_primary(objp));
		}
		state.PauseTiming();
		for (int i = 0; i < MAX_WEAPONS; ++i) {
			if (Weapons[i].objnum >= 0) {
				obj_delete(Weapons[i].objnum);
				Weapons[i].objnum = -1;
			}
		}
		state.ResumeTiming();
	}
	state.counters["shots/s"] = benchmark::Counter(static_cast<double>(fired), benchmark::Counter::kIsRate);
	Ai_firing_enabled = 1;
	teardown();
}
BENCHMARK(BM_ShipFirePrimaryRandomBanks)->Unit(benchmark::kMicrosecond);

// The once-a-second visibility pass for 300 ships of 3 teams.
static void BM_TeamVisibility(benchmark::State& state)
{
	setup_classes(0);
	create_ships(300, 3);
	for (auto _ : state) {
		team_visibility_update();
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * 300);
	teardown();
}
BENCHMARK(BM_TeamVisibility)->Unit(benchmark::kMicrosecond);

// Queue build of 200 ships in view into one draw list per frame; once warm the list reuses its
// storage, so the per-ship work allocates nothing.
static void BM_ShipRenderQueue200(benchmark::State& state)
{
	// The particle manager's built-in bitmaps need the bitmap manager.
	if (!bm_inited) {
		// Benches share one process: a bitmap manager an earlier one left running starts afresh.
		if (bm_inited) {
			bm_close();
		}
		bm_init();
	}
	setup_classes(0);
	create_ships(200);
	Eye_position = vm_vec_new(0.0f, 0.0f, -500.0f);
	model_draw_list scene;
	auto frame = [&scene] {
		scene.init();
		for (ship_obj* so = Ship_obj_list.next; so != &Ship_obj_list; so = so->next) {
			ship_render(&Objects[so->objnum], &scene);
		}
	};
	frame();
	frame();
	const std::size_t before = bench_allocation_count();
	uint64 frames = 0;
	for (auto _ : state) {
		frame();
		benchmark::DoNotOptimize(scene.num_draws());
		++frames;
	}
	const std::size_t allocations = bench_allocation_count() - before;
	state.SetItemsProcessed(state.iterations() * 200);
	state.counters["allocs/ship"] =
	    static_cast<double>(allocations) / (static_cast<double>(frames == 0 ? 1 : frames) * 200.0);
	teardown();
}
BENCHMARK(BM_ShipRenderQueue200)->Unit(benchmark::kMicrosecond);
