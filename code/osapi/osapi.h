#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <SDL.h>

#include "globalincs/flagset.h"
#include "globalincs/pstypes.h"

// Window class, title and application name the game shell passes to os_init.
extern const char* Osreg_company_name;
extern const char* Osreg_class_name;
extern const char* Osreg_app_name;
extern const char* Osreg_title;

extern int Os_inited;

void os_init(const char* wclass, const char* title, const char* app_name = nullptr);
void os_set_title(const char* title);
void os_poll();
void os_defer_events_on_load_screen();
void os_remove_deferred_cutscene_key_events();
bool os_foreground();
void os_sleep(unsigned int ms);
void os_cleanup();
void os_deinit();

// The per-user configuration folder and paths below it (user folders). The folder is decided once
// per process: the current folder in portable mode, the legacy folder in the home folder when an
// older installation's configuration was used more recently, else the preferences folder.
extern const char* Osreg_user_dir_legacy;  // ".vt2_open", below the home folder
extern const char* Osreg_config_file_name; // "vt2_open.ini"
extern const char* Osapi_legacy_mode_reason;

TQX_string os_get_config_path(const TQX_string& subpath = TQX_string());
const TQX_string& os_get_legacy_user_dir();
bool os_is_legacy_mode();
const char* os_get_legacy_reason();

namespace os {

enum class ViewPortFlags : size_t { Fullscreen = 0, Borderless, Resizeable, Capture_Mouse, NUM_VALUES };
enum class OpenGLContextFlags : size_t { Debug = 0, ForwardCompatible, NUM_VALUES };
enum class OpenGLProfile { Core = 0, Compatibility = 1, ES = 2 };
enum class ViewportState { Windowed = 0, Borderless = 1, Fullscreen = 2 };

struct OpenGLContextAttributes {
	uint32_t major_version = 0;
	uint32_t minor_version = 0;
	flagset<OpenGLContextFlags> flags;
	OpenGLProfile profile = OpenGLProfile::Core;
};

struct ViewportPixelFormat {
	uint32_t red_size = 0;
	uint32_t green_size = 0;
	uint32_t blue_size = 0;
	uint32_t alpha_size = 0;
	uint32_t depth_size = 0;
	uint32_t stencil_size = 0;
	uint32_t multi_samples = 0;
};

struct ViewPortProperties {
	bool enable_opengl = false;
	OpenGLContextAttributes gl_attributes;
	bool enable_vulkan = false;
	ViewportPixelFormat pixel_format;
	TQX_string title;
	uint32_t width = 0;
	uint32_t height = 0;
	flagset<ViewPortFlags> flags;
	int display = 0; // display index of the windowing library
};

class Viewport {
  public:
	virtual ~Viewport() = default;
	virtual SDL_Window* toSDLWindow() = 0;
	virtual std::pair<uint32_t, uint32_t> getSize() = 0;
	virtual void swapBuffers() = 0;
	virtual void setState(ViewportState state) = 0;
	virtual ViewportState getState() { return ViewportState::Windowed; }
	virtual void minimize() = 0;
	virtual void restore() = 0;
};

class OpenGLContext {
  public:
	virtual ~OpenGLContext() = default;
	virtual void* (*getLoaderFunction())(const char*) = 0;
	virtual bool setSwapInterval(int status) = 0;
};

class GraphicsOperations {
  public:
	virtual ~GraphicsOperations() = default;
	virtual std::unique_ptr<OpenGLContext> createOpenGLContext(Viewport* viewport,
	                                                           const OpenGLContextAttributes& gl_attrs) = 0;
	virtual void makeOpenGLContextCurrent(Viewport* view, OpenGLContext* ctx) = 0;
	virtual std::unique_ptr<Viewport> createViewport(const ViewPortProperties& props) = 0;
};

Viewport* addViewport(std::unique_ptr<Viewport>&& viewport);
void setMainViewPort(Viewport* mainView);
SDL_Window* getSDLMainWindow();
Viewport* getMainViewport();
void closeAllViewports();

namespace events {

using ListenerIdentifier = uint64_t;
using Listener = std::function<bool(const SDL_Event&)>;

// Event type codes the registry is keyed by. Window events carry one code each (the windowing
// library reports them as one event with a sub-type; os_poll maps them to these codes).
enum : uint32_t {
	EVENT_QUIT = 0x100,
	EVENT_WINDOW_SHOWN = 0x202,
	EVENT_WINDOW_HIDDEN = 0x203,
	EVENT_WINDOW_EXPOSED = 0x204,
	EVENT_WINDOW_MOVED = 0x205,
	EVENT_WINDOW_RESIZED = 0x206,
	EVENT_WINDOW_PIXEL_SIZE_CHANGED = 0x207,
	EVENT_WINDOW_MINIMIZED = 0x209,
	EVENT_WINDOW_MAXIMIZED = 0x20A,
	EVENT_WINDOW_RESTORED = 0x20B,
	EVENT_WINDOW_MOUSE_ENTER = 0x20C,
	EVENT_WINDOW_MOUSE_LEAVE = 0x20D,
	EVENT_WINDOW_FOCUS_GAINED = 0x20E,
	EVENT_WINDOW_FOCUS_LOST = 0x20F,
	EVENT_WINDOW_CLOSE_REQUESTED = 0x210,
	EVENT_WINDOW_HIT_TEST = 0x211,
	EVENT_WINDOW_ICCPROF_CHANGED = 0x212,
	EVENT_WINDOW_DISPLAY_CHANGED = 0x213,
	EVENT_WINDOW_FIRST = 0x202,
	EVENT_WINDOW_LAST = 0x21A,
	EVENT_KEY_DOWN = 0x300,
	EVENT_KEY_UP = 0x301,
	EVENT_TEXT_EDITING = 0x302,
	EVENT_TEXT_INPUT = 0x303,
	EVENT_MOUSE_MOTION = 0x400,
	EVENT_MOUSE_BUTTON_DOWN = 0x401,
	EVENT_MOUSE_BUTTON_UP = 0x402,
	EVENT_MOUSE_WHEEL = 0x403,
};

// The registry type code of an event (window events mapped to their own codes).
uint32_t eventType(const SDL_Event& evt);

ListenerIdentifier addEventListener(uint32_t type, int32_t weight, const Listener& listener);
bool removeEventListener(ListenerIdentifier identifier);
bool isWindowEvent(const SDL_Event& e, SDL_Window* window);

} // namespace events
} // namespace os

namespace crashdump {
void installCrashHandler();
}
