/*
 * Checks that controlconfigdefaults.tbl changes the key, mouse and stick presets as intended, that
 * what the engine writes reads back the same, and that damaged tables do no lasting harm. A test
 * puts a table text in place, loads it through the fixture, then looks at three things: the global
 * preset list, the global action list, and the log and reports of that load. Because those lists
 * and some switches are globals, the fixture rebuilds or resets them around each test, and a test
 * that loads more than once calls stop() and rebuilds the bindings between loads. The last test
 * feeds randomly mutated tables and checks only sizes and button ranges.
 */
#include "controlconfig/controlsconfig_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "cfile/cfile_fixture.h"
#include "cmdline/cmdline.h"
#include "controlconfig/presets.h"
#include "io/joy.h"
#include "io/key.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"
#include "test_util.h"
#include "text_mutation.h"

namespace {

// Joins the entries with no separator, so the "\n" in the expected strings has to come from the
// log entries themselves.
std::string log_text()
{
	std::string text;
	for (const auto& entry : outwnd_get_log_history()) {
		text += entry.text.c_str();
	}
	return text;
}

// The reports and the log lines a player's run would show, while the code after a warning runs on.
class PlayerRun {
  public:
	// Opens the log only if no earlier test in the process did, then clears its history, so
	// log_text() afterwards holds only what was logged since this object was made.
	PlayerRun()
	{
		if (!outwnd_is_open()) {
			load_filter_info();
			outwnd_init();
		}
		outwnd_clear_log_history();
	}
	std::string reports() { return m_capture.reports(); }

  private:
	// A member is built before the constructor body runs, so the capture is already in place while
	// the log is opened, and it lasts as long as the run object.
	test::ReportCapture m_capture;
};

// Presets and bindings are process-wide, so they are rebuilt both before a test, as its known
// starting point, and after it, so that no later test inherits them.
class ControlsTable : public CFileTest {
  protected:
	void SetUp() override
	{
		CFileTest::SetUp();
		control_config_common_init_bindings();
	}
	void TearDown() override
	{
		// Puts back each global that a test here may have changed: a parse cut short, its
		// bookmarks, the switch that writes the table, and the one the fuzz test sets to 1. A
		// value left over would alter the next load in the same process.
		stop_parse();
		Bookmarks.clear();
		Generate_controlconfig_table = false;
		Cmdline_noparseerrors = 0;
		control_config_common_init_bindings();
		CFileTest::TearDown();
	}

	// Replaces the whole table text. The tests call it before start() or load(), so the file is
	// there when start-up happens.
	void table(const std::string& text) { game_file("data/tables/controlconfigdefaults.tbl", text); }

	// Reads the table as start-up does; the log and reports of the read.
	std::string load(std::string* reports = nullptr)
	{
		// load() starts the engine side but does not stop it. A test that loads again calls stop()
		// first and usually rebuilds the bindings, because presets from the earlier load would
		// still be in the list.
		start();
		PlayerRun run;
		control_config_common_load_overrides();
		// The log is copied into a string here, so the result no longer depends on the shared
		// history, which the next PlayerRun clears.
		const std::string out = log_text();
		if (reports != nullptr) {
			*reports = run.reports();
		} else {
			run.reports();
		}
		return out;
	}

	// Puts a folder where the written table would go.
	void fs_block_table() const
	{
		const auto path = user() / "data/tables/controlconfigdefaults.tbl";
		// A regular file at this path would make create_directories fail, so it goes first. The
		// inner folder keeps the blocking directory from being empty, which means a plain remove
		// or an overwrite cannot clear it away.
		std::filesystem::remove(path);
		std::filesystem::create_directories(path / "inside");
	}

	// Returns a reference into the live list: the preset index must exist, and the reference is
	// good only until the list is rebuilt. Copy the pair if it must outlast a load, as yaw_before
	// does.
	static const CCB& preset_pair(size_t preset, IoActionId id) { return Control_config_presets[preset].bindings[id]; }
};

} // namespace

