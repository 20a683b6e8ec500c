// The player's targeting keys over a crowded battle: the closest hostile and the next hostile by
// distance, each one pass over up to 500 live ships.

#include <benchmark/benchmark.h>

#include "ai_world.h"

#include "hud/hudtarget.h"
#include "playerman/player.h"
#include "playerman/player_services.h"

namespace {

constexpr int Hudtarget_bench_model_slot = 33;

player Bench_pilot;

void setup_targets(int ships)
{
	ai_bench::begin_world(false);
	const polymodel* pm = ai_bench::box_model(Hudtarget_bench_model_slot, 5.0f, 10.0f);
	Weapon_info.assign(1, weapon_info());
	Ship_info.clear();
	Ship_info.resize(1);
	ai_bench::fill_class(Ship_info[0], "Fighter", pm, 50.0f, 3.0f);
	Ship_info[0].flags.set(Ship::Info_Flags::Fighter);
	Ship_types[0].flags.set(Ship::Type_Info_Flags::Target_as_threat);
	// The player's ship is one of them.
	for (int i = 0; i < ships - 1; ++i) {
		const vec3d pos = vm_vec_new(static_cast<float>(i % 25) * 80.0f, static_cast<float>(i / 25) * 80.0f,
		                             (i % 2) * 600.0f + 100.0f);
		const int objnum = ship_create(&vmd_identity_matrix, &pos, 0);
		Ships[Objects[objnum].instance].team = i % 2;
	}
	const vec3d at = vm_vec_new(-500.0f, -500.0f, -500.0f);
	Player_obj = &Objects[ship_create(&vmd_identity_matrix, &at, 0)];
	obj_merge_created_list();
	Player_ship = &Ships[Player_obj->instance];
	Player_ai = &Ai_info[Player_ship->ai_index];
	Player = &Bench_pilot;
	Player_num = 0;
	awacs_level_init();
}

void teardown_targets()
{
	Player = nullptr;
	Player_ai = nullptr;
	Player_ship = nullptr;
	Player_obj = nullptr;
	ai_bench::end_world({Hudtarget_bench_model_slot});
}

} // namespace

// A fresh closest-hostile choice: every ship evaluated once.
static void BM_HudTargetClosestHostile(benchmark::State& state)
{
	const int ships = static_cast<int>(state.range(0));
	setup_targets(ships);
	const int hostiles = iff_get_attackee_mask(Player_ship->team);
	for (auto _ : state) {
		set_target_objnum(Player_ai, -1);
		benchmark::DoNotOptimize(hud_target_closest(hostiles, -1, 0, 0, 0));
	}
	state.SetItemsProcessed(state.iterations() * ships);
	teardown_targets();
}
BENCHMARK(BM_HudTargetClosestHostile)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

// Repeated next-hostile presses inside the restart window: the step outward by distance.
static void BM_HudTargetNextHostileByDistance(benchmark::State& state)
{
	const int ships = static_cast<int>(state.range(0));
	setup_targets(ships);
	hud_target_next_list(1, 1, -1, -1, 0, 0, 0);
	for (auto _ : state) {
		Tl_hostile_reset_timestamp = _timestamp(1500);
		hud_target_next_list(1, 1, -1, -1, 0, 0, 0);
		benchmark::DoNotOptimize(Player_ai->target_objnum);
	}
	state.SetItemsProcessed(state.iterations() * ships);
	teardown_targets();
}
BENCHMARK(BM_HudTargetNextHostileByDistance)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);
