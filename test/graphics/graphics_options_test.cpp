// Graphics settings read from the default-settings table.

#include <gtest/gtest.h>

#include "cfile/cfile_fixture.h"
#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "mod_table/mod_table.h"
#include "options/OptionsManager.h"
#include "options/default_settings_table.h"
#include "osapi/osregistry.h"
#include "parse/parselo.h"

#include <SDL.h>

#include <functional>

namespace {

// Writes a default_settings.tbl, runs the real table reader on it and returns what the reader
// printed to stderr, so a test can check both the changed globals and the report.
class GraphicsOptionsTable : public CFileTest {
  protected:
	void TearDown() override
	{
		Gr_gamma = 1.0f;
		running_unittests = true;
		Cmdline_noninteractive = false;
		os_deinit_registry_stuff();
		CFileTest::TearDown();
	}
	// Does one complete read. It leaves the parser, the registry and whatever start() set up
	// running, so a test that reads again must first call stop_parse, os_deinit_registry_stuff and
	// stop, as the loops below do. The two flags stay flipped until TearDown.
	std::string read_tables(const std::string& text)
	{
		game_file("data/tables/default_settings.tbl", text);
		start();
		os_init_registry_stuff(nullptr, nullptr);
		running_unittests = false;
		Cmdline_noninteractive = true;
		testing::internal::CaptureStderr();
		default_settings_init();
		return testing::internal::GetCapturedStderr();
	}
};

// Accepted values run from 0.10 to 5.00 in steps of 0.05. 2.35 is 45 steps above the start and
// passes, 0.12 falls between 0.10 and 0.15, and 0.05 and 5.05 lie one step outside the range.
TEST_F(GraphicsOptionsTable, GammaMustBeAStepOfTheOption)
{
	struct Case {
		const char* value;
		float gamma;
		const char* report;
	};
	const Case cases[] = {
		{"0.1", 0.1f, nullptr},
		{"2.35", 2.35f, nullptr},
		{"0.12", 1.0f, "0.120000 is not a valid gamma value! (Invalid increment)"},
		{"0.05", 1.0f, "0.050000 is not a valid gamma value! (Out of range)"},
		{"5.05", 1.0f, "5.050000 is not a valid gamma value! (Out of range)"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.value);
		// A refused value must leave this 1.0 in place. Without the reset, "0.12" would find the
		// 2.35 of the row before.
		Gr_gamma = 1.0f;
		const std::string reports = read_tables(std::string("#DEFAULT SETTINGS\n$Option Key: Graphics.Gamma\n+Value: ") +
		                                        c.value + "\n#END\n");
		EXPECT_NEAR(Gr_gamma, c.gamma, 1e-5f);
		if (c.report != nullptr) {
			EXPECT_NE(reports.find(c.report), std::string::npos) << reports;
		}
		stop_parse();
		os_deinit_registry_stuff();
		stop();
	}
}

// Restores every setting a table test can change.
void reset_table_settings()
{
	// The word tests compare against these values: a refused word must leave them as they are, and
	// each accepted one gives something different. Gr_gamma is left to TearDown.
	Gr_configured_render_api = GraphicsAPI::OpenGL;
	Gr_configured_window_state = os::ViewportState::Borderless;
	Gr_framebuffer_effects.reset();
	Gr_aa_mode = AntiAliasMode::None;
	Texture_filter = 1;
	Cmdline_msaa_enabled = 0;
	Gr_enable_hdr = false;
	Gr_post_processing_enabled = true;
	Gr_hdr_peak_nits = 1000.0f;
}

TEST_F(GraphicsOptionsTable, WordsAreMatchedWithoutCaseAndBadOnesKeepTheSetting)
{
	struct Case {
		const char* key;
		const char* value;
		std::function<bool()> holds;
		const char* report;
	};
	flagset<FramebufferEffects> both;
	both.set(FramebufferEffects::Thrusters).set(FramebufferEffects::Shockwaves);
	const Case cases[] = {
		{"Graphics.RenderAPI", "Vulkan", [] { return Gr_configured_render_api == GraphicsAPI::Vulkan; }, nullptr},
		{"Graphics.RenderAPI", "dx12", [] { return Gr_configured_render_api == GraphicsAPI::OpenGL; },
		 "dx12 is an invalid render API"},
		{"Graphics.WindowMode", "FULLSCREEN",
		 [] { return Gr_configured_window_state == os::ViewportState::Fullscreen; }, nullptr},
		{"Graphics.WindowMode", "kiosk", [] { return Gr_configured_window_state == os::ViewportState::Borderless; },
		 "kiosk is an invalide window mode"},
		{"Graphics.FramebufferEffects", "All", [both] { return Gr_framebuffer_effects == both; }, nullptr},
		{"Graphics.FramebufferEffects", "shockwaves",
		 [] { return Gr_framebuffer_effects.to_u64() == 1u << static_cast<int>(FramebufferEffects::Shockwaves); },
		 nullptr},
		{"Graphics.FramebufferEffects", "some", [] { return Gr_framebuffer_effects.to_u64() == 0; },
		 "some is not a valid framebuffer effect setting"},
		{"Graphics.AAMode", "smaa High", [] { return Gr_aa_mode == AntiAliasMode::SMAA_High; }, nullptr},
		{"Graphics.AAMode", "msaa", [] { return Gr_aa_mode == AntiAliasMode::None; },
		 "msaa is not a valid anti aliasing setting"},
		{"Graphics.TextureFilter", "Bilinear", [] { return Texture_filter == 0; }, nullptr},
		{"Graphics.TextureFilter", "nearest", [] { return Texture_filter == 1; },
		 "nearest is not a valid texturing filtering setting"},
		{"Graphics.MSAASamples", "8 Samples", [] { return Cmdline_msaa_enabled == 8; }, nullptr},
		// The option offers 16 samples, the table does not.
		{"Graphics.MSAASamples", "16 samples", [] { return Cmdline_msaa_enabled == 0; },
		 "16 samples is not a valid MSAA setting"},
		{"Graphics.HDR", "YES", [] { return Gr_enable_hdr; }, nullptr},
		{"Graphics.PostProcessing", "no", [] { return !Gr_post_processing_enabled; }, nullptr},
		{"Graphics.HDRPeakLuminance", "2500", [] { return Gr_hdr_peak_nits == 2500.0f; }, nullptr},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(std::string(c.key) + " " + c.value);
		// Each row starts from the same values, so none can pass thanks to the row before. "16
		// samples" must find 0, not the 8 set one row earlier.
		reset_table_settings();
		const std::string reports = read_tables(std::string("#DEFAULT SETTINGS\n$Option Key: ") + c.key +
		                                        "\n+Value: " + c.value + "\n#END\n");
		EXPECT_TRUE(c.holds());
		if (c.report != nullptr) {
			EXPECT_NE(reports.find(c.report), std::string::npos) << reports;
		}
		stop_parse();
		os_deinit_registry_stuff();
		stop();
	}
	// TearDown does not restore these, and the last row leaves a peak of 2500 behind.
	reset_table_settings();
}

// List entries go to the presets by position: 1 to Low, 2 to Medium, while 7 stands in High's
// place and is reported and dropped. VeryHigh has no entry. The last two must therefore keep their
// earlier levels.
TEST_F(GraphicsOptionsTable, LightingSetsThePresetsInOrderAndSkipsBadLevels)
{
	// Reads a preset's level by applying the preset to Detail and copying the field, then puts
	// Detail back so the probe changes nothing.
	const auto lighting = [](DefaultDetailPreset preset) {
		const detail_levels saved = Detail;
		detail_level_set(preset);
		const int value = Detail.lighting;
		Detail = saved;
		return value;
	};
	const int low_before = lighting(DefaultDetailPreset::Low);
	const int medium_before = lighting(DefaultDetailPreset::Medium);
	const int high_before = lighting(DefaultDetailPreset::High);
	const int very_high_before = lighting(DefaultDetailPreset::VeryHigh);
	const std::string reports =
		read_tables("#DEFAULT SETTINGS\n$Option Key: Graphics.Lighting\n+Value: (1 2 7)\n#END\n");
	EXPECT_NE(reports.find("7 is an invalid detail level value!"), std::string::npos) << reports;
	EXPECT_EQ(lighting(DefaultDetailPreset::Low), 1);
	EXPECT_EQ(lighting(DefaultDetailPreset::Medium), 2);
	EXPECT_EQ(lighting(DefaultDetailPreset::High), high_before);
	EXPECT_EQ(lighting(DefaultDetailPreset::VeryHigh), very_high_before);
	// The presets outlive the test, so the two levels the table changed are put back.
	change_default_detail_level(DefaultDetailPreset::Low, DetailSetting::Lighting, low_before);
	change_default_detail_level(DefaultDetailPreset::Medium, DetailSetting::Lighting, medium_before);
	stop_parse();
}

const options::OptionBase* option(const char* key)
{
	return options::OptionsManager::instance()->getOptionByKey(key);
}

// Asks the option anew on each call and keeps its order, so a test can change gr_screen and see
// how the offer follows.
std::vector<std::string> displays(const options::OptionBase* opt)
{
	std::vector<std::string> names;
	for (const auto& value : opt->getValidValues()) {
		names.push_back(value.display);
	}
	return names;
}

// For tests that question the options directly, without a table file. They assign functions in
// gr_screen and set overrides in the shared manager, and TearDown clears both for the next test.
class GraphicsOptions : public ::testing::Test {
  protected:
	void TearDown() override
	{
		gr_screen = screen{};
		Gr_fsr_versions.clear();
		Gr_fsr_mode = 0;
		Gr_fsr_major_version = 0;
		Cmdline_window_res.reset();
		options::OptionsManager::instance()->clearOverrides();
	}
};

// From 0.10 to 5.00 there are 4.90 / 0.05 = 98 steps, so 99 values with both ends counted.
TEST_F(GraphicsOptions, GammaOffersNinetyNineSteps)
{
	const auto option = options::OptionsManager::instance()->getOptionByKey("Graphics.Gamma");
	ASSERT_NE(option, nullptr);
	const auto values = option->getValidValues();
	ASSERT_EQ(values.size(), 99u);
	EXPECT_EQ(values.front().display, "0.10");
	EXPECT_EQ(values.back().display, "5.00");
}

// A setting is ten times the major version plus the mode: 22 splits into version 2 and mode 2. The
// 7 in 27 is no mode, so the mode becomes 0 while version 2 is kept.
TEST_F(GraphicsOptions, UpscalerSettingsPackModeAndMajorVersion)
{
	struct Case {
		int setting;
		int mode, major;
	};
	for (const Case c : {Case{22, 2, 2}, Case{27, 0, 2}, Case{11, 1, 1}, Case{0, 0, 0}}) {
		fsr_apply_setting(c.setting);
		EXPECT_EQ(Gr_fsr_mode, c.mode) << c.setting;
		EXPECT_EQ(Gr_fsr_major_version, c.major) << c.setting;
	}
	EXPECT_EQ(fsr_setting(FsrMode::Upscale, 3), 32);
	// Off drops the version: the result is 0, not 30.
	EXPECT_EQ(fsr_setting(FsrMode::Off, 3), 0);

	const auto* fsr = option("Graphics.FSR");
	ASSERT_NE(fsr, nullptr);
	// Without a capable backend only "Off" is offered.
	EXPECT_EQ(displays(fsr), std::vector<std::string>{"Off"});

	// The screen is 640x480 and no window size is set, so there is nothing to scale up to and each
	// version gets only its AA entry.
	gr_init_screen_geometry(640, 480, 32, -1.0f);
	gr_screen.gf_is_capable = [](gr_capability c) { return c == gr_capability::CAPABILITY_FSR; };
	Gr_fsr_versions = {"2.2.1", "3.1"};
	EXPECT_EQ(displays(fsr), (std::vector<std::string>{"Off", "FSR 2.2.1 AA", "FSR 3.1 AA"}));
	// A larger window makes upscaling worth offering.
	Cmdline_window_res = std::make_pair(uint16_t(1280), uint16_t(960));
	EXPECT_EQ(displays(fsr),
	          (std::vector<std::string>{"Off", "FSR 2.2.1 AA", "FSR 2.2.1 Upscale", "FSR 3.1 AA", "FSR 3.1 Upscale"}));
}

// The switch gives a bare mode, while the option stores a packed setting. The resolver picks an
// offered setting and rewrites the override without touching its reason: mode 2 with no upscaling
// on offer becomes AA with version 2, stored as 21.
TEST_F(GraphicsOptions, CommandLineUpscalerResolvesToAnOfferedSetting)
{
	struct Case {
		bool capable;
		int cmdline_mode;
		int mode, major;
	};
	const Case cases[] = {
		{false, 2, 0, 0}, // nothing offered: off
		{true, 2, 1, 2},  // no upscaling at the window size: the first AA setting
		{true, 1, 1, 2},
	};
	auto* manager = options::OptionsManager::instance();
	for (const auto& c : cases) {
		SCOPED_TRACE(testing::Message() << c.capable << " " << c.cmdline_mode);
		gr_screen = screen{};
		gr_init_screen_geometry(640, 480, 32, -1.0f);
		if (c.capable) {
			gr_screen.gf_is_capable = [](gr_capability cap) { return cap == gr_capability::CAPABILITY_FSR; };
		}
		Gr_fsr_versions = {"2.2"};
		Gr_fsr_mode = c.cmdline_mode;
		manager->setOverride("Graphics.FSR", std::to_string(c.cmdline_mode), "-fsr",
		                     options::OverrideSource::CommandLine);
		fsr_resolve_cmdline_setting();
		EXPECT_EQ(Gr_fsr_mode, c.mode);
		EXPECT_EQ(Gr_fsr_major_version, c.major);
		EXPECT_EQ(*manager->getOverrideReason("Graphics.FSR"), "-fsr");
		const json_ptr stored = manager->getValueFromConfig("Graphics.FSR");
		// Must stop the test on failure: json_integer_value returns 0 for a non-integer, which
		// would pass the "off" row.
		ASSERT_TRUE(json_is_integer(stored.get()));
		EXPECT_EQ(json_integer_value(stored.get()), fsr_setting(static_cast<FsrMode>(c.mode), c.major));
	}
	// Any other reason leaves the setting alone.
	manager->setOverride("Graphics.FSR", "1", "an active mod", options::OverrideSource::Mod);
	// The screen of the last row is still in place, so a resolver that acted here would turn 2
	// into 1.
	Gr_fsr_mode = 2;
	fsr_resolve_cmdline_setting();
	EXPECT_EQ(Gr_fsr_mode, 2);
}

// The choices double up to the maximum the backend reports through gf_get_property. While that is
// unknown, the list is empty and the setting counts as 1.
TEST_F(GraphicsOptions, AnisotropyDoublesUpToTheBackendMaximum)
{
	const auto* aniso = option("Graphics.Anisotropy");
	ASSERT_NE(aniso, nullptr);
	EXPECT_TRUE(displays(aniso).empty()); // unknown maximum
	EXPECT_FLOAT_EQ(gr_anisotropy_setting(), 1.0f);

	// Static, so the lambda can read it without a capture and the test can lower the reported
	// maximum later.
	static float maximum = 16.0f;
	gr_screen.gf_get_property = [](gr_property prop, void* out) {
		if (prop != gr_property::MAX_ANISOTROPY) {
			return false;
		}
		*static_cast<float*>(out) = maximum;
		return true;
	};
	EXPECT_EQ(displays(aniso), (std::vector<std::string>{"None", "2x", "4x", "8x", "16x"}));
	// A maximum of 2 empties the list rather than leaving "None" and "2x".
	maximum = 2.0f;
	EXPECT_TRUE(displays(aniso).empty());
}

TEST_F(GraphicsOptions, ResolutionsAndDisplaysKeepTheirStoredForms)
{
	// Must run before SDL chooses its video driver on the next line. The final 0 keeps a driver
	// the environment already names.
	setenv("SDL_VIDEODRIVER", "offscreen", 0);
	ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
	const auto* resolution = option("Graphics.Resolution");
	ASSERT_NE(resolution, nullptr);
	const auto sizes = resolution->getValidValues();
	ASSERT_FALSE(sizes.empty());
	// Modes that differ only in refresh rate are offered once.
	for (size_t i = 0; i < sizes.size(); ++i) {
		for (size_t j = i + 1; j < sizes.size(); ++j) {
			EXPECT_NE(sizes[i].serialized, sizes[j].serialized);
		}
	}
	// The offscreen desktop.
	EXPECT_EQ(resolution->getCurrentValueDescription().serialized, "{\"width\":1024,\"height\":768}");
	EXPECT_EQ(resolution->getCurrentValueDescription().display, "1024x768");

	const auto* vr = option("Graphics.ResolutionVR");
	ASSERT_NE(vr, nullptr);
	const auto vr_sizes = displays(vr);
	ASSERT_EQ(vr_sizes.size(), 11u);
	EXPECT_EQ(vr_sizes.front(), "1000x1000");
	EXPECT_EQ(vr_sizes.back(), "6000x6000");

	// The serializer and deserializer are reached through the typed option. The cast gives null
	// for a missing key as well as for another value type.
	const auto* display = dynamic_cast<const options::Option<std::uint32_t>*>(option("Graphics.Display"));
	ASSERT_NE(display, nullptr);
	// Displays count from 1 in memory and from 0 when stored, so 1 is saved as 0.
	const json_ptr primary(display->getSerializer()(1));
	EXPECT_EQ(json_integer_value(primary.get()), 0);
	// A display that was unplugged is saved as the first one.
	const json_ptr unplugged(display->getSerializer()(7));
	EXPECT_EQ(json_integer_value(unplugged.get()), 0);
	// A stored index with no display behind it, too high or negative, loads as display 1.
	const json_ptr past_end(json_integer(9));
	EXPECT_EQ(display->getDeserializer()(past_end.get()), 1u);
	const json_ptr negative(json_integer(-1));
	EXPECT_EQ(display->getDeserializer()(negative.get()), 1u);
	EXPECT_EQ(displays(display).size(), static_cast<size_t>(SDL_GetNumVideoDisplays()));
	SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The call returns the options whose change did not take effect, in the order given. Gamma does
// not concern the window, so it is not reported.
TEST_F(GraphicsOptions, WindowPlacementReportsWhatDidNotTakeEffect)
{
	const auto* display = option("Graphics.Display");
	const auto* mode = option("Graphics.WindowMode");
	ASSERT_NE(display, nullptr);
	ASSERT_NE(mode, nullptr);
	EXPECT_TRUE(apply_window_placement({option("Graphics.Gamma")}).empty());
	// Without a window nothing can move.
	ASSERT_EQ(os::getMainViewport(), nullptr);
	EXPECT_EQ(apply_window_placement({mode}), std::vector<const options::OptionBase*>{mode});
	EXPECT_EQ(apply_window_placement({display, mode}), (std::vector<const options::OptionBase*>{display, mode}));
}

} // namespace

namespace {

// With in-game options on, the option decides alone. With them off, the stored mode is ignored and
// either old switch makes a window, so a stored "0" is windowed in the third row but not in the
// fourth.
TEST_F(GraphicsOptions, WindowModeDecidesWhetherTheGameIsWindowed)
{
	struct Case {
		bool in_game_options;
		const char* stored_mode; // an override of "Graphics.WindowMode", or none
		bool cmdline_window;
		bool cmdline_fullscreen_window;
		bool windowed;
	};
	const Case cases[] = {
		{true, nullptr, false, false, true}, // the option's default is borderless
		{true, "2", true, true, false},      // the option wins over the old switches
		{true, "0", false, false, true},
		{false, "0", false, false, false},
		{false, nullptr, true, false, true},
		{false, nullptr, false, true, true},
	};
	auto* manager = options::OptionsManager::instance();
	const bool saved_in_game = Using_in_game_options;
	const bool saved_fullscreen_window = Cmdline_fullscreen_window;
	for (const auto& c : cases) {
		SCOPED_TRACE(testing::Message() << c.in_game_options << " " << (c.stored_mode ? c.stored_mode : "-"));
		// Removes the override of the row before, so a null stored mode really tests the default.
		manager->clearOverrides();
		if (c.stored_mode != nullptr) {
			manager->setOverride("Graphics.WindowMode", c.stored_mode, "-window", options::OverrideSource::CommandLine);
		}
		Using_in_game_options = c.in_game_options;
		Cmdline_window = c.cmdline_window;
		Cmdline_fullscreen_window = c.cmdline_fullscreen_window;
		EXPECT_EQ(gr_is_viewport_window(), c.windowed);
	}
	Cmdline_fullscreen_window = saved_fullscreen_window;
	Using_in_game_options = saved_in_game;
	Cmdline_window = false;
}

} // namespace