TEST_F(ControlsTable, WithoutATableTheBuiltInOverrideLeavesOneDefaultPreset)
{
	// Taken by value, since the load rewrites the live preset and a reference would compare it
	// with itself.
	const CC_preset before = Control_config_presets[0];
	const std::string log = load();
	// Both messages come from one read: the built-in section is applied over preset 0, and the
	// result, being equal to the default already listed, is not added a second time. That is why
	// one section is found and one preset remains.
	EXPECT_NE(log.find("[controlconfigdefaults.tbl] Overrode default preset.\n"), std::string::npos) << log;
	EXPECT_NE(log.find("[controlconfigdefaults.tbl] Ignoring duplicate Preset 'default'\n"), std::string::npos);
	EXPECT_NE(log.find("[controlconfigdefaults.tbl] found 1 sections\n"), std::string::npos);
	ASSERT_EQ(Control_config_presets.size(), 1u);
	EXPECT_EQ(Control_config_presets[0].get_type(), Preset_t::hardcode);
	EXPECT_TRUE(Control_config_presets[0].is_duplicate_of(before));
}

TEST_F(ControlsTable, StartUpReadsTheTableAndThePresetFilesAndCloseFreesTheTexts)
{
	// This section has no $Bind entries, yet it still counts as a preset of its own, because its
	// bindings differ from the default's.
	table("#ControlConfigPreset\n$Name: FromTable\n#End\n");
	start();
	CC_preset mine("Mine", Preset_t::pst);
	mine.bindings = Control_config_presets[0].bindings;
	// One changed key makes this preset differ from the default it was copied from.
	mine.bindings[FIRE_PRIMARY].first = CC_bind(CID_KEYBOARD, KEY_P);
	ASSERT_TRUE(save_preset_file(mine, false));
	{
		PlayerRun run;
		control_config_common_init();
		run.reports();
	}
	// The order is part of the check: the built-in default at index 0, then table presets, then
	// presets from files, each with its own type.
	ASSERT_EQ(Control_config_presets.size(), 3u);
	EXPECT_EQ(Control_config_presets[1].name, "FromTable");
	EXPECT_EQ(Control_config_presets[1].get_type(), Preset_t::tbl);
	EXPECT_EQ(Control_config_presets[2].name, "Mine");
	EXPECT_EQ(Control_config_presets[2].get_type(), Preset_t::pst);
	EXPECT_EQ(Control_config[JOY_HEADING_AXIS].analog_value, JOY_AXIS_CENTER);
	// The texts must be present before the close; otherwise the null checks after it would pass
	// even if init had never filled them.
	ASSERT_NE(Axis_text[0], nullptr);
	EXPECT_STREQ(Axis_text[0], "X Axis");
	ASSERT_NE(Mouse_button_text[8], nullptr);
	control_config_common_close();
	EXPECT_EQ(Axis_text[0], nullptr);
	EXPECT_EQ(Mouse_button_text[8], nullptr);
}

TEST_F(ControlsTable, DemoTableAddsAStickButtonToTheDefault)
{
	// Reads the table shipped with the demo data rather than a copy, so a change to that file can
	// fail this test.
	table(read_all(std::string(VT2_TEST_DATA_DIR) + "/../../data/demo/tables/controlconfigdefaults.tbl"));
	std::string reports;
	const std::string log = load(&reports);
	EXPECT_EQ(reports.find("Warning"), std::string::npos) << reports;
	ASSERT_EQ(Control_config_presets.size(), 1u) << log;
	EXPECT_NE(log.find("[controlconfigdefaults.tbl] Overrode default preset.\n"), std::string::npos) << log;
	EXPECT_EQ(preset_pair(0, TARGET_NEXT).first, CC_bind(CID_KEYBOARD, KEY_T));
	EXPECT_EQ(preset_pair(0, TARGET_NEXT).second, CC_bind(CID_JOY0, 8));
	// No other default binding uses that button.
	for (size_t i = 0; i < static_cast<size_t>(CCFG_MAX); ++i) {
		// Both slots of every other action are checked, so a default that also used stick button 8
		// would be caught as a conflict.
		if (i != TARGET_NEXT) {
			EXPECT_NE(Control_config_presets[0].bindings[i].second, CC_bind(CID_JOY0, 8)) << i;
			EXPECT_NE(Control_config_presets[0].bindings[i].first, CC_bind(CID_JOY0, 8)) << i;
		}
	}
}

