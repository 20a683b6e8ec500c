// Reading a large HUD gauge table set at start-up: 100 ship configurations of 50 gauges, each
// section copied to three ship classes, and the heap its per-class copies hold.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <cstring>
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

// These sizes give 100 * 50 = 5000 gauge entries in the table, and 300 ship classes, so that no
// class is named by two sections.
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

// The names run from "Ship 0" to "Ship 299" and must stay spelled as gauge_table writes them in
// its $Ships lists, since that is how a section finds its classes.
std::string ship_table()
{
	std::string text = "#Ship Classes\n";
	for (int i = 0; i < Num_classes; ++i) {
		text += "$Name: Ship " + std::to_string(i) + "\n";
	}
	return text + "#End\n";
}

// The keys an entry of the keyword reads of its own, as a table that lays every gauge out would give them.
const char* own_keys(const std::string& keyword)
{
	struct keyed {
		const char* keyword;
		const char* keys;
	};
	// Each block of keys ends in a newline, so the next keyword that gauge_table appends starts on
	// a line of its own. The texts are string literals, so the returned pointer stays valid after
	// the call.
	static const keyed Keyed[] = {
	    {"+Target Monitor:", "  Monitor Filename: targetview1\n  Viewport Offsets: (3 39)\n  Viewport Size: (131 112)\n"
	                         "  Integrity Bar Offsets: (133 52)\n  Name Offsets: (8 -3)\n  Class Offsets: (8 7)\n"
	                         "  Cargo Scan Type: dualscanlines\n  Wireframe: 2\n"},
	    {"+Extra Target Data:", "  Filename: targetview3\n  Dock Offsets: (8 18)\n  Time Offsets: (8 9)\n"},
	    {"+Target Brackets:", "  Dot Filename: attacker\n  Enable Target Info: YES\n"},
	    {"+Lead Indicator:", "  Filename: lead1\n  Center Offsets: (8 8)\n"},
	    {"+Lock Indicator:", "  Lock Filename: lock1\n  Locked Filename: lockspin\n  Lock Center Offsets: (17 15)\n"
	                         "  Loop Locked Animation: NO\n"},
	    {"+Hostile Triangle:", "  Radius: 166\n  Triangle Base: 9.5\n  Triangle Height: 11\n"},
	    {"+Center Reticle:", "  Filename: 2_reticle1\n  Firepoint display: YES\n  Firepoint size: 5\n"},
	    {"+Throttle:", "  Filename: 2_leftarc\n  Foreground Clip Bottom Y-offset: 222\n  Show Background: NO\n"
	                   "  Max Speed Label Offsets: (31 137)\n  Orbit Center Offsets: (166 118)\n  Orbit Radius: 166\n"},
	    {"+Threat Indicator:", "  Arc Filename: 2_rightarc1\n  Dumbfire Offsets: (66 124)\n  Lock Offsets: (57 150)\n"},
	    {"+Mini Target Shields:", "  Filename: targhit1\n  3 Digit Hull Offsets: (5 7)\n"},
	    {"+ETS Retail:", "  Filename: energy1\n  Foreground Clip Height: 41\n  Letter Offsets: (2 42)\n  Gauge Offset: 18\n"},
	    {"+Messages:", "  Max Lines: 3\n  Max Width: 1004\n  Total Lifetime: 14000\n"},
	    {"+Support:", "  Filename: support1\n  Header Offsets: (3 2)\n  Enable Rearm Timer: YES\n"},
	    {"+Damage:", "  Top Background Filename: damage1\n  Header Offsets: (3 2)\n  Always Display: NO\n"},
	    {"+Wingman Status:", "  Left Background Filename: wingman1\n  Header Offsets: (2 2)\n"
	                         "  Dot Offsets: (11 0) (4 8) (18 8) (11 16) (0 16) (22 16)\n  Expansion Mode: Right\n"},
	    {"+Talking Head:", "  Filename: head1\n  Animation Size: (160 120)\n"},
	    {"+Directives:", "  Top Background Filename: directives1\n  List Start Offsets: (3 14)\n  Max Line Width: 167\n"},
	    {"+Squad Message:", "  Top Background Filename: message1\n  List Start Offsets: (4 13)\n"
	                        "  Page Up Offsets: (110 5)\n  Page Down Offsets: (110 115)\n"},
	    {"+Escort View:", "  Top Background Filename: escort1\n  Header Text: Escort\n  Hull X-offset: 116\n"},
	    {"+Mission Time:", "  Filename: time1\n  Text Offsets: (4 4)\n  Value Offsets: (26 12)\n"},
	    {"+Kills:", "  Filename: kills1\n  Value Offsets: (74 4)\n"},
	    {"+Flight Path Marker:", "  Filename: flight_path\n  Center Offsets: (21 21)\n"},
	};
	for (const keyed& k : Keyed) {
		if (keyword == k.keyword) {
			return k.keys;
		}
	}
	// A keyword without a row gets an empty text, which the caller can append without a special
	// case.
	return "";
}

