/*
 * Creates SDL windows and OpenGL contexts and wraps each in an object that owns it. The
 * constructor starts SDL video, createViewport makes a window, and createOpenGLContext needs that
 * window and an existing ImGui context, to which it binds the back ends. The viewport keeps the
 * properties it was requested with, so that the GL attributes can be applied again for the
 * context. SDL holds those attributes as global state, which ties their setup to the calls that
 * follow it.
 */
#include "vantor2/gr_sdl.h"

#include <cstdlib>
#include <cstring>

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "osapi/android_bridge.h"

namespace {

const char* const Imgui_gl3_renderer_name = "imgui_impl_opengl3";

// The display mode nearest to the size, at any refresh rate; false when the display has none.
bool closest_display_mode(int display, int w, int h, SDL_DisplayMode* out)
{
	// The zeroed fields leave pixel format and refresh rate open. SDL considers only modes at
	// least as large as the request: 1280x720 on a display offering just 1920x1080 yields
	// 1920x1080.
	SDL_DisplayMode wanted{};
	wanted.w = w;
	wanted.h = h;
	return SDL_GetClosestDisplayMode(display, &wanted, out) != nullptr;
}

// Must run before SDL_CreateWindow as well as before SDL_GL_CreateContext, since the window's
// pixel format is settled when it is created. The reset clears whatever an earlier window or
// context left behind.
void apply_gl_attributes(const os::ViewPortProperties& props)
{
	SDL_GL_ResetAttributes();

	const auto& pf = props.pixel_format;
	// These sizes are minimums, so the driver may grant more; createOpenGLContext logs what it
	// got.
	SDL_GL_SetAttribute(SDL_GL_RED_SIZE, static_cast<int>(pf.red_size));
	SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, static_cast<int>(pf.green_size));
	SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, static_cast<int>(pf.blue_size));
	SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, static_cast<int>(pf.depth_size));
	SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, static_cast<int>(pf.stencil_size));
	// The renderer presents by swapping, so ask for the back buffer the log line reports.
	SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
	SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
	SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);

	mprintf(("  Requested SDL Pixel values = R: %d, G: %d, B: %d, depth: %d, stencil: %d, double-buffer: %d, FSAA: "
	         "%d\n",
	         pf.red_size, pf.green_size, pf.blue_size, pf.depth_size, pf.stencil_size, 1, pf.multi_samples));

	SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 1);
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, static_cast<int>(props.gl_attributes.major_version));
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, static_cast<int>(props.gl_attributes.minor_version));
	SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");

	int profile = 0;
	switch (props.gl_attributes.profile) {
	case os::OpenGLProfile::Core:
		profile = SDL_GL_CONTEXT_PROFILE_CORE;
		break;
	case os::OpenGLProfile::Compatibility:
		profile = SDL_GL_CONTEXT_PROFILE_COMPATIBILITY;
		break;
	case os::OpenGLProfile::ES:
		profile = SDL_GL_CONTEXT_PROFILE_ES;
		break;
	default:
		// An unknown profile leaves both the profile mask and the context flags at their reset
		// values.
		Error(LOCATION, "Unhandled profile value %d!", static_cast<int>(props.gl_attributes.profile));
		return;
	}
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);

	// The attribute replaces the whole set of flags, so they are gathered first and set in one
	// call.
	int context_flags = 0;
	if (props.gl_attributes.flags[os::OpenGLContextFlags::Debug]) {
		context_flags |= SDL_GL_CONTEXT_DEBUG_FLAG;
	}
	if (props.gl_attributes.flags[os::OpenGLContextFlags::ForwardCompatible]) {
		context_flags |= SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG;
	}
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, context_flags);
}

// Owns the window from construction on. Copying is deleted because two owners would destroy the
// same window twice.
class SDLWindowViewPort : public os::Viewport {
  public:
	SDLWindowViewPort(SDL_Window* window, const os::ViewPortProperties& props) : _window(window), _props(props)
	{
		Assertion(window != nullptr, "Invalid window specified");
	}
	~SDLWindowViewPort() override { SDL_DestroyWindow(_window); }

