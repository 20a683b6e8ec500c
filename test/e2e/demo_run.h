// Runs the demo game folder end to end in-process, as "./run.sh -start_mission demo-01
// -benchmark_mode" plays it, on a clock that steps by a fixed amount each frame so a mission's
// minutes take seconds and two runs see the same times.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>

#include "globalincs/pstypes.h"
#include "test_util.h"

namespace demo_test {

std::atomic<uint64>& clock_now();
// Microseconds each frame moves time on by.
uint64& clock_step();
uint64& clock_limit();
// A run that loops on purpose (a campaign replaying a failed mission) is quit once it has entered
// play this many times.
int& plays_before_quit();
std::thread::id& game_thread();

// Time stands within a frame and moves on by one step at each page flip: every frame is as long as
// the next however often the game reads the clock, so what the HUD or the sound layer reads never
// changes how the fights fly. A run that has not ended by the limit is quit, as a player leaving
// the game would, so a fault cannot hang it.
uint64 stepping_clock();

struct run_result {
	int code = -1;
	std::vector<std::string> log;
	std::vector<std::string> mission_log;
	std::vector<std::string> warnings;
	bool forced_quit = false;
	// The mission time (seconds) of the last frame flown in the run's last mission.
	float mission_end_time = 0.0f;
	// The screenshots the run took, in the order taken.
	std::vector<std::filesystem::path> screenshots;
};

// A copy of the demo folder in a temporary folder, started with the given arguments.
class DemoRun {
  public:
	explicit DemoRun(const std::function<void(const std::filesystem::path&)>& change = nullptr);

	// A benchmark run quits when its mission ends; a non-interactive one goes on with its campaign.
	run_result play(std::vector<std::string> args, bool benchmark = true);

	static int count(const run_result& r, const std::string& text);
	static bool has(const run_result& r, const std::string& text) { return count(r, text) > 0; }

	// Runs as the pilot "Demo"; false starts at the pilot selection screen, as "./run.sh" alone does.
	bool demo_pilot = true;
	// Runs play on the sound device the environment names instead of without sound.
	bool with_sound = false;
	// Most runs test the game, not the picture: they light forward and skip the post chain, which
	// cost the software renderer here most of a run's time.
	bool full_renderer = false;
	// The length of each frame: short enough for the fights to fly as at a player's frame rate,
	// few enough that a mission's minutes play in seconds.
	uint64 clock_step_us = 125000;
	// Under the sanitizers, where each frame costs many times as much, the run plays in a small
	// window. Its clock steps as far as in the normal build: longer frames fly the fights
	// differently, so the mission would no longer be the one the normal build checks.
	bool lighter_under_sanitizers = false;
	// Plays in a window of window_res instead of the full screen; the whole renderer still draws
	// every frame.
	bool small_window = false;
	// The size of that window, and of the one lighter_under_sanitizers plays in: by default the
	// image test's. The fights follow the window's shape, not its size (the mission logs are the
	// same line for line), so a run whose pixels nobody looks at can draw a quarter of them.
	std::string window_res = "640x360";
	// The full screen's shape (1024x768) at a quarter of its pixels.
	static constexpr const char* Quarter_screen = "512x384";
	// Mission times (seconds) at which the run presses the screenshot key, as a player would; it
	// quits once the last screenshot is written. Empty: the mission runs to its end.
	std::vector<float> screenshots_at;
	// Mission time (seconds) after which the run quits, as a player leaving mid-mission would; 0:
	// the mission runs to its end. For runs whose checks all fall early in the mission.
	float quit_at = 0.0f;

	const std::filesystem::path& folder() const { return folder_.path(); }

  private:
	test::TempConfigFolder folder_;
};

// A key event put into the game window's queue, as the windowing library delivers a player's.
void push_key(SDL_Scancode code, bool down);
// A press and its release.
void tap(SDL_Scancode code);
// A letter that no action is bound to, so a new binding conflicts with nothing; false when every
// candidate letter is taken and the values are left as they are.
bool free_letter_key(SDL_Scancode& sdl_key, int& key);

// A screenshot's pixels, R G B rows, top row first.
struct picture {
	int w = 0;
	int h = 0;
	std::vector<unsigned char> rgb;
	const unsigned char* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; }
};
bool read_png(const std::filesystem::path& path, picture& out);

// Replaces the first `from` in a file of the run's folder; a test fails when the text is not there.
void replace_in(const std::filesystem::path& file, const std::string& from, const std::string& to);

} // namespace demo_test