TEST_F(ControlsTable, OverridesAndPresetsInBothSyntaxes)
{
	// The default keeps its keyboard binding of yaw left through "NONE"; the legacy shift entry
	// replaces a second keyboard binding; a table preset joins the list; a preset equal to the
	// default is ignored, an override equal to it renames it.
	table("#ControlConfigOverride\n"
	      "$Name: default\n"
	      "$Bind Name: Turn Left\n"
	      "$Key Default: NONE\n"
	      "$Bind Name: Target Next Ship\n"
	      "$Key Default: KEY_Q\n"
	      "$Key Mod Shift: 1\n"
	      "$Joy Default: 5\n"
	      "$Bind: FIRE_PRIMARY\n"
	      "  $Primary:\n"
	      "    $Controller: CID_KEYBOARD\n"
	      "    $Flags: NONE\n"
	      "    $Input: KEY_SPACEBAR\n"
	      "  $Secondary:\n"
	      "    $Controller: CID_NONE\n"
	      "  $Category: SHIP_TAB\n"
	      "  $Text: Shoot\n"
	      "  $Type: CC_TYPE_CONTINUOUS\n"
	      "  +Locked\n"
	      "$Bind: SHOW_GOALS\n"
	      "#End\n"
	      "#ControlConfigPreset\n"
	      "$Name: Lefty\n"
	      "$Bind: FIRE_SECONDARY\n"
	      "  $Primary:\n"
	      "    $Controller: CID_MOUSE\n"
	      "    $Flags: BUTTON\n"
	      "    $Input: RIGHT_BUTTON\n"
	      "#End\n"
	      "#ControlConfigPreset\n"
	      "$Name: Lefty Copy\n"
	      "$Bind: FIRE_SECONDARY\n"
	      "  $Primary:\n"
	      "    $Controller: CID_MOUSE\n"
	      "    $Flags: BUTTON\n"
	      "    $Input: RIGHT_BUTTON\n"
	      "#End\n"
	      "#ControlConfigOverride\n"
	      "$Name: Classic\n"
	      "#End\n");
	// Copied before the load so that "$Key Default: NONE" can be shown to keep the old pair rather
	// than clear it.
	const CCB yaw_before = Control_config_presets[0].bindings[YAW_LEFT];
	std::string reports;
	const std::string log = load(&reports);

	// Four sections end as two presets: the first override edits index 0, Lefty is added at index
	// 1, Lefty Copy is dropped as equal to Lefty, and Classic, which changes nothing, only renames
	// index 0. The renamed preset keeps its hardcode type.
	ASSERT_EQ(Control_config_presets.size(), 2u) << log;
	EXPECT_EQ(Control_config_presets[0].name, "Classic");
	EXPECT_EQ(Control_config_presets[0].get_type(), Preset_t::hardcode);
	EXPECT_EQ(Control_config_presets[1].name, "Lefty");
	EXPECT_EQ(Control_config_presets[1].get_type(), Preset_t::tbl);

	EXPECT_TRUE(preset_pair(0, YAW_LEFT) == yaw_before);
	// The legacy entry fills both slots: KEY_Q with the shift line set to 1 becomes KEY_SHIFTED |
	// KEY_Q in the first, and "$Joy Default: 5" becomes button 5 of CID_JOY0 in the second.
	EXPECT_EQ(preset_pair(0, TARGET_NEXT).first, CC_bind(CID_KEYBOARD, KEY_SHIFTED | KEY_Q));
	EXPECT_EQ(preset_pair(0, TARGET_NEXT).second, CC_bind(CID_JOY0, 5));
	EXPECT_EQ(preset_pair(0, FIRE_PRIMARY).first, CC_bind(CID_KEYBOARD, KEY_SPACEBAR));
	EXPECT_TRUE(preset_pair(0, FIRE_PRIMARY).second.empty());
	EXPECT_EQ(preset_pair(1, FIRE_SECONDARY).first, CC_bind(CID_MOUSE, 1, CCF_BUTTON));
	// A preset section does not inherit from the default: an action it does not name is left
	// unbound. An override section, by contrast, changes only the actions it names.
	EXPECT_TRUE(preset_pair(1, FIRE_PRIMARY).empty());

	// Category, text, type and lock belong to the action, not to a preset, so they land in
	// Control_config and take effect at once, whichever preset is in use.
	EXPECT_EQ(Control_config[FIRE_PRIMARY].tab, SHIP_TAB);
	EXPECT_EQ(Control_config[FIRE_PRIMARY].text, "Shoot");
	EXPECT_EQ(Control_config[FIRE_PRIMARY].indexXSTR, 0);
	EXPECT_EQ(Control_config[FIRE_PRIMARY].type, CC_TYPE_CONTINUOUS);
	EXPECT_TRUE(Control_config[FIRE_PRIMARY].locked);
	EXPECT_FALSE(Control_config[SHOW_GOALS].disabled);
	// The bindings in force are the built-in ones until a preset is applied.
	EXPECT_NE(Control_config[FIRE_PRIMARY].first, CC_bind(CID_KEYBOARD, KEY_SPACEBAR));

	EXPECT_NE(log.find("[controlconfigdefaults.tbl] Added Preset 'Lefty'\n"), std::string::npos) << log;
	EXPECT_NE(log.find("[controlconfigdefaults.tbl] Ignoring Preset 'Lefty Copy'. (Duplicate of 'Lefty' and is not an "
	                   "Override)\n"),
	          std::string::npos);
	EXPECT_NE(log.find("[controlconfigdefaults.tbl] Renamed duplicate 'default' preset to 'Classic'\n"),
	          std::string::npos);
	EXPECT_NE(log.find("[controlconfigdefaults.tbl] found 4 sections\n"), std::string::npos);
	// The dropped preset is also reported to the player, not only logged.
	EXPECT_NE(reports.find("Ignoring Preset 'Lefty Copy'"), std::string::npos) << reports;
}

