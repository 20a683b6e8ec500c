// Loading generated ship and weapon tables, and class lookups by name once they are loaded.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "table_folder.h"

#include "model/qmf_writer.h"

#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "iff_defs/iff_defs.h"
#include "ship/ship.h"
#include "species_defs/species_defs.h"
#include "weapon/weapon.h"

namespace fs = std::filesystem;

namespace {

// Ship i takes its first allowed gun from laser i % 300, so the weapon table has to define at
// least 300 lasers. 600 weapons split into halves give exactly Laser 0 to Laser 299.
constexpr int Num_ships = 300;
constexpr int Num_weapons = 600;

// Half of the entries are primaries and half are secondaries, each half numbered from 0, so the
// last names are Laser 299 and Missile 299. Keep Num_weapons even: an odd count rounds both halves
// down, and the entries/s figure would then count one entry that was not written.
std::string weapon_table()
{
	std::string text = "#Primary Weapons\n";
	for (int i = 0; i < Num_weapons / 2; ++i) {
		text += "$Name: Laser " + std::to_string(i) +
		        "\n+Title: A gun\n@Laser Bitmap: bolt\n@Laser Color: 250, 20, 20\n"
		        "$Velocity: 450\n$Fire Wait: 0.2\n$Damage: 15\n$Damage Type: Energy\n$Lifetime: 2\n"
		        "$LaunchSnd: 3\n$Flags: ( \"player allowed\" \"in tech database\" )\n";
	}
	text += "#End\n#Secondary Weapons\n";
	for (int i = 0; i < Num_weapons / 2; ++i) {
		text += "$Name: Missile " + std::to_string(i) +
		        "\n$Model file: missile.qmf\n$Velocity: 150\n$Damage: 80\n"
		        "$Cargo Size: 2\n$Homing: YES\n+Type: ASPECT\n+Turn Time: 1\n+Lock FOV: 30\n"
		        "$Flags: ( \"bomb\" \"player allowed\" )\n";
	}
	text += "#End\n$Player Weapon Precedence: ( \"Laser 0\" \"Missile 0\" )\n";
	return text;
}

std::string ship_table()
{
	std::string text = "#Ship Classes\n";
	for (int i = 0; i < Num_ships; ++i) {
		text += "$Name: Ship " + std::to_string(i) +
		        "\n$Species: Terran\n+Type: Fighter\n$QMF file: ship.qmf\n"
		        "$Max Velocity: 10, 10, 80\n$Rotation Time: 3, 3, 3\n"
		        "$Allowed PBanks: ( \"Laser " +
		        std::to_string(i % 300) +
		        "\" \"Laser 1\" )\n"
		        "$Default PBanks: ( \"Laser 0\" \"Laser 1\" )\n$Default SBanks: ( \"Missile 0\" \"Missile 1\" )\n"
		        "$SBank Capacity: ( 40 40 )\n$Shields: 400\n$Hitpoints: 300\n$Flags: ( \"fighter\" \"player_ship\" "
		        "\"generate icon\" )\n"
		        "$Afterburner: YES\n+Aburn Fuel: 300\n$Subsystem: Engine, 30, 0\n$Subsystem: Radar, 20, 0\n";
	}
	text += "#End\n";
	return text;
}

// A game folder holding the generated tables.
class GameFolder : public BenchTableFolder {
  public:
	// The model files carry the names that the tables give in "$QMF file" and "$Model file";
	// rename one side and the other must follow.
	GameFolder()
	    : BenchTableFolder({{"weapons.tbl", weapon_table()}, {"ships.tbl", ship_table()}},
	                       {{"ship.qmf", qmf::write(qmf::single(qmf::box(5.0f)))},
	                        {"missile.qmf", qmf::write(qmf::single(qmf::box(0.5f)))}})
	{
	}
};

// Empties the class lists and lowers the flags, so that the init calls which follow load from the
// start instead of finding their work done. For armor only the flag is lowered.
void reset_tables()
{
	Ship_info.clear();
	Ships_inited = false;
	Weapon_info.clear();
	Weapons_inited = false;
	Armor_inited = false;
}

void BM_LoadWeaponAndShipTables(benchmark::State& state)
{
	GameFolder folder;
	for (auto _ : state) {
		reset_tables();
		// Weapons come before ships because the ship entries name lasers and missiles in their
		// banks.
		armor_init();
		weapon_init();
		ship_init();
		benchmark::DoNotOptimize(Ship_info.data());
	}
	// Each iteration counts 900 entries, and kIsRate divides the sum by the measured time: 10
	// iterations in 2 s would show 4500. The reset is inside the timed loop and is part of the
	// cost.
	state.counters["entries/s"] =
	    benchmark::Counter(static_cast<double>(Num_ships + Num_weapons) * static_cast<double>(state.iterations()),
	                       benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadWeaponAndShipTables)->Unit(benchmark::kMillisecond);

// Names near the end of the tables: a scan would pay the most for them.
void BM_LookupAfterLoading(benchmark::State& state)
{
	GameFolder folder;
	reset_tables();
	armor_init();
	weapon_init();
	ship_init();
	// "SHIP 299" and "missile 299" differ in case from the tables' "Ship 299" and "Missile 299",
	// so a hit depends on matching without regard to case.
	const std::string ship = "SHIP " + std::to_string(Num_ships - 1);
	const std::string weapon = "missile " + std::to_string(Num_weapons / 2 - 1);
	for (auto _ : state) {
		benchmark::DoNotOptimize(ship_info_lookup(ship.c_str()));
		benchmark::DoNotOptimize(weapon_info_lookup(weapon.c_str()));
		// A name in neither table, to include the cost of a miss.
		benchmark::DoNotOptimize(weapon_info_lookup("no such weapon"));
	}
	state.counters["lookups/s"] =
	    benchmark::Counter(3.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LookupAfterLoading);

} // namespace