	SDLWindowViewPort(const SDLWindowViewPort&) = delete;
	SDLWindowViewPort& operator=(const SDLWindowViewPort&) = delete;

	SDL_Window* toSDLWindow() override { return _window; }

	std::pair<uint32_t, uint32_t> getSize() override
	{
		int w = 0;
		int h = 0;
		// The size is in pixels, which on a high-density display can exceed the window size in
		// screen units.
		SDL_GetWindowSizeInPixels(_window, &w, &h);
		return {static_cast<uint32_t>(w), static_cast<uint32_t>(h)};
	}

	void swapBuffers() override { SDL_GL_SwapWindow(_window); }

	void setState(os::ViewportState state) override
	{
		switch (state) {
		case os::ViewportState::Windowed:
			// Full screen is left first because SDL does not change the border of a full-screen
			// window.
			SDL_SetWindowFullscreen(_window, 0);
			SDL_SetWindowBordered(_window, SDL_TRUE);
			break;
		case os::ViewportState::Borderless:
			SDL_SetWindowFullscreen(_window, 0);
			SDL_SetWindowBordered(_window, SDL_FALSE);
			break;
		// The display mode follows the window's present size on the display it is on. When no mode
		// fits, the window still goes full screen with the mode set earlier.
		case os::ViewportState::Fullscreen: {
			int w = 0;
			int h = 0;
			SDL_GetWindowSizeInPixels(_window, &w, &h);
			SDL_DisplayMode mode{};
			if (w > 0 && h > 0 && closest_display_mode(SDL_GetWindowDisplayIndex(_window), w, h, &mode)) {
				SDL_SetWindowDisplayMode(_window, &mode);
			}
			SDL_SetWindowFullscreen(_window, SDL_WINDOW_FULLSCREEN);
			break;
		}
		default:
			Error(LOCATION, "Invalid window state %d!", static_cast<int>(state));
			break;
		}
	}

	// Full screen wins over borderless: a borderless window switched to full screen keeps both flags.
	os::ViewportState getState() override
	{
		const Uint32 flags = SDL_GetWindowFlags(_window);
		if (flags & SDL_WINDOW_FULLSCREEN) {
			return os::ViewportState::Fullscreen;
		}
		if (flags & SDL_WINDOW_BORDERLESS) {
			return os::ViewportState::Borderless;
		}
		return os::ViewportState::Windowed;
	}

	// A windowed game stays on screen when it loses focus; only a full-screen one gets out of the way.
	void minimize() override
	{
		if (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN) {
			SDL_MinimizeWindow(_window);
		}
	}

	void restore() override { SDL_RestoreWindow(_window); }

	// Returns the properties as requested: a size given on the command line is not reflected here.
	// The reference lasts as long as the viewport.
	const os::ViewPortProperties& getProps() const { return _props; }

  private:
	SDL_Window* _window;
	os::ViewPortProperties _props;
};

// Owns the GL context in the way the viewport owns its window, and deletes it on destruction.
class SDLOpenGLContext : public os::OpenGLContext {
  public:
	explicit SDLOpenGLContext(SDL_GLContext ctx) : _glCtx(ctx) {}
	~SDLOpenGLContext() override { SDL_GL_DeleteContext(_glCtx); }

	SDLOpenGLContext(const SDLOpenGLContext&) = delete;
	SDLOpenGLContext& operator=(const SDLOpenGLContext&) = delete;

	// Takes no argument and returns a pointer to a function that looks up a GL entry point by
	// name.
	void* (*getLoaderFunction())(const char*) override { return SDL_GL_GetProcAddress; }

	// False means the interval was refused, as can happen with -1, SDL's request for adaptive
	// sync.
	bool setSwapInterval(int status) override { return SDL_GL_SetSwapInterval(status) == 0; }

