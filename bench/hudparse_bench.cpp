// Reading a large HUD gauge table set at start-up: 100 ship configurations of 50 gauges, each
// section copied to three ship classes, and the heap its per-class copies hold.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "hud/hudgauges.h"
#include "hud/hudparse.h"
#include "iff_defs/iff_defs.h"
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

class GameFolder {
  public:
	GameFolder()
	{
		std::random_device rd;
		m_base = fs::temp_directory_path() / ("vt2-bench-hud-" + std::to_string(rd()));
		const fs::path tables = m_base / "game" / "data" / "tables";
		fs::create_directories(tables);
		std::ofstream(tables / "weapons.tbl") << "#Primary Weapons\n$Name: Laser\n#End\n"
		                                         "$Player Weapon Precedence: ( \"Laser\" )\n";
		std::ofstream(tables / "ships.tbl") << ship_table();
		std::ofstream(tables / "hud_gauges.tbl") << gauge_table();
		fs::create_directories(m_base / "home");
		m_old_cwd = fs::current_path();
		m_old_home = getenv("HOME") ? getenv("HOME") : "";
		setenv("HOME", (m_base / "home").c_str(), 1);
		fs::current_path(m_base / "game");
		cfile_init(nullptr);
		running_unittests = false;
		Cmdline_noninteractive = true;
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
		iff_init();
		species_init();
		armor_init();
		weapon_init();
		ship_init();
	}
	~GameFolder()
	{
		clear_lists();
		if (m_own_bitmaps) {
			bm_close();
		}
		Ship_info.clear();
		Ships_inited = false;
		Weapon_info.clear();
		Weapons_inited = false;
		Armor_inited = false;
		Species_info.clear();
		Species_initted = 0;
		iff_close();
		cfile_close();
		gr_screen = m_saved_screen;
		fs::current_path(m_old_cwd);
		setenv("HOME", m_old_home.c_str(), 1);
		std::error_code ec;
		fs::remove_all(m_base, ec);
	}

	static void clear_lists()
	{
		default_hud_gauges.clear();
		for (int i = 0; i < ship_info_size(); ++i) {
			hud_class_gauges(i).clear();
		}
	}

  private:
	fs::path m_base;
	fs::path m_old_cwd;
	std::string m_old_home;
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
