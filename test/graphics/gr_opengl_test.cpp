// Graphics start-up and shutdown on the OpenGL ES backend, drawn on SDL's offscreen driver.

#include <gtest/gtest.h>

#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "globalincs/least_calls.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "bmpman/bitmap_fixture.h"
#include "graphics/gl_test_env.h"
#include "mod_table/mod_table.h"
#include "options/OptionsManager.h"
#include "osapi/osregistry.h"
#include "test_util.h"
#include "vantor2/gr_sdl.h"

namespace {

using os::dialogs::ErrorException;

// Runs the real gr_init and gr_close against an offscreen window. Start-up reads several
// process-wide settings that the tests change, so TearDown puts them back even when a test stops
// early on a failed assertion.
class GrOpenGLTest : public ::testing::Test {
  protected:
	static void SetUpTestSuite() { graphicstest::keep_gl_driver_loaded(); }

	void SetUp() override
	{
		// The final 0 means a video driver already chosen in the environment is kept.
		setenv("SDL_VIDEODRIVER", "offscreen", 0);
		os_init_registry_stuff(nullptr, nullptr);
		// A context is made only when none exists, and own_imgui remembers it so that TearDown
		// never destroys one that belongs to somebody else.
		if (ImGui::GetCurrentContext() == nullptr) {
			own_imgui = ImGui::CreateContext();
		}
	}
	void TearDown() override
	{
		// Graphics close first, while the ImGui context and the registry they were started with
		// still exist.
		gr_close();
		Cmdline_res = nullptr;
		Cmdline_graphics_api = 0;
		Is_standalone = 0;
		Using_in_game_options = true;
		options::OptionsManager::instance()->clearOverrides();
		if (own_imgui != nullptr) {
			ImGui::DestroyContext(own_imgui);
		}
		os_deinit_registry_stuff();
	}

	// The default of -1 leaves the size to the command line, the options or the configuration;
	// tests that read pixels pass a fixed size instead.
	static bool start(int w = -1, int h = -1)
	{
		return gr_init(std::make_unique<SDLGraphicsOperations>(), GraphicsAPI::Default, w, h, -1);
	}

