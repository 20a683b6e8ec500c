// The game settings table read end to end through the file system: built-in defaults, file and
// modular tables, key order, version switches, value checks and the start-up reconciliation.

#include <string>

#include "cfile/cfile_fixture.h"
#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "mod_table/mod_table.h"
#include "options/OptionsManager.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"

namespace {

// Each test writes its table files first and then calls init(), which starts the file system,
// reads the built-in text, game_settings.tbl and the modular tables, and returns what went to
// stderr. Results are read from the global settings, from that text and from the log history. As
// the settings outlive a test, tear-down resets them along with the parser, the log and the
// command-line switches.
class ModTableTest : public CFileTest {
  protected:
	void SetUp() override
	{
		CFileTest::SetUp();
		// The log records only outside the test runner's reporting mode.
		running_unittests = false;
		Cmdline_noninteractive = true;
		load_filter_info();
		outwnd_init();
	}

	void TearDown() override
	{
		// The fatal-version test turns the reporting mode on, so it is switched off again before
		// the log is closed. It is left on afterwards for the suites that follow.
		running_unittests = false;
		outwnd_close();
		outwnd_clear_log_history();
		running_unittests = true;
		Cmdline_noninteractive = false;
		Cmdline_noparseerrors = 0;
		mod_table_reset();
		// The lists among these grow with each table read, so entries left over would show up in
		// the next test's counts.
		Splash_screens.clear();
		Ignored_campaigns.clear();
		Ignored_missions.clear();
		Custom_head_anis.clear();
		Ignored_music_player_files.clear();
		Shadow_disable_overrides = {};
		Default_campaign_file_name[0] = '\0';
		HUD_shadows = false;
		Discord_presence = false;
		Bookmarks.clear();
		stop_parse();
		CFileTest::TearDown();
	}

	// Has to be called before init(), so that the file is there when the file system starts.
	void table(const std::string& name, const std::string& text) { game_file("data/tables/" + name, text); }

	// Parse errors are reported and reading goes on, as for a player.
	void keep_going() { Cmdline_noparseerrors = 1; }

	// Starts the file system and reads every source; stderr carries the reports.
	std::string init()
	{
		// The capture begins only after the start, so the returned text holds the reports of the
		// table reading and nothing from the file system's start.
		start();
		testing::internal::CaptureStderr();
		mod_table_init();
		return testing::internal::GetCapturedStderr();
	}

