#pragma once

// A real (offscreen) main window, the OS layer's event pump and a hand-driven clock for the input
// module tests: events go through SDL_PushEvent and os_poll like a player's.

#include <gtest/gtest.h>

#include <memory>

#include "gamesequence/gamesequence.h"
#include "io/timer.h"
#include "osapi/osapi.h"
#include "test_util.h"

namespace input_test {

// Taken before io/key.h makes KEY_UP a key code.
inline constexpr uint32_t Key_down_event = os::events::EVENT_KEY_DOWN;

inline uint64 Counter = 0;
inline uint64 counter()
{
	return Counter;
}

using test::WindowViewport;

class InputTest : public ::testing::Test {
  protected:
	static void SetUpTestSuite()
	{
		test::TempConfigFolder folder;
		ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
		gameseq_init();
		os_init(Osreg_class_name, Osreg_title, Osreg_app_name);
		auto* view = os::addViewport(
			std::make_unique<WindowViewport>(SDL_CreateWindow("main", 0, 0, 64, 64, SDL_WINDOW_HIDDEN)));
		os::setMainViewPort(view);
		other_window = SDL_CreateWindow("other", 0, 0, 32, 32, SDL_WINDOW_HIDDEN);
		os_poll();
		while (gameseq_get_event() != -1) {
		}
	}
	static void TearDownTestSuite()
	{
		SDL_DestroyWindow(other_window);
		other_window = nullptr;
		os_cleanup();
		timer_close();
		timer_set_counter_source(nullptr, 0);
	}

	void SetUp() override
	{
		// One tick is one microsecond.
		Counter = 1000000;
		timer_set_counter_source(counter, 1000000);
		timer_close();
		timer_init();
	}

	static void advance_ms(uint64 ms) { Counter += ms * 1000; }

	// Pushes the event through the windowing library's queue and pumps it to the listeners.
	static void deliver(SDL_Event e)
	{
		ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
		os_poll();
		while (gameseq_get_event() != -1) {
		}
	}

	static Uint32 main_window_id() { return SDL_GetWindowID(os::getSDLMainWindow()); }

	static inline SDL_Window* other_window = nullptr;
};

} // namespace input_test
