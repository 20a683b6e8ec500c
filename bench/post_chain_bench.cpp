// The post-processing chain over a 640 by 480 scene on SDL's offscreen driver: one frame of
// bloom, tone mapping, the anti-aliasing filter of each mode, light shafts and the effects pass,
// finished on the GPU each time.

#include <benchmark/benchmark.h>

#include "gl_bench_renderer.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <cstdlib>
#include <memory>

#include "graphics/2d.h"
#include "io/timer.h"
#include "osapi/osregistry.h"
#include "vantor2/gr_sdl.h"

namespace {

void scene_frame()
{
	gr_screen.gf_scene_texture_begin();
	gr_set_color(255, 200, 40);
	gr_rect(100, 100, 300, 200, GR_RESIZE_NONE);
	gr_screen.gf_scene_texture_end();
}

void BM_PostChainFrame(benchmark::State& state)
{
	const auto mode = static_cast<AntiAliasMode>(state.range(0));
	BenchRenderer renderer(mode);
	if (!renderer.started() || !gr_is_capable(gr_capability::CAPABILITY_POST_PROCESSING)) {
		state.SkipWithError("no post-processing on this context");
		return;
	}
	scene_frame(); // builds the programs outside the measurement
	glFinish();
	for (auto _ : state) {
		scene_frame();
		glFinish();
	}
	state.SetLabel(mode == AntiAliasMode::None ? "no AA" : gr_is_fxaa_mode(mode) ? "FXAA" : "SMAA");
}
BENCHMARK(BM_PostChainFrame)
    ->Arg(static_cast<int>(AntiAliasMode::None))
    ->Arg(static_cast<int>(AntiAliasMode::FXAA_High))
    ->Arg(static_cast<int>(AntiAliasMode::SMAA_Low))
    ->Arg(static_cast<int>(AntiAliasMode::SMAA_Ultra))
    ->Unit(benchmark::kMillisecond);

} // namespace
