/*
 * Exercises the table that maps each game action to keyboard, mouse and joystick inputs, from its
 * start-up contents down to how a press or an axis reading comes out. The table, its presets and
 * the ignore counts are global state, so tests that read or change them run on a fixture which
 * rebuilds the defaults before and after. The other tests work on bindings, pairs and name
 * conversions built on the spot. Log lines and warnings are collected and compared as well,
 * because bad input is expected to be reported while the program carries on.
 */
#include "controlconfig/controlsconfig.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "io/joy.h"
#include "io/key.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "test_util.h"

namespace {

// The debug log keeps its lines only once it is open.
void open_log()
{
	// The log is shared by the whole process, so an earlier test may have opened it already. The
	// filters are loaded before the log is opened.
	if (!outwnd_is_open()) {
		load_filter_info();
		outwnd_init();
	}
}

// Control_config, Control_config_presets and Ignored_keys outlive a test. Building the defaults on
// both sides keeps a cleared or locked action from reaching the next test, whatever order they run
// in.
class ControlTable : public ::testing::Test {
  protected:
	void SetUp() override { control_config_common_init_bindings(); }
	void TearDown() override
	{
		control_config_common_init_bindings();
		// The ignore counts are reset by hand here: a count left at 2 would swallow the next two
		// presses of that action in a later test.
		for (int& n : Ignored_keys) {
			n = 0;
		}
	}
};

} // namespace

TEST_F(ControlTable, StartUpHoldsEveryActionAndTheDefaultPreset)
{
	{
		// Player mode lasts only for this inner block, so the checks below run in the normal test
		// mode again.
		const test::ScopedPlayerMode logging;
		open_log();
		// SetUp has built the table once already. Clearing here leaves only the lines of the build
		// that follows.
		outwnd_clear_log_history();
		control_config_common_init_bindings();
	}
	std::vector<std::string> disabled;
	for (const auto& entry : outwnd_get_log_history()) {
		if (entry.text.find("Control item defined without a valid tab. Disabling: ") != TQX_string::npos) {
			disabled.emplace_back(entry.text.c_str());
		}
	}
	// CUSTOM_CONTROL_3 is disabled too, as checked further down, yet it has no line here. A
	// disabled action therefore need not have logged this message.
	ASSERT_EQ(disabled.size(), 2u);
	EXPECT_NE(disabled[0].find("Show Objectives"), std::string::npos) << disabled[0];
	EXPECT_NE(disabled[1].find("Show Nav Map"), std::string::npos) << disabled[1];

	ASSERT_EQ(Control_config.size(), static_cast<size_t>(CCFG_MAX));
	ASSERT_EQ(Control_config_presets.size(), 1u);
	EXPECT_EQ(Control_config_presets[0].name, "default");
	EXPECT_EQ(Control_config_presets[0].get_type(), Preset_t::hardcode);
	// The action id is the index in both lists, so the default preset has to match the live table
	// entry by entry.
	for (int i = 0; i < CCFG_MAX; ++i) {
		EXPECT_TRUE(Control_config_presets[0].bindings[static_cast<size_t>(i)] == Control_config[static_cast<size_t>(i)]) << i;
	}
	EXPECT_TRUE(Control_config[SHOW_GOALS].disabled);
	EXPECT_TRUE(Control_config[SHOW_NAVMAP].disabled);
	EXPECT_TRUE(Control_config[CUSTOM_CONTROL_3].disabled);
	EXPECT_FALSE(Control_config[FIRE_PRIMARY].disabled);

	// 0x3012 is Alt-Shift-E: 0x2000 for Alt, 0x1000 for Shift and 0x12 for the key. An empty
	// CC_bind() checks that this half of the pair has no default.
	const struct {
		IoActionId id;
		CC_bind first, second;
	} rows[] = {
		{FIRE_PRIMARY, CC_bind(CID_KEYBOARD, KEY_LCTRL), CC_bind(CID_JOY0, 0)},
		{ESCORT_CLEAR, CC_bind(CID_KEYBOARD, 0x3012), CC_bind()},
		{PADLOCK_UP, CC_bind(), CC_bind(CID_JOY0, 128)},
		{JOY_HEADING_AXIS, CC_bind(CID_JOY0, 0, CCF_AXIS), CC_bind(CID_MOUSE, 0, CCF_AXIS)},
		{JOY_BANK_AXIS, CC_bind(CID_JOY0, 3, CCF_AXIS), CC_bind()},
		{JOY_ABS_THROTTLE_AXIS, CC_bind(), CC_bind()},
	};
	for (const auto& row : rows) {
		EXPECT_TRUE(Control_config[row.id].first == row.first) << row.id;
		EXPECT_TRUE(Control_config[row.id].second == row.second) << row.id;
	}
	EXPECT_EQ(Control_config[FORWARD_THRUST].conflict_groups, 3);
	EXPECT_EQ(Control_config[PHOTO_MODE_FILTER_NEXT].conflict_groups, CONFLICT_GROUP_PHOTO_MODE);
	EXPECT_EQ(Control_config[JOY_HEADING_AXIS].indexXSTR, 1016);
}

