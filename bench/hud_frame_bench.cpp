// The whole HUD of the demo's gauge table, drawn in the thick of a grown demo-01 fight: 200 ships,
// the missiles they launch and the radar's contacts, the player's target on the monitor. Once the
// battle has been joined, the HUD is drawn again and again on top of one frame and its CPU time
// taken, on the OpenGL ES renderer (llvmpipe, at 1024x768), whose drawing is CPU work too. The run
// is a child process: the engine starts once a process. The draws are then repeated on a backend
// whose every slot does nothing, which leaves the HUD's own work.

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ai/ai.h"
#include "cmdline/cmdline.h"
#include "executor/executor.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "graphics/grstub.h"
#include "hud/hud.h"
#include "io/timer.h"
#include "osapi/configpath_testing.h"
#include "particle/ParticleManager.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

#include "grown_demo.h"

namespace {

namespace fs = std::filesystem;

constexpr int Ships = 200;
constexpr uint64 Ticks_per_second = 600000;
// 15 s of the fight at 60 frames a second: the wings have met and the missiles fly.
constexpr int Warmup_frames = 900;
constexpr int Draws = 100;

uint64 Clock_now = 0;
std::thread::id Game_thread;
int Reads_in_frame = 0;

// Time stands within a frame and moves 1/60 s at each flip; a frame that keeps reading it is
// waiting (a load screen), and time moves on for it.
uint64 flip_clock()
{
	if (std::this_thread::get_id() == Game_thread && ++Reads_in_frame % 256 == 0) {
		Clock_now += Ticks_per_second / 1000;
	}
	return Clock_now;
}

double cpu_seconds()
{
	timespec t{};
	clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
	return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct hud_result {
	double hud_ms = 0.0;
	double stub_ms = 0.0;
	int ships = 0;
	int weapons = 0;
	int targeted = 0;
	bool ok = false;
};

hud_result Measured;

executor::CallbackResult on_flip()
{
	Clock_now += Ticks_per_second / 60;
	Reads_in_frame = 0;
	if (gameseq_get_state() != GS_STATE_GAME_PLAY || !(Game_mode & GM_IN_MISSION) || Framecount < Warmup_frames) {
		return executor::CallbackResult::Reschedule;
	}
	const double start = cpu_seconds();
	for (int i = 0; i < Draws; ++i) {
		hud_render_all(1.0f / 60.0f);
	}
	Measured.hud_ms = 1e3 * (cpu_seconds() - start) / Draws;
	// The same draws again with every backend slot a no-op: what the HUD itself costs, without
	// the rasteriser under it.
	const screen live = gr_screen;
	gr_stub_init_function_pointers();
	const double stub_start = cpu_seconds();
	for (int i = 0; i < Draws; ++i) {
		hud_render_all(1.0f / 60.0f);
	}
	Measured.stub_ms = 1e3 * (cpu_seconds() - stub_start) / Draws;
	gr_screen = live;
	Measured.ships = ship_get_num_ships();
	Measured.weapons = Num_weapons;
	Measured.targeted = Player_ai != nullptr && Player_ai->target_objnum >= 0 ? 1 : 0;
	Measured.ok = true;
	gameseq_post_event(GS_EVENT_QUIT_GAME);
	return executor::CallbackResult::Done;
}

[[noreturn]] void play_in_child(int fd)
{
	char tmpl[] = "/tmp/vt2_hud_bench_XXXXXX";
	const fs::path root = ::mkdtemp(tmpl);
	fs::copy(VT2_DEMO_DIR, root, fs::copy_options::recursive);
	const fs::path mission = root / "data/missions/demo-01.vt2";
	const std::string text = grown_demo::grown_mission(grown_demo::read_text(mission), Ships - 10);
	std::ofstream(mission, std::ios::trunc) << text;
	fs::current_path(root);
	Cmdline_portable_mode = true;
	os_config_path_reset_for_tests();

	std::vector<std::string> args = {"vt2_open", "-start_mission", "demo-01", "-benchmark_mode", "-pilot", "Bench",
	                                 "-nosound", "-no_fps_capping", "-seed", "7", "-window", "-res", "1024x768"};
	std::vector<char*> argv;
	for (auto& a : args) {
		argv.push_back(a.data());
	}
	if (particle::ParticleManager::initialized()) {
		particle::ParticleManager::shutdown();
	}
	Game_thread = std::this_thread::get_id();
	Clock_now = Ticks_per_second;
	timer_set_counter_source(flip_clock, Ticks_per_second);
	executor::OnFrameExecutor->post(on_flip);
	running_unittests = false;
	const int code = game_main(static_cast<int>(argv.size()), argv.data());
	char line[128];
	const int n = std::snprintf(line, sizeof(line), "%f %f %d %d %d %d\n", Measured.hud_ms, Measured.stub_ms, Measured.ships,
	                            Measured.weapons, Measured.targeted, Measured.ok ? code : 1);
	if (write(fd, line, static_cast<size_t>(n)) != n) {
		_exit(3);
	}
	std::error_code ec;
	fs::remove_all(root, ec);
	_exit(0);
}

hud_result play()
{
	hud_result r;
	int fds[2];
	if (pipe(fds) != 0) {
		return r;
	}
	const pid_t child = fork();
	if (child == 0) {
		close(fds[0]);
		play_in_child(fds[1]);
	}
	close(fds[1]);
	char buffer[256] = {};
	const ssize_t got = read(fds[0], buffer, sizeof(buffer) - 1);
	close(fds[0]);
	int status = -1;
	waitpid(child, &status, 0);
	int code = -1;
	r.ok = got > 0 &&
	       std::sscanf(buffer, "%lf %lf %d %d %d %d", &r.hud_ms, &r.stub_ms, &r.ships, &r.weapons, &r.targeted, &code) ==
	           6 &&
	       code == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
	if (!r.ok) {
		std::fprintf(stderr, "HUD run: status %d, reported \"%s\"\n", status, buffer);
	}
	return r;
}

} // namespace

// Counters: CPU milliseconds of one whole-HUD draw, and what the frame held (ships, weapons in
// flight, whether the player had a target).
static void BM_HudWholeTableInAGrownFight(benchmark::State& state)
{
	for (auto _ : state) {
		const hud_result gl = play();
		if (!gl.ok) {
			state.SkipWithError("the HUD run failed");
			return;
		}
		state.counters["hud_ms_gles"] = gl.hud_ms;
		state.counters["hud_ms_null_backend"] = gl.stub_ms;
		state.counters["ships"] = gl.ships;
		state.counters["weapons"] = gl.weapons;
		state.counters["targeted"] = gl.targeted;
		state.SetIterationTime(gl.hud_ms / 1e3);
	}
}
BENCHMARK(BM_HudWholeTableInAGrownFight)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
