// Placing a circle gauge's sample in the HUD configuration preview: every try tests the sample's
// box against every other gauge's, and the circle gauges do it each preview frame.

#include <benchmark/benchmark.h>

#include "hud/hudconfig.h"

namespace {

constexpr int Preview_gauges = 60;

// Sixty 40x20 boxes in rows over a 640x480 preview; with `blocked` one more covers the circle, so
// every one of the 36 angles is tried.
void fill_preview(bool blocked)
{
	HC_gauge_mouse_coords.clear();
	for (int i = 0; i < Preview_gauges; ++i) {
		const int x = 20 + (i % 10) * 60;
		const int y = 20 + (i / 10) * 70;
		HC_gauge_mouse_coords.emplace_back("Gauge" + std::to_string(i), BoundingBox(x, x + 40, y, y + 20));
	}
	if (blocked) {
		HC_gauge_mouse_coords.emplace_back("Cover", BoundingBox(200, 440, 120, 360));
	} else {
		// Clear a ring round the centre so the first angle is free.
		std::erase_if(HC_gauge_mouse_coords, [](const auto& e) {
			const BoundingBox& b = e.second;
			return b.x2 >= 220 && b.x1 <= 420 && b.y2 >= 140 && b.y1 <= 340;
		});
	}
}

void BM_HudConfigFindValidAngle(benchmark::State& state)
{
	fill_preview(state.range(0) != 0);
	for (auto _ : state) {
		benchmark::DoNotOptimize(hud_config_find_valid_angle("Builtin::TargetOrientation", 40.0f, 320.0f, 240.0f, 60.0f));
	}
	state.SetLabel(state.range(0) != 0 ? "all 36 angles covered" : "first angle free");
	HC_gauge_mouse_coords.clear();
}
BENCHMARK(BM_HudConfigFindValidAngle)->Arg(0)->Arg(1);

} // namespace