TEST(ControlBinding, ValidationKeepsOnlyWhatTheDeviceCanHold)
{
	// Button -1 makes a binding empty, and an empty binding keeps no flags, so the axis flag is
	// gone as well.
	const CC_bind joystick_none(CID_JOY0, -1, CCF_AXIS);
	EXPECT_TRUE(joystick_none.empty());
	EXPECT_EQ(joystick_none.get_flags(), 0);
	// A keyboard loses the axis flag but keeps the inversion; the mouse below loses the hat flag
	// and keeps the axis.
	EXPECT_EQ(CC_bind(CID_KEYBOARD, 5, CCF_AXIS | CCF_INVERTED).get_flags(), CCF_INVERTED);
	EXPECT_EQ(CC_bind(CID_MOUSE, 1, CCF_HAT | CCF_AXIS).get_flags(), CCF_AXIS);

	CC_bind inverted(CID_JOY0, 2, CCF_AXIS | CCF_INVERTED);
	// Clearing removes the input but leaves the inversion in place; only validate() drops it,
	// since the binding is then empty.
	inverted.clear();
	EXPECT_TRUE(inverted.empty());
	EXPECT_EQ(inverted.get_flags(), CCF_INVERTED);
	inverted.validate();
	EXPECT_EQ(inverted.get_flags(), 0);
}

TEST(ControlBinding, ConflictsFollowTheInputTheyAddress)
{
	// An equal number is not enough for a conflict: device and kind of input must match too.
	// Button 5 and axis 5 used as a button are separate inputs, and so are the plain and inverted
	// halves of axis 2.
	const struct {
		CC_bind a, b;
		bool conflict;
	} cases[] = {
		{CC_bind(CID_JOY0, 3), CC_bind(CID_JOY0, 128, CCF_HAT), false},
		{CC_bind(CID_JOY0, 128, CCF_HAT), CC_bind(CID_JOY0, 128, CCF_HAT), true},
		{CC_bind(CID_JOY0, 5), CC_bind(CID_JOY0, 5, CCF_AXIS_BTN), false},
		{CC_bind(CID_JOY0, 26), CC_bind(CID_JOY0, 26, CCF_AXIS_BTN), false}, // not a gamepad here
		{CC_bind(CID_JOY0, 2, CCF_AXIS_BTN), CC_bind(CID_JOY0, 2, CCF_AXIS_BTN | CCF_INVERTED), false},
		{CC_bind(CID_JOY0, 2, CCF_AXIS_BTN), CC_bind(CID_JOY0, 2, CCF_AXIS_BTN), true},
		{CC_bind(CID_KEYBOARD, KEY_A), CC_bind(CID_KEYBOARD, KEY_A), true},
		{CC_bind(CID_KEYBOARD, KEY_A), CC_bind(CID_JOY0, KEY_A), false},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(c.a.conflicts_with(c.b), c.conflict) << c.a.get_btn() << "/" << c.b.get_btn();
	}
}

TEST(ControlBinding, TakingABindingKeepsOnePerDevice)
{
	CCB pair;
	pair.first = CC_bind(CID_KEYBOARD, KEY_A);
	pair.second = CC_bind(CID_KEYBOARD, KEY_A);
	// Both halves hold the key being taken. The first keeps it and the second is emptied, so the
	// pair ends with one copy.
	pair.take(CC_bind(CID_KEYBOARD, KEY_A), -1);
	EXPECT_TRUE(pair.first == CC_bind(CID_KEYBOARD, KEY_A));
	EXPECT_TRUE(pair.second.empty());

	// Joystick button 4 sits in the second half when button 2 is taken for the same joystick.
	// Without sharing the old one is removed; with sharing it stays.
	for (const bool share : {false, true}) {
		CCB joy;
		joy.second = CC_bind(CID_JOY0, 4);
		joy.take(CC_bind(CID_JOY0, 2), 0, share);
		EXPECT_EQ(joy.second.empty(), !share);
	}

	CCB full;
	full.first = CC_bind(CID_MOUSE, 0);
	full.second = CC_bind(CID_JOY0, 1);
	const CCB before = full;
	// Both halves are occupied by other devices, so with -1 there is no room and the pair stays as
	// it was.
	full.take(CC_bind(CID_KEYBOARD, KEY_B), -1);
	EXPECT_TRUE(full == before);
	// The result is a pointer into the pair itself, not a copy.
	EXPECT_EQ(full.find_flags(0), &full.first);
	EXPECT_EQ(CCB().get_btn(CID_MOUSE), -1);
}

