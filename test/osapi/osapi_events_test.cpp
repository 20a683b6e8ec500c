/*
 * Pushes hand-made SDL events through os_poll and checks which listeners run, in what order, and
 * what happens to the window state and the game's event queue. The fixture sets up SDL, the game
 * sequence and one hidden main window once for the suite, so the foreground state carries over
 * between tests. Listeners and queued game events are cleared after each test. The last test works
 * without the fixture: it opens the log itself and checks how SDL's own log messages appear there.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gamesequence/gamesequence.h"
#include "graphics/2d.h"
#include "osapi/osapi.h"
#include "test_util.h"

namespace {

using test::WindowViewport;

SDL_Window* make_window()
{
	return SDL_CreateWindow("test", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
}

class OsEvents : public ::testing::Test {
  protected:
	static void SetUpTestSuite()
	{
		test::TempConfigFolder folder;
		ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
		gameseq_init();
		os_init(Osreg_class_name, Osreg_title, Osreg_app_name);
		auto* view = os::addViewport(std::make_unique<WindowViewport>(make_window()));
		os::setMainViewPort(view);
		// Polling once and then emptying the game queue removes whatever start-up left behind, so
		// the first test sees only the events it pushes.
		os_poll();
		while (gameseq_get_event() != -1) {
		}
	}
	static void TearDownTestSuite() { os_cleanup(); }

	// Listeners capture locals of the test body by reference. They have to go before another test
	// polls, or they would be called with references to dead variables.
	void TearDown() override
	{
		for (auto id : added) {
			os::events::removeEventListener(id);
		}
		while (gameseq_get_event() != -1) {
		}
	}

	// Remembers the identifier for TearDown. A test may still remove the listener itself, because
	// a second removal just returns false.
	os::events::ListenerIdentifier listen(uint32_t type, int32_t weight, std::function<bool(const SDL_Event&)> f)
	{
		auto id = os::events::addEventListener(type, weight, f);
		added.push_back(id);
		return id;
	}

	// The default window is looked up at each call, not once, so it is the main window of that
	// moment. The window ID is what ties the event to a window.
	static SDL_Event keyEvent(Uint32 type, SDL_Keycode key, SDL_Window* window = os::getSDLMainWindow())
	{
		SDL_Event e{};
		e.type = type;
		e.key.keysym.sym = key;
		e.key.windowID = SDL_GetWindowID(window);
		return e;
	}

	static SDL_Event windowEvent(Uint8 sub, SDL_Window* window = os::getSDLMainWindow())
	{
		SDL_Event e{};
		e.type = SDL_WINDOWEVENT;
		e.window.event = sub;
		e.window.windowID = SDL_GetWindowID(window);
		return e;
	}

	std::vector<os::events::ListenerIdentifier> added;
};

TEST_F(OsEvents, LowerWeightRunsFirstAndConsumes)
{
	std::vector<int> calls;
	bool consume = true;
	// Registered before the listener of weight -5, so the expected order {-5, 0} can only come
	// from the weights and not from the order of registration.
	listen(os::events::EVENT_KEY_DOWN, 0, [&](const SDL_Event&) {
		calls.push_back(0);
		return false;
	});
	listen(os::events::EVENT_KEY_DOWN, -5, [&](const SDL_Event&) {
		calls.push_back(-5);
		return consume;
	});
	// Has the lowest weight of the three but listens for another event type, so 99 must not turn
	// up in the calls.
	listen(os::events::EVENT_KEY_UP, -10, [&](const SDL_Event&) {
		calls.push_back(99);
		return false;
	});

	SDL_Event down = keyEvent(SDL_KEYDOWN, SDLK_a);
	SDL_PushEvent(&down);
	os_poll();
	EXPECT_EQ(calls, std::vector<int>({-5}));

	consume = false;
	calls.clear();
	// SDL copies an event when it is pushed, so the same object can be queued again.
	SDL_PushEvent(&down);
	os_poll();
	EXPECT_EQ(calls, std::vector<int>({-5, 0}));
}

TEST_F(OsEvents, RemovedIdentifiersAreNeverReused)
{
	auto a = listen(os::events::EVENT_TEXT_INPUT, 0, [](const SDL_Event&) { return false; });
	EXPECT_TRUE(os::events::removeEventListener(a));
	EXPECT_FALSE(os::events::removeEventListener(a));
	EXPECT_FALSE(os::events::removeEventListener(123456789));
	auto b = listen(os::events::EVENT_TEXT_INPUT, 0, [](const SDL_Event&) { return false; });
	// The new identifier is larger than the one just removed, so a stale identifier cannot remove
	// somebody else's listener.
	EXPECT_GT(b, a);
	EXPECT_THROW(os::events::addEventListener(os::events::EVENT_TEXT_INPUT, 0, nullptr), os::dialogs::AssertException);
}

TEST_F(OsEvents, DeferredEventsReplayFirstAndCutsceneKeysAreDropped)
{
	std::vector<SDL_Keycode> seen;
	auto record = [&](const SDL_Event& e) {
		seen.push_back(e.key.keysym.sym);
		return false;
	};
	listen(os::events::EVENT_KEY_UP, 0, record);
	listen(os::events::EVENT_KEY_DOWN, 0, record);

	// Of these five events one for space and the one for a survive; the releases of Enter and
	// Return are dropped. The recorder notes only the key, not whether it went up or down.
	for (auto e : {keyEvent(SDL_KEYUP, SDLK_SPACE), keyEvent(SDL_KEYDOWN, SDLK_SPACE), keyEvent(SDL_KEYUP, SDLK_a),
	               keyEvent(SDL_KEYUP, SDLK_KP_ENTER), keyEvent(SDL_KEYUP, SDLK_RETURN)}) {
		SDL_PushEvent(&e);
	}
	// Deferring has to come first, since the removal works on the deferred events. Those are
	// replayed ahead of b, which is pushed only afterwards.
	os_defer_events_on_load_screen();
	os_remove_deferred_cutscene_key_events();

	SDL_Event later = keyEvent(SDL_KEYUP, SDLK_b);
	SDL_PushEvent(&later);
	os_poll();
	EXPECT_EQ(seen, std::vector<SDL_Keycode>({SDLK_SPACE, SDLK_a, SDLK_b}));
}

TEST_F(OsEvents, FocusChangesOfTheMainWindowOnly)
{
	SDL_Window* other = make_window();
	bool other_window_reached_listener = false;
	listen(os::events::EVENT_WINDOW_FOCUS_LOST, 10, [&](const SDL_Event&) {
		other_window_reached_listener = true;
		return false;
	});

	// The window starts inactive: a focus loss changes nothing, a gain activates it.
	ASSERT_FALSE(os_foreground());
	SDL_Event lost = windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
	SDL_PushEvent(&lost);
	os_poll();
	EXPECT_FALSE(os_foreground());

	SDL_Event gained = windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
	SDL_PushEvent(&gained);
	os_poll();
	EXPECT_TRUE(os_foreground());
	EXPECT_TRUE(gr_is_active());

	// The loss carries the other window's ID, so the main window stays in the foreground although
	// the event still reaches listeners.
	SDL_Event other_lost = windowEvent(SDL_WINDOWEVENT_FOCUS_LOST, other);
	SDL_PushEvent(&other_lost);
	os_poll();
	EXPECT_TRUE(os_foreground());
	EXPECT_TRUE(other_window_reached_listener) << "not consumed by the window handler";

	// Minimizing deactivates the main window on its own, without a focus loss event.
	SDL_Event minimized = windowEvent(SDL_WINDOWEVENT_MINIMIZED);
	SDL_PushEvent(&minimized);
	os_poll();
	EXPECT_FALSE(os_foreground());
	EXPECT_FALSE(gr_is_active());

	SDL_DestroyWindow(other);
}

TEST_F(OsEvents, CloseAndQuitPostTheQuitEvent)
{
	SDL_Event close = windowEvent(SDL_WINDOWEVENT_CLOSE);
	SDL_PushEvent(&close);
	os_poll();
	EXPECT_EQ(gameseq_get_event(), GS_EVENT_QUIT_GAME);

	SDL_Event quit{};
	quit.type = SDL_QUIT;
	SDL_PushEvent(&quit);
	os_poll();
	EXPECT_EQ(gameseq_get_event(), GS_EVENT_QUIT_GAME);
}

TEST_F(OsEvents, WindowEventTest)
{
	SDL_Window* other = make_window();
	SDL_Event key = keyEvent(SDL_KEYDOWN, SDLK_a, other);
	EXPECT_FALSE(os::events::isWindowEvent(key, os::getSDLMainWindow()));
	EXPECT_TRUE(os::events::isWindowEvent(key, other));

	SDL_Event joy{};
	// A joystick event carries no window ID, so it counts as belonging to whichever window is
	// asked about.
	joy.type = SDL_JOYAXISMOTION;
	EXPECT_TRUE(os::events::isWindowEvent(joy, other));

	// SDL reports window changes as one event type with a subtype. eventType turns the subtype
	// into a type of its own, which is what lets a listener register for a single kind of change.
	EXPECT_EQ(os::events::eventType(windowEvent(SDL_WINDOWEVENT_RESIZED)), os::events::EVENT_WINDOW_RESIZED);
	EXPECT_EQ(os::events::eventType(windowEvent(SDL_WINDOWEVENT_CLOSE)), os::events::EVENT_WINDOW_CLOSE_REQUESTED);
	SDL_DestroyWindow(other);
}

} // namespace

namespace {

TEST(OsLog, LibraryMessagesGoToTheLogWithTheirTags)
{
	test::TempConfigFolder folder;
	test::ScopedPlayerMode player;
	load_filter_info();
	// The log is opened before os_init, because the SDL initialization line expected below is
	// written during that call.
	outwnd_init();
	os_init(Osreg_class_name, Osreg_title, Osreg_app_name);

	SDL_LogWarn(SDL_LOG_CATEGORY_AUDIO, "warned %d", 3);
	SDL_LogVerbose(SDL_LOG_CATEGORY_INPUT, "chatter");
	// A category past the start of SDL's custom range has no name here and is tagged UNKNOWN, but
	// the message is still logged.
	SDL_LogMessage(SDL_LOG_CATEGORY_CUSTOM + 5, SDL_LOG_PRIORITY_CRITICAL, "custom");

	os_cleanup();
	const std::string log = test::TempConfigFolder::read(folder.file("data/vt2_open.log"));
	EXPECT_NE(log.find("  Initializing SDL 2."), std::string::npos);
	EXPECT_NE(log.find("SDL [WRN][AUDIO]: warned 3\n"), std::string::npos);
	EXPECT_NE(log.find("SDL [CRI][UNKNOWN]: custom\n"), std::string::npos);
	// Below info the messages go to the "SDL" category, which has no filter entry here.
	EXPECT_EQ(log.find("chatter"), std::string::npos);
}

} // namespace
