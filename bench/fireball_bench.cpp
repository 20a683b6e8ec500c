#include <benchmark/benchmark.h>

#include "alloc_counter.h"

#include <vector>

#include "bmpman/bmpman.h"
#include "fireball/fireballs.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "object/object.h"

namespace {

// Explosion churn: a wave of medium explosions is created, aged to its end and removed, as a
// battle does; records and object slots are reused wave after wave.
void BM_ExplosionChurn(benchmark::State& state)
{
	const int count = static_cast<int>(state.range(0));
	gr_screen = screen{};
	gr_stub_init_function_pointers();
	gr_stub_init();
	// Benches share one process: a bitmap manager an earlier one left running starts afresh.
	if (bm_inited) {
		bm_close();
	}
	bm_init();
	obj_init();
	std::vector<ubyte> pixels(16 * 16 * 4, 255);
	const int bitmap = bm_create(32, 16, 16, pixels.data());

	Fireball_info.resize(1);
	fireball_info_clear(&Fireball_info[0]);
	Fireball_info[0].lod_count = 1;
	Fireball_info[0].lod[0] = {"boom", bitmap, 1, 15};
	fireballs_inited = true;
	Fireballs.clear();

	const vec3d pos = vm_vec_new(0.0f, 0.0f, 100.0f);
	std::vector<int> objs;
	objs.reserve(count);
	const size_t allocations = bench_allocation_count();
	for (auto _ : state) {
		objs.clear();
		for (int i = 0; i < count; ++i) {
			objs.push_back(fireball_create(&pos, 0, FIREBALL_MEDIUM_EXPLOSION, -1, 5.0f));
		}
		for (const int objnum : objs) {
			fireball_process_post(&Objects[objnum], 0.1f);
		}
		obj_merge_created_list();
		obj_delete_all_that_should_be_dead();
	}
	state.counters["allocs/iter"] =
	    static_cast<double>(bench_allocation_count() - allocations) / static_cast<double>(state.iterations());
	state.SetComplexityN(count);

	fireball_close();
	Fireballs.clear();
	Fireball_info.clear();
	fireballs_inited = false;
	obj_init();
	bm_release(bitmap);
	bm_close();
	gr_screen = screen{};
}
BENCHMARK(BM_ExplosionChurn)->Arg(250)->Arg(1000)->Arg(4000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

} // namespace