// Builds the whole table in memory: one global retail setting, then a section per configuration
// with its ships, colour, base resolution and all fifty gauges. The flag adds the keys from
// own_keys and also drops the position keys of five gauge types.
std::string gauge_table(bool with_own_keys = false)
{
	std::string text = "$Load Retail Configuration: YES\n";
	for (int c = 0; c < Num_configs; ++c) {
		text += "#Gauge Config\n$Ships: (";
		for (int k = 0; k < Classes_per_config; ++k) {
			// Section c takes three consecutive classes: section 2 names Ship 6, 7 and 8, and the
			// last, section 99, ends at Ship 299.
			text += " \"Ship " + std::to_string(c * Classes_per_config + k) + "\"";
		}
		// The section number serves as the red component, which gives each section its own colour
		// and stays below 100.
		text += " )\n$Load Retail Configuration: YES\n$Color: (" + std::to_string(c) + " 200 100)\n"
		        "$Base: (1024 768)\n$Gauges:\n";
		for (int g = 0; g < Gauges_per_config; ++g) {
			// These five types get no Origin and Offset when the table carries own keys.
			// "+Offscreen Indicator:" has no row in own_keys either, so its entry is then the bare
			// keyword. Without own keys the flag has no effect and all fifty entries are
			// positioned.
			const bool placed = strcmp(Keywords[g], "+Flight Path Marker:") != 0 &&
			                    strcmp(Keywords[g], "+Target Brackets:") != 0 &&
			                    strcmp(Keywords[g], "+Lead Indicator:") != 0 &&
			                    strcmp(Keywords[g], "+Lock Indicator:") != 0 &&
			                    strcmp(Keywords[g], "+Offscreen Indicator:") != 0;
			text += std::string(Keywords[g]) + "\n";
			if (!with_own_keys || placed) {
				// Gauge number and section number together make every offset in the table
				// different: gauge 3 of section 7 gets (3 7).
				text += "  Origin: (0.5 0.5)\n  Offset: (" + std::to_string(g) + " " + std::to_string(c) + ")\n";
			}
			if (with_own_keys) {
				text += own_keys(Keywords[g]);
			}
		}
		text += "$End Gauges\n#End\n";
	}
	return text;
}

