// The SDL window and GL context operations on SDL's offscreen driver, which gives a real OpenGL
// ES context through EGL.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <GLES3/gl3.h>
#include <imgui.h>

#include "cmdline/cmdline.h"
#include "graphics/gl_test_env.h"
#include "vantor2/gr_sdl.h"

namespace {

using os::dialogs::AssertException;
using os::dialogs::ErrorException;

// Builds the request the tests start from: an OpenGL ES 3.2 window with 8 bits per colour channel,
// 24 for depth and 8 for stencil. Tests change their own copy, and pass the same gl_attributes on
// to createOpenGLContext so that window and context agree.
os::ViewPortProperties gles_props(uint32_t w, uint32_t h)
{
	os::ViewPortProperties props;
	props.enable_opengl = true;
	props.gl_attributes.major_version = 3;
	props.gl_attributes.minor_version = 2;
	props.gl_attributes.profile = os::OpenGLProfile::ES;
	props.pixel_format.red_size = 8;
	props.pixel_format.green_size = 8;
	props.pixel_format.blue_size = 8;
	props.pixel_format.alpha_size = 8;
	props.pixel_format.depth_size = 24;
	props.pixel_format.stencil_size = 8;
	props.title = "Vantor2 test";
	props.width = w;
	props.height = h;
	return props;
}

// Restores an environment variable the test changes.
class ScopedEnv {
  public:
	ScopedEnv(const char* name, const char* value) : name_(name)
	{
		const char* old = std::getenv(name);
		// Kept apart from the value, because a variable set to an empty string is not the same as
		// one that is unset.
		had_ = old != nullptr;
		if (had_) {
			// Copied before setenv runs, since that call may invalidate the pointer getenv
			// returned.
			old_ = old;
		}
		setenv(name, value, 1);
	}
	~ScopedEnv()
	{
		if (had_) {
			setenv(name_.c_str(), old_.c_str(), 1);
		} else {
			unsetenv(name_.c_str());
		}
	}

  private:
	std::string name_;
	std::string old_;
	bool had_ = false;
};

class SdlGraphicsTest : public ::testing::Test {
  protected:
	static void SetUpTestSuite() { graphicstest::keep_gl_driver_loaded(); }

	void SetUp() override
	{
		// The last argument of 0 keeps a driver already chosen in the environment.
		setenv("SDL_VIDEODRIVER", "offscreen", 0);
		// An ImGui context that already exists is used as it is; TearDown destroys just the one
		// created here.
		if (ImGui::GetCurrentContext() == nullptr) {
			own_imgui = ImGui::CreateContext();
		}
		ops = std::make_unique<SDLGraphicsOperations>();
		// Needs SDL's video started, which constructing the operations does, so this query has to
		// follow it.
		ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0) << SDL_GetError();
	}
	void TearDown() override
	{
		Cmdline_window_res.reset();
		// The operations shut down the ImGui back ends when destroyed, so they must go while the
		// ImGui context still exists.
		ops.reset();
		if (own_imgui != nullptr) {
			ImGui::DestroyContext(own_imgui);
		}
	}

	// The check here is not fatal and the result can be null, so callers assert on it again before
	// using it.
	std::unique_ptr<os::Viewport> window(const os::ViewPortProperties& props)
	{
		auto view = ops->createViewport(props);
		EXPECT_NE(view, nullptr) << SDL_GetError();
		return view;
	}

	std::unique_ptr<SDLGraphicsOperations> ops;
	ImGuiContext* own_imgui = nullptr;
	SDL_Rect display{};
};

// Looks the function up through the context's own loader. A missing one is recorded as a failure
// and returned as null, so the caller must check before calling it.
template <typename Fn>
Fn gl_function(os::OpenGLContext& ctx, const char* name)
{
	auto* fn = reinterpret_cast<Fn>(ctx.getLoaderFunction()(name));
	EXPECT_NE(fn, nullptr) << name;
	return fn;
}

