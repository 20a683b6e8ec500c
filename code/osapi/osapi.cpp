/*
 * Connects SDL to the game: it starts and stops SDL, owns the viewports and delivers input and
 * window events to registered listeners. os_init sets up the registry, SDL and the default window
 * and quit listeners; after that, os_poll drains the event queue. Each event goes through
 * handle_sdl_event, which may let ImGui take it and otherwise offers it to the listeners for its
 * type until one returns true. Loading screens call os_defer_events_on_load_screen instead, and
 * the next os_poll replays what was stored. The listener list, the deferred events, the main
 * window pointers and the fAppActive flag are shared by these functions.
 */
#include "osapi/osapi.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <imgui.h>
#include <backends/imgui_impl_sdl.h>

#include "gamesequence/gamesequence.h"
#include "graphics/2d.h"
#include "io/joy_ff.h"
#include "io/spacemouse.h"
#include "osapi/osregistry.h"
#include "osapi/stacktrace.h"
#include "tracing/tracing.h"
#include "vantor2/vantor2.h"

const char* Osreg_company_name = "Quorvel";
const char* Osreg_class_name = "Vantor2Class";
const char* Osreg_app_name = "Vantor2";
const char* Osreg_title = "Vantor 2";

int Os_inited = 0;

namespace {

struct EventListenerData {
	os::events::ListenerIdentifier identifier;
	os::events::Listener listener;
	uint32_t type;
	int32_t weight;