// The base class is constructed first, so it has received the three table texts before the
// constructor body starts the engine parts that read them. On the way out the order is reversed:
// the destructor body shuts those parts down before the base is destroyed.
class GameFolder : public BenchTableFolder {
  public:
	explicit GameFolder(bool with_own_keys = false)
	    : BenchTableFolder({{"weapons.tbl", "#Primary Weapons\n$Name: Laser\n#End\n"
	                                        "$Player Weapon Precedence: ( \"Laser\" )\n"},
	                        {"ships.tbl", ship_table()},
	                        {"hud_gauges.tbl", gauge_table(with_own_keys)}})
	{
		// The copy must be taken before the stub graphics and the lines below change gr_screen;
		// the destructor puts it back as its last step.
		m_saved_screen = gr_screen;
		gr_stub_init_function_pointers();
		gr_stub_init();
		if (!bm_inited) {
			// Benches share one process: a bitmap manager an earlier one left running starts afresh.
			if (bm_inited) {
				bm_close();
			}
			bm_init();
			m_own_bitmaps = true;
		}
		// The screen matches the $Base of (1024 768) that every section declares.
		gr_screen.res = GR_1024;
		gr_screen.max_w = gr_screen.center_w = 1024;
		gr_screen.max_h = gr_screen.center_h = 768;
		// The radar's range sign is a character of the language's font.
		lcl_init(0);
		// Ship classes have to be loaded before hud_positions_init runs, because the gauge
		// sections refer to them by name.
		armor_init();
		weapon_init();
		ship_init();
	}
	~GameFolder()
	{
		// This must come before Ship_info is cleared: clear_lists walks the classes by
		// ship_info_size(), and with an empty class list it would leave the per-class gauges
		// alone.
		clear_lists();
		lcl_close();
		if (m_own_bitmaps) {
			bm_close();
		}
		Ship_info.clear();
		// Lowering the loaded flags along with the lists lets the next GameFolder load its own
		// tables, as the second benchmark argument does in the same process.
		Ships_inited = false;
		Weapon_info.clear();
		Weapons_inited = false;
		Armor_inited = false;
		gr_screen = m_saved_screen;
	}

	// Empties the default gauges and those of each class. It is static and touches only globals,
	// so the benchmark can also call it between iterations while the folder stays in place.
	static void clear_lists()
	{
		default_hud_gauges.clear();
		for (int i = 0; i < ship_info_size(); ++i) {
			hud_class_gauges(i).clear();
		}
	}

  private:
	screen m_saved_screen;
	// Set only when this object started the bitmap manager, so the destructor leaves one that was
	// already running open.
	bool m_own_bitmaps = false;
};

// state.range(0): 1 when every entry also gives the keys of its own type.
void BM_HudPositionsInitLargeTable(benchmark::State& state)
{
	GameFolder folder(state.range(0) != 0);
	// Both values are overwritten in every iteration, so the counters describe the last one.
	size_t held = 0;
	size_t gauges = 0;
	for (auto _ : state) {
		state.PauseTiming();
		GameFolder::clear_lists();
		// Taken after the lists are emptied, so the difference below is the growth caused by one
		// reading and not what an earlier iteration left. uordblks is glibc's count of bytes in
		// allocated blocks.
		const size_t before = mallinfo2().uordblks;
		state.ResumeTiming();

		// The only timed call; clearing, heap readings and counting happen while the timer is
		// paused.
		hud_positions_init();

		state.PauseTiming();
		held = mallinfo2().uordblks - before;
		gauges = 0;
		for (int i = 0; i < ship_info_size(); ++i) {
			gauges += hud_class_gauges(i).size();
		}
		// The timer has to be running again when the body ends, because the benchmark loop stops
		// it itself after the last iteration.
		state.ResumeTiming();
	}
	state.counters["class_gauges"] = static_cast<double>(gauges);
	// Heap the gauge lists hold once the table is read (texts, lists and the gauges themselves).
	state.counters["held_bytes"] = static_cast<double>(held);
	// The divisor counts class gauges only, while the heap growth also includes the default gauges
	// and anything else the reading kept. With no gauges the result is 0 instead of a division by
	// zero.
	state.counters["bytes_per_gauge"] = gauges > 0 ? static_cast<double>(held) / static_cast<double>(gauges) : 0.0;
}
// The count is fixed at five, so the library doesn't search for one. Argument 0 measures entries
// with positions only, argument 1 those with their own keys.
BENCHMARK(BM_HudPositionsInitLargeTable)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
