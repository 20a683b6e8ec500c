// Model geometry compaction and the CPU side of a 2D frame in the graphics core.

#include <benchmark/benchmark.h>

#include <vector>

#include <cmath>

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/material.h"
#include "graphics/render.h"

namespace {

// A grid of quads, each triangle carrying its own three corners: every inner corner repeats up to
// six times, as model loaders hand their polygons over.
void fill_grid(poly_list& list, int n_verts)
{
	list.allocate(n_verts);
	list.n_verts = n_verts;
	const int quads_per_row = 256;
	for (int i = 0; i < n_verts; ++i) {
		const int tri = i / 3, corner = i % 3;
		const int quad = tri / 2;
		const int qx = quad % quads_per_row, qy = quad / quads_per_row;
		static const int offsets[2][3][2] = {{{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 1}, {0, 1}}};
		const int* o = offsets[tri % 2][corner];
		const auto x = static_cast<float>(qx + o[0]), y = static_cast<float>(qy + o[1]);
		list.vert[i] = vertex{};
		list.vert[i].world = {{{x, y, 0.0f}}};
		list.vert[i].texture_position = {x / quads_per_row, y / quads_per_row};
		list.norm[i] = {{{0.0f, 0.0f, 1.0f}}};
		list.submodels[i] = 0;
	}
	list.n_verts = n_verts - n_verts % 3;
}

void BM_MakeIndexBuffer(benchmark::State& state)
{
	const auto n = static_cast<int>(state.range(0));
	for (auto _ : state) {
		state.PauseTiming();
		poly_list list;
		fill_grid(list, n);
		TQX_vector<int> vertex_list;
		state.ResumeTiming();
		list.make_index_buffer(vertex_list);
		benchmark::DoNotOptimize(vertex_list.data());
	}
	state.SetComplexityN(n);
}
BENCHMARK(BM_MakeIndexBuffer)->Arg(10000)->Arg(100000)->Arg(1000000)->Complexity(benchmark::oNLogN)->Unit(
	benchmark::kMillisecond);

// Mapping every corner onto its unique vertex, by binary search and by the linear scan.
void map_corners(benchmark::State& state, bool fast)
{
	const auto n = static_cast<int>(state.range(0));
	poly_list original;
	fill_grid(original, n);
	poly_list unique;
	unique = original;
	TQX_vector<int> vertex_list;
	unique.make_index_buffer(vertex_list);
	for (auto _ : state) {
		long sum = 0;
		for (int i = 0; i < original.n_verts; ++i) {
			sum += fast ? unique.find_index_fast(&original, i) : unique.find_index(&original, i);
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetComplexityN(n);
}

void BM_FindIndexFast(benchmark::State& state)
{
	map_corners(state, true);
}
void BM_FindIndexLinear(benchmark::State& state)
{
	map_corners(state, false);
}
BENCHMARK(BM_FindIndexFast)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindIndexLinear)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A HUD-like frame on a backend that accepts everything and draws nothing: what is measured is
// the graphics core's own work per frame.
void BM_TwoDFrame(benchmark::State& state)
{
	gr_screen = screen{};
	// Benches share one process: a bitmap manager an earlier one left running starts afresh.
	if (bm_inited) {
		bm_close();
	}
	bm_init();
	std::vector<ubyte> pixels(32 * 32, 255);
	gr_init_screen_geometry(1920, 1080, 32, -1.0f);
	gr_screen.gf_create_buffer = [](BufferType, BufferUsageHint, bool) { return gr_buffer_handle(0); };
	gr_screen.gf_update_buffer_data = [](gr_buffer_handle, size_t, const void*) {};
	gr_screen.gf_update_buffer_data_offset = [](gr_buffer_handle, size_t, size_t, const void*) {};
	long draws = 0;
	gr_screen.gf_render_primitives = [&draws](material*, primitive_type, vertex_layout*, int, int, gr_buffer_handle,
	                                          size_t) { ++draws; };
	const int bitmap = bm_create(8, 32, 32, pixels.data(), BMP_AABITMAP);
	color clr;
	gr_init_alphacolor(&clr, 0, 255, 0, 200);
	for (auto _ : state) {
		gr_set_color_fast(&clr);
		for (int i = 0; i < 200; ++i) {
			gr_set_bitmap(bitmap, GR_ALPHABLEND_FILTER, GR_BITBLT_MODE_NORMAL, 0.8f);
			gr_aabitmap((i * 37) % 1000, (i * 53) % 700, GR_RESIZE_FULL);
		}
		for (int i = 0; i < 1000; ++i) {
			gr_line(i % 1024, 0, (i * 7) % 1024, 700, GR_RESIZE_FULL);
			gr_rect((i * 13) % 1000, (i * 17) % 700, 8, 4, GR_RESIZE_FULL);
		}
		gr_reset_immediate_buffer();
	}
	benchmark::DoNotOptimize(draws);
	bm_release(bitmap);
	bm_close();
	gr_screen = screen{};
}
BENCHMARK(BM_TwoDFrame)->Unit(benchmark::kMillisecond);

} // namespace