TEST_F(SdlGraphicsTest, GlesContextClearsReadsBackAndSwaps)
{
	auto view = window(gles_props(160, 120));
	ASSERT_NE(view, nullptr);
	EXPECT_EQ(view->getSize(), std::make_pair(160u, 120u));

	auto ctx = ops->createOpenGLContext(view.get(), gles_props(160, 120).gl_attributes);
	ASSERT_NE(ctx, nullptr) << SDL_GetError();
	// GL calls act on the current context, so this has to come before the first one below.
	ops->makeOpenGLContextCurrent(view.get(), ctx.get());
	EXPECT_NE(SDL_GL_GetCurrentContext(), nullptr);

	const auto get_string = gl_function<PFNGLGETSTRINGPROC>(*ctx, "glGetString");
	const auto clear_color = gl_function<PFNGLCLEARCOLORPROC>(*ctx, "glClearColor");
	const auto clear = gl_function<PFNGLCLEARPROC>(*ctx, "glClear");
	const auto read_pixels = gl_function<PFNGLREADPIXELSPROC>(*ctx, "glReadPixels");
	const auto get_integer = gl_function<PFNGLGETINTEGERVPROC>(*ctx, "glGetIntegerv");
	ASSERT_TRUE(get_string && clear_color && clear && read_pixels && get_integer);

	const auto* version = reinterpret_cast<const char*>(get_string(GL_VERSION));
	ASSERT_NE(version, nullptr);
	EXPECT_EQ(std::strncmp(version, "OpenGL ES 3.", 12), 0) << version;
	GLint major = 0, minor = 0;
	get_integer(GL_MAJOR_VERSION, &major);
	get_integer(GL_MINOR_VERSION, &minor);
	// The version is folded into one number, 3.2 giving 32, and a driver may supply a later one
	// than was asked for.
	EXPECT_GE(major * 10 + minor, 32);

	clear_color(1.0f, 0.5f, 0.0f, 1.0f);
	clear(GL_COLOR_BUFFER_BIT);
	unsigned char pixel[4] = {};
	// Reads one pixel at the middle of the 160 by 120 window. It must happen before the swap,
	// after which the back buffer's contents are undefined. Green of 0.5 is 127.5 of 255, so it
	// may round either way; the other channels are exact.
	read_pixels(80, 60, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
	EXPECT_EQ(pixel[0], 255);
	EXPECT_NEAR(pixel[1], 128, 1);
	EXPECT_EQ(pixel[2], 0);
	EXPECT_EQ(pixel[3], 255);

	// An interval of 0 keeps the swap from waiting for a display refresh.
	EXPECT_TRUE(ctx->setSwapInterval(0));
	view->swapBuffers();

	// The UI back ends follow the context and are stopped with the operations.
	EXPECT_NE(ImGui::GetIO().BackendPlatformUserData, nullptr);
	EXPECT_STREQ(ImGui::GetIO().BackendRendererName, "imgui_impl_opengl3");

	ops->makeOpenGLContextCurrent(nullptr, nullptr);
	EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);

	// Released from the inside out: the context, then its window, then the operations that made
	// both. The ImGui context outlives them, so its back end pointers can still be checked below.
	ctx.reset();
	view.reset();
	ops.reset();
	EXPECT_EQ(ImGui::GetIO().BackendPlatformUserData, nullptr);
	EXPECT_EQ(ImGui::GetIO().BackendRendererUserData, nullptr);
}

TEST_F(SdlGraphicsTest, WindowOfDisplaySizeGoesToOriginOthersAreCentred)
{
	// Narrowed explicitly, because the braced initialisers below do not accept an int variable for
	// a uint16_t field.
	const auto dw = static_cast<uint16_t>(display.w);
	const auto dh = static_cast<uint16_t>(display.h);
	struct Case {
		uint16_t w, h;                   // properties' size
		bool cmdline;                    // a command-line window size given
		uint16_t cmd_w, cmd_h;           // that size
		int expect_w, expect_h;          // the window's size
	};
	// The last two cases set the command line against the properties in both directions: its size
	// wins, and the placement follows the resulting size, not the requested one.
	const Case cases[] = {
		{dw, dh, false, 0, 0, display.w, display.h},
		{200, 100, false, 0, 0, 200, 100},
		{200, 100, true, dw, dh, display.w, display.h},
		{dw, dh, true, 300, 150, 300, 150},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " cmdline " << c.cmdline);
		if (c.cmdline) {
			Cmdline_window_res = std::make_pair(c.cmd_w, c.cmd_h);
		} else {
			// Clears what an earlier case may have set, as the value is global.
			Cmdline_window_res.reset();
		}
		os::ViewPortProperties props = gles_props(c.w, c.h);
		props.enable_opengl = false;
		auto view = window(props);
		ASSERT_NE(view, nullptr);

		int x = -1, y = -1, w = 0, h = 0;
		SDL_GetWindowPosition(view->toSDLWindow(), &x, &y);
		SDL_GetWindowSize(view->toSDLWindow(), &w, &h);
		EXPECT_EQ(w, c.expect_w);
		EXPECT_EQ(h, c.expect_h);
		if (w == display.w && h == display.h) {
			EXPECT_EQ(x, display.x);
			EXPECT_EQ(y, display.y);
		} else {
			// Half the space left over goes on each side: on a 1024 by 768 display at the origin,
			// a 200 by 100 window would sit at 412, 334.
			EXPECT_EQ(x, display.x + (display.w - w) / 2);
			EXPECT_EQ(y, display.y + (display.h - h) / 2);
		}
	}
}

