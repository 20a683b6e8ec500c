// The briefing's hot paths: one map frame with 20 icons and 20 lines on the OpenGL ES renderer, the
// grid re-fit with and without a rebuild, and preparing a 4 KB stage text and its scaling with
// length (these two on the stub renderer).

#include <benchmark/benchmark.h>

#include "graphics/fixed_font.h"

#include "gl_bench_renderer.h"

#include <memory>
#include <string>

#include "globalincs/alphacolors.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "graphics/software/font.h"
#include "iff_defs/iff_defs.h"
#include "mission/missionbriefcommon.h"
#include "missionui/missionbrief.h"
#include "ship/ship.h"

namespace {

// Puts the stub renderer, one fixed-width font and a freshly reset briefing in place for a
// benchmark's lifetime. The destructor puts the old screen back, so benchmarks later in the same
// process don't inherit the stub.
struct BriefBenchScene {
	BriefBenchScene()
	{
		// Copied before the stub calls below overwrite the function pointers in gr_screen.
		saved = gr_screen;
		gr_stub_init_function_pointers();
		gr_stub_init();
		gr_screen.res = GR_1024;
		gr_screen.max_w = gr_screen.max_w_unscaled = gr_screen.center_w = 1024;
		gr_screen.max_h = gr_screen.max_h_unscaled = gr_screen.center_h = 768;
		font::FontManager::close();
		// Every byte 8 pixels wide and every line 16 high: text layout costs without a font file.
		font::set_font(font::FontManager::addFont(std::make_unique<graphicstest::FixedWidthFont>(8.0f)));
		alpha_colors_init();
		mission_brief_common_init();
		brief_reset();
	}
	~BriefBenchScene()
	{
		// The briefing and fonts go first, while the stub's functions are still installed; the
		// saved screen comes back last.
		brief_reset();
		font::FontManager::close();
		gr_screen = saved;
	}
	screen saved;
};

// Repeats the sentence until the text is long enough, then cuts it to exactly the given length.
// The sentence is 75 bytes, so 1024 takes 14 copies (1050 bytes) and the last one ends mid-word.
std::string stage_text(size_t bytes)
{
	const std::string sentence = "$f{Alpha wing$} engages $hHostile bombers near the $r{jump node$} at once. ";
	std::string text;
	while (text.size() < bytes) {
		text += sentence;
	}
	text.resize(bytes);
	return text;
}

void brief_render_map_20_icons(benchmark::State& state)
{
	BenchRenderer renderer;
	if (!renderer.started()) {
		state.SkipWithError("no OpenGL ES renderer");
		return;
	}
	alpha_colors_init();
	iff_init();
	mission_brief_common_init();
	brief_reset();
	briefing& b = Briefings[0];
	b.num_stages = 1;
	brief_stage& stage = b.stages[0];
	stage.camera_pos = vm_vec_new(0.0f, 300.0f, -400.0f);
	vm_vector_2_matrix(&stage.camera_orient, &vmd_z_vector, nullptr, nullptr);
	// Five icons to a row, 40 units apart: icon 7 sits at x 80, z 40. Each line joins an icon to
	// the next and the last wraps to icon 0, giving as many lines as icons.
	for (int i = 0; i < MAX_STAGE_ICONS; ++i) {
		brief_icon icon;
		icon.id = i + 1;
		icon.ship_class = -1;
		icon.pos = vm_vec_new(static_cast<float>(i % 5) * 40.0f, 0.0f, static_cast<float>(i / 5) * 40.0f);
		snprintf(icon.label, sizeof(icon.label), "Icon %d", i);
		stage.icons.push_back(icon);
		stage.lines.push_back({i, (i + 1) % MAX_STAGE_ICONS});
	}
	// The counts are separate from the vectors, so filling those doesn't update them.
	stage.num_icons = stage.num_lines = MAX_STAGE_ICONS;
	Briefing = &b;
	brief_init_screen(0);
	brief_init_map();
	brief_set_new_stage(&stage.camera_pos, &stage.camera_orient, 0, 0);
	// Stepped once, outside the timed loop, which makes no camera move of its own.
	brief_camera_move(0.016f, 0);
	for (auto _ : state) {
		brief_render_map(0, 0.016f);
		gr_flip();
	}
	brief_reset();
	iff_close();
}
BENCHMARK(brief_render_map_20_icons);

void brief_grid_refit(benchmark::State& state)
{
	BriefBenchScene scene;
	const bool rebuild = state.range(0) != 0;
	grid* g = brief_create_default_grid();
	const vec3d pos = vm_vec_new(10.0f, 120.0f, -30.0f);
	matrix orient;
	vm_vector_2_matrix(&orient, &vmd_z_vector, nullptr, nullptr);
	// One forced build before timing, so the run without a rebuild starts from a grid already
	// fitted to this same view.
	brief_maybe_create_new_grid(g, &pos, &orient, 1);
	for (auto _ : state) {
		benchmark::DoNotOptimize(brief_maybe_create_new_grid(g, &pos, &orient, rebuild ? 1 : 0));
	}
	state.SetLabel(rebuild ? "rebuild" : "no rebuild");
}
BENCHMARK(brief_grid_refit)->Arg(0)->Arg(1);

void brief_prepare_stage_text(benchmark::State& state)
{
	BriefBenchScene scene;
	const std::string text = stage_text(static_cast<size_t>(state.range(0)));
	for (auto _ : state) {
		// At 8 pixels a byte, the 600-pixel width holds 75 bytes a line.
		benchmark::DoNotOptimize(brief_color_text_init(text.c_str(), 600, 'w', 0, 0));
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
// Each size is four times the last, so linear cost shows as fourfold time.
BENCHMARK(brief_prepare_stage_text)->Arg(1024)->Arg(4096)->Arg(16384);

} // namespace
