// A press of the reticle key over a crowded sky: one pass over the objects with a ray test against
// every model, then the cone. Measured beside the bare ray tests of the same objects, so the ratio
// shows what the candidate lists add; a press allocates nothing.
#include <benchmark/benchmark.h>

#include "ai_world.h"
#include "alloc_counter.h"
#include "hud/hudtarget.h"
#include "playerman/player.h"
#include "playerman/player_services.h"
#include "render/3d.h"
#include "utils/Random.h"

namespace {

constexpr int Fighter_slot = 41;
constexpr int Capital_slot = 42;

player Bench_pilot;

// The player at the origin looking down +z; every tenth ship a capital ship, the rest fighters,
// spread through a wide cone ahead so that some lie on the line of sight and many near it.
void reticle_world(int ships)
{
	ai_bench::begin_world(false);
	const polymodel* fighter = ai_bench::box_model(Fighter_slot, 5.0f, 10.0f);
	const polymodel* capital = ai_bench::box_model(Capital_slot, 80.0f, 100000.0f);
	Ship_info.clear();
	Ship_info.resize(2);
	ai_bench::fill_class(Ship_info[0], "Fighter", fighter, 50.0f, 2.0f);
	ai_bench::fill_class(Ship_info[1], "Cruiser", capital, 10.0f, 20.0f);
	Ship_info[1].flags.set(Ship::Info_Flags::Cruiser);
	Player = &Bench_pilot;
	Player_num = 0;
	const int player_objnum = ship_create(&vmd_identity_matrix, &vmd_zero_vector, 0, "Player");
	Player_obj = &Objects[player_objnum];
	Player_ship = &Ships[Player_obj->instance];
	Player_ai = &Ai_info[Player_ship->ai_index];
	Eye_position = Player_obj->pos;
	util::Random::seed(7);
	for (int i = 0; i < ships; ++i) {
		const float z = 200.0f + static_cast<float>(util::Random::next() % 4000);
		const float spread = z * 0.15f;
		const vec3d pos = vm_vec_new(spread * (static_cast<float>(util::Random::next() % 2001) / 1000.0f - 1.0f),
		                             spread * (static_cast<float>(util::Random::next() % 2001) / 1000.0f - 1.0f), z);
		ship_create(&vmd_identity_matrix, &pos, i % 10 == 0 ? 1 : 0);
	}
	obj_merge_created_list();
	hud_reticle_list_init();
}

void close_world()
{
	Player_obj = nullptr;
	Player_ship = nullptr;
	Player_ai = nullptr;
	Player = nullptr;
	ai_bench::end_world({Fighter_slot, Capital_slot});
}

void BM_ReticlePress(benchmark::State& state)
{
	reticle_world(static_cast<int>(state.range(0)));
	const size_t allocations = bench_allocation_count();
	for (auto _ : state) {
		hud_target_in_reticle_new();
		benchmark::DoNotOptimize(Player_ai->target_objnum);
	}
	state.counters["allocs/iter"] =
	    static_cast<double>(bench_allocation_count() - allocations) / static_cast<double>(state.iterations());
	close_world();
}
BENCHMARK(BM_ReticlePress)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

// The anchor: the same ray against every ship's model and nothing else.
void BM_ReticleBareRayTests(benchmark::State& state)
{
	reticle_world(static_cast<int>(state.range(0)));
	vec3d terminus;
	vm_vec_scale_add(&terminus, &Eye_position, &Player_obj->orient.vec.fvec, 10000.0f);
	for (auto _ : state) {
		int hits = 0;
		for (object* objp = obj_used_list.next; objp != &obj_used_list; objp = objp->next) {
			if (objp == Player_obj || objp->type != OBJ_SHIP) {
				continue;
			}
			mc_info mc;
			mc.model_num = Ship_info[static_cast<size_t>(Ships[objp->instance].ship_info_index)].model_num;
			mc.orient = &objp->orient;
			mc.pos = &objp->pos;
			mc.p0 = &Eye_position;
			mc.p1 = &terminus;
			mc.flags = MC_TEST_MODEL;
			hits += model_collide(&mc);
		}
		benchmark::DoNotOptimize(hits);
	}
	close_world();
}
BENCHMARK(BM_ReticleBareRayTests)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

} // namespace
