// Whole mission frames: demo-01 from the demo game folder, grown to 50 and 200 ships by extra
// wings of fighters on both sides, played headless (AI, physics, collisions, weapons, mission
// events and the draw pass) for a fixed stretch of mission time. Reports frames per second.
//
// The engine starts once a process, so each case runs in a child process of its own.

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cmdline/cmdline.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "osapi/configpath_testing.h"
#include "vantor2/vantor2.h"

namespace {

namespace fs = std::filesystem;

uint64 Clock_now = 0;
uint64 Clock_limit = 0;

// Time steps on by 4 ms a read, so frames cost what the engine does, not a wait for a real clock;
// the run is quit once the stretch of mission time is flown.
uint64 stepping_clock()
{
	Clock_now += 4000;
	if (Clock_limit != 0 && Clock_now > Clock_limit) {
		Clock_limit = 0;
		gameseq_post_event(GS_EVENT_QUIT_GAME);
	}
	return Clock_now;
}

std::string read_text(const fs::path& p)
{
	std::ifstream in(p);
	std::stringstream s;
	s << in.rdbuf();
	return s.str();
}

// Extra wings of three, friendly and hostile in turn, spread on a grid between the two sides.
std::string grown_mission(const std::string& base, int extra_ships)
{
	std::string objects;
	std::string wings;
	const int wing_count = (extra_ships + 2) / 3;
	for (int w = 0; w < wing_count; ++w) {
		const bool friendly = w % 2 == 0;
		const std::string wing = std::string(friendly ? "Blue" : "Red") + std::to_string(w);
		std::string names;
		for (int i = 0; i < 3; ++i) {
			const std::string name = wing + " " + std::to_string(i + 1);
			const int x = (w % 8) * 150 - 525 + i * 30;
			const int y = (w / 8) * 80 - 300;
			const int z = friendly ? -200 : 1100;
			objects += "$Name: " + name + "\n$Class: " + (friendly ? "Dart" : "Hawk") + "\n$Team: " +
			           (friendly ? "Friendly" : "Hostile") + "\n$Location: " + std::to_string(x) + ", " +
			           std::to_string(y) + ", " + std::to_string(z) +
			           "\n$Orientation:\n\t1, 0, 0,\n\t0, 1, 0,\n\t0, 0, 1\n$AI Behavior: None\n$Cargo 1: Nothing\n"
			           "$Arrival Location: Hyperspace\n$Arrival Cue: ( true )\n$Departure Location: Hyperspace\n"
			           "$Departure Cue: ( false )\n$Determination: 10\n\n";
			names += " \"" + name + "\"";
		}
		wings += "$Name: " + wing +
		         "\n$Waves: 1\n$Wave Threshold: 0\n$Special Ship: 0\n$Arrival Location: Hyperspace\n"
		         "$Arrival Cue: ( true )\n$Departure Location: Hyperspace\n$Departure Cue: ( false )\n$Ships: (" +
		         names + " )\n$AI Goals: ( goals ( ai-chase-any 80 ) )\n\n";
	}
	std::string text = base;
	text.insert(text.find("#Wings"), objects);
	text.insert(text.find("#Events"), wings);
	return text;
}

struct frame_result {
	int frames = 0;
	double seconds = 0.0;
	bool ok = false;
};

// In the child: lays out the grown folder, plays it and writes "frames seconds" to fd.
[[noreturn]] void play_in_child(int ships, int fd)
{
	char tmpl[] = "/tmp/vt2_bench_XXXXXX";
	const fs::path root = ::mkdtemp(tmpl);
	fs::copy(VT2_DEMO_DIR, root, fs::copy_options::recursive);
	const fs::path mission = root / "data/missions/demo-01.vt2";
	const std::string text = grown_mission(read_text(mission), ships - 10);
	std::ofstream(mission, std::ios::trunc) << text;
	fs::current_path(root);
	Cmdline_portable_mode = true;
	os_config_path_reset_for_tests();

	std::vector<std::string> args = {"vt2_open", "-start_mission", "demo-01", "-benchmark_mode", "-pilot", "Bench",
	                                 "-nosound", "-no_fps_capping", "-seed", "7"};
	std::vector<char*> argv;
	for (auto& a : args) {
		argv.push_back(a.data());
	}
	Clock_now = 1000000;
	// Sixty seconds of clock: the battle is joined and the bombers are in.
	Clock_limit = Clock_now + 60ull * 1000000;
	timer_set_counter_source(stepping_clock, 1000000);
	running_unittests = false;
	const auto start = std::chrono::steady_clock::now();
	const int code = game_main(static_cast<int>(argv.size()), argv.data());
	const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	char line[64];
	const int n = std::snprintf(line, sizeof(line), "%d %f %d\n", Framecount, seconds, code);
	if (write(fd, line, static_cast<size_t>(n)) != n) {
		_exit(3);
	}
	std::error_code ec;
	fs::remove_all(root, ec);
	_exit(0);
}

frame_result play(int ships)
{
	int fds[2];
	frame_result r;
	if (pipe(fds) != 0) {
		return r;
	}
	const pid_t child = fork();
	if (child == 0) {
		close(fds[0]);
		play_in_child(ships, fds[1]);
	}
	close(fds[1]);
	char buffer[128] = {};
	const ssize_t got = read(fds[0], buffer, sizeof(buffer) - 1);
	close(fds[0]);
	int status = -1;
	waitpid(child, &status, 0);
	int code = -1;
	r.ok = got > 0 && std::sscanf(buffer, "%d %lf %d", &r.frames, &r.seconds, &code) == 3 && code == 0 &&
	       WIFEXITED(status) && WEXITSTATUS(status) == 0;
	return r;
}

void BM_MissionFrame(benchmark::State& state)
{
	const int ships = static_cast<int>(state.range(0));
	int frames = 0;
	double seconds = 0.0;
	for (auto _ : state) {
		const frame_result r = play(ships);
		if (!r.ok || r.frames <= 0) {
			state.SkipWithError("the mission run failed");
			return;
		}
		frames += r.frames;
		seconds += r.seconds;
		state.SetIterationTime(r.seconds / r.frames);
	}
	state.counters["fps"] = seconds > 0.0 ? frames / seconds : 0.0;
	state.counters["frames"] = frames;
}
BENCHMARK(BM_MissionFrame)->Arg(50)->Arg(200)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