	// The colour at a render pixel (y down), as 0xRRGGBB.
	static unsigned pixel(int x, int y)
	{
		// OpenGL counts rows from the bottom, so y is turned over: on a screen 240 high, row 20 is
		// read at 219.
		std::array<unsigned char, 4> px{};
		glReadPixels(x, gr_screen.max_h - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
		return (unsigned(px[0]) << 16) | (unsigned(px[1]) << 8) | px[2];
	}

	test::TempConfigFolder folder;
	ImGuiContext* own_imgui = nullptr;
};

TEST_F(GrOpenGLTest, ModeComesFromArgumentsCommandLineAndConfiguration)
{
	// The arg_ fields, the command line and the config entry are the inputs; w, h and res describe
	// the expected render target and window_w and window_h the expected window. For the render
	// size, arguments win over the command line, which wins over the config entry.
	struct Case {
		bool in_game_options;
		const char* config;
		const char* cmdline_res;
		uint8_t cmdline_api;
		int arg_w, arg_h;
		int w, h, res;
		int window_w, window_h;
	};
	const Case cases[] = {
		{false, nullptr, nullptr, 0, -1, -1, 1024, 768, GR_1024, 1024, 768},
		{false, "OGL -(800x600)x32 bit", nullptr, 0, -1, -1, 800, 600, GR_640, 800, 600},
		{false, "OGL -(800x600)x32 bit", "1280x720", 0, -1, -1, 1280, 720, GR_1024, 1280, 720},
		// Size arguments change the render target only: the window keeps the configured size.
		{false, nullptr, "1280x720", 0, 640, 480, 640, 480, GR_640, 1280, 720},
		// Only the OpenGL ES backend exists: a Vulkan request runs on it.
		{false, "VK  -(800x600)x32 bit", nullptr, 3, -1, -1, 800, 600, GR_640, 800, 600},
		// With in-game options the option decides and the old entry is not read.
		{true, "OGL -(800x600)x32 bit", nullptr, 0, -1, -1, 960, 540, GR_640, 960, 540},
	};
	auto* options = options::OptionsManager::instance();
	for (const auto& c : cases) {
		SCOPED_TRACE(testing::Message() << (c.config ? c.config : "-") << " / " << (c.cmdline_res ? c.cmdline_res : "-"));
		Using_in_game_options = c.in_game_options;
		options->clearOverrides();
		if (c.in_game_options) {
			options->setOverride("Graphics.Resolution", "{\"width\": 960, \"height\": 540}", "-render_res",
			                     options::OverrideSource::CommandLine);
		}
		os_config_write_string(nullptr, "VideocardVt2open", c.config);
		Cmdline_res = const_cast<char*>(c.cmdline_res);
		Cmdline_graphics_api = c.cmdline_api;
		ASSERT_TRUE(start(c.arg_w, c.arg_h));
		EXPECT_EQ(gr_screen.mode, GraphicsAPI::OpenGL);
		EXPECT_EQ(gr_screen.max_w, c.w);
		EXPECT_EQ(gr_screen.max_h, c.h);
		EXPECT_EQ(gr_screen.res, c.res);
		ASSERT_NE(os::getMainViewport(), nullptr);
		EXPECT_EQ(os::getMainViewport()->getSize(), std::make_pair(uint32_t(c.window_w), uint32_t(c.window_h)));
		ASSERT_TRUE(Cmdline_window_res.has_value());
		EXPECT_EQ(*Cmdline_window_res, std::make_pair(uint16_t(c.window_w), uint16_t(c.window_h)));
		// Closing inside the loop makes each case a complete start, with no window or size carried
		// over from the case before.
		gr_close();
		// The next start works the window size out again.
		EXPECT_FALSE(Cmdline_window_res.has_value());
	}
}

TEST_F(GrOpenGLTest, ClearFlashClipBitmapAndFlip)
{
	ASSERT_TRUE(start(320, 240));
	// A flash adds its colour to what is there, so the blue one that follows turns red into FF00FF
	// instead of replacing it.
	gr_flash(255, 0, 0);
	EXPECT_EQ(pixel(160, 120), 0xFF0000u);
	gr_flash(0, 0, 255); // additive
	EXPECT_EQ(pixel(160, 120), 0xFF00FFu);
	gr_clear();
	EXPECT_EQ(pixel(160, 120), 0x000000u);

	// The alpha form blends: 255 x 128 / 255 over black is about 128, and the tolerance of 2
	// allows for rounding.
	gr_flash_alpha(255, 255, 255, 128); // half over black
	const unsigned grey = pixel(0, 0) & 0xFF;
	EXPECT_NEAR(static_cast<int>(grey), 128, 2);
	gr_clear();

	// Drawing stays inside the clip rectangle, which the flip resets to the whole screen.
	gr_set_clip(10, 20, 30, 40, GR_RESIZE_NONE);
	// A clip at (10, 20) of 30 by 40 covers columns 10 to 39 and rows 20 to 59, so the checks take
	// its two extreme corners and the pixels just beyond them.
	gr_flash(0, 255, 0);
	EXPECT_EQ(pixel(10, 20), 0x00FF00u);
	EXPECT_EQ(pixel(39, 59), 0x00FF00u);
	EXPECT_EQ(pixel(40, 59), 0x000000u);
	EXPECT_EQ(pixel(9, 20), 0x000000u);
	EXPECT_EQ(pixel(10, 19), 0x000000u);
	gr_flip(false);
	EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
	EXPECT_EQ(gr_screen.clip_width, 320);

	// A bitmap lands where its design position maps to; an unknown handle draws nothing.
	bmtest::SolidBitmaps bitmaps({{"block", {{16, 8}, 0x20C040FFu}}});
	const int block = bm_load("block");
	gr_clear();
	gr_set_bitmap(block);
	gr_bitmap(100, 50, GR_RESIZE_NONE);
	// The 16 by 8 block covers columns 100 to 115 and rows 50 to 57, so 116 and 58 are the first
	// pixels outside.
	EXPECT_EQ(pixel(100, 50), 0x20C040u);
	EXPECT_EQ(pixel(115, 57), 0x20C040u);
	EXPECT_EQ(pixel(116, 57), 0x000000u);
	EXPECT_EQ(pixel(100, 58), 0x000000u);
	gr_set_bitmap(block, GR_ALPHABLEND_FILTER, GR_BITBLT_MODE_NORMAL, 0.5f);
	gr_bitmap(0, 0, GR_RESIZE_NONE);
	// Half of the green value 0xC0 over black is 0x60.
	EXPECT_NEAR(static_cast<int>((pixel(0, 0) >> 8) & 0xFF), 0x60, 2);
	gr_clear();
	gr_set_bitmap(99);
	gr_bitmap(0, 0, GR_RESIZE_NONE);
	EXPECT_EQ(pixel(0, 0), 0x000000u);
	gr_flip(false);
}

TEST_F(GrOpenGLTest, FirstStartWritesTheDesktopMode)
{
	// In-game options are off so that start-up goes through the config entry, which is empty here
	// as on a first run.
	Using_in_game_options = false;
	os_config_write_string(nullptr, "VideocardVt2open", nullptr);
	ASSERT_TRUE(start());
	const char* written = os_config_read_string(nullptr, "VideocardVt2open", nullptr);
	ASSERT_NE(written, nullptr);
	// The offscreen desktop is 1024x768 in a 24-bit format without alpha.
	EXPECT_STREQ(written, "OGL -(1024x768)x32 bit");
	EXPECT_EQ(gr_screen.max_w, 1024);
}

TEST_F(GrOpenGLTest, TwoDDrawingByPixels)
{
	ASSERT_TRUE(start(320, 240));
	gr_clear();
	gr_set_color(255, 0, 0);
	// The last two numbers are a size, so the rectangle ends at pixel 29.
	gr_rect(10, 10, 20, 20, GR_RESIZE_NONE);
	EXPECT_EQ(pixel(15, 15), 0xFF0000u);
	EXPECT_EQ(pixel(29, 29), 0xFF0000u);
	EXPECT_EQ(pixel(30, 30), 0x000000u);
	EXPECT_EQ(pixel(9, 15), 0x000000u);

	// An alpha mask draws only with an alpha colour.
	bmtest::SolidBitmaps bitmaps({{"mask", {{16, 16}, 0xFFFFFFFFu}}});
	const int mask = bm_load("mask");
	gr_set_bitmap(mask);
	// A plain colour is not an alpha colour, so the first gr_aabitmap call must leave the screen
	// black; the same call after gr_set_color_fast draws.
	gr_set_color(0, 255, 0);
	gr_aabitmap(100, 100, GR_RESIZE_NONE);
	EXPECT_EQ(pixel(105, 105), 0x000000u);
	color green;
	gr_init_alphacolor(&green, 0, 255, 0, 255);
	gr_set_color_fast(&green);
	gr_aabitmap(100, 100, GR_RESIZE_NONE);
	EXPECT_EQ(pixel(105, 105), 0x00FF00u);

	// A bitmap hanging 10 pixels over the left clip edge is cut there.
	gr_clear();
	gr_set_clip(50, 0, 100, 100, GR_RESIZE_NONE);
	// Positions count from the clip origin, so -10 means screen column 40. The 16 columns would
	// reach 55, and the clip at 50 leaves the six from 50 to 55.
	gr_bitmap_ex(-10, 0, 16, 16, 0, 0, GR_RESIZE_NONE);
	EXPECT_EQ(pixel(49, 5), 0x000000u);
	EXPECT_EQ(pixel(50, 5), 0xFFFFFFu);
	EXPECT_EQ(pixel(55, 5), 0xFFFFFFu);
	EXPECT_EQ(pixel(56, 5), 0x000000u);
	gr_reset_clip();

	gr_flash(255, 255, 255);
	// Adding black changes nothing, so white stays white, unlike the alpha form below, which
	// blends towards black: 255 x 254 / 255 = 254, or 0xFE.
	gr_flash(0, 0, 0);
	EXPECT_EQ(pixel(0, 0), 0xFFFFFFu);
	gr_flash_alpha(0, 0, 0, 1);
	EXPECT_EQ(pixel(0, 0), 0xFEFEFEu) << "alpha 1 darkens by one step";
}

TEST_F(GrOpenGLTest, OneScreenshotAFrameInsideTheScreenshotFolder)
{
	// The user folder is a global buffer, so its whole content is saved and then pointed at the
	// temporary folder to catch the screenshots.
	char saved_dir[sizeof(Cfile_user_dir)];
	memcpy(saved_dir, Cfile_user_dir, sizeof(saved_dir));
	strncpy(Cfile_user_dir, folder.path().string().c_str(), sizeof(Cfile_user_dir) - 1);
	ASSERT_TRUE(start(64, 32));
	gr_flash(255, 0, 0);
	// The folder part of a requested name is dropped, so this one lands as first.png directly in
	// the screenshots folder.
	gr_request_screenshot("../../outside/first");
	gr_request_screenshot("second");
	gr_flip(false);
	// Put back before the assertions, because a failed ASSERT leaves the test at once.
	memcpy(Cfile_user_dir, saved_dir, sizeof(saved_dir));

	const auto shots = folder.path() / "screenshots";
	ASSERT_TRUE(std::filesystem::exists(shots / "first.png"));
	EXPECT_FALSE(std::filesystem::exists(shots / "second.png"));
	EXPECT_FALSE(std::filesystem::exists(folder.path().parent_path().parent_path() / "outside"));
	const std::string png = test::TempConfigFolder::read((shots / "first.png").string());
	ASSERT_GT(png.size(), 8u);
	// A PNG file starts with a non-text byte followed by these three letters.
	EXPECT_EQ(png.substr(1, 3), "PNG");
}

TEST_F(GrOpenGLTest, CloseReleasesWindowAndContextAndStartsAgain)
{
	ASSERT_TRUE(start(320, 240));
	EXPECT_NE(SDL_GL_GetCurrentContext(), nullptr);
	ASSERT_NE(os::getSDLMainWindow(), nullptr);
	// The id is kept instead of the pointer, since after the close the window is gone and only a
	// lookup by id can show that.
	const Uint32 window_id = SDL_GetWindowID(os::getSDLMainWindow());

	gr_close();
	EXPECT_EQ(os::getMainViewport(), nullptr);
	EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
	EXPECT_EQ(SDL_GetWindowFromID(window_id), nullptr);
	gr_clear(); // the record keeps its slots, which now have no context to draw into
	gr_flip(false);
	gr_close(); // closing twice is harmless

	ASSERT_TRUE(start(200, 100));
	EXPECT_EQ(gr_screen.max_w, 200);
	gr_flash(255, 255, 255);
	EXPECT_EQ(pixel(199, 99), 0xFFFFFFu);
}

TEST_F(GrOpenGLTest, StartUpDropsWhatTheBackendCannotOffer)
{
	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	std::vector<std::string> calls;
	least_calls::record(&calls);
	Shadow_quality = ShadowQuality::Medium;
	// Shadows need the geometry-shader effects, switched off here.
	Cmdline_no_geo_sdr_effects = true;
	const bool started = start(320, 240);
	// The flag and both recorders are reset before started is asserted, so an early exit cannot
	// leave them pointing at vectors that no longer exist.
	Cmdline_no_geo_sdr_effects = false;
	least_calls::record(nullptr);
	os::dialogs::set_warning_recorder(nullptr);
	ASSERT_TRUE(started);

	EXPECT_EQ(Shadow_quality, ShadowQuality::Disabled);
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("Shadows are enabled, but the system does not fulfill the requirements. Disabling "
	                           "shadows..."),
	          std::string::npos)
		<< warnings[0];
	auto* manager = options::OptionsManager::instance();
	// Start-up takes these options out of the manager, while the plain resolution option must
	// remain.
	for (const char* key : {"Graphics.HDR", "Graphics.HDRPaperWhite", "Graphics.HDRPeakLuminance",
	                        "Graphics.ResolutionVR"}) {
		EXPECT_EQ(manager->getOptionByKey(key), nullptr) << key;
	}
	EXPECT_NE(manager->getOptionByKey("Graphics.Resolution"), nullptr);