TEST(ControlNames, TableNamesConvertBothWays)
{
	// The modifiers have one fixed order, Alt before Shift; the reverse gives -1 although it means
	// the same keys.
	EXPECT_EQ(KeyboardToVal("ALT-SHIFT-KEY_E"), 0x3012);
	EXPECT_EQ(KeyboardToVal("SHIFT-ALT-KEY_E"), -1);
	EXPECT_EQ(KeyboardToVal("KEY_SHIFTED"), 0x1000);
	EXPECT_EQ(ValToKeyboard(CC_bind(CID_KEYBOARD, 0x45)), "KEY_NUMLOCK");
	EXPECT_EQ(ValToKeyboard(CC_bind(CID_KEYBOARD, 0x3012)), "ALT-SHIFT-KEY_E");
	// The 0x4000 bit has no name and is dropped, so 0x4014 reads like 0x14 and the conversion back
	// would not restore it.
	EXPECT_EQ(ValToKeyboard(CC_bind(CID_KEYBOARD, 0x4014)), "KEY_T");
	EXPECT_EQ(MouseToVal("WHEEL_DOWN"), 6);
	EXPECT_EQ(MouseToVal("Z_AXIS"), 2);
	EXPECT_EQ(JoyToVal("0"), 0);
	EXPECT_EQ(JoyToVal("12"), 12);
	EXPECT_EQ(JoyToVal("V_AXIS"), 7);
	EXPECT_EQ(CCFToVal("AXIS_BTN, INVERTED"), CCF_AXIS_BTN | CCF_INVERTED);
	EXPECT_EQ(ValToCCF(0x18), "INVERTED, AXIS");
	// A flag value without a known name reads NONE, as do action numbers that match no action.
	EXPECT_EQ(ValToCCF(0x80), "NONE");
	EXPECT_EQ(ValToAction(141), "NONE");
	EXPECT_EQ(ValToAction(-1), "NONE");
	EXPECT_EQ(ActionToVal("VR_RECENTER"), VR_RECENTER);
	EXPECT_EQ(CIDToVal("CID_JOY2"), CID_JOY2);
	EXPECT_EQ(CCTabToVal("nonsense"), NO_TAB);
}

// Inputs named in a player's files that no device has: each warns and reads as no input, so its
// binding stays empty and the game goes on.
TEST(ControlNames, InputsNoDeviceHasWarnAndLeaveTheBindingEmpty)
{
	const struct {
		const char* what;
		std::function<short()> read;
	} names[] = {
		{"mouse axis 3", [] { return MouseToVal("RX_AXIS"); }},
		{"unknown mouse input", [] { return MouseToVal("THUMB"); }},
		{"unknown joystick input", [] { return JoyToVal("abc"); }},
		{"joystick number with a tail", [] { return JoyToVal("12x"); }},
		{"button 132", [] { return JoyToVal("132"); }},
		{"button 500", [] { return JoyToVal("500"); }},
		{"negative button", [] { return JoyToVal("-7"); }},
		{"beyond 16 bits", [] { return JoyToVal("70000"); }},
		{"through the device's reader", [] { return InputToVal(CID_JOY1, "131x"); }},
	};
	for (const auto& n : names) {
		std::vector<std::string> warnings;
		// The recorder holds a pointer to this local vector, so it is taken off before the vector
		// goes out of scope.
		os::dialogs::set_warning_recorder(&warnings);
		EXPECT_EQ(n.read(), -1) << n.what;
		os::dialogs::set_warning_recorder(nullptr);
		EXPECT_EQ(warnings.size(), 1u) << n.what;
	}
	// 131 is the last number accepted; 132 was refused above.
	EXPECT_EQ(JoyToVal("131"), 131);
}