	// Orders by type first, so the listeners for one event type form a single block, then by
	// weight, so a lower weight is called earlier. With weights 10, 0 and -5 the calls go -5, 0,
	// 10.
	bool operator<(const EventListenerData& other) const
	{
		if (type != other.type) {
			return type < other.type;
		}
		return weight < other.weight;
	}
};

// Must stay sorted by operator<, because handle_sdl_event finds the block for a type by binary
// search.
std::vector<EventListenerData> eventListeners;
// Counts up from 1 and is not reused after a removal, so 0 is never handed out as an identifier.
os::events::ListenerIdentifier nextListenerIdentifier = 1;

std::vector<SDL_Event> deferred_events;

// True between a focus gain, restore or maximize and the next minimize or focus loss. It starts
// false, so the first such gain also runs the unpause path.
bool fAppActive = false;
char szWinTitle[128];
char szWinClass[128];

// Owns the viewports. The two pointers below only refer to the main one and must be cleared
// whenever this list is emptied.
std::vector<std::unique_ptr<os::Viewport>> viewports;
os::Viewport* mainViewPort = nullptr;
SDL_Window* mainSDLWindow = nullptr;

// SDL2 reports every window change as one event with a sub-type; the registry keys each kind on
// its own code, indexed here by that sub-type.
constexpr uint32_t WindowEventCodes[] = {
	0,                                     // SDL_WINDOWEVENT_NONE
	os::events::EVENT_WINDOW_SHOWN,              // SDL_WINDOWEVENT_SHOWN
	os::events::EVENT_WINDOW_HIDDEN,             // SDL_WINDOWEVENT_HIDDEN
	os::events::EVENT_WINDOW_EXPOSED,            // SDL_WINDOWEVENT_EXPOSED
	os::events::EVENT_WINDOW_MOVED,              // SDL_WINDOWEVENT_MOVED
	os::events::EVENT_WINDOW_RESIZED,            // SDL_WINDOWEVENT_RESIZED
	os::events::EVENT_WINDOW_PIXEL_SIZE_CHANGED, // SDL_WINDOWEVENT_SIZE_CHANGED
	os::events::EVENT_WINDOW_MINIMIZED,          // SDL_WINDOWEVENT_MINIMIZED
	os::events::EVENT_WINDOW_MAXIMIZED,          // SDL_WINDOWEVENT_MAXIMIZED
	os::events::EVENT_WINDOW_RESTORED,           // SDL_WINDOWEVENT_RESTORED
	os::events::EVENT_WINDOW_MOUSE_ENTER,        // SDL_WINDOWEVENT_ENTER
	os::events::EVENT_WINDOW_MOUSE_LEAVE,        // SDL_WINDOWEVENT_LEAVE
	os::events::EVENT_WINDOW_FOCUS_GAINED,       // SDL_WINDOWEVENT_FOCUS_GAINED
	os::events::EVENT_WINDOW_FOCUS_LOST,         // SDL_WINDOWEVENT_FOCUS_LOST
	os::events::EVENT_WINDOW_CLOSE_REQUESTED,    // SDL_WINDOWEVENT_CLOSE
	0x214,                                 // SDL_WINDOWEVENT_TAKE_FOCUS (no counterpart: a free code)
	os::events::EVENT_WINDOW_HIT_TEST,           // SDL_WINDOWEVENT_HIT_TEST
	os::events::EVENT_WINDOW_ICCPROF_CHANGED,    // SDL_WINDOWEVENT_ICCPROF_CHANGED
	os::events::EVENT_WINDOW_DISPLAY_CHANGED,    // SDL_WINDOWEVENT_DISPLAY_CHANGED
};

// Returning false for another window's event lets later listeners see it; returning true for the
// main window's event ends the dispatch.
bool window_event_handler(const SDL_Event& e)
{
	Assertion(mainSDLWindow != nullptr, "This function may only be called with a valid SDL Window.");
	if (!os::events::isWindowEvent(e, mainSDLWindow)) {
		return false;
	}

	switch (os::events::eventType(e)) {
	case os::events::EVENT_WINDOW_RESIZED:
		if (Quim_running) {
			gr_screen_resize(e.window.data1, e.window.data2);
		}
		break;
	case os::events::EVENT_WINDOW_MINIMIZED:
	case os::events::EVENT_WINDOW_FOCUS_LOST:
		// Minimizing often brings a focus loss as well. The flag lets only the first of the two
		// pause the game and release force feedback.
		if (fAppActive) {
			game_pause();
			joy_unacquire_ff();
			fAppActive = false;
		}
		break;
	case os::events::EVENT_WINDOW_MAXIMIZED:
	case os::events::EVENT_WINDOW_RESTORED:
	case os::events::EVENT_WINDOW_FOCUS_GAINED:
		// Mirrors the pause branch in reverse order: force feedback is taken back before the game
		// resumes.
		if (!fAppActive) {
			joy_reacquire_ff();
			game_unpause();
			fAppActive = true;
		}
		break;
	case os::events::EVENT_WINDOW_CLOSE_REQUESTED:
		gameseq_post_event(GS_EVENT_QUIT_GAME);
		break;
	default:
		break;
	}

	// Runs for each main-window event that reaches this handler, also for a resize or a close
	// request that left the flag unchanged.
	gr_activate(fAppActive);
	return true;
}

bool quit_handler(const SDL_Event&)
{
	mprintf(("Received quit signal\n"));
	gameseq_post_event(GS_EVENT_QUIT_GAME);
	return true;
}

// SDL2 numbers its priorities one below the codes the log tags are defined for.
const char* priority_tag(int priority)
{
	switch (priority) {
	case 2:
		return "VRB";
	case 3:
		return "DBG";
	case 4:
		return "INF";
	case 5:
		return "WRN";
	case 6:
		return "ERR";
	case 7:
		return "CRI";
	default:
		return "UNK";
	}
}

const char* category_tag(int category)
{
	static const char* const tags[] = {"APPLICATION", "ERROR", "ASSERT", "SYSTEM", "AUDIO",
	                                   "VIDEO",       "RENDER", "INPUT", "TEST"};
	if (category >= 0 && category < static_cast<int>(sizeof(tags) / sizeof(tags[0]))) {
		return tags[category];
	}
	return "UNKNOWN";
}

void SDLCALL logHandler(void*, int category, SDL_LogPriority priority, const char* message)
{
	// SDL's verbose priority is 1 and becomes 2 here, info is 3 and becomes 4. Levels below 4,
	// verbose and debug, therefore go to the filtered "SDL" log channel, and info and above go to
	// the main log.
	const int level = static_cast<int>(priority) + 1;
	if (level < 4) {
		nprintf(("SDL", "SDL [%s][%s]: %s\n", priority_tag(level), category_tag(category), message));
	} else {
		mprintf(("SDL [%s][%s]: %s\n", priority_tag(level), category_tag(category), message));
	}
}

// Reads the TracerPid line that Linux keeps for the process; a nonzero number is the id of the
// tracing process. Where the file cannot be opened, the answer is false.
bool debugger_attached()
{
	FILE* status = std::fopen("/proc/self/status", "r");
	if (status == nullptr) {
		return false;
	}
	char line[256];
	int tracer = 0;
	while (std::fgets(line, sizeof(line), status) != nullptr) {
		if (std::sscanf(line, "TracerPid: %d", &tracer) == 1) {
			break;
		}
	}
	std::fclose(status);
	return tracer != 0;
}

bool imgui_takes_part(int state)
{
	return state == GS_STATE_LAB || state == GS_STATE_INGAME_OPTIONS || tracing::frame_profiling_active();
}

void handle_sdl_event(const SDL_Event& event)
{
	const uint32_t type = os::events::eventType(event);

	const int state = gameseq_get_state();
	if (imgui_takes_part(state) && ImGui::GetCurrentContext() != nullptr) {
		// ImGui gets a copy with its mouse coordinates converted by gr_window_to_render_pos. The
		// listeners further down still receive the original event in window coordinates.
		SDL_Event copy = event;
		if (type == os::events::EVENT_MOUSE_MOTION) {
			float x = static_cast<float>(copy.motion.x), y = static_cast<float>(copy.motion.y);
			float dx = static_cast<float>(copy.motion.xrel), dy = static_cast<float>(copy.motion.yrel);
			gr_window_to_render_pos(x, y);
			gr_window_to_render_pos(dx, dy);
			copy.motion.x = static_cast<Sint32>(x);
			copy.motion.y = static_cast<Sint32>(y);
			copy.motion.xrel = static_cast<Sint32>(dx);
			copy.motion.yrel = static_cast<Sint32>(dy);
		} else if (type == os::events::EVENT_MOUSE_BUTTON_DOWN || type == os::events::EVENT_MOUSE_BUTTON_UP) {
			float x = static_cast<float>(copy.button.x), y = static_cast<float>(copy.button.y);
			gr_window_to_render_pos(x, y);
			copy.button.x = static_cast<Sint32>(x);
			copy.button.y = static_cast<Sint32>(y);
		}
		ImGui_ImplSDL2_ProcessEvent(&copy);

		const ImGuiIO& io = ImGui::GetIO();
		const bool ui_state = state == GS_STATE_LAB || state == GS_STATE_INGAME_OPTIONS;
		// ImGui has to process the event before this test, since that call and its own frame state
		// decide what it wants to capture.
		if (io.WantCaptureKeyboard && (type == os::events::EVENT_KEY_DOWN || type == os::events::EVENT_KEY_UP)) {
			return;
		}
		if (io.WantCaptureMouse) {
			if (type == os::events::EVENT_MOUSE_BUTTON_DOWN || type == os::events::EVENT_MOUSE_BUTTON_UP) {
				return;
			}
			// Motion and wheel are withheld only in the lab and options states. When ImGui is
			// active just for frame profiling, they still reach the game while clicks on its
			// windows do not.
			if (ui_state && (type == os::events::EVENT_MOUSE_MOTION || type == os::events::EVENT_MOUSE_WHEEL)) {
				return;
			}
		}
	}

	// Compares the type alone, so it lands on the first, lowest-weight listener of the block, or
	// on the insertion point if the type has none; the loop then ends at once.
	auto first = std::lower_bound(eventListeners.begin(), eventListeners.end(), type,
	                              [](const EventListenerData& l, uint32_t t) { return l.type < t; });
	// Walks by index and rereads the size on each step, because a listener may register another
	// one and make the vector reallocate, which would invalidate an iterator.
	for (auto idx = static_cast<size_t>(first - eventListeners.begin());
	     idx < eventListeners.size() && eventListeners[idx].type == type; ++idx) {
		if (eventListeners[idx].listener(event)) {
			break;
		}
	}
}

} // namespace

