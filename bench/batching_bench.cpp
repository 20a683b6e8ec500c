// Queueing effect sprites into batches and building the pass buffers: 10,000 particles over 50
// textures, as a busy battle draws them.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "graphics/material/batching.h"
#include "render/3d.h"

namespace {

void BM_BatchTenThousandParticles(benchmark::State& state)
{
	gr_screen = screen{};
	gr_stub_init_function_pointers();
	gr_stub_init();
	// Benches share one process: a bitmap manager an earlier one left running starts afresh.
	if (bm_inited) {
		bm_close();
	}
	bm_init();
	// A buffer and an upload slot that keep nothing, so the pass does its full work.
	int next_buffer = 0;
	gr_screen.gf_create_buffer = [&](BufferType, BufferUsageHint, bool) { return gr_buffer_handle(next_buffer++); };
	gr_screen.gf_update_buffer_data = [](gr_buffer_handle, size_t size, const void* data) {
		benchmark::DoNotOptimize(data);
		benchmark::DoNotOptimize(size);
	};
	static ubyte pixels[16] = {};
	std::vector<int> textures;
	for (int i = 0; i < 50; ++i) {
		textures.push_back(bm_create(32, 2, 2, pixels, 0));
	}
	std::mt19937 rng(5);
	std::uniform_real_distribution<float> d(-100.0f, 100.0f);
	std::vector<vertex> points(10000);
	for (auto& p : points) {
		p.world = vm_vec_new(d(rng), d(rng), d(rng) + 200.0f);
	}
	View_position = vmd_zero_vector;
	View_matrix = vmd_identity_matrix;
	const vec3d motion = vm_vec_new(0.0f, 0.0f, 1.0f);
	for (auto _ : state) {
		for (size_t i = 0; i < points.size(); ++i) {
			batching_add_volume_bitmap_rotated(textures[i % textures.size()], &points[i], 0.3f, 1.5f, 0.8f, 0.0f,
			                                   &motion);
		}
		batching_render_all(false);
	}
	state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
	batching_shutdown();
	bm_close();
	gr_screen = screen{};
}
BENCHMARK(BM_BatchTenThousandParticles);

} // namespace
