/*
 * Writes a synthetic mission to a temporary folder and times loading it through the engine's own
 * file and parse code. The setup supplies what the load works with: a model, a ship class, weapons
 * and a player. The working directory, file system and player pointer are process-wide state, set
 * before the loop and put back or closed after it. Between loads, with the timer stopped, the
 * world is emptied.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "cfile/cfile.h"
#include "globalincs/systemvars.h"
#include "iff_defs/iff_defs.h"
#include "mission/missionload.h"
#include "mission/missionlog.h"
#include "parse/parselo.h"
#include "parse/sexp.h"
#include "playerman/player.h"
#include "ship_world.h"
#include "weapon/weapon.h"

namespace {

// Event i refers to ship i % ships, so ships must be above zero when there are events. With 500
// ships, event 999 names Ship 499 with a delay of 999 % 30 = 9. Ships stand 30 units apart along
// x, and only ship 0 carries the player-start flag.
std::string generated_mission(int ships, int events)
{
	std::string objects;
	for (int i = 0; i < ships; ++i) {
		const std::string n = std::to_string(i);
		objects += "$Name: Ship " + n + "\n$Class: Fighter\n$Team: Friendly\n$Location: " + std::to_string(i * 30) +
		           ", 0, 0\n$Orientation:\n\t1, 0, 0,\n\t0, 1, 0,\n\t0, 0, 1\n$AI Behavior: None\n$Cargo 1: Nothing\n"
		           "$Arrival Location: Hyperspace\n$Arrival Cue: ( true )\n$Departure Location: Hyperspace\n"
		           "$Departure Cue: ( false )\n$Determination: 10\n" +
		           (i == 0 ? "+Flags: ( \"player-start\" )\n" : "") + "\n";
	}
	std::string event_text;
	for (int i = 0; i < events; ++i) {
		event_text += "$Formula: ( when ( is-destroyed-delay " + std::to_string(i % 30) + " \"Ship " +
		              std::to_string(i % ships) + "\" ) ( do-nothing ) )\n+Name: Event " + std::to_string(i) + "\n";
	}
	return "#Mission Info\n\n$Version: 23.1\n$Name: Big\n$Author: Bench\n$Created: 01/01/26 at 00:00:00\n"
	       "$Modified: 01/01/26 at 00:00:00\n$Notes:\nGenerated.\n$End Notes:\n\n$Mission Desc:\nMany ships.\n"
	       "$end_multi_text\n\n+Game Type Flags: 1\n\n#Briefing\n\n$start_briefing\n$num_stages: 0\n$end_briefing\n\n"
	       "#Debriefing_info\n\n$Num stages: 0\n\n#Players\n\n$Ship Choices: ( )\n+Weaponry Pool: ( )\n\n#Objects\n\n" +
	       objects + "\n#Wings\n\n\n#Events\n\n" + event_text +
	       "\n#Goals\n\n#Waypoints\n\n#Messages\n\n#Reinforcements\n\n#Background bitmaps\n\n$Num stars: 0\n\n#End\n";
}

// Loading a generated mission of 500 ships present at the start and 1000 events: reading every
// section, parsing and checking the formulas, and creating and placing the ships.
void BM_MissionLoad500Objects(benchmark::State& state)
{
	// The process id in the name keeps runs at the same time from sharing a folder.
	const std::filesystem::path folder = std::filesystem::temp_directory_path() /
	                                     ("vt2_mission_load_bench_" + std::to_string(getpid()));
	std::filesystem::create_directories(folder / "data/missions");
	// The temporary stream is destroyed at the end of this statement, which flushes and closes the
	// file before the load reads it.
	std::ofstream(folder / "data/missions/big.vt2") << generated_mission(500, 1000);
	const std::filesystem::path previous = std::filesystem::current_path();
	std::filesystem::current_path(folder);
	cfile_init(nullptr);

	polymodel* pm = bench_ship_world(21, 5.0f, 10.0f, true);
	Weapon_info.assign(2, weapon_info());
	strcpy_s(Weapon_info[0].name, "Laser");
	strcpy_s(Weapon_info[1].name, "Missile");
	Ship_info.clear();
	Ship_info.resize(1);
	ship_info& si = Ship_info[0];
	// Has to match the $Class line of the generated ships.
	strcpy_s(si.name, "Fighter");
	strcpy_s(si.qmf_file, pm->filename);
	si.num_detail_levels = pm->n_detail_levels;
	si.max_vel = vm_vec_new(0.0f, 0.0f, 50.0f);
	si.max_hull_strength = 100.0f;
	iff_init();
	player pilot;
	player* const saved_player = Player;
	// Points the global at a local variable, so the saved pointer must be back in place before
	// this function returns.
	Player = &pilot;
	Game_mode = GM_NORMAL;

	int created = 0;
	for (auto _ : state) {
		state.PauseTiming();
		// Cleared first so that it doesn't point at an object the next call deletes.
		Player_obj = nullptr;
		obj_delete_all();
		ship_level_init();
		init_sexp();
		mission_log_init();
		state.ResumeTiming();
		benchmark::DoNotOptimize(mission_load("big.vt2"));
		state.PauseTiming();
		// Counted before the next iteration empties the world; a full load gives 500.
		created = ship_get_num_ships();
		mission_parse_close();
		state.ResumeTiming();
	}
	state.counters["ships"] = created;

	Player = saved_player;
	Player_obj = nullptr;
	obj_delete_all();
	ship_level_init();
	init_sexp();
	stop_parse();
	cfile_close();
	// Leaves the folder before deleting it, so the process doesn't stay in a directory that is
	// gone.
	std::filesystem::current_path(previous);
	std::filesystem::remove_all(folder);
}
BENCHMARK(BM_MissionLoad500Objects)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
