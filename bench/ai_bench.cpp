#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "ai/ai.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "model/model_helpers.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "particle/ParticleManager.h"
#include "particle/particle.h"
#include "ship/awacs.h"
#include "ship/ship.h"
#include "ship/ship_frame.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

namespace {

constexpr int Ai_bench_model_slot = 32;

uint64 Bench_now = 0;
uint64 bench_counter()
{
	return Bench_now;
}

// Two warring teams of fighters that attack on their own, spread over a grid.
void setup_battle(int ships)
{
	static std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	if (!particle::ParticleManager::initialized()) {
		// No data folder here: the legacy particle art counts as loaded while the manager starts.
		particle::Anim_bitmap_id_fire = particle::Anim_bitmap_id_smoke = particle::Anim_bitmap_id_smoke2 = 0;
		particle::ParticleManager::init();
		particle::Anim_bitmap_id_fire = particle::Anim_bitmap_id_smoke = particle::Anim_bitmap_id_smoke2 = -1;
	}
	Bench_now = 5000000;
	timer_set_counter_source(bench_counter, 1000000);
	timer_close();
	timer_init();
	timestamp_unpause(true);
	timer_start_frame();
	obj_init();
	for (auto& a : Ai_info) {
		a = ai_info();
	}
	ship_level_init();
	ai_level_init();
	The_mission.profile = ai_profile_t();
	The_mission.profile.reset();
	for (int& m : The_mission.profile.max_attackers) {
		m = 4;
	}
	Framerate_independent_turning = false;
	Ai_firing_enabled = 0;
	Iff_info.assign(2, iff_info());
	Iff_info[0].attackee_bitmask = 1 << 1;
	Iff_info[1].attackee_bitmask = 1 << 0;
	Ship_types.assign(1, ship_type_info());
	Ship_types[0].flags.set(Ship::Type_Info_Flags::AI_auto_attacks);

	model_load(nullptr);
	polymodel* pm = model_test::install_mesh_model(Ai_bench_model_slot, qmf::box(5.0f));
	pm->mass = 10.0f;
	Weapon_info.assign(1, weapon_info());
	Ship_info.clear();
	Ship_info.resize(1);
	ship_info& si = Ship_info[0];
	strcpy_s(si.name, "Fighter");
	strcpy_s(si.qmf_file, pm->filename);
	si.num_detail_levels = pm->n_detail_levels;
	si.max_vel = vm_vec_new(0.0f, 0.0f, 50.0f);
	si.srotation_time = 3.0f;
	si.class_type = 0;

	for (int i = 0; i < ships; ++i) {
		const vec3d pos = vm_vec_new(static_cast<float>(i % 25) * 80.0f, static_cast<float>(i / 25) * 80.0f,
		                             (i % 2) * 600.0f);
		const int objnum = ship_create(&vmd_identity_matrix, &pos, 0);
		Ships[Objects[objnum].instance].team = i % 2;
	}
	team_visibility_update();
}

void teardown_battle()
{
	obj_delete_all();
	ship_level_init();
	ship_clear_subsystems();
	model_unload(Ai_bench_model_slot, 1);
	Ship_info.clear();
	Ship_types.clear();
	Weapon_info.clear();
	Iff_info.clear();
	Ai_firing_enabled = 1;
	The_mission.profile = ai_profile_t();
	timer_close();
	timer_set_counter_source(nullptr, 0);
	os::dialogs::set_warning_recorder(nullptr);
}

void ai_frame_all(float frametime)
{
	Bench_now += static_cast<uint64>(frametime * 1000000.0f);
	timer_start_frame();
	flFrametime = frametime;
	for (ship_obj* so = Ship_obj_list.next; so != &Ship_obj_list; so = so->next) {
		object* objp = &Objects[so->objnum];
		ai_process(objp, Ships[objp->instance].ai_index, frametime);
	}
}

} // namespace

// One 60 Hz AI frame of every ship in a two-sided dogfight, enemy choice paced by skill.
static void BM_AiFrameCombat(benchmark::State& state)
{
	const int ships = static_cast<int>(state.range(0));
	setup_battle(ships);
	for (int i = 0; i < 120; ++i) {
		ai_frame_all(1.0f / 60.0f);
	}
	for (auto _ : state) {
		ai_frame_all(1.0f / 60.0f);
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * ships);
	teardown_battle();
}
BENCHMARK(BM_AiFrameCombat)->Arg(100)->Arg(300)->Arg(500)->Unit(benchmark::kMicrosecond);

// The weighted nearest-enemy search alone: its cost per search grows with the ship count only.
static void BM_AiNearestEnemySearch(benchmark::State& state)
{
	const int ships = static_cast<int>(state.range(0));
	setup_battle(ships);
	for (int i = 0; i < 120; ++i) {
		ai_frame_all(1.0f / 60.0f);
	}
	const int searcher = Ships[0].objnum;
	for (auto _ : state) {
		benchmark::DoNotOptimize(get_nearest_objnum(searcher, 1 << 1, -1, 99999.0f, 4, false));
	}
	state.SetItemsProcessed(state.iterations());
	teardown_battle();
}
BENCHMARK(BM_AiNearestEnemySearch)->Arg(100)->Arg(300)->Arg(500)->Unit(benchmark::kMicrosecond);
