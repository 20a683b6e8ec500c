#include <benchmark/benchmark.h>

#include "ai_world.h"

namespace {

constexpr int Ai_bench_model_slot = 32;

// Two warring teams of fighters that attack on their own, spread over a grid.
void setup_battle(int ships)
{
	ai_bench::begin_world(false);
	const polymodel* pm = ai_bench::box_model(Ai_bench_model_slot, 5.0f, 10.0f);
	Weapon_info.assign(1, weapon_info());
	Ship_info.clear();
	Ship_info.resize(1);
	ai_bench::fill_class(Ship_info[0], "Fighter", pm, 50.0f, 3.0f);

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
	ai_bench::end_world({Ai_bench_model_slot});
}

using ai_bench::ai_frame_all;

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
