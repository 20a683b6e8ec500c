// Loading a large pilot file against parsing the same file alone with the JSON library, and
// loading and saving a campaign save of about 200 KB.

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include <jansson.h>

#include "cfile/cfile.h"
#include "mission/missioncampaign.h"
#include "pilotfile/pilotfile.h"
#include "playerman/player_services.h"
#include "playerman/players.h"

namespace fs = std::filesystem;

namespace {

// A game folder holding one pilot "Bench" with thousands of eternal variables and container
// entries, and a campaign of 100 completed missions; the file system started over it.
class PilotFolder {
  public:
	// The order matters: the folders, HOME and the working directory are set before cfile_init, so
	// the file system starts over this tree and not the user's own. The pilot is saved next, then
	// the campaign.
	PilotFolder()
	{
		std::random_device rd;
		// The random number keeps the folders of separate runs apart.
		m_base = fs::temp_directory_path() / ("vt2-bench-pilot-" + std::to_string(rd()));
		fs::create_directories(m_base / "game/data/players");
		fs::create_directories(m_base / "game/data/missions");
		fs::create_directories(m_base / "home");
		// The stream is a temporary, so the file is flushed and closed by the end of this
		// statement, before cfile_init runs.
		std::ofstream(m_base / "game/data/missions/bench.vc2") << "$Name: Bench\n";
		m_old_cwd = fs::current_path();
		m_old_home = getenv("HOME") ? getenv("HOME") : "";
		setenv("HOME", (m_base / "home").c_str(), 1);
		fs::current_path(m_base / "game");
		cfile_init(nullptr);

		Player_num = 0;
		Players[0] = player();
		Player = &Players[0];
		strcpy(Player->callsign, "Bench");
		for (int i = 0; i < 4000; ++i) {
			sexp_variable v;
			v.type = SEXP_VARIABLE_SAVE_TO_PLAYER_FILE | 1;
			snprintf(v.variable_name, sizeof(v.variable_name), "var%d", i);
			snprintf(v.text, sizeof(v.text), "%d", i * 7);
			Player->variables.push_back(v);
		}
		// Adds 40 lists of 200 strings, 8000 entries in all, next to the 4000 variables.
		for (int c = 0; c < 40; ++c) {
			sexp_container container;
			container.container_name = "list" + std::to_string(c);
			container.type = ContainerType::LIST | ContainerType::STRING_DATA | ContainerType::SAVE_TO_PLAYER_FILE;
			for (int i = 0; i < 200; ++i) {
				container.list_data.push_back("entry " + std::to_string(i));
			}
			Player->containers.push_back(container);
		}
		Pilot.save_player();

		// This name becomes the middle part of Bench.bench.csg and is also what the load benchmark
		// passes in, so the three must agree.
		strcpy(Campaign.filename, "bench");
		Campaign.num_missions = 100;
		Campaign.missions.resize(100);
		Campaign.num_missions_completed = 100;
		// The last valid index of the 100 missions.
		Campaign.next_mission = 99;
		// Over all missions this makes 3800 goals, 3800 events and 1200 variables.
		for (auto& cm : Campaign.missions) {
			cm.completed = 1;
			for (int i = 0; i < 38; ++i) {
				mgoal g;
				snprintf(g.name, sizeof(g.name), "Goal number %d", i);
				cm.goals.push_back(g);
				mevent e;
				snprintf(e.name, sizeof(e.name), "Event number %d", i);
				cm.events.push_back(e);
			}
			for (int i = 0; i < 12; ++i) {
				sexp_variable v;
				snprintf(v.variable_name, sizeof(v.variable_name), "mission var %d", i);
				strcpy(v.text, "some value");
				cm.variables.push_back(v);
			}
		}
		Pilot.save_savefile();
	}

	~PilotFolder()
	{
		Campaign = campaign();
		Players[0] = player();
		// Slot 1 is cleared as well because the pilot load benchmark reads into it.
		Players[1] = player();
		cfile_close();
		// The working directory lies inside the temporary tree, so it is moved back before the
		// tree is removed.
		fs::current_path(m_old_cwd);
		setenv("HOME", m_old_home.c_str(), 1);
		// With an error_code a failed removal is reported in ec instead of thrown; an exception
		// leaving a destructor would end the program.
		std::error_code ec;
		fs::remove_all(m_base, ec);
	}

	// Saves go to the user folder first: the file where the engine finds it.
	static fs::path players(const char* name) { return cf_find_file_location(name, CF_TYPE_PLAYERS).full_name; }

  private:
	fs::path m_base;
	fs::path m_old_cwd;
	std::string m_old_home;
};

void BM_PilotFileLoadLarge(benchmark::State& state)
{
	PilotFolder folder;
	for (auto _ : state) {
		// Loads into slot 1, so slot 0, which Player was pointed at, is not the target.
		benchmark::DoNotOptimize(Pilot.load_player("Bench", &Players[1]));
	}
	state.counters["bytes"] = static_cast<double>(fs::file_size(folder.players("Bench.json")));
}
BENCHMARK(BM_PilotFileLoadLarge)->Unit(benchmark::kMillisecond);

// The JSON library parsing the same file, the floor of a pilot load.
void BM_PilotFileJanssonParseOnly(benchmark::State& state)
{
	PilotFolder folder;
	// Looked up once before the loop, so that finding the file is not part of the parse time.
	const std::string path = folder.players("Bench.json").string();
	for (auto _ : state) {
		json_error_t error;
		json_t* root = json_load_file(path.c_str(), 0, &error);
		benchmark::DoNotOptimize(root);
		// The tree is freed inside the loop, so the time covers parsing and release; json_decref
		// accepts the null that a failed parse returns.
		json_decref(root);
	}
}
BENCHMARK(BM_PilotFileJanssonParseOnly)->Unit(benchmark::kMillisecond);

void BM_CampaignSaveLoad(benchmark::State& state)
{
	PilotFolder folder;
	for (auto _ : state) {
		// Nothing in this loop saves, so each iteration reads the file written by the folder's
		// constructor.
		benchmark::DoNotOptimize(Pilot.load_savefile(&Players[0], "bench"));
	}
	state.counters["bytes"] = static_cast<double>(fs::file_size(folder.players("Bench.bench.csg")));
}
BENCHMARK(BM_CampaignSaveLoad)->Unit(benchmark::kMillisecond);

void BM_CampaignSaveSave(benchmark::State& state)
{
	PilotFolder folder;
	for (auto _ : state) {
		// Writes out the campaign that the constructor left in memory, to the same save each time.
		benchmark::DoNotOptimize(Pilot.save_savefile());
	}
}
BENCHMARK(BM_CampaignSaveSave)->Unit(benchmark::kMillisecond);

} // namespace
