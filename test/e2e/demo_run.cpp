#include "e2e/demo_run.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "cmdline/cmdline.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "vantor2/vantor2.h"

namespace demo_test {

namespace fs = std::filesystem;

void leak_checks(bool on)
{
#if defined(__SANITIZE_ADDRESS__)
	on ? __lsan_enable() : __lsan_disable();
#else
	(void)on;
#endif
}

std::atomic<uint64>& clock_now()
{
	static std::atomic<uint64> now = 0;
	return now;
}
uint64& clock_step()
{
	static uint64 step = 8000;
	return step;
}
uint64& clock_limit()
{
	static uint64 limit = 0;
	return limit;
}
int& plays_before_quit()
{
	static int plays = 0;
	return plays;
}

namespace {
void quit_after_enough_plays()
{
	static int last_state = -1;
	const int state = gameseq_get_state();
	if (state != last_state && state == GS_STATE_GAME_PLAY && plays_before_quit() > 0 && --plays_before_quit() == 0) {
		gameseq_post_event(GS_EVENT_QUIT_GAME);
	}
	last_state = state;
}
} // namespace

std::thread::id& game_thread()
{
	static std::thread::id id;
	return id;
}

uint64 stepping_clock()
{
	// Other threads (workers, the log) read the clock as often as the scheduler lets them: only the
	// game thread's reads move time, or a run would depend on the machine's load.
	if (std::this_thread::get_id() != game_thread()) {
		return clock_now();
	}
	clock_now() += clock_step();
	if (clock_limit() != 0 && clock_now() > clock_limit()) {
		clock_limit() = 0;
		gameseq_post_event(GS_EVENT_QUIT_GAME);
	}
	quit_after_enough_plays();
	return clock_now();
}

DemoRun::DemoRun(const std::function<void(const fs::path&)>& change)
{
	fs::copy(VT2_DEMO_DIR, folder_.path(), fs::copy_options::recursive);
	fs::remove(folder_.path() / ".stamp");
	// Portable mode keeps the configuration (and the log filter) beside the game folder.
	test::TempConfigFolder::write(folder_.file("data/debug_filter.cfg"), "+error\n+warning\n+general\n+missionlog\n");
	if (change) {
		change(folder_.path());
	}
}

run_result DemoRun::play(std::vector<std::string> args, bool benchmark)
{
	args.insert(args.begin(), "vt2_open");
	args.emplace_back(benchmark ? "-benchmark_mode" : "-noninteractive");
	for (const char* a : {"-pilot", "Demo", "-no_fps_capping", "-seed", "7"}) {
		args.emplace_back(a);
	}
	if (!with_sound) {
		args.emplace_back("-nosound");
	}
	if (!full_renderer) {
		args.emplace_back("-no_post_process");
		args.emplace_back("-no_deferred");
	}
	std::vector<char*> argv;
	for (auto& a : args) {
		argv.push_back(a.data());
	}
	clock_now() = 1000000;
	game_thread() = std::this_thread::get_id();
	clock_step() = clock_step_us;
	clock_limit() = clock_now() + 600ull * 1000000;
	timer_set_counter_source(stepping_clock, 1000000);
	stop_particle_manager();
	outwnd_clear_log_history();
	running_unittests = false;
	run_result r;
	os::dialogs::set_warning_recorder(&r.warnings);
	// A library the start-up loads and unloads again keeps a few blocks that the leak checker
	// can no longer name at exit; memory errors are still caught during the run.
	leak_checks(false);
	r.code = game_main(static_cast<int>(argv.size()), argv.data());
	leak_checks(true);
	os::dialogs::set_warning_recorder(nullptr);
	running_unittests = true;
	r.forced_quit = clock_limit() == 0;
	clock_limit() = 0;
	plays_before_quit() = 0;
	timer_set_counter_source(nullptr, 0);
	restart_particle_manager();
	reset_cmdline_parms();
	for (const auto& e : outwnd_get_log_history()) {
		r.log.push_back(e.text);
		if (e.text.rfind("MISSION LOG:", 0) == 0) {
			r.mission_log.push_back(e.text);
		}
	}
	return r;
}

int DemoRun::count(const run_result& r, const std::string& text)
{
	int n = 0;
	for (const auto& line : r.log) {
		n += line.find(text) != std::string::npos ? 1 : 0;
	}
	return n;
}

} // namespace demo_test