TEST_F(ControlTable, DisplayTextsAndKeyLookups)
{
	EXPECT_EQ(CC_bind(CID_JOY1, 130).textify(), "Joy-1 Hat Left");
	EXPECT_EQ(CC_bind(CID_JOY0, 2, CCF_AXIS_BTN | CCF_INVERTED).textify(), "Joy-0 Z Axis -");
	EXPECT_EQ(CC_bind(CID_MOUSE, 1, CCF_AXIS).textify(), "Mouse Y Axis");
	EXPECT_EQ(CC_bind().textify(), "None");
	EXPECT_STREQ(textify_scancode_universal(0x2038), "Alt");
	EXPECT_STREQ(textify_scancode_universal(KEY_SHIFTED | KEY_T), "Shift-T");

	// A modifier alone matches no action. Key texts ignore case but not modifier order, whereas
	// the action names below are case-sensitive and report failure as CCFG_MAX rather than -1.
	EXPECT_EQ(translate_key_to_index("Alt", false), -1);
	EXPECT_EQ(translate_key_to_index("alt-shift-e", false), ESCORT_CLEAR);
	EXPECT_EQ(translate_key_to_index("Shift-Alt-E", false), -1);
	EXPECT_EQ(find_control_by_text("Turn Left"), YAW_LEFT);
	EXPECT_EQ(find_control_by_text("turn left"), CCFG_MAX);
	EXPECT_EQ(find_control_by_text("Fire Primary Weapon"), FIRE_PRIMARY);

	// The live binding is gone, yet the key is still recognised as that of ESCORT_CLEAR. The text
	// becomes None, and Failed_key_index tells the caller which action lacks a binding.
	Control_config[ESCORT_CLEAR].clear();
	Failed_key_index = -1;
	char key[] = "Alt-Shift-E";
	ASSERT_NE(translate_key(key), nullptr);
	EXPECT_STREQ(translate_key(key), "None");
	EXPECT_EQ(Failed_key_index, ESCORT_CLEAR);
}

TEST(ControlReading, JoystickScalingFollowsDeadZoneAndSensitivity)
{
	const int saved_sensitivity = Joy_sensitivity;
	const int saved_dead_zone = Joy_dead_zone_size;
	Joy_dead_zone_size = 10;
	const struct {
		// The centre is 32768 and a dead zone of 10 reaches 6553 to each side, so 26215 and 39321
		// still read 0. From there the rest is stretched to full range: 49152 lies 0.375 of the
		// way out, giving 24576 at sensitivity 9. At sensitivity 0 the result equals 0.375 to the
		// fifth power times 65536, which is 486.
		int sensitivity, raw, reading;
	} cases[] = {
		{9, 26215, 0}, {9, 39321, 0}, {9, 0, -65536}, {9, 65535, 65533}, {9, 49152, 24576}, {0, 49152, 486},
	};
	for (const auto& c : cases) {
		Joy_sensitivity = c.sensitivity;
		EXPECT_EQ(joy_get_scaled_reading(c.raw), c.reading) << c.sensitivity << " " << c.raw;
	}
	// The checks above are EXPECTs, which do not end the test, so the globals are restored even
	// after a failure.
	Joy_sensitivity = saved_sensitivity;
	Joy_dead_zone_size = saved_dead_zone;

	// One value runs through all three calls: an absolute axis mirrors 1000 to 64536, a relative
	// one negates that to -64536, and a trigger leaves it alone.
	int v = 1000;
	maybe_invert(true, CC_TYPE_AXIS_ABS, v);
	EXPECT_EQ(v, 65536 - 1000);
	maybe_invert(true, CC_TYPE_AXIS_REL, v);
	EXPECT_EQ(v, 1000 - 65536);
	maybe_invert(true, CC_TYPE_TRIGGER, v);
	EXPECT_EQ(v, 1000 - 65536);
}

TEST_F(ControlTable, IgnoredPressesAndKeysOfTriggerActions)
{
	const int key = Control_config[TARGET_NEXT].first.get_btn();
	// A count of 2 swallows two presses and lets the third through. The used marks are cleared
	// between checks so that only the count decides.
	Ignored_keys[TARGET_NEXT] = 2;
	EXPECT_EQ(check_control(TARGET_NEXT, key), 0);
	control_config_clear_used_status();
	EXPECT_EQ(check_control(TARGET_NEXT, key), 0);
	control_config_clear_used_status();
	EXPECT_EQ(check_control(TARGET_NEXT, key), 1);
	EXPECT_EQ(check_control(TARGET_NEXT, KEY_Q), 0);

	// -1 is not counted down: the action stays silent until the value is changed.
	Ignored_keys[TARGET_NEXT] = -1;
	for (int i = 0; i < 3; ++i) {
		EXPECT_EQ(check_control(TARGET_NEXT, key), 0);
	}
	EXPECT_EQ(Ignored_keys[TARGET_NEXT], -1);

	Control_config[TARGET_NEXT].locked = true;
	// With the count back at 0, the ignore count cannot be what holds the press back.
	Ignored_keys[TARGET_NEXT] = 0;
	EXPECT_EQ(check_control(TARGET_NEXT, key), 0);
}