TEST_F(ControlsTable, FlagsAreCheckedAgainstTheActionType)
{
	// Each row becomes one $Primary entry, and the action's type decides which flags survive. AXIS
	// on the button action FIRE_PRIMARY is stripped with a warning, leaving button 0; on a
	// relative axis RELATIVE is added with a warning; on an absolute axis it is removed with one.
	// Keyboard bindings of an axis action need no flags.
	const struct {
		IoActionId id;
		const char* controller;
		const char* flags;
		const char* input;
		CC_bind expected;
		const char* warning; // null: no warning
	} rows[] = {
		{JOY_ABS_THROTTLE_AXIS, "CID_JOY0", "AXIS AXIS", "X_AXIS", CC_bind(CID_JOY0, 0, CCF_AXIS), "Unknown (or excessive)"},
		{JOY_ABS_THROTTLE_AXIS, "CID_JOY0", "AXIS, INVERTED", "X_AXIS", CC_bind(CID_JOY0, 0, CCF_AXIS | CCF_INVERTED), nullptr},
		{FIRE_PRIMARY, "CID_JOY0", "NONE", "3", CC_bind(CID_JOY0, 3), nullptr},
		{FIRE_PRIMARY, "CID_JOY0", "HAT NONE", "128", CC_bind(CID_JOY0, 128, CCF_HAT), "Flag 'NONE' passed"},
		{FIRE_PRIMARY, "CID_JOY0", "AXIS", "X_AXIS", CC_bind(CID_JOY0, 0), "Illegal analog flags"},
		{JOY_REL_THROTTLE_AXIS, "CID_JOY0", "AXIS", "Z_AXIS", CC_bind(CID_JOY0, 2, CCF_AXIS | CCF_RELATIVE),
		 "Missing RELATIVE flag"},
		{JOY_ABS_THROTTLE_AXIS, "CID_JOY0", "AXIS", "Z_AXIS", CC_bind(CID_JOY0, 2, CCF_AXIS), nullptr},
		{JOY_ABS_THROTTLE_AXIS, "CID_JOY0", "RELATIVE", "Z_AXIS", CC_bind(CID_JOY0, 2, CCF_AXIS), "Illegal RELATIVE"},
		{JOY_REL_THROTTLE_AXIS, "CID_KEYBOARD", "NONE", "KEY_A", CC_bind(CID_KEYBOARD, KEY_A), nullptr},
		// Inputs no device has leave the binding empty instead of stopping the game.
		{FIRE_PRIMARY, "CID_JOY0", "BUTTON", "500", CC_bind(), "out of range"},
		{FIRE_PRIMARY, "CID_MOUSE", "BUTTON", "NO_SUCH_BUTTON", CC_bind(), "Unknown input value for Mouse"},
	};
	for (const auto& row : rows) {
		SCOPED_TRACE(std::string(row.flags) + " / " + row.input);
		// Without this reset the binding of the previous row would still be in preset 0, and a row
		// expecting an empty binding could be judged on old data.
		control_config_common_init_bindings();
		// The section gives no $Name, and the entry still lands in preset 0, which is where the
		// result is read.
		table("#ControlConfigOverride\n$Bind: " + ValToAction(row.id) + "\n  $Primary:\n    $Controller: " +
		      row.controller + "\n    $Flags: " + row.flags + "\n    $Input: " + row.input + "\n#End\n");
		std::string reports;
		load(&reports);
		stop();
		EXPECT_EQ(preset_pair(0, row.id).first, row.expected);
		if (row.warning != nullptr) {
			EXPECT_NE(reports.find(row.warning), std::string::npos) << reports;
			// A warning must also name the table and a line, so that a table author can find the
			// bad entry.
			EXPECT_NE(reports.find("controlconfigdefaults.tbl(line "), std::string::npos) << reports;
		} else {
			EXPECT_EQ(reports.find("Warning"), std::string::npos) << reports;
		}
	}
}

