/*
 * Measures volumetric nebula construction, visibility queries through the finished volume, and
 * upkeep of the poof field around a moving eye. The two volumetric benchmarks first create a
 * HullFolder, which writes a hull model to a temporary game folder and starts the file and bitmap
 * systems there; it must outlive the nebula work that refers to the hull by name. The poof
 * benchmark needs no folder and instead fills the global poof tables itself, then empties them.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "model/model.h"
#include "model/qmf_writer.h"
#include "nebula/neb.h"
#include "nebula/neb_internal.h"
#include "nebula/volumetrics.h"
#include "render/3d.h"

namespace {

namespace fs = std::filesystem;

// A game folder with one hull model of half extent h, the file system and bitmaps started over it.
class HullFolder {
  public:
	// The current directory is saved in the initializer list, before the body changes it. The move
	// to the new folder must precede cfile_init, which is given no path, and the stub graphics
	// pointers are set before the bitmap manager is closed or started.
	explicit HullFolder(float h) : root_(fs::temp_directory_path() / "vt2_nebula_bench"), saved_(fs::current_path())
	{
		fs::create_directories(root_ / "data" / "models");
		const qmf::bytes file = qmf::write(qmf::single(qmf::box(h)));
		FILE* fp = std::fopen((root_ / "data" / "models" / "hull.qmf").c_str(), "wb");
		std::fwrite(file.data(), 1, file.size(), fp);
		std::fclose(fp);
		fs::current_path(root_);
		gr_screen = screen{};
		gr_stub_init_function_pointers();
		cfile_init(nullptr);
		// Benches share one process: a bitmap manager an earlier one left running starts afresh.
		if (bm_inited) {
			bm_close();
		}
		bm_init();
	}
	// Shuts both systems down before leaving the folder and deleting it.
	~HullFolder()
	{
		bm_close();
		cfile_close();
		fs::current_path(saved_);
		fs::remove_all(root_);
		gr_screen = screen{};
	}
	// A copy would close the managers and remove the folder a second time.
	HullFolder(const HullFolder&) = delete;
	HullFolder& operator=(const HullFolder&) = delete;

  private:
	fs::path root_;
	fs::path saved_;
};

// Only sets parameters; the volume does not exist until the caller runs renderVolumeBitmap.
std::unique_ptr<volumetric_nebula> cloud(int resolution, int oversampling, float opacity_distance)
{
	auto neb = std::make_unique<volumetric_nebula>();
	neb->setHullQmf("hull.qmf");
	neb->set_runtime_params({}, 15, {}, opacity_distance, 0.001f, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
	                        {}, {}, resolution, oversampling);
	return neb;
}

// Building the volume of a closed hull: ray columns, the density blur and the distance waves.
void BM_VolumetricBuild(benchmark::State& state)
{
	HullFolder folder(100.0f);
	for (auto _ : state) {
		auto neb = cloud(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 5.0f);
		neb->renderVolumeBitmap();
		benchmark::DoNotOptimize(neb->getVolumeBitmapData().data());
		if (!neb->isVolumeBitmapValid()) {
			// SkipWithError does not leave the loop by itself, hence the break.
			state.SkipWithError("volume not built");
			break;
		}
	}
}
BENCHMARK(BM_VolumetricBuild)
    ->ArgNames({"res", "over"})
    ->Args({6, 2})
    ->Args({7, 2})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK(BM_VolumetricBuild)->ArgNames({"res", "over"})->Args({8, 3})->Unit(benchmark::kSecond)->Iterations(1);

// One frame's occlusion queries of effects seen through a 10 km cloud (opacity distance as given).
void BM_AlphaToPosFrame(benchmark::State& state)
{
	HullFolder folder(5000.0f);
	auto neb = cloud(6, 2, static_cast<float>(state.range(0)));
	// Built once ahead of the loop, so only the queries are timed.
	neb->renderVolumeBitmap();
	const int saved_detail = Detail.nebula_detail;
	Detail.nebula_detail = 2;
	// The hull spans -5000 to 5000 on each axis, with the eye at z -9000 and the targets at z
	// 9000. Every line of sight enters the front face and leaves by the back one.
	Eye_position = vm_vec_new(0.0f, 0.0f, -9000.0f);
	constexpr int Queries = 500;
	vec3d targets[Queries];
	for (int i = 0; i < Queries; ++i) {
		targets[i] = vm_vec_new(static_cast<float>(i % 25) * 300.0f - 3600.0f, static_cast<float>(i / 25) * 300.0f - 3000.0f,
		                        9000.0f);
	}
	for (auto _ : state) {
		float sum = 0.0f;
		for (const vec3d& t : targets) {
			sum += neb->getAlphaToPos(t, 1.0f);
		}
		benchmark::DoNotOptimize(sum);
	}
	Detail.nebula_detail = saved_detail;
	state.SetItemsProcessed(state.iterations() * Queries);
	state.counters["queries_per_frame"] = Queries;
}
BENCHMARK(BM_AlphaToPosFrame)->ArgName("opacity_m")->Arg(5)->Arg(500)->Unit(benchmark::kMillisecond);

// Keeping the poof field as the eye moves one threshold per generation.
void BM_PoofUpkeep(benchmark::State& state)
{
	Poof_info.assign(1, poof_info());
	const float spacing = static_cast<float>(state.range(0));
	// One poof per cube of the given side: a spacing of 40 gives 1 / 64,000.
	Poof_info[0].density = 1.0f / (spacing * spacing * spacing);
	Neb2_poof_flags.assign(1, 1);
	Poof_accum.assign(1, 0.0f);
	const int saved_detail = Detail.nebula_detail;
	Detail.nebula_detail = 4;
	neb2_poof_setup();
	Neb2_poofs.clear();
	Eye_position = vmd_zero_vector;
	// A position far from the eye makes the first upkeep see a huge move, so the field is filled
	// before timing starts.
	Poof_last_gen_pos = vm_vec_new(999999.0f, 999999.0f, 999999.0f);
	upkeep_poofs();
	Poof_last_gen_pos = Eye_position;
	float z = 0.0f;
	for (auto _ : state) {
		// The extra 1% keeps each step just past the threshold despite float rounding. The last
		// position is then recorded here by hand, so the next step is measured from it.
		z += Poof_dist_threshold * 1.01f;
		Eye_position = vm_vec_new(0.0f, 0.0f, z);
		upkeep_poofs();
		Poof_last_gen_pos = Eye_position;
	}
	state.counters["live_poofs"] = static_cast<double>(Neb2_poofs.size());
	Neb2_poofs.clear();
	Poof_info.clear();
	Neb2_poof_flags.clear();
	Poof_accum.clear();
	Detail.nebula_detail = saved_detail;
	Eye_position = vmd_zero_vector;
}
BENCHMARK(BM_PoofUpkeep)->ArgName("spacing_m")->Arg(110)->Arg(40)->Unit(benchmark::kMicrosecond);

} // namespace
