// Combat AI costs: a dogfight of fighters among turreted capital ships, and the turret pass alone,
// whose cost should grow with the number of turrets, not with turrets times ships.

#include <benchmark/benchmark.h>

#include <cmath>

#include "ai/aiturret.h"
#include "ai_world.h"

namespace {

constexpr int Fighter_slot = 33;
constexpr int Capital_slot = 34;

void add_turreted_class(ship_info& si, const polymodel* pm, int turrets, int weapon)
{
	ai_bench::fill_class(si, "Capital", pm, 10.0f, 30.0f);
	si.class_type = -1;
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
	ai_bench::begin_world(true);
	for (int& m : The_mission.profile.max_turret_ownage_target) {
		m = 4;
	}
	Ship_types[0].flags.set(Ship::Type_Info_Flags::AI_turrets_attack);
	Ship_types[0].ai_actively_pursues = {0};

	const polymodel* fpm = ai_bench::box_model(Fighter_slot, 5.0f, 10.0f);
	const polymodel* cpm = ai_bench::box_model(Capital_slot, 200.0f, 10000.0f);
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
	ai_bench::fill_class(Ship_info[0], "Fighter", fpm, 50.0f, 3.0f);
	Ship_info[0].flags.set(Ship::Info_Flags::Fighter);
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
	ai_bench::end_world({Fighter_slot, Capital_slot});
}

using ai_bench::next_frame;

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