TEST_F(SdlGraphicsTest, WindowStatesFollowTheWindowFlags)
{
	auto props = gles_props(200, 100);
	props.enable_opengl = false;

	auto windowed = window(props);
	ASSERT_NE(windowed, nullptr);
	EXPECT_EQ(windowed->getState(), os::ViewportState::Windowed);
	// The flags are captured first, because minimizing a windowed viewport is expected to leave
	// every one of them as it was.
	const Uint32 before = SDL_GetWindowFlags(windowed->toSDLWindow());
	windowed->minimize();
	EXPECT_EQ(SDL_GetWindowFlags(windowed->toSDLWindow()), before);
	windowed->setState(os::ViewportState::Fullscreen);
	EXPECT_EQ(windowed->getState(), os::ViewportState::Fullscreen);
	// The offscreen driver cannot change a window's border, so borderless is tested at creation.
	windowed->setState(os::ViewportState::Windowed);
	EXPECT_EQ(windowed->getState(), os::ViewportState::Windowed);

	props.flags.set(os::ViewPortFlags::Borderless);
	auto borderless = window(props);
	ASSERT_NE(borderless, nullptr);
	EXPECT_EQ(borderless->getState(), os::ViewportState::Borderless);

	// Adds to the Borderless flag set above, so both are requested. The window does carry SDL's
	// borderless flag, yet the state must read Fullscreen, which means fullscreen takes
	// precedence.
	props.flags.set(os::ViewPortFlags::Fullscreen);
	auto fullscreen = window(props);
	ASSERT_NE(fullscreen, nullptr);
	EXPECT_TRUE(SDL_GetWindowFlags(fullscreen->toSDLWindow()) & SDL_WINDOW_BORDERLESS);
	EXPECT_EQ(fullscreen->getState(), os::ViewportState::Fullscreen);
}

// Failures come back in two ways: a display that does not exist gives a null viewport, while a bad
// enum value or a mismatched pair of arguments throws.
TEST_F(SdlGraphicsTest, BadRequestsAreReported)
{
	auto props = gles_props(200, 100);
	props.display = 99;
	EXPECT_EQ(ops->createViewport(props), nullptr);

	props = gles_props(200, 100);
	props.gl_attributes.profile = static_cast<os::OpenGLProfile>(7);
	EXPECT_THROW(ops->createViewport(props), ErrorException);

	auto view = window(gles_props(200, 100));
	ASSERT_NE(view, nullptr);
	EXPECT_THROW(view->setState(static_cast<os::ViewportState>(3)), ErrorException);
	// props still holds the bad profile while the view was made from good properties, so it is the
	// context creation itself that must refuse it.
	EXPECT_THROW(ops->createOpenGLContext(view.get(), props.gl_attributes), ErrorException);

	auto ctx = ops->createOpenGLContext(view.get(), gles_props(200, 100).gl_attributes);
	ASSERT_NE(ctx, nullptr);
	// View and context must be given together or both be null; the last call shows that the null
	// pair is a valid way to release.
	EXPECT_THROW(ops->makeOpenGLContextCurrent(view.get(), nullptr), AssertException);
	EXPECT_THROW(ops->makeOpenGLContextCurrent(nullptr, ctx.get()), AssertException);
	EXPECT_NO_THROW(ops->makeOpenGLContextCurrent(nullptr, nullptr));
}

// Does not use the fixture, whose SetUp would already have started video.
TEST(SdlGraphicsStartTest, VideoThatCannotStartIsFatal)
{
	// Once video is running, another start does not choose a driver again, so the bad name would
	// have no effect and nothing would throw.
	if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
		GTEST_SKIP() << "video already started in this process";
	}
	ScopedEnv driver("SDL_VIDEODRIVER", "no_such_driver");
	EXPECT_THROW(SDLGraphicsOperations(), ErrorException);
	// The failed constructor must leave video stopped, or a later start in this process would
	// build on a half-started state.
	EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

} // namespace