	// A failure is only logged; the caller gets no sign that the context is not current.
	void makeCurrent(SDL_Window* window)
	{
		if (SDL_GL_MakeCurrent(window, _glCtx) != 0) {
			mprintf(("Could not make OpenGL context current: %s\n", SDL_GetError()));
		}
	}

  private:
	SDL_GLContext _glCtx;
};

} // namespace

SDLGraphicsOperations::SDLGraphicsOperations()
{
	mprintf(("  Initializing SDL video...\n"));

	// Set before video starts so that a GL driver loaded later finds it; the last argument
	// overwrites an existing value.
	setenv("force_s3tc_enable", "true", 1);

	if (SDL_InitSubSystem(SDL_INIT_VIDEO) < 0) {
		Error(LOCATION, "Couldn't init SDL video: %s", SDL_GetError());
	}
}

// The back ends go before the video subsystem they rest on. The user data pointers are non-null
// only for a started back end, so a run that never got a GL context passes through here too.
SDLGraphicsOperations::~SDLGraphicsOperations()
{
	if (ImGui::GetCurrentContext() != nullptr) {
		const ImGuiIO& io = ImGui::GetIO();
		if (io.BackendPlatformUserData != nullptr) {
			ImGui_ImplSDL2_Shutdown();
		}
		// Only the OpenGL 3 renderer back end is ever started here; it is told apart by its name so
		// that a context made before the renderer chose its mode is still shut down.
		if (io.BackendRendererUserData != nullptr && io.BackendRendererName != nullptr &&
		    std::strcmp(io.BackendRendererName, Imgui_gl3_renderer_name) == 0) {
			ImGui_ImplOpenGL3_Shutdown();
		}
	}

	// Ending video also destroys windows that are still open, so viewports and contexts have to be
	// gone before this object.
	SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Builds the window in a fixed order: GL attributes and hints, then size and position, then
// creation, then full screen. Each failure returns before a window exists, so nothing has to be
// undone.
std::unique_ptr<os::Viewport> SDLGraphicsOperations::createViewport(const os::ViewPortProperties& props)
{
	Uint32 window_flags = 0;
	if (props.enable_opengl) {
		window_flags |= SDL_WINDOW_OPENGL;
		apply_gl_attributes(props);
	}
	if (props.enable_vulkan) {
		window_flags |= SDL_WINDOW_VULKAN;
	}
	if (props.flags[os::ViewPortFlags::Borderless]) {
		window_flags |= SDL_WINDOW_BORDERLESS;
	}
	if (props.flags[os::ViewPortFlags::Resizeable]) {
		window_flags |= SDL_WINDOW_RESIZABLE;
	}
	if (props.flags[os::ViewPortFlags::Capture_Mouse]) {
		window_flags |= SDL_WINDOW_MOUSE_GRABBED;
	}

	// With this hint Android's back button arrives as a key event instead of leaving the app. The
	// next one limits the window to the two landscape orientations, so both are set before it is
	// created.
	SDL_SetHint("SDL_ANDROID_TRAP_BACK_BUTTON", "1");
	SDL_SetHint("SDL_ORIENTATIONS", "LandscapeLeft LandscapeRight");
	os_android_touch_overlay_init();

	SDL_Rect bounds{};
	if (SDL_GetDisplayBounds(props.display, &bounds) != 0) {
		mprintf(("Failed to get display bounds: %s\n", SDL_GetError()));
		return nullptr;
	}

	int width = static_cast<int>(props.width);
	int height = static_cast<int>(props.height);
	if (Cmdline_window_res) {
		width = Cmdline_window_res->first;
		height = Cmdline_window_res->second;
	}

	int x = 0;
	int y = 0;
	// A window as large as the display goes to that display's origin, such as 1920,0 for a second
	// display to the right of a 1920-wide one. Other sizes get SDL's centring value, which encodes
	// the display and is not a coordinate.
	if (width == bounds.w && height == bounds.h) {
		mprintf(("SDL: Creating window at %d,%d because window has same size as desktop.\n", bounds.x, bounds.y));
		x = bounds.x;
		y = bounds.y;
	} else {
		x = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(props.display));
		y = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(props.display));
	}

	SDL_Window* window = SDL_CreateWindow(props.title.c_str(), x, y, width, height, window_flags);
	if (window == nullptr) {
		mprintf(("Failed to create SDL Window: %s\n", SDL_GetError()));
		return nullptr;
	}

	// Full screen is entered after creation so that the display mode can be chosen first.
	if (props.flags[os::ViewPortFlags::Fullscreen]) {
		SDL_DisplayMode mode{};
		if (closest_display_mode(props.display, width, height, &mode)) {
			SDL_SetWindowDisplayMode(window, &mode);
		}
		SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN);
	}

	SDL_SetWindowPosition(window, x, y);
	SDL_RaiseWindow(window);

	return std::make_unique<SDLWindowViewPort>(window, props);
}

