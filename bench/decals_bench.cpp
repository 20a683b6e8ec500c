#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "ship_world.h"

#include "bmpman/bmpman.h"
#include "decals/decals.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "object/object.h"
#include "particle/ParticleManager.h"
#include "render/3d.h"
#include "ship/ship.h"

namespace {

constexpr int Decal_bench_model_slot = 43;

// The frame pass over count live decals on one ship, in four bitmap groups, with the stub renderer
// answering every capability; a tenth of them expire and are replaced each frame.
void BM_DecalsRenderAll(benchmark::State& state)
{
	const int count = static_cast<int>(state.range(0));
	const screen saved = gr_screen;
	gr_screen = screen{};
	gr_stub_init_function_pointers();
	gr_stub_init();
	gr_screen.gf_is_capable = [](gr_capability) { return true; };
	bench_ship_world(Decal_bench_model_slot, 20.0f, 100.0f, true);
	Ship_info.clear();
	Ship_info.resize(1);
	Ships[0] = ship();
	Ships[0].ship_info_index = 0;
	const int objnum = obj_create(OBJ_SHIP, -1, 0, nullptr, &vmd_zero_vector, 50.0f, {}, true);
	Ships[0].objnum = objnum;
	decals::Decal_system_active = decals::Decal_option_active = true;
	decals::active_decals.clear();
	Missiontime = 0;
	for (int i = 0; i < count; ++i) {
		decals::Decal d;
		d.definition_handle = std::make_tuple(i % 4, -1, -1);
		d.object = object_h(objnum);
		d.orig_obj_type = OBJ_SHIP;
		d.creation_time = 0.0f;
		d.lifetime = i % 10 == 0 ? 0.5f : -1.0f;
		d.position = vm_vec_new(static_cast<float>(i % 100), 0.0f, 0.0f);
		decals::active_decals.push_back(d);
	}
	const TQX_vector<decals::Decal> initial = decals::active_decals;
	// Every box is tested against the view of the open frame: the ship seen from 300 m behind.
	g3_start_frame(0);
	const vec3d eye = vm_vec_new(0.0f, 0.0f, -300.0f);
	g3_set_view_matrix(&eye, &vmd_identity_matrix, 0.75f);
	for (auto _ : state) {
		state.PauseTiming();
		decals::active_decals = initial;
		Missiontime = 65536;
		state.ResumeTiming();
		decals::renderAll();
		benchmark::DoNotOptimize(decals::active_decals.data());
	}
	state.SetComplexityN(count);
	g3_end_frame();
	decals::active_decals.clear();
	obj_init();
	Ships[0] = ship();
	Ship_info.clear();
	Missiontime = 0;
	model_unload(Decal_bench_model_slot, 1);
	gr_screen = saved;
}
BENCHMARK(BM_DecalsRenderAll)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

} // namespace