TEST_F(ControlsTable, BrokenSectionsStopWhereThePartsSay)
{
	// A preset named like an existing one ends the read; what came before stays.
	table("#ControlConfigPreset\n$Name: First\n$Bind: FIRE_PRIMARY\n  $Primary:\n    $Controller: CID_NONE\n#End\n"
	      "#ControlConfigPreset\n$Name: default\n#End\n"
	      "#ControlConfigPreset\n$Name: Never\n#End\n");
	std::string log = load();
	// The default and First make two; the section named Never comes after the failure and is not
	// read.
	ASSERT_EQ(Control_config_presets.size(), 2u) << log;
	EXPECT_EQ(Control_config_presets[1].name, "First");
	EXPECT_NE(log.find("TABLES: Unable to parse 'controlconfigdefaults.tbl'!  Error message = 'Preset group found with "
	                   "same name as existing group: default'.\n"),
	          std::string::npos)
	    << log;
	// The console's reload says so instead of reporting success.
	{
		PlayerRun run;
		// Reads the same broken table again through the console, where the failure has to reach
		// the command's own output.
		const std::string out = test::run_console_command("load_ccd");
		run.reports();
		EXPECT_NE(out.find("Error: Unable to parse controlconfigdefaults.tbl"), std::string::npos) << out;
		EXPECT_EQ(out.find("Default bindings and presets loaded."), std::string::npos);
	}
	stop();

	// An unknown action as the last entry abandons its section and, with no header after it,
	// the rest of the file; its property changes stay.
	control_config_common_init_bindings();
	table("#ControlConfigOverride\n$Name: Mine\n$Bind: FIRE_PRIMARY\n  $Text: Bang\n$Bind: NO_SUCH_ACTION\n"
	      "  $Primary:\n    $Controller: CID_NONE\n#End\n");
	std::string reports;
	log = load(&reports);
	// The section's name is not applied either: preset 0 is still called "default", not "Mine",
	// although the text change made before the bad entry stays.
	EXPECT_EQ(Control_config_presets.size(), 1u);
	EXPECT_EQ(Control_config_presets[0].name, "default");
	EXPECT_EQ(Control_config[FIRE_PRIMARY].text, "Bang");
	EXPECT_NE(reports.find("Unknown Bind: NO_SUCH_ACTION"), std::string::npos) << reports;
	EXPECT_NE(reports.find("Could not find next binding in section `Mine`, canceling read of section."),
	          std::string::npos);
	// The abandoned section still counts as read.
	EXPECT_NE(log.find("found 1 sections"), std::string::npos) << log;
	stop();

	// An unknown entry in the middle costs only itself; a legacy button out of range stays empty.
	control_config_common_init_bindings();
	table("#ControlConfigPreset\n$Name: P\n$Bind Name: Nothing Like This\n$Key Default: KEY_A\n"
	      "$Bind Name: Fire Primary Weapon\n$Key Default: KEY_B\n$Joy Default: 500\n#End\n");
	log = load(&reports);
	ASSERT_EQ(Control_config_presets.size(), 2u) << log << reports;
	// The key of the unknown entry is skipped along with it, so KEY_A goes nowhere and the next
	// entry is read normally. The rejected stick button costs only the second slot, not the key in
	// the first.
	EXPECT_EQ(preset_pair(1, FIRE_PRIMARY).first, CC_bind(CID_KEYBOARD, KEY_B));
	EXPECT_TRUE(preset_pair(1, FIRE_PRIMARY).second.empty());
	EXPECT_NE(reports.find("Unknown Bind Name: Nothing Like This"), std::string::npos) << reports;
	EXPECT_NE(reports.find("Joystick button 500 is out of range"), std::string::npos) << reports;
}

