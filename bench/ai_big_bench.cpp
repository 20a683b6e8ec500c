// The AI pass with the large-ship behaviours at work: fighters dogfight among cruisers, sweep
// for hulls in their way every 1.5 s, guard them with a threat scan every eighth AI frame, and
// attack them in runs and strafes. The cost per ship should stay flat as the fleet grows.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "ai/ai.h"
#include "globalincs/systemvars.h"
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

constexpr int Fighter_slot = 33;
constexpr int Cruiser_slot = 34;

uint64 Bench_now = 0;
uint64 bench_counter()
{
	return Bench_now;
}

void fill_class(ship_info& si, const char* name, const polymodel* pm, float speed)
{
	strcpy_s(si.name, name);
	strcpy_s(si.qmf_file, pm->filename);
	si.num_detail_levels = pm->n_detail_levels;
	si.max_vel = vm_vec_new(0.0f, 0.0f, speed);
	si.srotation_time = 3.0f;
	si.class_type = 0;
	si.max_hull_strength = 100.0f;
}

// Per ten ships: two cruisers, four fighters attacking the enemy cruisers, two guards and two
// free dogfighters, on two warring teams.
void setup_fleet(int ships)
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
	The_mission.profile.guard_big_orbit_above_target_radius = 500.0f;
	The_mission.profile.flags.set(AI::Profile_Flags::Better_combat_collision_avoidance);
	Framerate_independent_turning = false;
	Ai_firing_enabled = 0;
	Iff_info.assign(2, iff_info());
	Iff_info[0].attackee_bitmask = 1 << 1;
	Iff_info[1].attackee_bitmask = 1 << 0;
	Ship_types.assign(1, ship_type_info());
	Ship_types[0].flags.set(Ship::Type_Info_Flags::AI_auto_attacks);
	Ship_types[0].flags.set(Ship::Type_Info_Flags::AI_guards_attack);

	model_load(nullptr);
	polymodel* fpm = model_test::install_mesh_model(Fighter_slot, qmf::box(5.0f));
	fpm->mass = 10.0f;
	polymodel* cpm = model_test::install_mesh_model(Cruiser_slot, qmf::box(120.0f));
	cpm->mass = 10000.0f;
	Weapon_info.assign(1, weapon_info());
	Ship_info.clear();
	Ship_info.resize(2);
	fill_class(Ship_info[0], "Fighter", fpm, 60.0f);
	Ship_info[0].flags.set(Ship::Info_Flags::Fighter);
	fill_class(Ship_info[1], "Cruiser", cpm, 10.0f);
	Ship_info[1].flags.set(Ship::Info_Flags::Cruiser);

	const int groups = ships / 10;
	std::vector<int> cruisers[2];
	for (int g = 0; g < groups; ++g) {
		for (int team = 0; team < 2; ++team) {
			const vec3d pos = vm_vec_new(static_cast<float>(g) * 900.0f, team * 1500.0f, 0.0f);
			const int objnum = ship_create(&vmd_identity_matrix, &pos, 1);
			Ships[Objects[objnum].instance].team = team;
			cruisers[team].push_back(objnum);
		}
	}
	for (int i = 0; i < ships - 2 * groups; ++i) {
		const int team = i % 2;
		const int g = (i / 8) % std::max(groups, 1);
		const vec3d pos = vm_vec_new(static_cast<float>(g) * 900.0f + static_cast<float>(i % 7) * 40.0f,
		                             team * 1500.0f + 300.0f - team * 600.0f, static_cast<float>(i % 5) * 40.0f);
		const int objnum = ship_create(&vmd_identity_matrix, &pos, 0);
		object* objp = &Objects[objnum];
		Ships[objp->instance].team = team;
		ai_info* aip = &Ai_info[Ships[objp->instance].ai_index];
		switch ((i / 2) % 4) {
		case 0:
		case 1: {
			// Attack the enemy cruiser of this group.
			const int target = cruisers[1 - team][static_cast<size_t>(g)];
			set_target_objnum(aip, target);
			aip->mode = AIM_CHASE;
			aip->submode = SM_ATTACK;
			break;
		}
		case 2:
			ai_set_guard_object(objp, &Objects[cruisers[team][static_cast<size_t>(g)]]);
			break;
		default:
			break;
		}
	}
	team_visibility_update();
}

void teardown_fleet()
{
	obj_delete_all();
	ship_level_init();
	ship_clear_subsystems();
	model_unload(Fighter_slot, 1);
	model_unload(Cruiser_slot, 1);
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
	Missiontime += static_cast<fix>(frametime * 65536.0f);
	for (ship_obj* so = Ship_obj_list.next; so != &Ship_obj_list; so = so->next) {
		object* objp = &Objects[so->objnum];
		ai_process(objp, Ships[objp->instance].ai_index, frametime);
	}
}

} // namespace

// One 60 Hz AI frame of the whole fleet.
static void BM_AiFrameLargeShips(benchmark::State& state)
{
	const int ships = static_cast<int>(state.range(0));
	setup_fleet(ships);
	for (int i = 0; i < 120; ++i) {
		ai_frame_all(1.0f / 60.0f);
	}
	for (auto _ : state) {
		ai_frame_all(1.0f / 60.0f);
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * ships);
	teardown_fleet();
}
BENCHMARK(BM_AiFrameLargeShips)->Arg(100)->Arg(300)->Arg(500)->Unit(benchmark::kMicrosecond);
