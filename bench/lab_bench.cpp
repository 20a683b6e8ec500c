// The lab: one frame with every turret of the demo cruiser firing, on the OpenGL ES renderer
// (llvmpipe, in a 1024x768 window), against a frame of the same cruiser with its turrets quiet; and
// the background selector's mission tree, listed once against listing it every frame. The lab
// runs in a child process: the engine starts once a process.

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "cmdline/cmdline.h"
#include "executor/executor.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "lab/dialogs/lab_ui_helpers.h"
#include "lab/manager/lab_manager.h"
#include "menuui/playertips.h"
#include "object/object.h"
#include "osapi/configpath_testing.h"
#include "particle/ParticleManager.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

#include "table_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr uint64 Ticks_per_second = 600000;
constexpr int Warmup_frames = 30;
constexpr int Measured_frames = 60;

uint64 Clock_now = 0;
std::thread::id Game_thread;
int Reads_in_frame = 0;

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

struct lab_result {
	double quiet_ms = 0.0;
	double firing_ms = 0.0;
	int turrets = 0;
	int weapons = 0;
	bool ok = false;
};

lab_result Measured;

// Phases: 0 waits for the main hall, 1 for the lab, 2 shows the cruiser quiet, 3 lets every turret
// fire, then quits.
struct bench_driver {
	int phase = 0;
	int frames = 0;
	double start = 0.0;

	executor::CallbackResult flip()
	{
		Clock_now += Ticks_per_second / 60;
		Reads_in_frame = 0;
		++frames;
		const int state = gameseq_get_state();
		// The pilot comes from the command line of a non-interactive run; the hall must then wait
		// instead of starting the campaign, and show no tip of the day.
		Cmdline_noninteractive = false;
		Player_tips_shown = true;
		if (frames > 5000) {
			gameseq_post_event(GS_EVENT_QUIT_GAME);
			return executor::CallbackResult::Done;
		}
		switch (phase) {
		case 0:
			if (state == GS_STATE_MAIN_MENU && frames > 5) {
				gameseq_post_event(GS_EVENT_LAB);
				phase = 1;
				frames = 0;
			}
			break;
		case 1:
			if (state == GS_STATE_LAB && lab_manager_if_alive() != nullptr) {
				const int cruiser = ship_info_lookup("Bastion");
				if (cruiser < 0) {
					gameseq_post_event(GS_EVENT_QUIT_GAME);
					return executor::CallbackResult::Done;
				}
				getLabManager()->changeDisplayedObject(LabMode::Ship, cruiser, -1);
				phase = 2;
				frames = 0;
			}
			break;
		case 2:
			if (frames == Warmup_frames) {
				start = cpu_seconds();
			} else if (frames == Warmup_frames + Measured_frames) {
				Measured.quiet_ms = 1e3 * (cpu_seconds() - start) / Measured_frames;
				LabManager& lab = *getLabManager();
				ship& shipp = Ships[Objects[lab.CurrentObject].instance];
				for (ship_subsys& ss : shipp.subsys_list) {
					if (ss.system_info != nullptr && ss.system_info->type == SUBSYSTEM_TURRET) {
						ss.system_info->flags.set(Model::Subsystem_Flags::Fire_on_target);
						ss.turret_next_fire_stamp = timestamp(0);
						lab.FireTurrets.push_back({&ss, LabTurretAimType::UVEC, true});
					}
				}
				Measured.turrets = static_cast<int>(lab.FireTurrets.size());
				phase = 3;
				frames = 0;
			}
			break;
		case 3:
			if (frames == Warmup_frames) {
				start = cpu_seconds();
			} else if (frames == Warmup_frames + Measured_frames) {
				Measured.firing_ms = 1e3 * (cpu_seconds() - start) / Measured_frames;
				Measured.weapons = Num_weapons;
				Measured.ok = true;
				gameseq_post_event(GS_EVENT_QUIT_GAME);
				return executor::CallbackResult::Done;
			}
			break;
		default:
			break;
		}
		return executor::CallbackResult::Reschedule;
	}
};

[[noreturn]] void play_in_child(int fd)
{
	char tmpl[] = "/tmp/vt2_lab_bench_XXXXXX";
	const fs::path root = ::mkdtemp(tmpl);
	fs::copy(VT2_DEMO_DIR, root, fs::copy_options::recursive);
	fs::current_path(root);
	Cmdline_portable_mode = true;
	os_config_path_reset_for_tests();

	std::vector<std::string> args = {"vt2_open", "-noninteractive", "-pilot", "Demo", "-nosound",
	                                 "-no_fps_capping", "-seed", "7", "-window", "-res", "1024x768"};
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
	auto driver = std::make_shared<bench_driver>();
	executor::OnFrameExecutor->post([driver] { return driver->flip(); });
	running_unittests = false;
	const int code = game_main(static_cast<int>(argv.size()), argv.data());
	char line[128];
	const int n = std::snprintf(line, sizeof(line), "%f %f %d %d %d\n", Measured.quiet_ms, Measured.firing_ms,
	                            Measured.turrets, Measured.weapons, Measured.ok ? code : 1);
	if (write(fd, line, static_cast<size_t>(n)) != n) {
		_exit(3);
	}
	std::error_code ec;
	fs::remove_all(root, ec);
	_exit(0);
}

lab_result play()
{
	lab_result r;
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
	       std::sscanf(buffer, "%lf %lf %d %d %d", &r.quiet_ms, &r.firing_ms, &r.turrets, &r.weapons, &code) == 5 &&
	       code == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
	if (!r.ok) {
		std::fprintf(stderr, "lab run: status %d, reported \"%s\"\n", status, buffer);
	}
	return r;
}

} // namespace

// Counters: CPU milliseconds of one lab frame with the cruiser's turrets firing and quiet, their
// ratio, and what the frame held.
static void BM_LabFrameCruiserTurretsFiring(benchmark::State& state)
{
	for (auto _ : state) {
		const lab_result r = play();
		if (!r.ok) {
			state.SkipWithError("the lab run failed");
			return;
		}
		state.counters["frame_ms_firing"] = r.firing_ms;
		state.counters["frame_ms_quiet"] = r.quiet_ms;
		state.counters["firing_over_quiet"] = r.quiet_ms > 0.0 ? r.firing_ms / r.quiet_ms : 0.0;
		state.counters["turrets"] = r.turrets;
		state.counters["weapons"] = r.weapons;
		state.SetIterationTime(r.firing_ms / 1e3);
	}
}
BENCHMARK(BM_LabFrameCruiserTurretsFiring)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

namespace {

// 40 mission files in the game folder.
void write_missions(const fs::path& game)
{
	for (int i = 0; i < 40; ++i) {
		std::ofstream(game / "data/missions" / ("m" + std::to_string(i) + ".vt2")) << "#Mission Info\n";
	}
}

} // namespace

// One listing of every mission file and its location, as the background selector makes on its
// first frame; the frames after it only draw the tree they kept.
static void BM_LabBackgroundListBuild(benchmark::State& state)
{
	BenchTableFolder folder({});
	fs::create_directories("data/missions");
	write_missions(fs::current_path());
	cfile_close();
	cfile_init(nullptr);
	size_t keys = 0;
	for (auto _ : state) {
		const auto tree = lab_list_mission_directories();
		keys = tree.size();
		benchmark::DoNotOptimize(keys);
	}
	state.counters["folders"] = static_cast<double>(keys);
}
BENCHMARK(BM_LabBackgroundListBuild)->Unit(benchmark::kMicrosecond);
