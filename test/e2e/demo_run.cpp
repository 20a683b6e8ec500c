#include "e2e/demo_run.h"

#include <png.h>

#include <cstring>

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <memory>

#include "cmdline/cmdline.h"
#include "controlconfig/controlsconfig.h"
#include "executor/executor.h"
#include "io/key.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "osapi/dialogs.h"
#include "osapi/osapi.h"
#include "osapi/outwnd.h"
#include "vantor2/vantor2.h"

namespace demo_test {

namespace fs = std::filesystem;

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

// Presses the screenshot key at each of the given mission times, one press a screenshot, and quits
// once the last screenshot is written. Runs at the start of each page flip. The key goes into the
// window's event queue as a player's press does: the next frame's key handling takes it, and that
// frame's flip writes the picture, the first frame after the time.
class screenshot_presser {
  public:
	explicit screenshot_presser(const std::vector<float>& at)
	{
		for (const float seconds : at) {
			// Mission time is 16.16 fixed point.
			at_.push_back(static_cast<fix>(seconds * 65536.0f));
		}
	}

	executor::CallbackResult flip()
	{
		if (!alive) {
			return executor::CallbackResult::Done;
		}
		if (gameseq_get_state() != GS_STATE_GAME_PLAY || !(Game_mode & GM_IN_MISSION)) {
			return executor::CallbackResult::Reschedule;
		}
		if (next_ == at_.size()) {
			// The last press is taken by the frame after it, whose flip writes the picture.
			if (++frames_after_last_ > 1) {
				gameseq_post_event(GS_EVENT_QUIT_GAME);
				return executor::CallbackResult::Done;
			}
			return executor::CallbackResult::Reschedule;
		}
		if (Missiontime >= at_[next_]) {
			press_print_screen();
			++next_;
		}
		return executor::CallbackResult::Reschedule;
	}

	// Cleared when the run ends, so a presser left queued drops itself at the next flip.
	bool alive = true;

  private:
	static void press_print_screen()
	{
		SDL_Event e;
		SDL_zero(e);
		e.key.windowID = SDL_GetWindowID(os::getSDLMainWindow());
		e.key.keysym.scancode = SDL_SCANCODE_PRINTSCREEN;
		e.key.keysym.sym = SDLK_PRINTSCREEN;
		for (const bool down : {true, false}) {
			e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
			e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
			SDL_PushEvent(&e);
		}
	}

	std::vector<fix> at_;
	size_t next_ = 0;
	int frames_after_last_ = 0;
};

// Keeps the mission time of each frame flown, read at the start of each page flip.
struct mission_clock_reader {
	executor::CallbackResult flip()
	{
		if (!alive) {
			return executor::CallbackResult::Done;
		}
		if (gameseq_get_state() == GS_STATE_GAME_PLAY && (Game_mode & GM_IN_MISSION)) {
			last = Missiontime;
			if (quit_at > 0 && last >= quit_at) {
				quit_at = 0;
				gameseq_post_event(GS_EVENT_QUIT_GAME);
			}
		}
		return executor::CallbackResult::Reschedule;
	}

	bool alive = true;
	fix last = 0;
	// 16.16 mission time to quit at; 0 for none.
	fix quit_at = 0;
};

} // namespace

std::thread::id& game_thread()
{
	static std::thread::id id;
	return id;
}

namespace {
// Reads of the clock since the last page flip.
uint64 Reads_this_frame = 0;
// A frame that reads the clock this many times without a flip is waiting for time to pass (a load
// screen's pause, a sound draining): time moves on by a millisecond so the wait ends.
constexpr uint64 Reads_before_time_moves = 256;

void check_limits()
{
	if (clock_limit() != 0 && clock_now() > clock_limit()) {
		clock_limit() = 0;
		gameseq_post_event(GS_EVENT_QUIT_GAME);
	}
	quit_after_enough_plays();
}

// Moves time on by one frame at the start of each page flip.
struct frame_clock {
	executor::CallbackResult flip()
	{
		if (!alive) {
			return executor::CallbackResult::Done;
		}
		clock_now() += clock_step();
		Reads_this_frame = 0;
		check_limits();
		return executor::CallbackResult::Reschedule;
	}

	bool alive = true;
};
} // namespace

uint64 stepping_clock()
{
	// Other threads (workers, the log) read the clock as often as the scheduler lets them: only the
	// game thread's reads move time, or a run would depend on the machine's load.
	if (std::this_thread::get_id() != game_thread()) {
		return clock_now();
	}
	if (++Reads_this_frame % Reads_before_time_moves == 0) {
		clock_now() += 1000;
		check_limits();
	}
	return clock_now();
}

DemoRun::DemoRun(const std::function<void(const fs::path&)>& change)
{
	fs::copy(VT2_DEMO_DIR, folder_.path(), fs::copy_options::recursive);
	fs::remove(folder_.path() / ".stamp");
	// Portable mode keeps the configuration (and the log filter) beside the game folder.
	test::TempConfigFolder::write(folder_.file("data/debug_filter.cfg"), "+error\n+warning\n+general\n+missionlog\n");
	// The offscreen window never gets the focus and nobody is there to lift a pause: the run plays
	// on unfocused, as for a player who turned "Pause If Unfocused" off.
	test::TempConfigFolder::write(folder_.file("data/retail_vt2_settings.ini"), "[Game]\nUnfocusedPause=false\n");
	if (change) {
		change(folder_.path());
	}
}

