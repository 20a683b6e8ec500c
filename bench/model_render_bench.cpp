/*
 * Measures four stages of model rendering: turning a BSP block into vertex buffers, sorting a draw
 * list, queueing whole models, and submitting glow point and thruster sprites. Each benchmark
 * prepares its shared inputs before the timed loop, so the loop holds little beyond the calls
 * under study. The two draw list benchmarks also read the allocation counter around part of an
 * iteration and keep only the last iteration's difference, which leaves out the growth of early
 * iterations. State that outlives a run is either installed once per process or saved and put
 * back.
 */
#include <benchmark/benchmark.h>

#include <mutex>
#include <random>

#include "alloc_counter.h"
#include "model/model.h"
#include "model/model_helpers.h"
#include "model/modelrender.h"
#include "model/qmf_writer.h"
#include "render/3d.h"

namespace {

// A grid of 2 * 224^2 (about 100k) triangles, built into buffers from its BSP block each time.
void BM_CreateVertexBuffer(benchmark::State& state)
{
	const qmf::bytes block = qmf::bsp_new(qmf::grid(224, 100.0f));
	const model_read_deferred_tasks none;
	for (auto _ : state) {
		// The build writes its results into the model, so every iteration starts from a fresh one.
		// Constructing it, copying the block and destroying it are therefore part of the measured
		// time.
		polymodel pm;
		std::strcpy(pm.filename, "bench.qmf");
		pm.n_models = 1;
		pm.n_detail_levels = 1;
		pm.submodel.reset(1);
		pm.submodel[0].bsp_data.reset(block.size());
		std::memcpy(pm.submodel[0].bsp_data.data(), block.data(), block.size());
		pm.submodel[0].bsp_data_size = static_cast<int>(block.size());
		create_vertex_buffer(&pm, none);
		benchmark::DoNotOptimize(pm.vert_source.Vertex_list_size);
	}
	state.counters["triangles"] = 2.0 * 224 * 224;
}
BENCHMARK(BM_CreateVertexBuffer)->Unit(benchmark::kMillisecond);

// Sorting the draws and building one uniform block each, over draws of 16 base textures.
void BM_DrawListInitRender(benchmark::State& state)
{
	const auto n = static_cast<size_t>(state.range(0));
	indexed_vertex_source source;
	vertex_buffer buffer;
	std::vector<model_material> materials(16);
	for (size_t i = 0; i < materials.size(); ++i) {
		// 7 and 16 share no factor, so the 16 materials get 16 different textures in mixed order:
		// 0, 7, 14, 5 and so on.
		materials[i].set_texture_map(TM_BASE_TYPE, static_cast<int>(i * 7 % 16));
		materials[i].set_depth_mode(ZBUFFER_TYPE_FULL);
	}
	// The fixed seed gives the same draw order in every run, which keeps timings comparable.
	std::mt19937 rng(5);
	std::vector<size_t> order(n);
	for (auto& o : order) {
		o = rng() % materials.size();
	}
	model_draw_list list;
	size_t allocations = 0;
	for (auto _ : state) {
		list.init();
		// Read after init, so allocations made by init are not counted although its time is.
		const size_t before = bench_allocation_count();
		for (size_t i = 0; i < n; ++i) {
			list.add_buffer_draw(&materials[order[i]], &source, &buffer, i, DRAW_FLAG_TEXTURED);
		}
		list.init_render(true);
		allocations = bench_allocation_count() - before;
		benchmark::DoNotOptimize(list.num_draws());
	}
	state.counters["allocations_per_draw"] = static_cast<double>(allocations) / static_cast<double>(n);
	state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_DrawListInitRender)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// 200 ship-like models (a hull with a turret and a barrel) queued into one list a frame.
void BM_RenderQueueShips(benchmark::State& state)
{
	constexpr int Slot = 20;
	static std::once_flag once;
	// The library may call this function several times while it settles on an iteration count; the
	// model is installed only on the first call.
	std::call_once(once, [] {
		polymodel* pm = model_test::install_mesh_model(Slot, qmf::box(20.0f));
		benchmark::DoNotOptimize(pm);
	});
	model_render_params params;
	params.set_flags(MR_NO_BATCH);
	model_draw_list list;
	std::vector<vec3d> positions(200);
	for (size_t i = 0; i < positions.size(); ++i) {
		// A layout of 20 columns by 10 rows, 100 apart: index 45 lands in column 5, row 2, at
		// (500, 200, 500).
		positions[i] = vm_vec_new(static_cast<float>(i % 20) * 100.0f, static_cast<float>(i / 20) * 100.0f, 500.0f);
	}
	// One warm frame, so the lists hold their room.
	list.init();
	for (const vec3d& pos : positions) {
		model_render_queue(&params, &list, Slot, &vmd_identity_matrix, &pos);
	}
	size_t allocations = 0;
	for (auto _ : state) {
		list.init();
		const size_t before = bench_allocation_count();
		for (const vec3d& pos : positions) {
			model_render_queue(&params, &list, Slot, &vmd_identity_matrix, &pos);
		}
		// Taken before init_render, so the counter covers queueing alone while the time covers
		// both.
		allocations = bench_allocation_count() - before;
		list.init_render(true);
	}
	// Both numbers come from the last frame. The lower bound of 1 avoids dividing by zero when
	// nothing was queued.
	state.counters["queue_allocations_per_draw"] =
	    static_cast<double>(allocations) / static_cast<double>(std::max<size_t>(1, list.num_draws()));
}
BENCHMARK(BM_RenderQueueShips)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

// 200 models a frame, each with 4 glow point banks of 8 sprites and one 2-point thruster bank.
void BM_GlowPointsAndThrusters(benchmark::State& state)
{
	polymodel pm;
	pm.n_models = 1;
	pm.submodel.reset(1);
	pm.n_glow_point_banks = 4;
	pm.glow_point_banks.reset(4);
	for (glow_point_bank& bank : pm.glow_point_banks) {
		bank.glow_bitmap = 1;
		bank.num_points = 8;
		bank.points.reset(8);
		for (size_t i = 0; i < 8; ++i) {
			bank.points[i].pnt = vm_vec_new(static_cast<float>(i), 0, 0);
			bank.points[i].norm = vm_vec_new(0, 0, -1);
			bank.points[i].radius = 1.0f;
		}
	}
	pm.n_thrusters = 1;
	pm.thrusters.reset(1);
	pm.thrusters[0].num_points = 2;
	pm.thrusters[0].points.reset(2);
	for (glow_point& p : pm.thrusters[0].points) {
		p.norm = vm_vec_new(0, 0, -1);
		p.radius = 2.0f;
	}
	mst_info info;
	info.primary_glow_bitmap = 2;
	info.secondary_glow_bitmap = 3;
	info.tertiary_glow_bitmap = 4;
	info.length = vm_vec_new(1, 1, 1);
	model_render_params params;
	params.set_flags(MR_SHOW_THRUSTERS);
	params.set_thruster_info(info);
	const vec3d saved_view = View_position;
	// Puts the viewer on the negative z side, the way the point normals face.
	View_position = vm_vec_new(0, 0, -1000);
	std::vector<vec3d> positions(200);
	for (size_t i = 0; i < positions.size(); ++i) {
		positions[i] = vm_vec_new(static_cast<float>(i % 20) * 100.0f, static_cast<float>(i / 20) * 100.0f, 0.0f);
	}
	for (auto _ : state) {
		for (const vec3d& pos : positions) {
			model_render_set_glow_points(&pm, -1);
			model_render_glow_points(&pm, nullptr, nullptr, &vmd_identity_matrix, &pos, true, true, true);
			model_queue_render_thrusters(&params, &pm, -1, nullptr, &vmd_identity_matrix, &pos);
		}
	}
	View_position = saved_view;
	// Each model counts 4 * 8 glow points plus 2 thruster points, so one iteration is 200 * 34 =
	// 6,800 items.
	state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(positions.size()) * (32 + 2));
}
BENCHMARK(BM_GlowPointsAndThrusters)->Unit(benchmark::kMicrosecond);

} // namespace