std::unique_ptr<os::OpenGLContext> SDLGraphicsOperations::createOpenGLContext(os::Viewport* viewport,
                                                                             const os::OpenGLContextAttributes& gl_attrs)
{
	// The cast is unchecked, so the viewport must be one made by createViewport.
	auto* sdl_view = static_cast<SDLWindowViewPort*>(viewport);
	// A copy, so the attributes asked for here do not alter those stored in the viewport.
	os::ViewPortProperties props = sdl_view->getProps();
	props.gl_attributes = gl_attrs;
	apply_gl_attributes(props);

	SDL_Window* window = viewport->toSDLWindow();
	SDL_GLContext ctx = SDL_GL_CreateContext(window);
	if (ctx == nullptr) {
		mprintf(("Could not create OpenGL Context: %s\n", SDL_GetError()));
		return nullptr;
	}

	int r = 0, g = 0, b = 0, depth = 0, db = 0, stencil = 0, fsaa = 0;
	SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &r);
	SDL_GL_GetAttribute(SDL_GL_GREEN_SIZE, &g);
	SDL_GL_GetAttribute(SDL_GL_BLUE_SIZE, &b);
	SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
	// OpenGL ES has no double-buffer query (the library would ask glGetIntegerv for an enum ES
	// lacks and leave an error in the debug log); its window surfaces are double-buffered.
	int profile = 0;
	SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
	if ((profile & SDL_GL_CONTEXT_PROFILE_ES) != 0) {
		db = 1;
	} else {
		SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &db);
	}
	SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
	SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &fsaa);
	mprintf(("  Actual SDL Video values    = R: %d, G: %d, B: %d, depth: %d, stencil: %d, double-buffer: %d, FSAA: %d\n",
	         r, g, b, depth, stencil, db, fsaa));

	// Wrapped before the ImGui back ends start, so the context already has an owner whatever
	// happens next.
	auto context = std::make_unique<SDLOpenGLContext>(ctx);

	Assertion(ImGui::GetCurrentContext() != nullptr, "Can't use ImGui without a valid context!");
	// A back end that fails to start is logged and the context is still returned: the game can
	// draw without this UI.
	if (!ImGui_ImplSDL2_InitForOpenGL(window, ctx)) {
		mprintf(("Could not start the ImGui SDL back end\n"));
	}
	// The string heads the back end's shaders, so the context has to support OpenGL ES 3.0.
	if (!ImGui_ImplOpenGL3_Init("#version 300 es")) {
		mprintf(("Could not start the ImGui OpenGL 3 back end\n"));
	}

	return context;
}

void SDLGraphicsOperations::makeOpenGLContextCurrent(os::Viewport* view, os::OpenGLContext* ctx)
{
	if (view == nullptr && ctx == nullptr) {
		SDL_GL_MakeCurrent(nullptr, nullptr);
		return;
	}

	// Passing just one null is an error, unlike the release above where both are null.
	Assertion(view != nullptr, "Both viewport of context must be valid at this point!");
	Assertion(ctx != nullptr, "Both viewport of context must be valid at this point!");

	static_cast<SDLOpenGLContext*>(ctx)->makeCurrent(view->toSDLWindow());
}