TEST_F(ControlsTable, SavedTableReadsBackToTheSameBindingsAndReloads)
{
	start();
	CC_preset extra("Extra", Preset_t::tbl);
	extra.bindings = Control_config_presets[0].bindings;
	// The changes cover what the writer must express: a second stick, an inverted axis in the
	// second slot, and, in the default, a key with two modifiers.
	extra.bindings[FIRE_PRIMARY].first = CC_bind(CID_JOY1, 7, CCF_BUTTON);
	extra.bindings[JOY_HEADING_AXIS].second = CC_bind(CID_JOY0, 4, CCF_AXIS | CCF_INVERTED);
	Control_config_presets.push_back(extra);
	Control_config_presets[0].bindings[TARGET_NEXT].first = CC_bind(CID_KEYBOARD, KEY_ALTED | KEY_SHIFTED | KEY_F5);
	// A copy of the list as saved. The reset below rebuilds the live one, so it could not serve
	// for the comparison.
	const TQX_vector<CC_preset> written = Control_config_presets;

	std::string out = test::run_console_command("save_ccd --all");
	EXPECT_NE(out.find("Default bindings saved to controlconfigdefaults.tbl\n"), std::string::npos) << out;
	const auto path = user() / "data/tables/controlconfigdefaults.tbl";
	ASSERT_TRUE(std::filesystem::exists(path));
	const std::string text = read_all(path.string());
	// rfind with position 0 can match only at the start, so this requires the text to begin with
	// the override section for the default.
	EXPECT_EQ(text.rfind("#ControlConfigOverride\n$Name: default\n$Bind: ", 0), 0u) << text.substr(0, 200);
	EXPECT_NE(text.find("#ControlConfigPreset\n$Name: Extra\n"), std::string::npos);
	EXPECT_EQ(text.find("$Disable"), std::string::npos);

	// Writing without overwrite leaves the file alone.
	EXPECT_EQ(control_config_common_write_tbl(false, false), 1);
	EXPECT_EQ(read_all(path.string()), text);

	stop();
	// Drops the changed default and the extra preset from memory, so whatever is found after the
	// load must have come from the file.
	control_config_common_init_bindings();
	load();
	ASSERT_EQ(Control_config_presets.size(), 2u);
	// The reader gives every analog binding of a relative axis action the RELATIVE flag, which
	// the built-in defaults of those actions lack; nothing else changes.
	const auto same_but_relative = [](const CC_bind& read, const CC_bind& wrote, size_t action) {
		if (read == wrote) {
			return true;
		}
		return Control_config[action].type == CC_TYPE_AXIS_REL && read.get_cid() == wrote.get_cid() &&
		       read.get_btn() == wrote.get_btn() && read.get_flags() == (wrote.get_flags() | CCF_RELATIVE);
	};
	for (size_t p = 0; p < 2; ++p) {
		EXPECT_EQ(Control_config_presets[p].name, written[p].name);
		for (size_t i = 0; i < static_cast<size_t>(CCFG_MAX); ++i) {
			const CCB& read = Control_config_presets[p].bindings[i];
			const CCB& wrote = written[p].bindings[i];
			EXPECT_TRUE(same_but_relative(read.first, wrote.first, i) && same_but_relative(read.second, wrote.second, i))
			    << p << " " << ValToAction(static_cast<int>(i));
		}
	}
	// The table enables every action: no "$Disable:" line is written.
	EXPECT_FALSE(Control_config[SHOW_GOALS].disabled);

	// The reload meets the preset sections it read before and reads them again all the same.
	{
		PlayerRun run;
		out = test::run_console_command("load_ccd");
		run.reports();
	}
	EXPECT_NE(out.find("Default bindings and presets loaded.\n"), std::string::npos) << out;
	// Still two presets: the reload neither appends a second Extra nor stops on the name as a
	// repeated one, which is how a repeat within one table ends.
	ASSERT_EQ(Control_config_presets.size(), 2u);
	EXPECT_EQ(Control_config_presets[1].name, "Extra");

	// A table that cannot be written is reported as such.
	fs_block_table();
	out = test::run_console_command("save_ccd");
	EXPECT_NE(out.find("Error: Unable to save Control Configuration Defaults.\n"), std::string::npos) << out;

	out = test::run_console_command("save_ccd help");
	EXPECT_NE(out.find("Use --all to export all profiles."), std::string::npos) << out;
}