void os_init(const char* wclass, const char* title, const char* app_name)
{
	// Comes first, so the configuration is loaded before SDL starts. A null or empty app_name
	// falls back to the title.
	os_init_registry_stuff(Osreg_company_name, (app_name != nullptr && app_name[0] != '\0') ? app_name : title);

	strcpy_s(szWinTitle, title);
	strcpy_s(szWinClass, wclass);

	SDL_version linked;
	SDL_GetVersion(&linked);
	SDL_version compiled;
	SDL_VERSION(&compiled);
	mprintf(("  Initializing SDL %d.%d.%d (compiled with %d.%d.%d)...\n", linked.major, linked.minor, linked.patch,
	         compiled.major, compiled.minor, compiled.patch));

	SDL_LogSetAllPriority(SDL_LOG_PRIORITY_VERBOSE);
	SDL_LogSetOutputFunction(&logHandler, nullptr);

	// A failure here is only logged, as just the space mouse depends on it; a failure of the event
	// subsystem below ends the process.
	if (SDL_hid_init() != 0) {
		mprintf(("Couldn't init SDL HIDAPI (space mouse may be unavailable): %s\n", SDL_GetError()));
	}

	if (SDL_Init(SDL_INIT_EVENTS) < 0) {
		std::fprintf(stderr, "Couldn't init SDL: %s", SDL_GetError());
		mprintf(("Couldn't init SDL: %s\n", SDL_GetError()));
		std::exit(1);
	}

	Os_inited = 1;

	// One registration per code, because listeners are keyed by a single type. These are exactly
	// the types that window_event_handler switches on.
	for (uint32_t type : {os::events::EVENT_WINDOW_RESIZED, os::events::EVENT_WINDOW_RESTORED, os::events::EVENT_WINDOW_MINIMIZED,
	                      os::events::EVENT_WINDOW_MAXIMIZED, os::events::EVENT_WINDOW_FOCUS_LOST, os::events::EVENT_WINDOW_FOCUS_GAINED,
	                      os::events::EVENT_WINDOW_CLOSE_REQUESTED}) {
		os::events::addEventListener(type, 0, window_event_handler);
	}
	os::events::addEventListener(os::events::EVENT_QUIT, 0, quit_handler);
}

