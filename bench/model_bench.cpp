#include <benchmark/benchmark.h>

#include <filesystem>
#include <mutex>
#include <random>

#include "cfile/cfile.h"
#include "model/model.h"
#include "model/model_helpers.h"
#include "model/qmf_writer.h"

namespace {

// Grids of 2 n^2 triangles: about 10k and 100k polygons.
constexpr int Slot_10k = 10;
constexpr int Slot_100k = 11;

void install_models()
{
	static std::once_flag once;
	std::call_once(once, [] {
		model_test::install_mesh_model(Slot_10k, qmf::grid(71, 100.0f));
		model_test::install_mesh_model(Slot_100k, qmf::grid(224, 100.0f));
	});
}

enum query_kind { RAY, SEGMENT, SPHERE };

// Paths from above the grid down through it, spread over its face, so every query walks the tree
// to a leaf.
void BM_ModelCollide(benchmark::State& state)
{
	install_models();
	const int slot = state.range(0) == 10 ? Slot_10k : Slot_100k;
	const auto kind = static_cast<query_kind>(state.range(1));
	std::mt19937 rng(static_cast<unsigned>(state.thread_index() + 1));
	std::uniform_real_distribution<float> across(-45.0f, 45.0f);
	std::vector<std::pair<vec3d, vec3d>> paths(1024);
	for (auto& [a, b] : paths) {
		const float x = across(rng), y = across(rng);
		a = vm_vec_new(x, y, 20.0f);
		b = vm_vec_new(x + 1.0f, y - 1.0f, kind == RAY ? 10.0f : -20.0f);
	}
	const vec3d pos = vmd_zero_vector;
	size_t i = 0;
	int64_t hits = 0;
	for (auto _ : state) {
		const auto& [a, b] = paths[i++ & 1023];
		mc_info mc;
		mc.model_num = slot;
		mc.orient = &vmd_identity_matrix;
		mc.pos = &pos;
		mc.p0 = &a;
		mc.p1 = &b;
		mc.flags = MC_TEST_MODEL | (kind == RAY ? MC_RAY : 0) | (kind == SPHERE ? MC_MOVING_SPHERE : 0);
		mc.radius = 0.5f;
		hits += model_collide(&mc);
	}
	benchmark::DoNotOptimize(hits);
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ModelCollide)
    ->ArgNames({"kpolys", "kind"})
    ->ArgsProduct({{10, 100}, {RAY, SEGMENT, SPHERE}})
    ->ThreadRange(1, 7)
    ->UseRealTime();

// Reading a model file of about 5 MB and building its collision trees.
void BM_ModelLoad(benchmark::State& state)
{
	const std::filesystem::path root = std::filesystem::temp_directory_path() / "vt2_model_bench";
	std::filesystem::create_directories(root / "data" / "models");
	qmf::model big = qmf::single(qmf::grid(136, 100.0f), 2200);
	const qmf::bytes file = qmf::write(big);
	{
		FILE* fp = std::fopen((root / "data" / "models" / "big.qmf").c_str(), "wb");
		std::fwrite(file.data(), 1, file.size(), fp);
		std::fclose(fp);
	}
	const std::filesystem::path saved = std::filesystem::current_path();
	std::filesystem::current_path(root);
	cfile_init(nullptr);
	for (auto _ : state) {
		const int id = model_load("big.qmf");
		benchmark::DoNotOptimize(id);
		model_unload(id, 1);
	}
	cfile_close();
	std::filesystem::current_path(saved);
	std::filesystem::remove_all(root);
	state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
	state.counters["file_MB"] = static_cast<double>(file.size()) / 1e6;
}
BENCHMARK(BM_ModelLoad)->Unit(benchmark::kMillisecond);

} // namespace
