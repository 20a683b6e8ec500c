// Reading a large HUD gauge table set at start-up: 100 ship configurations of 50 gauges, each
// section copied to three ship classes, and the heap its per-class copies hold.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "table_folder.h"

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "hud/hudgauges.h"
#include "hud/hudparse.h"
#include "iff_defs/iff_defs.h"
#include "localization/localize.h"
#include "ship/ship.h"
#include "species_defs/species_defs.h"
#include "weapon/weapon.h"

namespace fs = std::filesystem;

namespace {

constexpr int Num_configs = 100;
constexpr int Gauges_per_config = 50;
constexpr int Classes_per_config = 3;
constexpr int Num_classes = Num_configs * Classes_per_config;

// Fifty entry keywords of distinct gauge types, the radars left out.
const char* const Keywords[Gauges_per_config] = {
    "+Messages:", "+Training Messages:", "+Support:", "+Damage:", "+Wingman Status:", "+Auto Speed:",
    "+Auto Target:", "+Countermeasures:", "+Talking Head:", "+Directives:", "+Weapons:", "+Objective Notify:",
    "+Squad Message:", "+Lag:", "+Mini Target Shields:", "+Player Shields:", "+Target Shields:", "+Escort View:",
    "+Mission Time:", "+ETS Weapons:", "+ETS Shields:", "+ETS Engines:", "+ETS Retail:", "+Target Monitor:",
    "+Extra Target Data:", "+Afterburner Energy:", "+Weapon Energy:", "+Text Warnings:", "+Center Reticle:",
    "+Throttle:", "+Threat Indicator:", "+Lead Indicator:", "+Lead Sight:", "+Lock Indicator:", "+Weapon Linking:",
    "+Multiplayer Messages:", "+Voice Status:", "+Ping:", "+Supernova:", "+Orientation Tee:",
    "+Offscreen Indicator:", "+Target Brackets:", "+Hostile Triangle:", "+Target Triangle:", "+Missile Triangles:",
    "+Kills:", "+Fixed Messages:", "+Flight Path Marker:", "+Warhead Count:", "+Hardpoints:",
};

std::string ship_table()
{
	std::string text = "#Ship Classes\n";
	for (int i = 0; i < Num_classes; ++i) {
		text += "$Name: Ship " + std::to_string(i) + "\n";
	}
	return text + "#End\n";
}

std::string gauge_table()
{
	std::string text = "$Load Retail Configuration: YES\n";
	for (int c = 0; c < Num_configs; ++c) {
		text += "#Gauge Config\n$Ships: (";
		for (int k = 0; k < Classes_per_config; ++k) {
			text += " \"Ship " + std::to_string(c * Classes_per_config + k) + "\"";
		}
		text += " )\n$Load Retail Configuration: YES\n$Color: (" + std::to_string(c) + " 200 100)\n"
		        "$Base: (1024 768)\n$Gauges:\n";
		for (int g = 0; g < Gauges_per_config; ++g) {
			text += std::string(Keywords[g]) + "\n  Origin: (0.5 0.5)\n  Offset: (" + std::to_string(g) + " " +
			        std::to_string(c) + ")\n";
		}
		text += "$End Gauges\n#End\n";
	}
	return text;
}

class GameFolder : public BenchTableFolder {
  public:
	GameFolder()
	    : BenchTableFolder({{"weapons.tbl", "#Primary Weapons\n$Name: Laser\n#End\n"
	                                        "$Player Weapon Precedence: ( \"Laser\" )\n"},
	                        {"ships.tbl", ship_table()},
	                        {"hud_gauges.tbl", gauge_table()}})
	{
		m_saved_screen = gr_screen;
		gr_stub_init_function_pointers();
		gr_stub_init();
		if (!bm_inited) {
			bm_init();
			m_own_bitmaps = true;
		}
		gr_screen.res = GR_1024;
		gr_screen.max_w = gr_screen.center_w = 1024;
		gr_screen.max_h = gr_screen.center_h = 768;
		// The radar's range sign is a character of the language's font.
		lcl_init(0);
		armor_init();
		weapon_init();
		ship_init();
	}
	~GameFolder()
	{
		clear_lists();
		lcl_close();
		if (m_own_bitmaps) {
			bm_close();
		}
		Ship_info.clear();
		Ships_inited = false;
		Weapon_info.clear();
		Weapons_inited = false;
		Armor_inited = false;
		gr_screen = m_saved_screen;
	}

	static void clear_lists()
	{
		default_hud_gauges.clear();
		for (int i = 0; i < ship_info_size(); ++i) {
			hud_class_gauges(i).clear();
		}
	}

  private:
	screen m_saved_screen;
	bool m_own_bitmaps = false;
};

void BM_HudPositionsInitLargeTable(benchmark::State& state)
{
	GameFolder folder;
	size_t held = 0;
	size_t gauges = 0;
	for (auto _ : state) {
		state.PauseTiming();
		GameFolder::clear_lists();
		const size_t before = mallinfo2().uordblks;
		state.ResumeTiming();

		hud_positions_init();

		state.PauseTiming();
		held = mallinfo2().uordblks - before;
		gauges = 0;
		for (int i = 0; i < ship_info_size(); ++i) {
			gauges += hud_class_gauges(i).size();
		}
		state.ResumeTiming();
	}
	state.counters["class_gauges"] = static_cast<double>(gauges);
	// Heap the gauge lists hold once the table is read (texts, lists and the gauges themselves).
	state.counters["held_bytes"] = static_cast<double>(held);
	state.counters["bytes_per_gauge"] = gauges > 0 ? static_cast<double>(held) / static_cast<double>(gauges) : 0.0;
}
BENCHMARK(BM_HudPositionsInitLargeTable)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
