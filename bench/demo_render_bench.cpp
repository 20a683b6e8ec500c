// A frame of demo-01 as shipped at 1024x768 on SDL's offscreen driver, drawn three ways: forward
// lit without the post chain (the cheapest picture), deferred lit without the post chain, and by
// the whole renderer (deferred lighting and the post chain). The first seconds of the mission are
// flown on a stepping clock, so each way flies the same stretch of the mission; the steps between
// the three name what the whole renderer's frame costs over the forward one.
//
// The engine starts once a process, so each case runs in a child process of its own.

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cmdline/cmdline.h"
#include "executor/executor.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "osapi/configpath_testing.h"
#include "particle/ParticleManager.h"
#include "vantor2/vantor2.h"

namespace {

namespace fs = std::filesystem;

uint64 Clock_now = 0;
uint64 Clock_limit = 0;

uint64 stepping_clock()
{
	Clock_now += 8000;
	if (Clock_limit != 0 && Clock_now > Clock_limit) {
		Clock_limit = 0;
		gameseq_post_event(GS_EVENT_QUIT_GAME);
	}
	return Clock_now;
}

enum class way { forward, deferred, whole };

// Frames drawn in play and the wall time they took, from the first flip in the mission on: start-up
// and loading are left out.
struct frame_clock {
	int frames = 0;
	std::chrono::steady_clock::time_point first;
	std::chrono::steady_clock::time_point last;
};
frame_clock Frames;

executor::CallbackResult count_frame()
{
	if (gameseq_get_state() != GS_STATE_GAME_PLAY || !(Game_mode & GM_IN_MISSION)) {
		return executor::CallbackResult::Reschedule;
	}
	const auto now = std::chrono::steady_clock::now();
	if (Frames.frames++ == 0) {
		Frames.first = now;
	}
	Frames.last = now;
	return executor::CallbackResult::Reschedule;
}

// In the child: plays demo-01 drawn the given way and writes "frames seconds code" to fd.
[[noreturn]] void play_in_child(way w, int fd)
{
	setenv("SDL_VIDEODRIVER", "offscreen", 0);
	// The engine starts its own particle manager; the one other benchmarks started goes first.
	if (particle::ParticleManager::initialized()) {
		particle::ParticleManager::shutdown();
	}
	char tmpl[] = "/tmp/vt2_bench_XXXXXX";
	const fs::path root = ::mkdtemp(tmpl);
	fs::copy(VT2_DEMO_DIR, root, fs::copy_options::recursive);
	fs::current_path(root);
	Cmdline_portable_mode = true;
	os_config_path_reset_for_tests();

	std::vector<std::string> args = {"vt2_open", "-start_mission", "demo-01", "-benchmark_mode", "-pilot",  "Bench",
	                                 "-nosound", "-no_fps_capping", "-seed",    "7",      "-window", "-res",
	                                 "1024x768"};
	if (w != way::whole) {
		args.emplace_back("-no_post_process");
	}
	if (w == way::forward) {
		args.emplace_back("-no_deferred");
	}
	std::vector<char*> argv;
	for (auto& a : args) {
		argv.push_back(a.data());
	}
	Clock_now = 1000000;
	Clock_limit = Clock_now + 12ull * 1000000;
	timer_set_counter_source(stepping_clock, 1000000);
	running_unittests = false;
	executor::OnFrameExecutor->post(count_frame);
	const int code = game_main(static_cast<int>(argv.size()), argv.data());
	const double seconds = std::chrono::duration<double>(Frames.last - Frames.first).count();
	char line[64];
	const int n = std::snprintf(line, sizeof(line), "%d %f %d\n", Frames.frames - 1, seconds, code);
	if (write(fd, line, static_cast<size_t>(n)) != n) {
		_exit(3);
	}
	std::error_code ec;
	fs::remove_all(root, ec);
	_exit(0);
}

void BM_DemoOneFrame(benchmark::State& state)
{
	const way w = static_cast<way>(state.range(0));
	state.SetLabel(w == way::forward ? "forward" : w == way::deferred ? "deferred, no post" : "whole renderer");
	for (auto _ : state) {
		int fds[2];
		if (pipe(fds) != 0) {
			state.SkipWithError("no pipe");
			return;
		}
		const pid_t child = fork();
		if (child == 0) {
			close(fds[0]);
			play_in_child(w, fds[1]);
		}
		close(fds[1]);
		char buffer[128] = {};
		const ssize_t got = read(fds[0], buffer, sizeof(buffer) - 1);
		close(fds[0]);
		int status = -1;
		waitpid(child, &status, 0);
		int frames = 0;
		double seconds = 0.0;
		int code = -1;
		const bool ok = got > 0 && std::sscanf(buffer, "%d %lf %d", &frames, &seconds, &code) == 3 && code == 0 &&
		                WIFEXITED(status) && WEXITSTATUS(status) == 0 && frames > 0;
		if (!ok) {
			state.SkipWithError("the mission run failed");
			return;
		}
		state.SetIterationTime(seconds / frames);
		state.counters["frames"] = frames;
	}
}
BENCHMARK(BM_DemoOneFrame)
    ->Arg(static_cast<int>(way::forward))
    ->Arg(static_cast<int>(way::deferred))
    ->Arg(static_cast<int>(way::whole))
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