run_result DemoRun::play(std::vector<std::string> args, bool benchmark)
{
	args.insert(args.begin(), "vt2_open");
	args.emplace_back(benchmark ? "-benchmark_mode" : "-noninteractive");
	if (demo_pilot) {
		args.emplace_back("-pilot");
		args.emplace_back("Demo");
	}
	for (const char* a : {"-no_fps_capping", "-seed", "7"}) {
		args.emplace_back(a);
	}
	if (!with_sound) {
		args.emplace_back("-nosound");
	}
	if (!full_renderer) {
		args.emplace_back("-no_post_process");
		args.emplace_back("-no_deferred");
	}
	const bool lighter = lighter_under_sanitizers && test::sanitizer_build;
	if (lighter || small_window) {
		// The image test's size: the whole renderer draws it without a warning.
		for (const std::string& a : {std::string("-window"), std::string("-res"), window_res}) {
			args.push_back(a);
		}
	}
	std::vector<char*> argv;
	for (auto& a : args) {
		argv.push_back(a.data());
	}
	clock_now() = 1000000;
	game_thread() = std::this_thread::get_id();
	clock_step() = clock_step_us;
	clock_limit() = clock_now() + 600ull * 1000000;
	Reads_this_frame = 0;
	timer_set_counter_source(stepping_clock, 1000000);
	const auto clock = std::make_shared<frame_clock>();
	executor::OnFrameExecutor->post([clock] { return clock->flip(); });
	stop_particle_manager();
	outwnd_clear_log_history();
	running_unittests = false;
	run_result r;
	os::dialogs::set_warning_recorder(&r.warnings);
	std::shared_ptr<screenshot_presser> presser;
	if (!screenshots_at.empty()) {
		presser = std::make_shared<screenshot_presser>(screenshots_at);
		executor::OnFrameExecutor->post([presser] { return presser->flip(); });
	}
	const auto mission_clock = std::make_shared<mission_clock_reader>();
	mission_clock->quit_at = static_cast<fix>(quit_at * 65536.0f);
	executor::OnFrameExecutor->post([mission_clock] { return mission_clock->flip(); });
	r.code = game_main(static_cast<int>(argv.size()), argv.data());
	if (presser) {
		presser->alive = false;
	}
	mission_clock->alive = false;
	clock->alive = false;
	r.mission_end_time = static_cast<float>(mission_clock->last) / 65536.0f;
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
	if (fs::exists(folder_.path())) {
		for (const auto& entry : fs::recursive_directory_iterator(folder_.path())) {
			const std::string name = entry.path().filename().string();
			if (entry.is_regular_file() && name.rfind("screen", 0) == 0 && entry.path().extension() == ".png") {
				r.screenshots.push_back(entry.path());
			}
		}
		std::sort(r.screenshots.begin(), r.screenshots.end());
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

void push_key(SDL_Scancode code, bool down)
{
	SDL_Event e;
	SDL_zero(e);
	e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
	e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
	// The keyboard takes only the game window's keys.
	e.key.windowID = SDL_GetWindowID(os::getSDLMainWindow());
	e.key.keysym.scancode = code;
	e.key.keysym.sym = SDL_GetKeyFromScancode(code);
	SDL_PushEvent(&e);
}

void tap(SDL_Scancode code)
{
	push_key(code, true);
	push_key(code, false);
}

bool free_letter_key(SDL_Scancode& sdl_key, int& key)
{
	const std::pair<SDL_Scancode, int> candidates[] = {
		{SDL_SCANCODE_P, KEY_P}, {SDL_SCANCODE_O, KEY_O}, {SDL_SCANCODE_U, KEY_U}, {SDL_SCANCODE_L, KEY_L},
		{SDL_SCANCODE_K, KEY_K}, {SDL_SCANCODE_J, KEY_J}, {SDL_SCANCODE_H, KEY_H}, {SDL_SCANCODE_G, KEY_G}};
	for (const auto& [sdl, k] : candidates) {
		const CC_bind b(CID_KEYBOARD, static_cast<short>(k));
		bool used = false;
		for (const auto& ci : Control_config) {
			used = used || ci.first == b || ci.second == b;
		}
		if (!used) {
			sdl_key = sdl;
			key = k;
			return true;
		}
	}
	return false;
}

bool read_png(const fs::path& path, picture& out)
{
	png_image image;
	memset(&image, 0, sizeof(image));
	image.version = PNG_IMAGE_VERSION;
	if (!png_image_begin_read_from_file(&image, path.c_str())) {
		return false;
	}
	image.format = PNG_FORMAT_RGB;
	out.w = static_cast<int>(image.width);
	out.h = static_cast<int>(image.height);
	out.rgb.resize(PNG_IMAGE_SIZE(image));
	if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
		png_image_free(&image);
		return false;
	}
	return true;
}

void replace_in(const fs::path& file, const std::string& from, const std::string& to)
{
	std::string text = test::TempConfigFolder::read(file.string());
	const size_t at = text.find(from);
	ASSERT_NE(at, std::string::npos) << from;
	text.replace(at, from.size(), to);
	test::TempConfigFolder::write(file.string(), text);
}

} // namespace demo_test