	// The calls recorded during start-up are thrown away so that the check covers the shutdown
	// alone.
	calls.clear();
	least_calls::record(&calls);
	gr_close();
	least_calls::record(nullptr);
	EXPECT_TRUE(calls.empty()) << "the shutdown has no stand-ins left";
}

TEST_F(GrOpenGLTest, SavedWindowModesMoveTheOpenWindow)
{
	ASSERT_TRUE(start(320, 240));
	os::Viewport* viewport = os::getMainViewport();
	ASSERT_NE(viewport, nullptr);
	SDL_Window* window = viewport->toSDLWindow();
	// Displays are numbered from 1, which leaves 0 to mean that there is no window.
	EXPECT_EQ(gr_window_display(window), 1u);
	EXPECT_EQ(gr_window_display(nullptr), 0u);

	auto* manager = options::OptionsManager::instance();
	const auto* mode = manager->getOptionByKey("Graphics.WindowMode");
	const auto* display = manager->getOptionByKey("Graphics.Display");
	// changed is what the player edited, not_taken the part that apply_window_placement hands back
	// because it could not be applied to the open window, and state the mode the window ends up
	// in.
	struct Case {
		os::ViewportState wanted;
		TQX_vector<const options::OptionBase*> changed;
		TQX_vector<const options::OptionBase*> not_taken;
		os::ViewportState state;
	};
	const Case cases[] = {
		{os::ViewportState::Fullscreen, {mode}, {}, os::ViewportState::Fullscreen},
		{os::ViewportState::Borderless, {display, mode}, {}, os::ViewportState::Borderless},
		// The offscreen driver draws no borders, so a bordered window never shows: a restart is asked.
		{os::ViewportState::Windowed, {mode}, {mode}, os::ViewportState::Borderless},
		// A display change alone does not count while the window is still in the wrong mode.
		{os::ViewportState::Windowed, {display}, {display}, os::ViewportState::Borderless},
	};
	// The cases share one window and depend on their order, each starting from the mode the
	// previous one left.
	for (const auto& c : cases) {
		SCOPED_TRACE(static_cast<int>(c.wanted));
		Gr_configured_window_state = c.wanted;
		EXPECT_EQ(apply_window_placement(c.changed), c.not_taken);
		EXPECT_EQ(viewport->getState(), c.state);
	}
	// Full screen on the display the window is already on settles at once and saves nothing.
	EXPECT_TRUE(fullscreen_on_display(viewport, window, 1));
	EXPECT_EQ(viewport->getState(), os::ViewportState::Fullscreen);
	save_fullscreen_display(1);
	EXPECT_FALSE(manager->hasPendingEdit("Graphics.Display"));
	// TearDown does not touch this setting, so the test resets it for those that follow.
	Gr_configured_window_state = os::ViewportState::Borderless;
}

TEST_F(GrOpenGLTest, HeadlessServerRunsOnTheStubWithoutAWindow)
{
	// As a standalone server, gr_init accepts null window operations and turns the default API
	// into the stub; without this flag the same null makes an OpenGL start return false.
	Is_standalone = 1;
	ASSERT_TRUE(gr_init(nullptr, GraphicsAPI::Default, -1, -1, -1));
	EXPECT_EQ(gr_screen.mode, GraphicsAPI::Stub);
	EXPECT_EQ(gr_screen.max_w, 640);
	EXPECT_EQ(gr_screen.max_h, 480);
	EXPECT_EQ(gr_screen.bits_per_pixel, 16);
	EXPECT_EQ(os::getMainViewport(), nullptr);
	// The stub's drawing slots must be callable, since code that draws and flips also runs on a
	// server.
	gr_flash(255, 255, 255);
	gr_rect(0, 0, 10, 10);
	gr_flip(true);
}

// Stands for a system that can open neither a window nor a context, which drives gr_init into its
// error path.
class NoDisplayOperations : public os::GraphicsOperations {
  public:
	std::unique_ptr<os::OpenGLContext> createOpenGLContext(os::Viewport*, const os::OpenGLContextAttributes&) override
	{
		return nullptr;
	}
	void makeOpenGLContextCurrent(os::Viewport*, os::OpenGLContext*) override {}
	std::unique_ptr<os::Viewport> createViewport(const os::ViewPortProperties&) override { return nullptr; }
};

TEST_F(GrOpenGLTest, StartFailuresAreReported)
{
	try {
		gr_init(std::make_unique<NoDisplayOperations>(), GraphicsAPI::OpenGL, 320, 240, -1);
		FAIL() << "no error";
	} catch (const ErrorException& e) {
		// The text is searched for instead of compared whole, so anything the error dialog adds
		// around it does not matter.
		EXPECT_NE(std::string(e.what()).find("Unable to initialize display device!\nThis most likely means that your "
		                                     "graphics drivers do not support the minimum required OpenGL version "
		                                     "which is 3.2.\n"),
		          std::string::npos)
			<< e.what();
	}
	EXPECT_EQ(os::getMainViewport(), nullptr);

	// Without window operations there is nothing to open.
	EXPECT_FALSE(gr_init(nullptr, GraphicsAPI::OpenGL, 320, 240, -1));

	Using_in_game_options = false;
	// The entry has no numbers where the size belongs, so start-up stops with an error instead of
	// choosing a size by itself.
	os_config_write_string(nullptr, "VideocardVt2open", "OGL -(wide)x32 bit");
	EXPECT_THROW(start(), ErrorException);
}

} // namespace
