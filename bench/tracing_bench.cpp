#include <benchmark/benchmark.h>

#include <filesystem>

#include "cmdline/cmdline.h"
#include "io/timer.h"
#include "tracing/tracing.h"

namespace {

// With no sink a region must cost next to nothing: it sits in the hottest loops.
void BM_ScopedCompleteEventOff(benchmark::State& state)
{
	timer_init();
	tracing::init();
	for (auto _ : state) {
		tracing::complete::ScopedCompleteEvent region(tracing::Physics);
		benchmark::ClobberMemory();
	}
	tracing::shutdown();
}
BENCHMARK(BM_ScopedCompleteEventOff);

// The frame profiler as the only sink, processing a frame every 1000 regions.
void BM_ScopedCompleteEventFrameProfiler(benchmark::State& state)
{
	timer_init();
	tracing::set_frame_profiling_enabled(true);
	tracing::init();
	int count = 0;
	for (auto _ : state) {
		{
			tracing::complete::ScopedCompleteEvent region(tracing::Physics);
			benchmark::ClobberMemory();
		}
		if (++count == 1000) {
			tracing::frame_profile_process_frame();
			count = 0;
		}
	}
	tracing::shutdown();
	tracing::set_frame_profiling_enabled(false);
}
BENCHMARK(BM_ScopedCompleteEventFrameProfiler);

// The trace file writer: producers wait on its 200-event queue, so this is the writer's pace.
void BM_ScopedCompleteEventTraceFile(benchmark::State& state)
{
	timer_init();
	const auto previous = std::filesystem::current_path();
	const auto folder = std::filesystem::temp_directory_path() / "vt2_tracing_bench";
	std::filesystem::create_directories(folder / "tracing");
	std::filesystem::current_path(folder);
	Cmdline_json_profiling = true;
	tracing::init();
	for (auto _ : state) {
		tracing::complete::ScopedCompleteEvent region(tracing::Physics);
		benchmark::ClobberMemory();
	}
	tracing::shutdown();
	Cmdline_json_profiling = false;
	tracing::set_frame_profiling_enabled(false);
	std::filesystem::current_path(previous);
	std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ScopedCompleteEventTraceFile);

} // namespace