void os_set_title(const char* title)
{
	Assertion(mainSDLWindow != nullptr, "This function may only be called with a valid SDL Window.");
	strcpy_s(szWinTitle, title);
	SDL_SetWindowTitle(mainSDLWindow, szWinTitle);
}

void os_poll()
{
	// Input given while a loading screen ran is handled now, in the order it arrived.
	std::vector<SDL_Event> replay;
	// Swapping empties the shared list before any listener runs, so events deferred during the
	// replay are kept for the next poll instead of changing the vector being walked.
	replay.swap(deferred_events);
	for (const auto& event : replay) {
		handle_sdl_event(event);
	}

	SDL_Event event;
	while (SDL_PollEvent(&event)) {
		handle_sdl_event(event);
	}

	openxr_poll();
}

// Empties the SDL queue without calling any listener. Events of all types are stored, and repeated
// calls append in arrival order.
void os_defer_events_on_load_screen()
{
	SDL_Event event;
	while (SDL_PollEvent(&event)) {
		deferred_events.push_back(event);
	}
}

// Drops stored key releases of Return, keypad Enter and Space, so that they don't act on whatever
// follows the loading screen. Key presses and the other events stay, in their order.
void os_remove_deferred_cutscene_key_events()
{
	deferred_events.erase(std::remove_if(deferred_events.begin(), deferred_events.end(),
	                                     [](const SDL_Event& e) {
		                                     if (e.type != SDL_KEYUP) {
			                                     return false;
		                                     }
		                                     const auto key = e.key.keysym.sym;
		                                     return key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_SPACE;
	                                     }),
	                      deferred_events.end());
}

bool os_foreground()
{
	return fAppActive;
}

void os_sleep(unsigned int ms)
{
	SDL_Delay(ms);
}

void os_cleanup()
{
	os_deinit_registry_stuff();
	outwnd_close();
	os_deinit();
}

// The order matters: viewports and the space mouse are released while the SDL parts they rest on
// are still running, then HIDAPI and SDL itself are shut down.
void os_deinit()
{
	os::closeAllViewports();
	io::spacemouse::SpaceMouse::shutdownSharedSpaceMouse();
	SDL_hid_exit();
	SDL_Quit();
	Os_inited = 0;
}

