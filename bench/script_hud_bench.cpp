// Scripted HUD gauges against built-in ones: 20 gauges a frame on the OpenGL ES renderer, each
// drawing the same outline and cross, the scripted ones through one Lua render function call per
// gauge and the drawing handle's calls, the built-in ones through the gauge helpers directly.

#include <benchmark/benchmark.h>

#include "gl_bench_renderer.h"

#include "hud/hud.h"
#include "hud/hudgauge.h"
#include "hud/hudscripting.h"
#include "scripting/scripting.h"

#include <vector>

namespace {

constexpr int Gauges = 20;

// Draws the four edges of a 40 by 10 box and one diagonal from its top left to its bottom right.
// The Lua chunk in BM_TwentyScriptedGauges draws the same shape, so a change to one needs the same
// change in the other.
class OutlineGauge : public HudGauge {
  public:
	OutlineGauge() : HudGauge(19, 4, false, false, 0, 0, 255, 0) {}
	void render(float, bool config) override
	{
		const int x = position[0];
		const int y = position[1];
		renderLine(x, y, x + 40, y, config);
		renderLine(x, y + 10, x + 40, y + 10, config);
		renderLine(x, y, x, y + 10, config);
		renderLine(x + 40, y, x + 40, y + 10, config);
		renderLine(x, y, x + 40, y + 10, config);
	}
};

template <typename T>
void place(std::vector<TQX_polymorphic<HudGauge>>& list)
{
	// Ten gauges to a row, 60 apart on the 640 by 480 base: i = 13 goes to (190, 70).
	for (int i = 0; i < Gauges; ++i) {
		auto g = TQX_polymorphic<HudGauge>::make<T>();
		g->initBaseResolution(640, 480);
		g->initPosition(10 + (i % 10) * 60, 10 + (i / 10) * 60);
		list.push_back(std::move(g));
	}
}

void draw_frame(benchmark::State& state, std::vector<TQX_polymorphic<HudGauge>>& list)
{
	for (auto _ : state) {
		for (auto& g : list) {
			g->render(0.016f);
		}
		// The flip happens with the clock stopped, so the result covers the render calls alone and
		// not the presenting of the frame.
		state.PauseTiming();
		gr_flip(false);
		state.ResumeTiming();
	}
	state.counters["gauges"] = Gauges;
}

void BM_TwentyBuiltInGauges(benchmark::State& state)
{
	// Declared before the list, so the renderer is destroyed after the gauges.
	BenchRenderer renderer;
	if (!renderer.started()) {
		state.SkipWithError("no OpenGL ES context");
		return;
	}
	std::vector<TQX_polymorphic<HudGauge>> list;
	place<OutlineGauge>(list);
	gr_set_color(0, 255, 0);
	draw_frame(state, list);
}
BENCHMARK(BM_TwentyBuiltInGauges)->Unit(benchmark::kMicrosecond);

void BM_TwentyScriptedGauges(benchmark::State& state)
{
	BenchRenderer renderer;
	if (!renderer.started()) {
		state.SkipWithError("no OpenGL ES context");
		return;
	}
	Script_system.Clear();
	lua_State* L = Script_system.GetLuaSession();
	if (L == nullptr) {
		state.SkipWithError("no script state");
		return;
	}
	std::vector<TQX_polymorphic<HudGauge>> list;
	place<HudGaugeScripting>(list);
	// The chunk is compiled once and shared by all the gauges. It receives the drawing handle
	// through "...", and its coordinates start at 0 because they are relative to the gauge, where
	// the built-in one adds its position itself.
	const luacpp::LuaFunction fn = luacpp::LuaFunction::createFromCode(
	    L, "local g = ... g:drawRectangle(0, 0, 40, 10, false) g:drawLine(0, 0, 40, 10)", "outline");
	for (auto& g : list) {
		// The cast holds because place<HudGaugeScripting> alone filled this list.
		static_cast<HudGaugeScripting*>(g.get())->setRenderFunction(fn);
	}
	gr_set_color(0, 255, 0);
	draw_frame(state, list);
	// The gauges are released while the Lua state that their render function belongs to still
	// exists.
	for (auto& g : list) {
		hud_scripting_gauge_release(g.get());
	}
	Script_system.Clear();
}
BENCHMARK(BM_TwentyScriptedGauges)->Unit(benchmark::kMicrosecond);

} // namespace
