#pragma once

// Helpers shared by the test suites.

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "cmdline/cmdline.h"
#include "globalincs/pstypes.h"
#include "osapi/osapi.h"

namespace test {

// The sanitizer build runs the same code many times slower; the compilers mark it differently.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitizer_build = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sanitizer_build = true;
#else
constexpr bool sanitizer_build = false;
#endif
#else
constexpr bool sanitizer_build = false;
#endif

// Lets a test see the behaviour a player gets: reports do not throw, the log writes.
class ScopedPlayerMode {
  public:
	ScopedPlayerMode() : saved_(running_unittests) { running_unittests = false; }
	~ScopedPlayerMode() { running_unittests = saved_; }

  private:
	bool saved_;
};

// A fresh temporary folder made current (and the configuration folder, through portable mode)
// for the life of the object; removed afterwards.
class TempConfigFolder {
  public:
	TempConfigFolder();
	~TempConfigFolder();

	const std::filesystem::path& path() const { return path_; }
	std::string file(const std::string& relative) const { return (path_ / relative).string(); }

	static std::string read(const std::string& file);
	static void write(const std::string& file, const std::string& contents);

  private:
	std::filesystem::path path_;
	std::filesystem::path previous_cwd_;
	bool previous_portable_;
};

// The game-state machine changes states only while it handles an event: this runs test changes as
// the handler of a posted event, with enter, leave and frame handlers that do nothing. The stack
// starts empty and is emptied again afterwards.
class ScopedStateMachine {
  public:
	ScopedStateMachine();
	~ScopedStateMachine();

	static void run(std::function<void()> change);
};

// Runs one debug-console command line and returns the console's buffer after it, one line each.
std::string run_console_command(const std::string& line);

// Reports behave as for a player running without dialogs: warnings and parse errors are logged
// (to stderr too) and the code after them runs. reports() gives what was written.
class ReportCapture {
  public:
	ReportCapture() : m_unittests(running_unittests), m_noninteractive(Cmdline_noninteractive)
	{
		running_unittests = false;
		Cmdline_noninteractive = true;
		testing::internal::CaptureStderr();
	}
	~ReportCapture()
	{
		if (!m_taken) {
			testing::internal::GetCapturedStderr();
		}
		running_unittests = m_unittests;
		Cmdline_noninteractive = m_noninteractive;
	}
	std::string reports()
	{
		m_taken = true;
		running_unittests = m_unittests;
		Cmdline_noninteractive = m_noninteractive;
		return testing::internal::GetCapturedStderr();
	}

  private:
	bool m_unittests;
	bool m_noninteractive;
	bool m_taken = false;
};

// A hidden window of the windowing library as a viewport, destroyed with it.
class WindowViewport : public os::Viewport {
  public:
	explicit WindowViewport(SDL_Window* w) : window(w) {}
	~WindowViewport() override { SDL_DestroyWindow(window); }
	SDL_Window* toSDLWindow() override { return window; }
	std::pair<uint32_t, uint32_t> getSize() override { return {64, 64}; }
	void swapBuffers() override {}
	void setState(os::ViewportState) override {}
	void minimize() override {}
	void restore() override {}

  private:
	SDL_Window* window;
};

// Writes the debug-log filter file of the current config folder and loads it. Test processes run
// side by side on one config folder, each with its own filters, so the write and the read hold a
// lock: no process loads a file another is writing or has just replaced with other filters.
void load_log_filters(const std::string& filter_text);

} // namespace test

// Ship classes register their default effects with the particle manager, so every test process
// keeps one (made in main). Fixtures that read their own particle tables start a fresh one.
void restart_particle_manager();
// Before a whole engine run, which starts and stops its own manager.
void stop_particle_manager();
