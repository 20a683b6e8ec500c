// The AI pass with the large-ship behaviours at work: fighters dogfight among cruisers, sweep
// for hulls in their way every 1.5 s, guard them with a threat scan every eighth AI frame, and
// attack them in runs and strafes. The cost per ship should stay flat as the fleet grows.

#include <benchmark/benchmark.h>

#include <algorithm>

#include "ai_world.h"

namespace {

constexpr int Fighter_slot = 33;
constexpr int Cruiser_slot = 34;

void fill_class(ship_info& si, const char* name, const polymodel* pm, float speed)
{
	ai_bench::fill_class(si, name, pm, speed, 3.0f);
	si.max_hull_strength = 100.0f;
}

// Per ten ships: two cruisers, four fighters attacking the enemy cruisers, two guards and two
// free dogfighters, on two warring teams.
void setup_fleet(int ships)
{
	ai_bench::begin_world(false);
	The_mission.profile.guard_big_orbit_above_target_radius = 500.0f;
	The_mission.profile.flags.set(AI::Profile_Flags::Better_combat_collision_avoidance);
	Ship_types[0].flags.set(Ship::Type_Info_Flags::AI_guards_attack);

	const polymodel* fpm = ai_bench::box_model(Fighter_slot, 5.0f, 10.0f);
	const polymodel* cpm = ai_bench::box_model(Cruiser_slot, 120.0f, 10000.0f);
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
	ai_bench::end_world({Fighter_slot, Cruiser_slot});
}

using ai_bench::ai_frame_all;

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
