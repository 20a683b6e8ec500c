/*
 * Follows command line switches from raw text to their effects. Arguments are split and gathered
 * into a global option table, SetCmdlineParams then translates that table into engine globals and
 * enforced options, and the tests check each stage on its own and together. The fixture's gather
 * stands in for program start, and SetCmdlineParams must come after it. Option table, engine
 * globals and option overrides outlive a single run, so tests that loop over cases reset what they
 * need before gathering again.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cmdline/cmdline.h"
#include "cmdline/launcher_export.h"
#include "controlconfig/controlsconfig.h"
#include "graphics/2d.h"
#include "hud/hud.h"
#include "libs/jansson.h"
#include "mod_table/mod_table.h"
#include "playerman/playercontrol.h"
#include "scripting/scripting.h"
#include "options/OptionsManager.h"
#include "test_util.h"

namespace {

std::vector<std::string> split(const char* text)
{
	// The parser gets a writable copy and returns pointers into it, so the strings are built
	// before the buffer goes away. The array has one slot more than the text has characters, which
	// is more than the number of arguments.
	std::string buf(text);
	std::vector<char*> argv(buf.size() + 1);
	const int argc = parse_cmdline_string(buf.data(), argv.data());
	return {argv.begin(), argv.begin() + argc};
}

TEST(CmdlineSplit, QuotingRules)
{
	// A quoted group keeps its blanks and loses its quotes. A quote inside a word also protects
	// blanks, but the opening one stays in the result. Without a closing quote the blank separates
	// again and the quote remains.
	EXPECT_EQ(split("  -mod \"my mods\" -window"), (std::vector<std::string>{"-mod", "my mods", "-window"}));
	EXPECT_EQ(split("a\"b c\""), (std::vector<std::string>{"a\"b c"}));
	EXPECT_EQ(split("\"x y"), (std::vector<std::string>{"\"x", "y"}));
	EXPECT_EQ(split(" \t\n"), (std::vector<std::string>{}));
}

class Cmdline : public ::testing::Test {
  protected:
	void TearDown() override { reset_cmdline_parms(); }
	void gather(std::vector<std::string> args)
	{
		// The program name has to come first, as in a real argument list. It is inserted before
		// the pointers are taken, since inserting may move the strings.
		args.insert(args.begin(), "vt2");
		std::vector<char*> argv;
		for (auto& a : args) {
			argv.push_back(a.data());
		}
		os_init_cmdline(static_cast<int>(argv.size()), argv.data());
	}
	test::TempConfigFolder folder;
};

TEST_F(Cmdline, TableHasEveryOption)
{
	int count = 0;
	int kinds[4] = {};
	for (const char* name : {"-connect", "-threads", "-3dshockwave", "-controlconfig_tbl", "-get_flags"}) {
		EXPECT_NE(cmdline_find_parm(name), nullptr) << name;
	}
	// Follows the linked rows until the one without a name. Rows placed before -connect would not
	// be counted. A new option changes the total and one of the four kinds, which must add up: 129
	// + 14 + 5 + 21 = 169.
	for (cmdline_parm* p = cmdline_find_parm("-connect"); p->name != nullptr; p = p->next) {
		++count;
		++kinds[p->arg_type];
	}
	EXPECT_EQ(count, 169);
	EXPECT_EQ(kinds[AT_NONE], 129);
	EXPECT_EQ(kinds[AT_INT], 14);
	EXPECT_EQ(kinds[AT_FLOAT], 5);
	EXPECT_EQ(kinds[AT_STRING], 21);
	EXPECT_STREQ(cmdline_find_parm("-seed")->help, "UNKNOWN - FIXME!");
	EXPECT_STREQ(cmdline_find_parm("-nospec")->help, "Disable specular");
	EXPECT_STREQ(cmdline_find_parm("-fov")->help, "Vertical field-of-view factor");
}

TEST_F(Cmdline, UsageHidesDeprecatedSwitches)
{
	const TQX_string usage = cmdline_usage_text();
	EXPECT_NE(usage.find("Usage: vt2_open [options]\n"), std::string::npos);
	EXPECT_NE(usage.find("    [ -fov ]                    [ FLOAT ]   - Vertical field-of-view factor\n"), std::string::npos);
	// The switch takes 15 characters, and 29 blanks bring the description to column 44, the same
	// as in the -fov row with 12 + 20 + 9 + 3.
	EXPECT_NE(usage.find("    [ -window ]" + std::string(29, ' ') + "- Run in window\n"), std::string::npos);
	EXPECT_EQ(usage.find("-3dshockwave"), std::string::npos);
	EXPECT_NE(usage.find("[ -seed ]"), std::string::npos);
}

TEST_F(Cmdline, GatheringMatchesIgnoringCaseAndTakesOnlyNonSwitchValues)
{
	gather({"-WINDOW", "1", "-port", "7808", "-mod", "a", "-mod", "b"});
	EXPECT_TRUE(cmdline_find_parm("-window")->found());
	// A value is stored even for a switch that needs none. Repeated switches, such as -mod below,
	// collect their values in one comma-separated list.
	EXPECT_STREQ(cmdline_find_parm("-window")->args, "1");
	EXPECT_EQ(cmdline_find_parm("-port")->get_int(), 7808);
	EXPECT_STREQ(cmdline_find_parm("-mod")->args, "a,b");
}

TEST_F(Cmdline, ValueStartingWithDashIsReportedNotTaken)
{
	// "-1" looks like another switch, so -fov counts as given but without a value, and asking for
	// its number afterwards is an error of its own.
	EXPECT_THROW(gather({"-fov", "-1"}), os::dialogs::DialogException);
	EXPECT_TRUE(cmdline_find_parm("-fov")->found());
	EXPECT_FALSE(cmdline_find_parm("-fov")->has_param());
	EXPECT_THROW(cmdline_find_parm("-fov")->get_float(), os::dialogs::ErrorException);
}

TEST_F(Cmdline, FileFirstLineComesBeforeArguments)
{
	std::filesystem::create_directories(folder.path() / "data");
	// Only the first line of the file is used, so -nosound on the second must not be found. Its
	// values go in front of those from the arguments, giving "my mods,extra".
	test::TempConfigFolder::write(folder.file("data/cmdline_vno.cfg"), "-mod \"my mods\" -window\n-nosound\n");
	gather({"-mod", "extra"});
	EXPECT_STREQ(cmdline_find_parm("-mod")->args, "my mods,extra");
	EXPECT_TRUE(cmdline_find_parm("-window")->found());
	EXPECT_FALSE(cmdline_find_parm("-nosound")->found());

	reset_cmdline_parms();
	// This switch keeps the file, which still exists, from being read.
	gather({"-parse_cmdline_only"});
	EXPECT_FALSE(cmdline_find_parm("-window")->found());
}

TEST_F(Cmdline, TranslationRules)
{
	gather({"-gamename", std::string(40, 'g'), "-cap_object_update", "7", "-weaponspew", "ALL", "-vulkan", "-opengl",
	        "-threads", "0", "-mod", "a,b", "-nospec", "-password", "short"});
	// Values are adjusted rather than refused here: the name of 40 characters is cut to 31, and
	// the update level 7 becomes 3. The five-character password stays within its limit, so no
	// warning interrupts the translation.
	ASSERT_TRUE(SetCmdlineParams());
	EXPECT_EQ(strlen(Cmdline_game_name), 31u);
	EXPECT_EQ(Cmdline_objupd, 3);
	EXPECT_EQ(Cmdline_spew_weapon_stats, WeaponSpewType::ALL);
	EXPECT_EQ(Cmdline_graphics_api, 3);
	EXPECT_EQ(Cmdline_multithreading, 0);
	EXPECT_EQ(Cmdline_spec, 0);
	ASSERT_NE(Cmdline_mod, nullptr);
	// The mod list is a run of zero-terminated strings closed by an empty one. Comparing by
	// explicit length is needed because a C string comparison would stop after "a".
	EXPECT_EQ(std::string(Cmdline_mod, 4), std::string("a\0b\0", 4));
	EXPECT_EQ(Cmdline_mod[4], '\0');
}

TEST_F(Cmdline, LongPasswordWarnsAndIsCut)
{
	gather({"-password", std::string(20, 'p')});
	EXPECT_THROW(SetCmdlineParams(), os::dialogs::WarningException);
	// The cut has to be made before the warning is raised, since the exception leaves the function
	// at that point.
	EXPECT_EQ(strlen(Cmdline_game_password), 15u);
}

TEST_F(Cmdline, InformationalModesEndTheRun)
{
	gather({"-joy_info"});
	EXPECT_FALSE(SetCmdlineParams());
}

TEST_F(Cmdline, GetFlagsWritesTheBinaryLauncherFile)
{
	gather({"-get_flags"});
	EXPECT_FALSE(SetCmdlineParams());
	std::ifstream in(folder.file("flags.lch"), std::ios::binary);
	const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	// The size follows from the layout: 12 header bytes, 5 group names of 32, a 4-byte row count,
	// 98 rows of 344 and one final byte, so 12 + 160 + 4 + 33712 + 1 = 33889.
	ASSERT_EQ(data.size(), 33889u);
	EXPECT_EQ(data[33888], 15);
	// Three little-endian numbers: 32 bytes per name, 344 per row and 5 groups. The explicit
	// length keeps the embedded zeros.
	EXPECT_EQ(data.substr(0, 12), std::string("\x20\0\0\0\x58\x01\0\0\x05\0\0\0", 12));
	EXPECT_EQ(data.substr(12, 6), "Custom");
	EXPECT_EQ(data.substr(172, 4), std::string("\x62\0\0\0", 4)); // 98 rows
	EXPECT_EQ(data.substr(176, 7), "-nospec");
}

TEST_F(Cmdline, ModFoldersResolveToTheirStoredCase)
{
	std::filesystem::create_directories(folder.path() / "MyMod" / "Sub");
	std::filesystem::create_directories(folder.path() / "plain");
	// Each part of the path is matched against the disk without regard to case, and a backslash
	// separates like a slash. Once a part is missing it stays as given, so "mymod/missing" becomes
	// "MyMod/missing".
	const struct {
		const char* given;
		const char* resolved;
	} cases[] = {{"plain", "plain"},        {"mymod", "MyMod"},        {"MYMOD/sub", "MyMod/Sub"},
	             {"mymod\\sub", "MyMod/Sub"}, {"mymod/missing", "MyMod/missing"}, {"absent", "absent"}};
	for (const auto& c : cases) {
		EXPECT_EQ(get_real_mod_path(c.given), c.resolved) << c.given;
	}

	char* list = new char[32]();
	strcpy(list, "mymod,,plain");
	size_t len = 0;
	// The list is passed by address, so the call may put another array there, and the pointer is
	// released only afterwards. The empty entry is dropped, and the length 12 is the 11 characters
	// plus the terminating zero.
	handle_unix_modlist(&list, &len);
	EXPECT_STREQ(list, "MyMod,plain");
	EXPECT_EQ(len, 12u);
	delete[] list;

	gather({"-mod", "mymod/sub,plain"});
	ASSERT_TRUE(SetCmdlineParams());
	EXPECT_EQ(std::string(Cmdline_mod, 17), std::string("MyMod/Sub\0plain\0", 16) + '\0');
}

TEST_F(Cmdline, OptionSwitchesEnforceTheirOptions)
{
	gather({"-window", "-msaa", "4", "-no_deferred"});
	ASSERT_TRUE(SetCmdlineParams());
	auto* options = options::OptionsManager::instance();
	EXPECT_EQ(options->getOverrideReason("Graphics.WindowMode").value_or(""), "-window");
	EXPECT_EQ(options->getOverrideSource("Graphics.MSAASamples"), options::OverrideSource::CommandLine);
	EXPECT_EQ(options->getOverrideReason("Graphics.DeferredLighting").value_or(""), "-no_deferred");
	// The options manager is a shared instance, so overrides left here would still apply in later
	// tests.
	options->clearOverrides();
}

struct expected_override {
	const char* key;
	const char* json; // null: the key must not be overridden
	const char* reason;
};

TEST_F(Cmdline, MultiEffectSwitchesEnforceTheirOptions)
{
	// Cases include values that fall outside the accepted range and switches that compete. A view
	// factor of 0.05 gives 0.75, anti-aliasing preset 2 is stored as 3 and preset 9 falls back to
	// 4, and an upscaling mode of 3 sets no override at all. With both effect switches the values
	// 1 and 2 combine to 3, and the reason names them in a fixed order, not in the order given.
	const struct {
		std::vector<std::string> args;
		std::vector<expected_override> overrides;
	} cases[] = {
		{{"-targetinfo"}, {{"HUD.TargetInfo", "true", "-targetinfo"}}},
		{{"-fps"}, {{"HUD.ShowFPS", "true", "-fps"}}},
		{{"-fov", "0.05", "-fov_cockpit", "0.05"},
		 {{"Graphics.FOV", "0.75", "-fov"}, {"Graphics.CockpitFOV", nullptr, nullptr}}},
		{{"-fov", "0.5", "-fov_cockpit", "0.625"},
		 {{"Graphics.FOV", "0.5", "-fov"}, {"Graphics.CockpitFOV", "0.625", "-fov_cockpit"}}},
		{{"-fullscreen_window", "-vr"},
		 {{"Graphics.WindowMode", "0", "-vr"}, {"Graphics.VSync", "false", "-vr"}}},
		{{"-no_vsync"}, {{"Graphics.VSync", "false", "-no_vsync"}}},
		{{"-aa"}, {{"Graphics.AAMode", "4", "-aa"}}},
		{{"-aa", "-aa_preset", "2"}, {{"Graphics.AAMode", "3", "-aa_preset"}}},
		{{"-aa_preset", "9"}, {{"Graphics.AAMode", "4", "-aa_preset"}}},
		{{"-fsr", "2"}, {{"Graphics.FSR", "2", "-fsr"}}},
		{{"-fsr", "3"}, {{"Graphics.FSR", nullptr, nullptr}}},
		{{"-native_res_hud"}, {{"Graphics.NativeResHUD", "true", "-native_res_hud"}}},
		{{"-fb_thrusters"}, {{"Graphics.FramebufferEffects", "1", "-fb_thrusters"}}},
		{{"-fb_explosions"}, {{"Graphics.FramebufferEffects", "2", "-fb_explosions"}}},
		{{"-fb_thrusters", "-fb_explosions"}, {{"Graphics.FramebufferEffects", "3", "-fb_explosions -fb_thrusters"}}},
		{{"-no_post_process"}, {{"Graphics.PostProcessing", "false", "-no_post_process"}}},
		{{"-enable_shadows"}, {{"Graphics.Shadows", nullptr, nullptr}}},
		{{"-enable_shadows", "-shadow_quality", "3"}, {{"Graphics.Shadows", "3", "-shadow_quality"}}},
		{{"-shadow_quality", "7"}, {{"Graphics.Shadows", "0", "-shadow_quality"}}},
		{{"-rt_shadows"}, {{"Graphics.ShadowRenderMethod", "1", "-rt_shadows"}}},
	};
	auto* options = options::OptionsManager::instance();
	for (const auto& c : cases) {
		const std::string label = c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : "");
		reset_cmdline_parms();
		options->clearOverrides();
		Gr_framebuffer_effects.reset(); // one run of the translation starts from no effects
		gather(c.args);
		ASSERT_TRUE(SetCmdlineParams()) << label;
		for (const auto& o : c.overrides) {
			if (o.json == nullptr) {
				EXPECT_FALSE(options->isOverridden(o.key)) << label << ": " << o.key;
				continue;
			}
			const json_ptr value = options->getValueFromConfig(o.key);
			ASSERT_TRUE(value) << label << ": " << o.key;
			// The values are bare numbers and booleans, which jansson writes only with
			// JSON_ENCODE_ANY; by default it accepts just arrays and objects.
			EXPECT_EQ(json_dump_string(value.get(), JSON_ENCODE_ANY), o.json) << label << ": " << o.key;
			EXPECT_EQ(options->getOverrideReason(o.key).value_or(""), o.reason) << label << ": " << o.key;
			EXPECT_EQ(options->getOverrideSource(o.key), options::OverrideSource::CommandLine) << label;
		}
	}
	options->clearOverrides();
}

TEST_F(Cmdline, MultiEffectSwitchesSetValuesOfOtherSubsystems)
{
	gather({"-targetinfo", "-fov", "0.5", "-fov_cockpit", "0.05", "-fullscreen_window", "-window_res", "640x480",
	        "-shadow_quality", "9", "-rt_shadows", "-output_scripting", "-output_script_json", "-output_script_lua",
	        "-controlconfig_tbl", "-vr"});
	test::ReportCapture reports;
	ASSERT_TRUE(SetCmdlineParams());
	EXPECT_NE(reports.reports().find("FoV Command line settings found."), std::string::npos);
	EXPECT_TRUE(Extra_target_info);
	EXPECT_FLOAT_EQ(VIEWER_ZOOM_DEFAULT, 0.5f);
	EXPECT_FLOAT_EQ(COCKPIT_ZOOM_DEFAULT, 0.5f); // a cockpit factor of 0.1 or less copies the view's
	EXPECT_TRUE(Cmdline_enable_vr);
	EXPECT_TRUE(Cmdline_capture_mouse);
	EXPECT_TRUE(Cmdline_window);
	EXPECT_FALSE(Cmdline_fullscreen_window);
	// With -vr among the switches, the requested 640x480 is not kept, and windowed mode wins over
	// the fullscreen window asked for.
	EXPECT_EQ(Cmdline_window_res, std::make_pair(uint16_t(1000), uint16_t(1000)));
	// Quality 9 is out of range and turns shadows off. An explicit quality also means that the
	// mod's own setting is no longer used.
	EXPECT_EQ(Shadow_quality, ShadowQuality::Disabled);
	EXPECT_FALSE(Shadow_quality_uses_mod_option);
	EXPECT_EQ(Shadow_render_method, ShadowRenderMethod::Raytraced);
	EXPECT_TRUE(Output_scripting_meta && Output_scripting_json && Output_scripting_luastub);
	EXPECT_TRUE(Generate_controlconfig_table);

	// Without this reset the -shadow_quality from the first run would still count as given and
	// hide what -enable_shadows does alone.
	reset_cmdline_parms();
	gather({"-enable_shadows"});
	ASSERT_TRUE(SetCmdlineParams());
	EXPECT_EQ(Shadow_quality, ShadowQuality::Medium);
	EXPECT_TRUE(Shadow_quality_uses_mod_option);
	options::OptionsManager::instance()->clearOverrides();
}

TEST_F(Cmdline, GraphicsSwitchesSetTheRendererValues)
{
	using AA = AntiAliasMode;
	// The first row is the baseline without any graphics switch. A preset for one anti-aliasing
	// method does nothing unless that method is switched on too: -fxaa_preset 7 alone leaves None,
	// while with -fxaa it gives FXAA_High. When methods compete, -fxaa replaces -aa and -smaa
	// replaces -fxaa.
	const struct {
		std::vector<std::string> args;
		bool vsync;
		AA aa;
		int fsr_mode;
		bool native_res_hud;
		uint64_t fb_effects;
		bool post_processing;
	} cases[] = {
		{{"-window"}, true, AA::None, 0, false, 0, true},
		{{"-no_vsync"}, false, AA::None, 0, false, 0, true},
		{{"-vr"}, false, AA::None, 0, false, 0, true},
		{{"-aa"}, true, AA::SMAA_Low, 0, false, 0, true},
		{{"-aa_preset", "0"}, true, AA::FXAA_Low, 0, false, 0, true},
		{{"-aa_preset", "6"}, true, AA::SMAA_Ultra, 0, false, 0, true},
		{{"-aa_preset", "9"}, true, AA::SMAA_Low, 0, false, 0, true},
		{{"-fxaa"}, true, AA::FXAA_Medium, 0, false, 0, true},
		{{"-fxaa", "-fxaa_preset", "7"}, true, AA::FXAA_High, 0, false, 0, true},
		{{"-fxaa", "-fxaa_preset", "4"}, true, AA::FXAA_Medium, 0, false, 0, true},
		{{"-fxaa", "-fxaa_preset", "3"}, true, AA::FXAA_Low, 0, false, 0, true},
		{{"-fxaa_preset", "7"}, true, AA::None, 0, false, 0, true},
		{{"-smaa"}, true, AA::SMAA_Medium, 0, false, 0, true},
		{{"-smaa", "-smaa_preset", "0"}, true, AA::SMAA_Low, 0, false, 0, true},
		{{"-smaa", "-smaa_preset", "2"}, true, AA::SMAA_High, 0, false, 0, true},
		{{"-smaa", "-smaa_preset", "5"}, true, AA::SMAA_Ultra, 0, false, 0, true},
		{{"-aa", "-fxaa"}, true, AA::FXAA_Medium, 0, false, 0, true},
		{{"-fxaa", "-smaa"}, true, AA::SMAA_Medium, 0, false, 0, true},
		{{"-fsr", "2"}, true, AA::None, 2, false, 0, true},
		{{"-fsr", "3"}, true, AA::None, 0, false, 0, true},
		{{"-native_res_hud"}, true, AA::None, 0, true, 0, true},
		{{"-fb_thrusters"}, true, AA::None, 0, false, 1, true},
		{{"-fb_explosions"}, true, AA::None, 0, false, 2, true},
		{{"-fb_explosions", "-fb_thrusters"}, true, AA::None, 0, false, 3, true},
		{{"-no_post_process"}, true, AA::None, 0, false, 0, false},
	};
	for (const auto& c : cases) {
		std::string label;
		for (const auto& a : c.args) {
			label += a + " ";
		}
		// Start values are set again for each row, because a switch that is absent leaves its
		// global untouched and the previous row would show through.
		Gr_enable_vsync = true;
		Gr_aa_mode = AA::None;
		Gr_fsr_mode = 0;
		Gr_fsr_major_version = 7;
		Gr_native_res_hud = false;
		Gr_framebuffer_effects.reset();
		Gr_post_processing_enabled = true;
		reset_cmdline_parms();
		gather(c.args);
		ASSERT_TRUE(SetCmdlineParams()) << label;
		EXPECT_EQ(Gr_enable_vsync, c.vsync) << label;
		EXPECT_EQ(Gr_aa_mode, c.aa) << label;
		EXPECT_EQ(Gr_fsr_mode, c.fsr_mode) << label;
		// The 7 set above is a marker: an accepted upscaling mode replaces it with 0, and a
		// refused or absent one leaves it alone.
		EXPECT_EQ(Gr_fsr_major_version, c.fsr_mode != 0 ? 0 : 7) << label;
		EXPECT_EQ(Gr_native_res_hud, c.native_res_hud) << label;
		EXPECT_EQ(Gr_framebuffer_effects.to_u64(), c.fb_effects) << label;
		EXPECT_EQ(Gr_post_processing_enabled, c.post_processing) << label;
	}
	Gr_enable_vsync = true;
	Gr_aa_mode = AA::None;
	Gr_fsr_major_version = 0;
	Gr_framebuffer_effects.reset();
	options::OptionsManager::instance()->clearOverrides();
}

TEST_F(Cmdline, NumericValuesReadTheirDecimalPrefix)
{
	// Leading blanks are skipped and reading stops at the first character that does not fit, so
	// "3e" is 3 and "0x10" is 0. Words such as "nan" give 0, and values beyond the float range
	// stop at FLT_MAX with their sign. Negative texts start with a blank, or they would be taken
	// for switches.
	const struct {
		const char* text;
		float as_float;
	} floats[] = {{"1.5", 1.5f}, {"  -2.5x", -2.5f}, {".5", 0.5f}, {"1e2", 100.0f}, {"3e", 3.0f}, {"abc", 0.0f},
	              {"nan", 0.0f}, {"inf", 0.0f}, {"0x10", 0.0f}, {"1e300", FLT_MAX}, {" -1e300", -FLT_MAX},
	              {"1e99999", FLT_MAX}, {"1e-300", 0.0f}};
	for (const auto& c : floats) {
		reset_cmdline_parms();
		gather({"-ambient", c.text});
		EXPECT_FLOAT_EQ(cmdline_find_parm("-ambient")->get_float(), c.as_float) << c.text;
	}
	// Integers out of range stop at INT_MAX or INT_MIN instead of wrapping, and text without
	// digits gives 0.
	const struct {
		const char* text;
		int as_int;
	} ints[] = {{"42", 42},           {" +7z", 7},           {"x1", 0},
	            {"99999999999", INT_MAX}, {" -2147483648", INT_MIN}, {" -99999999999999999999", INT_MIN},
	            {"2147483647", INT_MAX}, {"+", 0},             {" ", 0}};
	for (const auto& c : ints) {
		reset_cmdline_parms();
		gather({"-port", c.text});
		EXPECT_EQ(cmdline_find_parm("-port")->get_int(), c.as_int) << c.text;
	}
}

TEST_F(Cmdline, ThreadAndSeedMagnitudesNeverOverflow)
{
	// The sign is dropped, so -3 asks for 3 threads. The smallest int has no positive counterpart
	// in int, so simply negating it would overflow; like other huge requests it ends as 0 with a
	// message.
	const struct {
		const char* value;
		int threads;
		bool warns;
	} cases[] = {{"9", 9, false},         {" -3", 3, false},         {"0", 0, false},
	             {"64", 64, false},       {" -2147483648", 0, true}, {"-2147483648", 0, true},
	             {"2147483647", 0, true}, {"99999999999", 0, true}};
	for (const auto& c : cases) {
		reset_cmdline_parms();
		// A value starting with a dash reads as the next switch; only a blank in front lets it through,
		// so that form reaches the value parser from a configuration file as well.
		gather({"-threads", c.value[0] == '-' ? std::string(" ") + c.value : std::string(c.value)});
		// Created after gathering, so that it holds only what the translation reports for this
		// value.
		test::ReportCapture reports;
		ASSERT_TRUE(SetCmdlineParams()) << c.value;
		const std::string said = reports.reports();
		EXPECT_EQ(Cmdline_multithreading, c.threads) << c.value;
		EXPECT_EQ(said.find("asks for more threads than this machine can run") != std::string::npos, c.warns)
		    << c.value << ": " << said;
	}

	reset_cmdline_parms();
	gather({"-seed", " -2147483648"});
	ASSERT_TRUE(SetCmdlineParams());
	// The magnitude of the smallest int does not fit an int, but it does fit the unsigned seed, so
	// it is kept in full.
	EXPECT_EQ(Cmdline_rng_seed, 2147483648u);
}

} // namespace
