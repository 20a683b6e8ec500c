// Whole mission frames: demo-01 from the demo game folder, grown to 50, 200 and 500 ships by extra
// fighters on both sides (invulnerable, so that every one of them flies through the window, and the
// mission's end event off), played on the stub renderer (AI, physics, collisions,
// weapons, mission events and the draw pass). The clock moves exactly 1/60 s a frame, so every run
// flies the same mission whatever the machine; loading is timed apart. Reports milliseconds per
// frame over a window of mission time, the median of repetitions with their spread, and the growth
// exponent of frame time over ship count.
//
// The engine starts once a process, so each run is a child process of its own.

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cmdline/cmdline.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "osapi/configpath_testing.h"
#include "particle/ParticleManager.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"

#include "grown_demo.h"

namespace {

namespace fs = std::filesystem;

// Counter ticks of 1/600000 s: a frame of 1/60 s is a whole 10000 of them.
constexpr uint64 Ticks_per_second = 600000;
constexpr uint64 Ticks_per_frame = Ticks_per_second / 60;
// Frames flown before the window opens (the battle joined, the bombers in) and inside it.
constexpr int Warmup_frames = 1800;
constexpr int Window_frames = 1200;

using steady = std::chrono::steady_clock;

uint64 Clock_now = 0;
int Clock_frame = -1;
int Reads_in_frame = 0;
steady::time_point Loaded_at, Window_open, Window_shut;
int Alive_at_open = 0;
int Alive_at_shut = 0;

// Until the first frame (loading, briefing) time steps on by 4 ms a read, so that waits end; from
// the first frame it moves only when a frame begins, by exactly 1/60 s. A wait inside a frame
// would never end on such a clock: after a million reads in one frame it steps on again.
std::thread::id Game_thread;

uint64 frame_clock()
{
	// Workers and the log read the clock as often as the scheduler lets them: only the game
	// thread's reads move it.
	if (std::this_thread::get_id() != Game_thread) {
		return Clock_now;
	}
	if (Framecount == 0) {
		Clock_now += Ticks_per_second / 250;
		return Clock_now;
	}
	if (Framecount != Clock_frame) {
		if (Clock_frame < 0) {
			Loaded_at = steady::now();
		}
		Clock_frame = Framecount;
		Reads_in_frame = 0;
		Clock_now += Ticks_per_frame;
		if (Framecount == Warmup_frames) {
			Window_open = steady::now();
			Alive_at_open = ship_get_num_ships();
		} else if (Framecount == Warmup_frames + Window_frames) {
			Window_shut = steady::now();
			Alive_at_shut = ship_get_num_ships();
			gameseq_post_event(GS_EVENT_QUIT_GAME);
		}
	} else if (++Reads_in_frame > 1000000) {
		++Clock_now;
	}
	return Clock_now;
}

struct frame_result {
	double load_seconds = 0.0;
	double frame_ms = 0.0;
	int alive_open = 0;
	int alive_shut = 0;
	bool ok = false;
};

// In the child: lays out the grown folder, plays it and writes the figures to fd.
[[noreturn]] void play_in_child(int ships, int fd)
{
	char tmpl[] = "/tmp/vt2_bench_XXXXXX";
	const fs::path root = ::mkdtemp(tmpl);
	fs::copy(VT2_DEMO_DIR, root, fs::copy_options::recursive);
	const fs::path mission = root / "data/missions/demo-01.vt2";
	const std::string text = grown_demo::grown_mission(grown_demo::read_text(mission), ships - 10);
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
	Cmdline_graphics_api = static_cast<uint8_t>(GraphicsAPI::Stub);
	// The run starts and stops its own particle manager.
	if (particle::ParticleManager::initialized()) {
		particle::ParticleManager::shutdown();
	}
	Game_thread = std::this_thread::get_id();
	Clock_now = Ticks_per_second;
	timer_set_counter_source(frame_clock, Ticks_per_second);
	running_unittests = false;
	const auto start = steady::now();
	const int code = game_main(static_cast<int>(argv.size()), argv.data());
	const bool flown = Framecount >= Warmup_frames + Window_frames;
	const double load = std::chrono::duration<double>(Loaded_at - start).count();
	const double window = std::chrono::duration<double>(Window_shut - Window_open).count();
	char line[128];
	const int n = std::snprintf(line, sizeof(line), "%f %f %d %d %d\n", load, flown ? 1e3 * window / Window_frames : 0.0,
	                            Alive_at_open, Alive_at_shut, flown ? code : 1);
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
	char buffer[256] = {};
	const ssize_t got = read(fds[0], buffer, sizeof(buffer) - 1);
	close(fds[0]);
	int status = -1;
	waitpid(child, &status, 0);
	int code = -1;
	r.ok = got > 0 &&
	       std::sscanf(buffer, "%lf %lf %d %d %d", &r.load_seconds, &r.frame_ms, &r.alive_open, &r.alive_shut, &code) ==
	           5 &&
	       code == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 && r.frame_ms > 0.0;
	if (!r.ok) {
		std::fprintf(stderr, "mission run of %d ships: status %d, reported \"%s\"\n", ships, status, buffer);
	}
	return r;
}

double median(std::vector<double> v)
{
	std::sort(v.begin(), v.end());
	return v.empty() ? 0.0 : v[v.size() / 2];
}

constexpr int Repetitions = 3;

// Each ship count flown Repetitions times, the counts in turn so that all see the same load of the
// machine. Counters: ms per frame (median, min and max of the repetitions), seconds of loading and
// ships alive at the window's ends, per count; "exponent" is the slope of log frame time over log
// ship count from the smallest count to the largest.
void BM_MissionFrame(benchmark::State& state)
{
	const int counts[] = {50, 200, 500};
	for (auto _ : state) {
		std::vector<double> ms[3], load[3];
		int alive_open[3] = {}, alive_shut[3] = {};
		for (int rep = 0; rep < Repetitions; ++rep) {
			for (int c = 0; c < 3; ++c) {
				const frame_result r = play(counts[c]);
				if (!r.ok) {
					state.SkipWithError("the mission run failed");
					return;
				}
				ms[c].push_back(r.frame_ms);
				load[c].push_back(r.load_seconds);
				alive_open[c] = r.alive_open;
				alive_shut[c] = r.alive_shut;
			}
		}
		double medians[3];
		for (int c = 0; c < 3; ++c) {
			const std::string n = std::to_string(counts[c]);
			medians[c] = median(ms[c]);
			state.counters["ms_" + n] = medians[c];
			state.counters["ms_" + n + "_min"] = *std::min_element(ms[c].begin(), ms[c].end());
			state.counters["ms_" + n + "_max"] = *std::max_element(ms[c].begin(), ms[c].end());
			state.counters["load_s_" + n] = median(load[c]);
			state.counters["alive_" + n + "_open"] = alive_open[c];
			state.counters["alive_" + n + "_shut"] = alive_shut[c];
		}
		state.counters["exponent"] = std::log(medians[2] / medians[0]) / std::log(500.0 / 50.0);
		state.SetIterationTime(medians[2] / 1e3);
	}
}
BENCHMARK(BM_MissionFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