TEST_F(ControlsTable, CommandLineSwitchWritesEveryPresetIntoTheCurrentFolder)
{
	table("#ControlConfigPreset\n$Name: Alt\n$Bind: FIRE_PRIMARY\n  $Primary:\n    $Controller: CID_JOY0\n"
	      "    $Flags: BUTTON\n    $Input: 2\n#End\n");
	start();
	Control_config_presets.emplace_back("Tbl", Preset_t::tbl);
	// Gives the preset one pair per action, the size that code walking the bindings by action
	// index relies on.
	Control_config_presets.back().bindings.resize(CCFG_MAX);
	// With this set, the load first writes the presets in memory and then reads the table.
	// TearDown clears it again.
	Generate_controlconfig_table = true;
	{
		PlayerRun run;
		control_config_common_load_overrides();
		run.reports();
	}
	// The switch writes to the process's working folder, unlike save_ccd, which writes below
	// user().
	const auto written = std::filesystem::current_path() / "controlconfigdefaults.tbl";
	ASSERT_TRUE(std::filesystem::exists(written));
	const std::string text = read_all(written.string());
	EXPECT_NE(text.find("$Name: default\n"), std::string::npos);
	EXPECT_NE(text.find("#ControlConfigPreset\n$Name: Tbl\n"), std::string::npos);
	// Written before the table is read: its own preset is not in it.
	EXPECT_EQ(text.find("$Name: Alt\n"), std::string::npos);
	// Deleted by the test itself, since a leftover file would let the existence check pass in a
	// later run that wrote nothing.
	std::filesystem::remove(written);
}

namespace {

// Fragments of both syntaxes, so that mutations often stay close enough to a real table to get
// deep into the reader. They are joined by values meant to be refused, such as -1 and 99999, and
// by a byte that is not valid text in ASCII or UTF-8.
const char* const Fuzz_pieces[] = {"#ControlConfigOverride\n", "#ControlConfigPreset\n", "#End\n", "$Bind: ",
                                   "$Bind Name: ", "$Primary:\n", "$Secondary:\n", "$Controller: CID_JOY0\n",
                                   "$Controller: CID_MOUSE\n", "$Flags: ", "$Input: ", "$Name: default\n", "AXIS",
                                   "NONE", "-1", "99999", "$Joy Default: ", "$Key Default: ", "\n", ",",
                                   "$Category: ", "$Type: ", "+Disable\n", "\xff"};

// The generator is passed by reference, so its state moves on and each round gets a different
// mutation.
std::string mutate(const std::string& text, std::mt19937& rng)
{
	return test::mutate_text(text, rng, Fuzz_pieces);
}

} // namespace