void debug_int3(const char* file, int line)
{
	mprintf(("Int3(): From %s at line %d\n", file, line));
	// Graphics are deactivated before the stack trace and the possible break, and activated again
	// once execution continues.
	gr_activate(false);
	mprintf(("%s\n", dump_stacktrace().c_str()));
	// Without an attached debugger a trap would kill the process; the break is only useful to one.
	if (debugger_attached()) {
		std::raise(SIGTRAP);
	}
	gr_activate(true);
}

namespace os {

// Takes ownership and returns a plain pointer that stays valid until closeAllViewports; callers
// must not delete it.
Viewport* addViewport(std::unique_ptr<Viewport>&& viewport)
{
	auto* raw = viewport.get();
	viewports.push_back(std::move(viewport));
	return raw;
}

// Doesn't take ownership, so the viewport should already have been handed to addViewport. Null
// clears both pointers, after which window_event_handler and os_set_title must not be called.
void setMainViewPort(Viewport* mainView)
{
	mainViewPort = mainView;
	mainSDLWindow = mainView != nullptr ? mainView->toSDLWindow() : nullptr;
}

SDL_Window* getSDLMainWindow()
{
	return mainSDLWindow;
}

Viewport* getMainViewport()
{
	return mainViewPort;
}

void closeAllViewports()
{
	viewports.clear();
	mainViewPort = nullptr;
	mainSDLWindow = nullptr;
}

namespace events {

uint32_t eventType(const SDL_Event& evt)
{
	if (evt.type == SDL_WINDOWEVENT) {
		const auto sub = evt.window.event;
		// A sub-type beyond the table, as a newer SDL may send, keeps the general SDL_WINDOWEVENT
		// code instead of reading past the end.
		if (sub < sizeof(WindowEventCodes) / sizeof(WindowEventCodes[0])) {
			return WindowEventCodes[sub];
		}
		return SDL_WINDOWEVENT;
	}
	return evt.type;
}

ListenerIdentifier addEventListener(uint32_t type, int32_t weight, const Listener& listener)
{
	Assertion(static_cast<bool>(listener), "Invalid event handler passed!");

	const ListenerIdentifier id = nextListenerIdentifier++;
	eventListeners.push_back(EventListenerData{id, listener, type, weight});
	// The stable sort keeps registration order among listeners with the same type and weight.
	std::stable_sort(eventListeners.begin(), eventListeners.end());
	return id;
}

bool removeEventListener(ListenerIdentifier identifier)
{
	auto it = std::find_if(eventListeners.begin(), eventListeners.end(),
	                       [identifier](const EventListenerData& l) { return l.identifier == identifier; });
	if (it == eventListeners.end()) {
		return false;
	}
	// Erasing keeps the remaining entries in order, so no new sort is needed.
	eventListeners.erase(it);
	return true;
}

bool isWindowEvent(const SDL_Event& e, SDL_Window* window)
{
	const uint32_t type = eventType(e);
	uint32_t windowID;
	// The second test catches window events whose code lies outside the range: sub-type 0, which
	// maps to 0, and sub-types the table doesn't cover.
	if ((type >= EVENT_WINDOW_FIRST && type <= EVENT_WINDOW_LAST) || e.type == SDL_WINDOWEVENT) {
		windowID = e.window.windowID;
	} else if (type == EVENT_KEY_DOWN || type == EVENT_KEY_UP) {
		windowID = e.key.windowID;
	} else if (type == EVENT_TEXT_EDITING) {
		windowID = e.edit.windowID;
	} else if (type == EVENT_TEXT_INPUT) {
		windowID = e.text.windowID;
	} else if (type == EVENT_MOUSE_MOTION) {
		windowID = e.motion.windowID;
	} else if (type == EVENT_MOUSE_BUTTON_DOWN || type == EVENT_MOUSE_BUTTON_UP) {
		windowID = e.button.windowID;
	} else if (type == EVENT_MOUSE_WHEEL) {
		windowID = e.wheel.windowID;
	} else {
		// Events that carry no window id, such as quit, count as belonging to any window, even a
		// null one.
		return true;
	}
	return window != nullptr && windowID == SDL_GetWindowID(window);
}

} // namespace events
} // namespace os

namespace crashdump {

void installCrashHandler() {}

} // namespace crashdump
