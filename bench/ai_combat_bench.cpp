// Combat AI costs: a dogfight of fighters among turreted capital ships, and the turret pass alone,
// whose cost should grow with the number of turrets, not with turrets times ships.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ai/ai.h"
#include "ai/aiturret.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "model/model_helpers.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "particle/ParticleManager.h"
#include "particle/particle.h"
#include "mod_table/mod_table.h"
#include "ship/awacs.h"
#include "ship/ship.h"
#include "ship/ship_frame.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

namespace {

constexpr int Fighter_slot = 33;
constexpr int Capital_slot = 34;

uint64 Bench_now = 0;
uint64 bench_counter()
{
	return Bench_now;
}

void add_turreted_class(ship_info& si, const polymodel* pm, int turrets, int weapon)
{
	strcpy_s(si.name, "Capital");
	strcpy_s(si.qmf_file, pm->filename);
	si.num_detail_levels = pm->n_detail_levels;
	si.max_vel = vm_vec_new(0.0f, 0.0f, 10.0f);
	si.srotation_time = 30.0f;
	si.flags.set(Ship::Info_Flags::Cruiser);
	for (int t = 0; t < turrets; ++t) {
		model_subsystem turret;
		snprintf(turret.subobj_name, sizeof(turret.subobj_name), "turret%02d", t);
		turret.type = SUBSYSTEM_TURRET;
		turret.model_num = pm->id;
		turret.max_subsys_strength = 100.0f;
		// Turrets face every way around the hull.
		const float a = static_cast<float>(t) * 2.0f * PI / static_cast<float>(turrets);
		turret.turret_norm = vm_vec_new(std::cos(a), 0.0f, std::sin(a));
		turret.turret_fov = 0.0f;
		turret.turret_num_firing_points = 2;
		turret.turret_firing_point.push_back(vm_vec_new(0.0f, 0.0f, 210.0f));
		turret.turret_firing_point.push_back(vm_vec_new(2.0f, 0.0f, 210.0f));
		turret.primary_banks[0] = weapon;
		si.subsystems.push_back(std::move(turret));
	}
	si.n_subsystems = turrets;
}

// Two teams: fighters spread over a grid, capital ships on a line among them.
void setup_fleet(int fighters, int capitals, int turrets_each)
{
	static std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	if (!particle::ParticleManager::initialized()) {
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
	for (int& m : The_mission.profile.max_turret_ownage_target) {
		m = 4;
	}
	Framerate_independent_turning = false;
	Iff_info.assign(2, iff_info());
	Iff_info[0].attackee_bitmask = 1 << 1;
	Iff_info[1].attackee_bitmask = 1 << 0;
	Ship_types.assign(1, ship_type_info());
	Ship_types[0].flags.set(Ship::Type_Info_Flags::AI_auto_attacks);
	Ship_types[0].flags.set(Ship::Type_Info_Flags::AI_turrets_attack);
	Ship_types[0].ai_actively_pursues = {0};

	model_load(nullptr);
	polymodel* fpm = model_test::install_mesh_model(Fighter_slot, qmf::box(5.0f));
	fpm->mass = 10.0f;
	polymodel* cpm = model_test::install_mesh_model(Capital_slot, qmf::box(200.0f));
	cpm->mass = 10000.0f;
	Weapon_info.assign(1, weapon_info());
	weapon_info& gun = Weapon_info[0];
	strcpy_s(gun.name, "Gun");
	gun.subtype = WP_LASER;
	gun.render_type = WRT_LASER;
	gun.max_speed = 800.0f;
	gun.lifetime = 1.5f;
	gun.fire_wait = 1.0f;
	gun.damage = 5.0f;

	Ship_info.clear();
	Ship_info.resize(2);
	ship_info& si = Ship_info[0];
	strcpy_s(si.name, "Fighter");
	strcpy_s(si.qmf_file, fpm->filename);
	si.num_detail_levels = fpm->n_detail_levels;
	si.max_vel = vm_vec_new(0.0f, 0.0f, 50.0f);
	si.srotation_time = 3.0f;
	si.class_type = 0;
	si.flags.set(Ship::Info_Flags::Fighter);
	add_turreted_class(Ship_info[1], cpm, turrets_each, 0);

	for (int i = 0; i < fighters; ++i) {
		const vec3d pos = vm_vec_new(static_cast<float>(i % 25) * 120.0f, static_cast<float>(i / 25) * 120.0f,
		                             (i % 2) * 700.0f);
		const int objnum = ship_create(&vmd_identity_matrix, &pos, 0);
		Ships[Objects[objnum].instance].team = i % 2;
	}
	for (int i = 0; i < capitals; ++i) {
		const vec3d pos = vm_vec_new(static_cast<float>(i) * 500.0f, -800.0f, 350.0f);
		const int objnum = ship_create(&vmd_identity_matrix, &pos, 1);
		Ships[Objects[objnum].instance].team = i % 2;
	}
	team_visibility_update();
}

void teardown_fleet()
{
	obj_delete_all();
	ship_level_init();
	ship_clear_subsystems();
	model_unload(Fighter_slot, 1);
	model_unload(Capital_slot, 1);
	Ship_info.clear();
	Ship_types.clear();
	Weapon_info.clear();
	Iff_info.clear();
	The_mission.profile = ai_profile_t();
	timer_close();
	timer_set_counter_source(nullptr, 0);
	os::dialogs::set_warning_recorder(nullptr);
}

void next_frame(float frametime)
{
	Bench_now += static_cast<uint64>(frametime * 1000000.0f);
	timer_start_frame();
	flFrametime = frametime;
	Missiontime += static_cast<fix>(frametime * 65536.0f);
	++Framecount;
}

// Shots are never moved here; clearing them keeps the weapon pool from filling up.
void clear_shots()
{
	for (object* o = obj_used_list.next; o != &obj_used_list; o = o->next) {
		if (o->type == OBJ_WEAPON) {
			o->flags.set(Object::Object_Flags::Should_be_dead);
		}
	}
	obj_delete_all_that_should_be_dead();
}

void turret_pass()
{
	for (ship_obj* so = Ship_obj_list.next; so != &Ship_obj_list; so = so->next) {
		ai_process_subobjects(so->objnum);
	}
}

} // namespace

// One 60 Hz AI frame of 100 fighters dogfighting among 10 capital ships of 20 turrets each:
// every ship's AI step and every turret.
static void BM_AiDogfightWithCapitals(benchmark::State& state)
{
	setup_fleet(100, 10, 20);
	for (int i = 0; i < 60; ++i) {
		next_frame(1.0f / 60.0f);
		for (ship_obj* so = Ship_obj_list.next; so != &Ship_obj_list; so = so->next) {
			object* objp = &Objects[so->objnum];
			ai_process(objp, Ships[objp->instance].ai_index, 1.0f / 60.0f);
		}
		turret_pass();
		clear_shots();
	}
	for (auto _ : state) {
		next_frame(1.0f / 60.0f);
		for (ship_obj* so = Ship_obj_list.next; so != &Ship_obj_list; so = so->next) {
			object* objp = &Objects[so->objnum];
			ai_process(objp, Ships[objp->instance].ai_index, 1.0f / 60.0f);
		}
		turret_pass();
		state.PauseTiming();
		clear_shots();
		state.ResumeTiming();
	}
	state.SetItemsProcessed(state.iterations() * 110);
	teardown_fleet();
}
BENCHMARK(BM_AiDogfightWithCapitals)->Unit(benchmark::kMicrosecond);

// The turret pass alone among 500 ships, with 100 or 300 turrets (on 5 or 15 capitals); the time
// per turret should stay flat.
static void BM_TurretPass(benchmark::State& state)
{
	const int turrets = static_cast<int>(state.range(0));
	const int capitals = turrets / 20;
	setup_fleet(500 - capitals, capitals, 20);
	for (int i = 0; i < 60; ++i) {
		next_frame(1.0f / 60.0f);
		turret_pass();
		clear_shots();
	}
	for (auto _ : state) {
		next_frame(1.0f / 60.0f);
		turret_pass();
		state.PauseTiming();
		clear_shots();
		state.ResumeTiming();
	}
	state.SetItemsProcessed(state.iterations() * turrets);
	teardown_fleet();
}
BENCHMARK(BM_TurretPass)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);