TEST_F(ControlsTable, FuzzMutatedTablesNeverCrash)
{
	start();
	// The engine's own output is the base: every syntax of the writer, plus the legacy one.
	CC_preset extra("Pad", Preset_t::tbl);
	extra.bindings = Control_config_presets[0].bindings;
	extra.bindings[FIRE_PRIMARY].first = CC_bind(CID_MOUSE, 1, CCF_BUTTON);
	Control_config_presets.push_back(extra);
	ASSERT_EQ(control_config_common_write_tbl(true, false), 0);
	std::string base = read_all((user() / "data/tables/controlconfigdefaults.tbl").string());
	base += "#ControlConfigPreset\n$Name: Pad\n$Bind Name: Turn Left\n$Key Default: KEY_Q\n$Key Mod Shift: 1\n"
	        "$Joy Default: 3\n$Bind: FIRE_PRIMARY\n  $Primary:\n    $Controller: CID_MOUSE\n    $Flags: BUTTON\n"
	        "    $Input: LEFT_BUTTON\n#End\n";
	// Ends the session used to write the base, because each round below does its own start and
	// stop.
	stop();

	// Error output goes to /dev/null during the rounds, because broken tables produce a great many
	// messages. The old stream is kept so it can be put back afterwards.
	std::FILE* saved = stderr;
	stderr = std::fopen("/dev/null", "w");
	std::vector<std::string> warnings;
	// Warnings are collected in the local vector, so the recorder has to be unset before that
	// vector goes out of scope.
	os::dialogs::set_warning_recorder(&warnings);
	Cmdline_noparseerrors = 1;
	// The fixed seed gives the same sequence of mutations on each run, so a failing round can be
	// repeated.
	std::mt19937 rng(20261228);
	// Sanitizer builds run much slower, so they do fewer rounds.
	const int rounds = test::sanitizer_build ? 40 : 150;
	for (int round = 0; round < rounds; ++round) {
		// Each round starts from the built-in presets, so a failure depends on that round's table
		// and not on what earlier ones left behind.
		control_config_common_init_bindings();
		table(mutate(base, rng));
		start();
		try {
			control_config_common_load_overrides();
		} catch (const os::dialogs::DialogException&) {
			// A fatal table error ends the read, as it ends the game for a player.
		}
		// However the read ended, there must still be one entry per action here and in every
		// preset, because other code indexes these lists by action number.
		ASSERT_EQ(Control_config.size(), static_cast<size_t>(CCFG_MAX));
		for (const auto& preset : Control_config_presets) {
			ASSERT_EQ(preset.bindings.size(), static_cast<size_t>(CCFG_MAX));
			for (const auto& pair : preset.bindings) {
				for (const CC_bind* bind : {&pair.first, &pair.second}) {
					// Stick bindings must hold a button from 0 to JOY_TOTAL_BUTTONS - 1. An input
					// such as 99999 therefore has to be refused by the reader, not stored.
					if (bind->get_cid() >= CID_JOY0) {
						ASSERT_GE(bind->get_btn(), 0);
						ASSERT_LT(bind->get_btn(), JOY_TOTAL_BUTTONS);
					}
				}
			}
		}
		// An exception may have left the parse half done, so it is ended before the session stops
		// and the next round begins.
		stop_parse();
		stop();
	}
	os::dialogs::set_warning_recorder(nullptr);
	std::fclose(stderr);
	stderr = saved;
	// If no warning was recorded, the mutations never reached the reader's checks and the rounds
	// above would have proved nothing.
	EXPECT_FALSE(warnings.empty());
}