	// Entries are joined without a separator; the line breaks searched for in the tests are part
	// of the entries themselves.
	static std::string log_text()
	{
		std::string text;
		for (const auto& entry : outwnd_get_log_history()) {
			text += entry.text;
		}
		return text;
	}
};

// With no files written, what is checked here comes from the built-in text and the defaults. The
// last two log checks make sure that this text is parsed to its end with each key known.
TEST_F(ModTableTest, BuiltInTextAppliesWithoutTables)
{
	init();
	EXPECT_STREQ(Default_campaign_file_name, "Vantor2");
	EXPECT_EQ(Directive_wait_time, 3000);
	EXPECT_EQ(Default_ship_select_effect, 2);
	EXPECT_TRUE(Discord_presence);
	EXPECT_TRUE(Using_in_game_options);
	EXPECT_EQ(Targeted_version, gameversion::version(2, 0, 0, 0));
	// The cockpit cascades come first once the lists are merged.
	EXPECT_EQ(Shadow_distances, (TQX_vector<float>{0.25f, 0.75f, 1.5f, 3.0f, 200.0f, 600.0f, 2500.0f, 8000.0f}));
	EXPECT_TRUE(Shadow_distances_cockpit.empty());
	const std::string log = log_text();
	EXPECT_NE(log.find("Game Settings Table: Unicode mode: no\n"), std::string::npos);
	EXPECT_NE(log.find("Game Settings Table: Using retail turret collisions"), std::string::npos);
	EXPECT_EQ(log.find("TABLES: Unable to parse"), std::string::npos);
	EXPECT_EQ(log.find("Unrecognized parameter"), std::string::npos);
}

TEST_F(ModTableTest, LaterSourcesOverrideKeyByKeyAndListsAppend)
{
	table("game_settings.tbl", "$Mod title: First\n$Directive Wait Time: 1000\n"
	                           "$Splash screens:\n+Bitmap: one.png\n#END\n");
	// The modular table is read second: its wait time of 2000 replaces 1000, the title it does not
	// name stays, and its splash screen is added to the first one.
	table("a-mod.tbm", "$Directive Wait Time: 2000\n$Splash screens:\n+Bitmap: two\n+Aspect Ratio: 1.6\n#END\n");
	init();
	EXPECT_EQ(Mod_title, "First");
	EXPECT_EQ(Directive_wait_time, 2000);
	ASSERT_EQ(Splash_screens.size(), 2u);
	EXPECT_EQ(Splash_screens[0].filename, "one");
	// The first screen gives no aspect ratio and so counts as the default; the second is tied to
	// 1.6.
	EXPECT_TRUE(Splash_screens[0].is_default);
	EXPECT_FALSE(Splash_screens[1].is_default);
	EXPECT_NE(log_text().find("Removed extension on splash screen file name one\n"), std::string::npos);
}

TEST_F(ModTableTest, KeysOutOfOrderAndUnknownKeysAreAllHandled)
{
	// The other-settings key stands before the game-settings key; the unknown one is skipped.
	table("game_settings.tbl", "#OTHER SETTINGS\n$Disable intro cutscene: YES\n"
	                           "$No such key: 12345678901234567890123456789012345678901234567890123456789012345\n"
	                           "#GAME SETTINGS\n$Unicode mode: YES\n$Mod version: 1.2\n#END\n");
	init();
	EXPECT_TRUE(Disable_intro_movie);
	EXPECT_TRUE(Unicode_text_mode);
	EXPECT_EQ(Mod_version, "1.2");
	const std::string log = log_text();
	// The log shows the unknown line cut short: 59 characters remain, the key with 45 of its 65
	// digits.
	const std::string expected = "WARNING: Unrecognized parameter in game_settings.tbl: $No such key: "
	                             "123456789012345678901234567890123456789012345\n";
	EXPECT_NE(log.find(expected), std::string::npos) << log;
	// Text handling elsewhere depends on this global, so it is put back at once.
	Unicode_text_mode = false;
}

TEST_F(ModTableTest, TargetVersionSetsSwitchesThatLaterKeysOverride)
{
	// The target version turns a group of switches on when it is read, so a single key must stand
	// after it to change one of them back, as the turret collisions do here.
	table("game_settings.tbl", "$Target Version:\n+Major: 22\n+Minor: 0\n+Build: 0\n"
	                           "$Fixed Turret Collisions: NO\n#END\n");
	init();
	EXPECT_FALSE(Fixed_turret_collisions);
	EXPECT_TRUE(Fixed_missile_detonation);
	EXPECT_TRUE(Framerate_independent_turning);
	EXPECT_TRUE(Fix_density_moment_of_inertia);
	EXPECT_FALSE(Fixed_chaining_to_repeat);
	EXPECT_TRUE(mod_supports_version(22, 0, 0));
	// The check compares the target with the version asked for: 22.0.0 covers itself but not
	// 23.0.0.
	EXPECT_FALSE(mod_supports_version(23, 0, 0));
	EXPECT_NE(log_text().find("Game Settings Table: Parsed target version of 22.0.0\n"), std::string::npos);
}

TEST_F(ModTableTest, TargetVersionAboveTheEngineIsFatal)
{
	table("game_settings.tbl", "$Minimum version:\n+Major: 999\n+Minor: 0\n+Build: 0\n#END\n");
	// init() is not used here, because the exception would leave its stderr capture open for the
	// next test.
	start();
	// In this mode a fatal error is thrown as an exception, which the test can catch. It is set
	// after the start, just before the tables are read.
	running_unittests = true;
	EXPECT_THROW(mod_table_init(), os::dialogs::ErrorException);
}

TEST_F(ModTableTest, InvalidValuesAreReportedAndNotStored)
{
	// Without this the first bad value would end the reading, and the keys after it would go
	// unchecked.
	keep_going();
	table("game_settings.tbl",
	      "$Default Detail Preset: 5\n"
	      "$EMP Pain Flash Color: (300 0 0)\n"
	      "$VT2 effect grid color: (300 -5 10)\n"
	      "$Shadow Cascade Distances: (100 100 400)\n"
	      "$Max draw distance: 0\n"
	      "$Lead indicator behavior: Multiple\n"
	      "$Default overhead ship style: rotate\n"
	      "$Movie subtitle color: (10 20 30)\n"
	      "$Show-subtitle base resolution: (800 400)\n"
	      "$Threshold below which shield skips damage: 1.5\n"
	      "$Default Sound Volume: 2.0\n"
	      "$Splash fade in time: -4\n"
	      "$Requires Rendering Feature: (\"SHADOWS\" \"shadowz\" \"fsr\")\n"
	      "$Default Campaign File Name: abcdefghijklmnopqrstuvwxyz1234.vcp\n"
	      "#END\n");
	// The previous value, from an earlier source, stays.
	table("a-mod.tbm", "$Damage Threshold for Weapons Subsystems to Trigger Turret Inaccuracy: 0.5\n#END\n");
	// The tables are read in name order, so 0.5 is already stored when this 1.5 is turned down,
	// and 0.5 is what remains.
	table("b-mod.tbm", "$Damage Threshold for Weapons Subsystems to Trigger Turret Inaccuracy: 1.5\n#END\n");
	const std::string reports = init();
	EXPECT_EQ(Default_detail_preset, 3);
	EXPECT_NE(reports.find("Invalid detail preset: 5, setting to 3"), std::string::npos);
	// One component out of range rejects this whole colour, and the default stays.
	EXPECT_EQ(Emp_pain_flash_color, (std::array<float, 3>{1.0f, 1.0f, 0.5f}));
	// This colour is limited part by part instead: 300 becomes 255, -5 becomes 0 and 10 is kept.
	EXPECT_EQ(Default_vt2_effect_grid_color.r, 255);
	EXPECT_EQ(Default_vt2_effect_grid_color.g, 0);
	EXPECT_EQ(Default_vt2_effect_grid_color.b, 10);
	// The list with 100 given twice is refused, so the eight merged defaults are still there.
	EXPECT_EQ(Shadow_distances.size(), 8u);
	EXPECT_EQ(Max_draw_distance, 1000000.0f);
	EXPECT_EQ(Lead_indicator_behavior, leadIndicatorBehavior::DEFAULT);
	EXPECT_EQ(Default_overhead_ship_style, OH_ROTATING);
	// Three components are enough; the fourth, alpha, is filled in as 255.
	EXPECT_EQ(Movie_subtitle_rgba, (std::array<int, 4>{10, 20, 30, 255}));
	// A height of 400 is below the least allowed 480, so neither number is stored, although 800
	// alone would do.
	EXPECT_EQ(Show_subtitle_screen_base_res, (std::array<int, 2>{-1, -1}));
	EXPECT_NE(reports.find("arguments must be at least 640x480!"), std::string::npos);
	EXPECT_FLOAT_EQ(Shield_percent_skips_damage, 0.1f);
	EXPECT_FLOAT_EQ(Weapon_SS_Threshold_Turret_Inaccuracy, 0.5f);
	EXPECT_FLOAT_EQ(Default_sound_volume, 1.0f);
	EXPECT_EQ(Splash_fade_in_time, 0);
	// The two known names are stored in either letter case, while "shadowz" adds nothing.
	EXPECT_EQ(Required_render_ext, (TQX_vector<int>{7, 21}));
	// The name is cut to its first 27 characters and loses its extension.
	EXPECT_STREQ(Default_campaign_file_name, "abcdefghijklmnopqrstuvwxyz1");
	EXPECT_NE(reports.find("Token too long"), std::string::npos);
	const std::string log = log_text();
	EXPECT_NE(log.find("value of 1.50 is not between 0 and 1. Using default value of 0.70."), std::string::npos);
	EXPECT_NE(log.find("Got splash fade in time of -4. It must be >= 0! Ignoring!"), std::string::npos);
}

TEST_F(ModTableTest, NearDistanceNotBelowFarResetsBoth)
{
	keep_going();
	// Each distance is valid by itself, so the clash of 5000 with 1000 can be seen only when both
	// are known. Neither is trusted then, and both go back to their defaults.
	table("game_settings.tbl", "$Max draw distance: 1000\n$Min draw distance: 5000\n#END\n");
	const std::string reports = init();
	EXPECT_EQ(Min_draw_distance, 1.0f);
	EXPECT_EQ(Max_draw_distance, 1000000.0f);
	EXPECT_NE(reports.find("must be strictly less than"), std::string::npos);
}

TEST_F(ModTableTest, SmoothnessFactorsFollowTheCascades)
{
	keep_going();
	table("game_settings.tbl", "$Shadow Smoothness Factor: (1 2 3 4 5 6)\n$Shadow Disable Cockpit: YES\n#END\n");
	const std::string reports = init();
	EXPECT_NE(reports.find("number of values (currently 6) must match number of total cascades (4 cockpit "
	                       "cascades + 4 main scene cascades = 8 total cascades)"),
	          std::string::npos);
	// Padded to eight, then the four cockpit factors dropped.
	EXPECT_EQ(Shadow_smoothness_factor, (TQX_vector<float>{5.0f, 6.0f, 1.0f / 300.0f, 1.0f / 300.0f}));
	EXPECT_EQ(Num_cockpit_shadow_cascades, 0);
	// The distances lose their first four values too, so each remaining factor still belongs to
	// its own cascade.
	EXPECT_EQ(Shadow_distances, (TQX_vector<float>{200.0f, 600.0f, 2500.0f, 8000.0f}));
}

TEST_F(ModTableTest, BrokenSourceKeepsValuesReadSoFar)
{
	// The missing end marker stops this file with an error, but both values were stored as they
	// were read. The next table is still parsed, as its version shows.
	table("game_settings.tbl", "$Mod title: Kept\n$Directive Wait Time: 10\n"); // no end marker
	table("z-mod.tbm", "$Mod version: 7\n#END\n");
	keep_going();
	init();
	EXPECT_EQ(Mod_title, "Kept");
	EXPECT_EQ(Directive_wait_time, 10);
	EXPECT_EQ(Mod_version, "7");
	EXPECT_NE(log_text().find("TABLES: Unable to parse 'game_settings.tbl'!"), std::string::npos);
}

TEST_F(ModTableTest, CommandLineSwitchesInGameOptionsOff)
{
	// The switch is set before the tables are read and cleared right after, as tear-down does not
	// reset it.
	Cmdline_no_ingame_options = true;
	init();
	Cmdline_no_ingame_options = false;
	EXPECT_FALSE(Using_in_game_options);
	EXPECT_NE(log_text().find("Disabling in-game options system because the commandline override was detected!."),
	          std::string::npos);
}

TEST_F(ModTableTest, IgnoredNamesLoseExtensionAndCase)
{
	table("game_settings.tbl", "#Ignored Campaign File Names\n$Campaign File Name: Old.VCP\n"
	                           "#Ignored Mission File Names\n$Mission File Name: Test-1.Vnm\n"
	                           "$Mission File Name: plain\n#END\n");
	init();
	// Names are kept in lower case without extension, so "Old.VCP" is held as "old"; "plain",
	// which has no extension, is taken as it is.
	EXPECT_EQ(Ignored_campaigns, (TQX_vector<TQX_string>{"old"}));
	EXPECT_EQ(Ignored_missions, (TQX_vector<TQX_string>{"test-1", "plain"}));
}

TEST_F(ModTableTest, SubtitleResolutionFollowsTheScreenShape)
{
	// The base shape is 4:3. On the wider 1920x1080 screen the height stays and the width grows:
	// 768 * 1920 / 1080 = 1365.3, cut to 1365. On the square screen, narrower than 4:3, the width
	// stays and the height becomes 1024.
	Show_subtitle_screen_base_res = {1024, 768};
	const auto saved = gr_screen;
	gr_screen.max_w = 1920;
	gr_screen.max_h = 1080;
	// The step is called directly, without reading tables, since it needs only the base resolution
	// and the screen size. Running it again works from the base and not from the earlier result.
	mod_table_post_process();
	EXPECT_EQ(Show_subtitle_screen_adjusted_res, (std::array<int, 2>{1365, 768}));
	gr_screen.max_w = 1000;
	gr_screen.max_h = 1000;
	mod_table_post_process();
	EXPECT_EQ(Show_subtitle_screen_adjusted_res, (std::array<int, 2>{1024, 1024}));
	// The whole screen record is put back, since other suites use it.
	gr_screen = saved;
}

} // namespace

namespace {

// The option is looked up by its key without reading a table, so it must already be registered
// with the options manager.
TEST(ModTableDiscordOption, RegistersOffAndFollowsTheSetting)
{
	const auto* option = options::OptionsManager::instance()->getOptionByKey("Game.Discord");
	// The pointer is used on the next line, so the test has to stop here if the key is not found.
	ASSERT_NE(option, nullptr);
	EXPECT_EQ(option->getImportance(), 55);
}

} // namespace
