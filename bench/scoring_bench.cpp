#include <benchmark/benchmark.h>

#include "globalincs/systemvars.h"
#include "ship_world.h"
#include "stats/scoring.h"

namespace {

constexpr int Scoring_model_slot = 33;

void scoring_world(int ships)
{
	polymodel* pm = bench_ship_world(Scoring_model_slot, 5.0f, 10.0f, false);
	Ship_info.clear();
	Ship_info.resize(1);
	ship_info& si = Ship_info[0];
	strcpy_s(si.name, "Fighter");
	strcpy_s(si.qmf_file, pm->filename);
	si.num_detail_levels = pm->n_detail_levels;
	si.max_hull_strength = 1.0e9f;
	for (int i = 0; i < ships; ++i) {
		const vec3d pos = vm_vec_new(static_cast<float>(i % 25) * 100.0f, static_cast<float>(i / 25) * 100.0f, 0.0f);
		ship_create(&vmd_identity_matrix, &pos, 0);
	}
}

void scoring_teardown()
{
	obj_delete_all();
	ship_level_init();
	ship_clear_subsystems();
	model_unload(Scoring_model_slot, 1);
	Ship_info.clear();
}

} // namespace

// Hull hits on one ship from 32 live attackers, with the rest of the ships (50 or 500 in all)
// only present: the liveness check of the damager slots must not grow with the ship count.
static void BM_ScoringAddDamage32Attackers(benchmark::State& state)
{
	const int ships = static_cast<int>(state.range(0));
	const int saved_mode = Game_mode;
	Game_mode = GM_NORMAL;
	scoring_world(ships);
	std::vector<object*> live;
	for (ship_obj* so = Ship_obj_list.next; so != &Ship_obj_list; so = so->next) {
		live.push_back(&Objects[so->objnum]);
	}
	object* target = live.front();
	const std::vector<object*> attackers(live.begin() + 1, live.begin() + 1 + MAX_DAMAGE_SLOTS);
	size_t next = 0;
	for (auto _ : state) {
		scoring_add_damage(target, attackers[next], 1.0f);
		next = next + 1 == attackers.size() ? 0 : next + 1;
	}
	state.SetItemsProcessed(state.iterations());
	scoring_forget_attackers();
	scoring_teardown();
	Game_mode = saved_mode;
}
BENCHMARK(BM_ScoringAddDamage32Attackers)->Arg(50)->Arg(500);
