// The HUD's hot paths: hud_render_all over 60 gauges of the player's class with three cockpit
// displays on the OpenGL ES renderer (llvmpipe), writing with the demo's HUD font, and the energy
// transfer update of 500 ships.

#include <benchmark/benchmark.h>

#include "gl_bench_renderer.h"

#include <filesystem>
#include <memory>

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "graphics/software/font.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "hud/hudets.h"
#include "hud/hudgauges.h"
#include "model/modelrender.h"
#include "object/object.h"
#include "ship/ship.h"

namespace {

constexpr int Gauges = 60;
constexpr int Displays = 3;
constexpr int Bench_ships = 500;

// A text gauge, drawn through the base helpers like the gauges of the table.
class TextGauge : public HudGauge {
  public:
	TextGauge() : HudGauge(19, 4, false, false, 0, 0, 255, 0) {}
	void render(float, bool config) override
	{
		// The colour is set on each draw because the text and the bar below it both use it. The
		// text is constant, yet it is formatted anew every time.
		setGaugeColor(HUD_C_NONE, config);
		renderPrintf(position[0], position[1], 1.0f, config, "%02d:%02d", 12, 34);
		renderRect(position[0], position[1] + 12, 40, 4, config);
	}
};

// Used by both benchmarks, each of which sizes Ship_info to one entry before calling it.
void player_class(ship_info& si)
{
	si.max_weapon_reserve = 20.0f;
	si.max_weapon_regen_per_second = 0.2f;
	si.max_speed = 50.0f;
	si.max_overclocked_speed = 80.0f;
	si.power_output = 1.0f;
	si.max_shield_strength = 100.0f;
	si.max_shield_regen_per_second = 0.1f;
}

void BM_HudRenderAllSixtyGaugesThreeDisplays(benchmark::State& state)
{
	// Comes first because the render targets and drawing below need a running renderer, and it
	// lives until the function returns, after those targets are released. If it fails to start, no
	// global has been changed yet and a plain return is enough.
	BenchRenderer renderer;
	if (!renderer.started()) {
		state.SkipWithError("no OpenGL ES context");
		return;
	}
	// The demo folder has to be current before cfile_init, and each later exit must restore the
	// old directory.
	const std::filesystem::path old_cwd = std::filesystem::current_path();
	std::filesystem::current_path(VT2_DEMO_DIR);
	cfile_init(nullptr);
	const auto hud_font = font::FontManager::loadQFNTFont("font01.qf");
	// The pair holds the font and the number that set_font takes. On a null font only the file
	// system and the directory need undoing.
	if (hud_font.first == nullptr) {
		state.SkipWithError("the demo's HUD font is missing");
		cfile_close();
		std::filesystem::current_path(old_cwd);
		return;
	}
	hud_font.first->computeFontMetrics();
	font::set_font(hud_font.second);
	Ship_info.clear();
	Ship_info.resize(1);
	player_class(Ship_info[0]);
	Ship_info[0].hud_enabled = true;
	Ship_info[0].cockpit_model_num = 0;
	Objects[0].type = OBJ_SHIP;
	Objects[0].instance = 0;
	Ships[0].ship_info_index = 0;
	Ships[0].objnum = 0;
	Player_obj = &Objects[0];
	Player_ship = &Ships[0];
	Player_cockpit_textures = std::make_shared<model_texture_replace>();
	for (int d = 0; d < Displays; ++d) {
		cockpit_display display;
		// These names are the link between displays and gauges: the gauges below ask for "mfd0" to
		// "mfd2" and must spell them alike.
		snprintf(display.name, sizeof(display.name), "mfd%d", d);
		display.target = bm_make_render_target(256, 256, BMP_RT_STATIC);
		Player_displays.push_back(display);
	}
	auto& list = hud_class_gauges(0);
	for (int i = 0; i < Gauges; ++i) {
		auto g = TQX_polymorphic<HudGauge>::make<TextGauge>();
		g->initBaseResolution(640, 480);
		// Ten columns and six rows, 60 apart: gauge 59 lands at 550, 310, still inside the 640 by
		// 480 base resolution.
		g->initPosition(10 + (i % 10) * 60, 10 + (i / 10) * 60);
		g->updateActive(true);
		// Two gauges on each display, the rest on the screen.
		if (i < 2 * Displays) {
			// Gauges 0 to 5 get a display: i / 2 picks it and i % 2 the upper or lower band. Gauge
			// 5 goes to "mfd2" at y 100, and its 100 rows end at 200, inside the 256 pixel target.
			char name[8];
			snprintf(name, sizeof(name), "mfd%d", i / 2);
			g->initCockpitTarget(name, 0, (i % 2) * 100, 256, 100, 0, 0);
		}
		list.push_back(std::move(g));
	}
	// Runs after both the displays and the gauges that name them are in place, since it has to
	// bring the two together.
	ship_set_hud_cockpit_targets();

	for (auto _ : state) {
		hud_render_all(0.016f);
		// The swap is the renderer's, not the HUD's.
		state.PauseTiming();
		gr_flip(false);
		state.ResumeTiming();
	}
	state.counters["gauges"] = Gauges;

	// The list is a reference obtained for class 0, so it is emptied while that class still
	// exists. The render targets are likewise released before the vector holding their handles is
	// cleared.
	list.clear();
	for (const auto& d : Player_displays) {
		bm_release(d.target);
	}
	Player_displays.clear();
	Player_cockpit_textures.reset();
	Player_obj = nullptr;
	Player_ship = nullptr;
	Objects[0].type = OBJ_NONE;
	Ship_info.clear();
	font::FontManager::close();
	cfile_close();
	std::filesystem::current_path(old_cwd);
}
BENCHMARK(BM_HudRenderAllSixtyGaugesThreeDisplays)->Unit(benchmark::kMicrosecond);

void BM_UpdateEtsFiveHundredShips(benchmark::State& state)
{
	Ship_info.clear();
	Ship_info.resize(1);
	player_class(Ship_info[0]);
	for (int i = 0; i < Bench_ships; ++i) {
		object& o = Objects[i];
		o.type = OBJ_SHIP;
		o.instance = i;
		// Four quadrants of 10 make 40 of a possible 100, and weapon energy starts at 1 of 20, so
		// both have room to recharge when the loop begins.
		o.shield_quadrant.assign(4, 10.0f);
		ship& s = Ships[i];
		s.ship_info_index = 0;
		s.objnum = i;
		s.ai_index = -1;
		s.ship_max_shield_strength = 100.0f;
		s.max_weapon_regen_per_second = 0.2f;
		s.max_shield_regen_per_second = 0.1f;
		s.weapon_energy = 1.0f;
		s.next_manage_ets = timestamp(1);
		// Called last because it receives only the object and has to find the ship and its class
		// through the indices set above.
		set_default_recharge_rates(&o);
	}
	for (auto _ : state) {
		for (int i = 0; i < Bench_ships; ++i) {
			update_ets(&Objects[i], 0.016f);
		}
		benchmark::DoNotOptimize(Ships[0].weapon_energy);
	}
	state.SetItemsProcessed(state.iterations() * Bench_ships);
	for (int i = 0; i < Bench_ships; ++i) {
		Objects[i].type = OBJ_NONE;
		// Quadrants and ships are reset before Ship_info is emptied, so no ship is left with the
		// index of a class that is gone.
		Objects[i].shield_quadrant.clear();
		Ships[i] = ship();
	}
	Ship_info.clear();
}
BENCHMARK(BM_UpdateEtsFiveHundredShips)->Unit(benchmark::kMicrosecond);

} // namespace
