// The controls screen: its editing operations as scripts drive them (no gadgets, sounds or events)
// and the classic screen over them, with keys, mouse and popups injected headless.

#include <gtest/gtest.h>

#include <cstring>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/image_writers.h"
#include "controlconfig/controlsconfig_screen.h"
#include "gamehelp/contexthelp.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "vantor2/vantor2.h"
#include "graphics/fixed_font.h"
#include "io/joy_fixture.h"
#include "io/key.h"
#include "io/mouse.h"
#include "osapi/dialogs.h"
#include "popup/popup.h"
#include "popup/popup_internal.h"
#include "scripting/dialog_hooks.h"
#include "test_util.h"
#include "ui/ui_fixture.h"
#include "scripting/hook_test_actions.h"

namespace {

using namespace control_config_screen;

// Runs the screen on generated images and fresh bindings. Much of what it touches is process-wide:
// bindings, presets, popup budget, warning recorder, key state and the event queue. The destructor
// closes a screen that a test left open first, while the images and input are still there, and
// then resets the shared state. Where a screen function ends in a bool, true marks a scripted
// call, which makes no sounds and posts no events.
class ControlsScreenTest : public ::testing::Test {
  protected:
	hook_test::LuaActions lua;
	ControlsScreenTest()
	{
		const auto solid = [](int w, int h) { return imgtest::png(imgtest::image::solid(w, h, 0x203040ff)); };
		images.write("data/interface/ControlConfig.png", solid(640, 480));
		images.write("data/interface/ControlConfig-m.png",
		             imgtest::png(imgtest::image::solid(640, 480, 0xffffffff), 1));
		images.write("data/interface/Pop2.png", solid(443, 163));
		images.write("data/interface/Pop3.png", solid(443, 163));
		for (int i = 0; i < 3; ++i) {
			images.write("data/interface/slider000" + std::to_string(i) + ".png", solid(15, 20));
		}
		images.rescan();
		control_config_common_init_bindings();
		Game_mode = GM_NORMAL;
		// Every closing must say whether the options were accepted. The answer is kept so that a
		// test can check both that the hook ran once and what it said.
		lua.action(*OnControlsConfigMenuClosedHook, [this] {
			EXPECT_TRUE(hookvar::has_value("OptionsAccepted"));
			closed_hook.push_back(hookvar::bool_of("OptionsAccepted"));
		});
		popup_set_headless_frame_budget(20);
		os::dialogs::set_warning_recorder(&warnings);
	}
	~ControlsScreenTest() override
	{
		if (control_config_screen_open()) {
			control_config_close(false);
		}
		popup_set_headless_frame_budget(-1);
		// The recorder points at a member, so it has to be removed before the fixture's fields go.
		os::dialogs::set_warning_recorder(nullptr);
		Current_key_down = 0;
		key_flush();
		Game_mode = 0;
		control_config_common_init_bindings();
	}

	// Empties the queue and returns the last event in it, or -1 for none. Earlier events are lost,
	// and a second call gives -1 until something new is posted.
	int last_event()
	{
		int last = -1;
		for (int e = gameseq_get_event(); e != -1; e = gameseq_get_event()) {
			last = e;
		}
		return last;
	}

	// A plain file where the presets folder belongs: no preset file can be written.
	void block_preset_files()
	{
		images.write_text("data/players/presets", "not a folder");
		images.rescan();
	}

	// A preset of the bindings in force, so that accepting them asks for no name.
	void list_current_as_preset(const char* name)
	{
		CC_preset p(name, Preset_t::pst);
		for (const auto& ci : Control_config) {
			p.bindings.push_back(ci);
		}
		Control_config_presets.push_back(p);
	}

	// The key typed reaches the screen in the second of two frames.
	void frame(int key = 0)
	{
		if (key != 0) {
			uitest::ScopedUiInput::type(key);
		}
		// Time moves 20 ms per frame, so 40 ms per call. The loop asks about the screen each time
		// because the first frame may close it.
		for (int i = 0; i < 2 && control_config_screen_open(); ++i) {
			input.advance(20);
			control_config_do_frame(0.02f);
		}
	}

	static void clear_all_bindings()
	{
		for (auto& ci : Control_config) {
			ci.clear();
		}
	}

	// Each popup opened gets the next key of the list in its first frames; its text is kept.
	void answer_popups(std::vector<int> keys)
	{
		popup_keys = std::move(keys);
		lua.action(*scripting::hooks::OnDialogFrame, [this] {
			const std::string text = Popup_info.raw_text;
			// A frame counts as a new popup when its text differs from the last one kept, or when
			// every text kept has had its key. The second rule gives a question that comes back
			// with the same words its own entry and key.
			if (popup_texts.empty() || popup_texts.back() != text || answered == popup_texts.size()) {
				popup_texts.push_back(text);
			}
			// At most one key goes to each entry. With the list used up nothing is typed, but a
			// further popup still adds an entry, so three texts for three keys show that no fourth
			// popup came.
			if (answered < popup_texts.size() && answered < popup_keys.size()) {
				uitest::ScopedUiInput::type(popup_keys[answered]);
				++answered;
			}
		});
	}

	static CC_bind key(int k) { return CC_bind(CID_KEYBOARD, static_cast<short>(k)); }

	test::ScopedStateMachine machine;
	bmtest::ImageFolder images;
	graphicstest::ScopedFixedFont font;
	uitest::ScopedUiInput input;
	std::vector<bool> closed_hook;
	std::vector<std::string> warnings;
	std::vector<int> popup_keys;
	std::vector<std::string> popup_texts;
	// Number of keys typed so far, and so the index of the next one. Reset it together with
	// popup_texts, because the two are compared.
	size_t answered = 0;
};

TEST_F(ControlsScreenTest, AConflictInASharedGroupBlocksAcceptUntilClearConflict)
{
	clear_all_bindings();
	control_config_init(true);
	Control_config[FIRE_SECONDARY].first = key(KEY_X);
	control_config_bind(FIRE_PRIMARY, key(KEY_X), selItem::Primary, true);
	control_config_conflict_check();
	EXPECT_EQ(Conflicts[FIRE_PRIMARY].first, FIRE_SECONDARY);
	EXPECT_EQ(Conflicts[FIRE_SECONDARY].first, FIRE_PRIMARY) << "each action's entry names the other";
	EXPECT_EQ(Conflicts_tabs[Control_config[FIRE_PRIMARY].tab], 1);
	// Listing the bindings first removes the other ground for refusal, a missing preset, so only
	// the conflict can block the accept.
	list_current_as_preset("conflicting");
	EXPECT_FALSE(control_config_accept(true));
	EXPECT_TRUE(closed_hook.empty());

	// The action named keeps its binding and the one it conflicts with loses its own. That changes
	// the bindings, so the preset listed above no longer matches them and another is needed.
	EXPECT_TRUE(control_config_clear_other(FIRE_SECONDARY, true));
	EXPECT_TRUE(Control_config[FIRE_PRIMARY].first.empty()) << "the other action's binding is cleared";
	EXPECT_EQ(Control_config[FIRE_SECONDARY].first, key(KEY_X));
	EXPECT_EQ(Conflicts[FIRE_SECONDARY].first, -1);
	EXPECT_FALSE(control_config_clear_other(FIRE_SECONDARY, true)) << "nothing left to clear";

	EXPECT_FALSE(control_config_accept(true)) << "a script must create a preset for custom bindings first";
	list_current_as_preset("resolved");
	EXPECT_TRUE(control_config_accept(true));
	EXPECT_EQ(closed_hook, std::vector<bool>{true});
	EXPECT_TRUE(input.sounds.empty()) << "scripts hear nothing";
	EXPECT_EQ(last_event(), -1) << "scripts post no events";
	control_config_close(true);
}

TEST_F(ControlsScreenTest, DisabledActionsYieldConflictingBindings)
{
	clear_all_bindings();
	Control_config[FIRE_PRIMARY].first = key(KEY_Y);
	Control_config[CYCLE_NEXT_PRIMARY].disabled = true;
	Control_config[CYCLE_NEXT_PRIMARY].first = key(KEY_Y);
	// The check changes bindings as well as reporting on them: the disabled action loses its key,
	// so no conflict is left to report.
	control_config_conflict_check();
	EXPECT_TRUE(Control_config[CYCLE_NEXT_PRIMARY].empty());
	EXPECT_EQ(Control_config[FIRE_PRIMARY].first, key(KEY_Y));
	EXPECT_EQ(Conflicts[FIRE_PRIMARY].first, -1);
}

TEST_F(ControlsScreenTest, UndoKeepsTheLastTenEditsAndTakesClearAllBackInOneStep)
{
	control_config_init(true);
	const CCB before = Control_config[FIRE_PRIMARY];
	const int keys[] = {KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_J, KEY_K, KEY_L};
	for (const int k : keys) {
		// Eleven edits meet a limit of ten, so the record of the step from the original binding to
		// A falls out. Ten undos lead back from L to A, and the eleventh finds nothing to do.
		control_config_bind(FIRE_PRIMARY, key(k), selItem::Primary, true);
	}
	EXPECT_EQ(Undo_controls.size(), 10u);
	for (int i = 0; i < 11; ++i) {
		control_config_do_undo(true);
	}
	EXPECT_EQ(Control_config[FIRE_PRIMARY].first, key(KEY_A)) << "the oldest edit was dropped";
	EXPECT_NE(static_cast<CCB>(Control_config[FIRE_PRIMARY]), before);

	control_config_bind(FIRE_PRIMARY, key(KEY_A), selItem::Primary, true);
	EXPECT_TRUE(Undo_controls.empty()) << "a binding equal to the stored one records nothing";

	// A full copy, because clearing touches the whole table and a single undo must bring all of it
	// back.
	const TQX_vector<CCI> saved = Control_config;
	EXPECT_TRUE(control_config_clear_all(true));
	EXPECT_TRUE(Control_config[FIRE_PRIMARY].empty());
	EXPECT_FALSE(control_config_clear_all(true));
	control_config_do_undo(true);
	for (size_t i = 0; i < Control_config.size(); ++i) {
		EXPECT_EQ(static_cast<CCB>(Control_config[i]), static_cast<CCB>(saved[i])) << i;
	}
	control_config_close(true);
}

TEST_F(ControlsScreenTest, NextPresetReturnsToThePresetThenStepsThroughTheList)
{
	control_config_init(true);
	EXPECT_FALSE(control_config_do_reset(true, true)) << "no difference from the only preset";

	for (const int k : {KEY_1, KEY_2}) {
		// Each added preset differs from the first in one binding, so the key on FIRE_PRIMARY
		// tells which preset is in force.
		CC_preset p = Control_config_presets[0];
		CC_preset other("p" + std::to_string(k), Preset_t::pst);
		other = p;
		other.name = "p" + std::to_string(k);
		other.bindings[FIRE_PRIMARY].first = key(k);
		Control_config_presets.push_back(other);
	}
	const auto fire = [] { return Control_config[FIRE_PRIMARY].first; };
	const CC_bind base = Control_config_presets[0].bindings[FIRE_PRIMARY].first;
	// From position 0 the steps go to 1, to 2, back to 0 and to 1 again, wrapping at the end of
	// the three presets.
	const CC_bind expected[] = {key(KEY_1), key(KEY_2), base, key(KEY_1)};
	for (const auto& e : expected) {
		EXPECT_TRUE(control_config_do_reset(true, true));
		EXPECT_EQ(fire(), e);
	}
	EXPECT_EQ(Defaults_cycle_pos, 1u);
	control_config_do_undo(true);
	EXPECT_EQ(fire(), base);
	EXPECT_EQ(Defaults_cycle_pos, 0u) << "one undo returns the position too";

	control_config_bind(FIRE_PRIMARY, key(KEY_Q), selItem::Primary, true);
	// The first argument allows stepping on to the next preset. With false a call only takes edits
	// back, so the second one has nothing to do and returns false.
	EXPECT_TRUE(control_config_do_reset(false, true)) << "the first press returns to the preset in force";
	EXPECT_EQ(fire(), base);
	EXPECT_FALSE(control_config_do_reset(false, true));
	control_config_close(true);
}

TEST_F(ControlsScreenTest, ScriptedBindingReadsKeysMouseClicksAndMouseAxes)
{
	control_config_init(true);
	struct Case {
		int key;
		// 1 ends the binding, by a bind or a cancel; 0 keeps waiting for input; -1 refuses the key
		// and goes on.
		int result;
		CC_bind bound;
	};
	// Ctrl is dropped from the stored key, while Shift stays part of it.
	const Case cases[] = {
		{KEY_F1, -1, {}},
		{KEY_CTRLED | KEY_X, 1, key(KEY_X)},
		{KEY_SHIFTED | KEY_X, 1, key(KEY_SHIFTED | KEY_X)},
	};
	for (const Case& c : cases) {
		Control_config[FIRE_PRIMARY].clear();
		Current_key_down = c.key;
		// This call turns binding mode on by itself: no control_config_do_bind comes before it,
		// yet the refused F1 leaves the mode on.
		EXPECT_EQ(control_config_bind_key_on_frame(FIRE_PRIMARY, selItem::Primary, true), c.result) << c.key;
		if (c.result == 1) {
			EXPECT_EQ(Control_config[FIRE_PRIMARY].first, c.bound) << c.key;
			EXPECT_FALSE(Binding_mode) << "a scripted binding leaves the mode";
		} else {
			EXPECT_TRUE(Binding_mode) << "binding goes on after a key that may not be bound";
		}
		// Ends the mode that a refused key leaves on, so the next case starts afresh.
		control_config_do_cancel(false, true);
	}

	// Shift alone binds, on its release, only the two actions held to glide or bank.
	for (const int action : {static_cast<int>(FIRE_PRIMARY), static_cast<int>(GLIDE_WHEN_PRESSED)}) {
		Control_config[action].clear();
		control_config_do_bind(true);
		// While Shift is down it may still become the modifier of another key, so the answer is 0.
		// Only the poll after its release can take it as a key of its own.
		key_mark(KEY_LSHIFT, 1, 0);
		Current_key_down = KEY_LSHIFT;
		EXPECT_EQ(control_config_bind_key_on_frame(action, selItem::Primary, true), 0) << action;
		key_mark(KEY_LSHIFT, 0, 0);
		Current_key_down = 0;
		const int released = control_config_bind_key_on_frame(action, selItem::Primary, true);
		EXPECT_EQ(released, action == GLIDE_WHEN_PRESSED ? 1 : 0) << action;
		EXPECT_EQ(Control_config[action].first, action == GLIDE_WHEN_PRESSED ? key(KEY_LSHIFT) : CC_bind()) << action;
		control_config_do_cancel(false, true);
	}

	Current_key_down = KEY_ESC;
	EXPECT_EQ(control_config_bind_key_on_frame(FIRE_PRIMARY, selItem::Primary, true), 1);
	EXPECT_FALSE(Binding_mode);
	// A cancel returns 1 just as a bind does; this text tells them apart.
	EXPECT_STREQ(bound_string, "Canceled");

	// The click that started binding is still down for 376 ms.
	Current_key_down = 0;
	Control_config[FIRE_PRIMARY].clear();
	control_config_do_bind(true);
	mouse_mark_button(MOUSE_LEFT_BUTTON, 1);
	// At 375 ms the held button is still ignored and the result is 0. One more millisecond makes
	// 376, and the same press binds as mouse button 0.
	input.advance(375);
	EXPECT_EQ(control_config_bind_key_on_frame(FIRE_PRIMARY, selItem::Primary, true), 0);
	input.advance(1);
	EXPECT_EQ(control_config_bind_key_on_frame(FIRE_PRIMARY, selItem::Primary, true), 1);
	EXPECT_EQ(Control_config[FIRE_PRIMARY].first, CC_bind(CID_MOUSE, 0));
	mouse_mark_button(MOUSE_LEFT_BUTTON, 0);

	// A mouse axis must move more than 7 to be chosen; Enter alone leaves with the failure sound.
	for (const int dx : {7, 8}) {
		// Clears the movement left by the pass before, so that 7 and 8 are each measured on their
		// own.
		mouse_reset_deltas();
		control_config_do_bind(true);
		mouse_event(100.0f, 100.0f, static_cast<float>(dx), 0.0f);
		const CC_bind found = control_config_detect_axis();
		EXPECT_EQ(found, dx > 7 ? CC_bind(CID_MOUSE, 0, CCF_AXIS) : CC_bind()) << dx;
		control_config_do_cancel(false, true);
	}
	mouse_reset_deltas();
	Current_key_down = KEY_ENTER;
	// Enter names no axis: it ends the mode with 1 but must leave the binding as it was.
	const CCB axis_before = Control_config[JOY_HEADING_AXIS];
	EXPECT_EQ(control_config_bind_key_on_frame(JOY_HEADING_AXIS, selItem::None, true), 1);
	EXPECT_FALSE(Binding_mode);
	EXPECT_EQ(static_cast<CCB>(Control_config[JOY_HEADING_AXIS]), axis_before);
	EXPECT_TRUE(input.sounds.empty());
	control_config_close(true);
}

TEST_F(ControlsScreenTest, SearchFindsTheFirstEnabledActionWithTheButton)
{
	control_config_init(true);
	for (auto& ci : Control_config) {
		ci.clear();
	}
	// The order of the actions decides, not the column. Action 5 holds N in its second binding and
	// is found before action 9, which has it in the first. Selected_item then says which column
	// matched.
	Control_config[5].second = key(KEY_N);
	Control_config[9].first = key(KEY_N);
	Control_config[12].first = key(KEY_M);
	Control_config[12].disabled = true;
	Current_key_down = KEY_N;
	EXPECT_EQ(control_config_search_key_on_frame(true), 5);
	EXPECT_EQ(Selected_item, selItem::Secondary);
	EXPECT_FALSE(Search_mode) << "a scripted search ends with a find";
	Current_key_down = KEY_M;
	EXPECT_EQ(control_config_search_key_on_frame(true), -1) << "a disabled action is not found";
	Current_key_down = KEY_ESC;
	// The search gives an action's index, -1 for no match and -2 when Esc ends it.
	EXPECT_EQ(control_config_search_key_on_frame(true), -2);
	EXPECT_FALSE(Search_mode);
	// The direction of an axis half is left out of the comparison.
	EXPECT_TRUE(same_button(CC_bind(CID_JOY0, 3, CCF_AXIS_BTN | CCF_INVERTED), CC_bind(CID_JOY0, 3, CCF_AXIS_BTN)));
	control_config_close(true);
}

TEST_F(ControlsScreenTest, ModifierAndInvertTogglesAndTheirRefusals)
{
	control_config_init(true);
	Control_config[FIRE_PRIMARY].clear();
	EXPECT_FALSE(control_config_toggle_modifier(KEY_SHIFTED, FIRE_PRIMARY, true)) << "no key binding";
	Control_config[FIRE_PRIMARY].first = key(KEY_X);
	EXPECT_TRUE(control_config_toggle_modifier(KEY_SHIFTED, FIRE_PRIMARY, true));
	EXPECT_EQ(Control_config[FIRE_PRIMARY].first, key(KEY_SHIFTED | KEY_X));
	// A toggle works on the modifiers already stored, so Shift followed by Alt adds up to both.
	EXPECT_TRUE(control_config_toggle_modifier(KEY_ALTED, FIRE_PRIMARY, true));
	EXPECT_EQ(Control_config[FIRE_PRIMARY].first, key(KEY_SHIFTED | KEY_ALTED | KEY_X));
	EXPECT_FALSE(control_config_toggle_modifier(KEY_ALTED, JOY_HEADING_AXIS, true)) << "an axis action";

	EXPECT_FALSE(control_config_toggle_invert(FIRE_PRIMARY, selItem::None, true));
	Control_config[JOY_HEADING_AXIS].first = CC_bind(CID_JOY0, 0, CCF_AXIS);
	Control_config[JOY_HEADING_AXIS].second = CC_bind(CID_MOUSE, 0, CCF_AXIS);
	// Only the column named is inverted, and the flip is recorded as an edit that undo can take
	// back.
	EXPECT_TRUE(control_config_toggle_invert(JOY_HEADING_AXIS, selItem::Secondary, true));
	EXPECT_FALSE(Control_config[JOY_HEADING_AXIS].first.is_inverted());
	EXPECT_TRUE(Control_config[JOY_HEADING_AXIS].second.is_inverted());
	control_config_do_undo(true);
	EXPECT_FALSE(Control_config[JOY_HEADING_AXIS].second.is_inverted());
	control_config_close(true);
}

TEST_F(ControlsScreenTest, CancelRestoresTheBindingsOfTheOpeningAndTellsScripts)
{
	// Taken before the screen opens, since that is the state a cancel must return to.
	const CCB before = Control_config[FIRE_PRIMARY];
	control_config_init(true);
	control_config_bind(FIRE_PRIMARY, key(KEY_Z), selItem::Primary, true);
	control_config_cancel_exit(true);
	EXPECT_EQ(static_cast<CCB>(Control_config[FIRE_PRIMARY]), before);
	EXPECT_EQ(closed_hook, std::vector<bool>{false});
	EXPECT_EQ(last_event(), -1);
	control_config_close(true);
}

TEST_F(ControlsScreenTest, ScriptedPresetsAreNotCreatedWhenTheirFileCannotBeWritten)
{
	block_preset_files();
	const size_t presets = Control_config_presets.size();
	Control_config[FIRE_PRIMARY].first = key(KEY_Z);
	EXPECT_FALSE(control_config_create_new_preset(Control_config_presets[0].name)) << "a built-in name";
	// The preset must not appear as if its file had been written.
	EXPECT_FALSE(control_config_create_new_preset("mine"));
	EXPECT_FALSE(control_config_clone_preset(Control_config_presets[0], "copy"));
	EXPECT_EQ(Control_config_presets.size(), presets);
	EXPECT_EQ(Control_config[FIRE_PRIMARY].first, key(KEY_Z)) << "a failed clone leaves the bindings alone";
	EXPECT_FALSE(control_config_use_preset_by_name("nowhere"));
}

TEST_F(ControlsScreenTest, TheScreenWrapsTabsScrollsAndShowsThePreset)
{
	control_config_init(false);
	ASSERT_TRUE(control_config_screen_open());
	frame();
	EXPECT_EQ(control_config_selected_preset_text(), "Preset: " + Control_config_presets[0].name);
	EXPECT_FALSE(control_config_conflict_shown());

	Tab = TARGET_TAB;
	// Setting Tab alone does not change the lines listed; the list has to be built again for the
	// new tab.
	control_config_list_prepare();
	// The tabs form a ring: going back from TARGET_TAB leads to COMPUTER_TAB, and going forward
	// from there returns.
	frame(KEY_SHIFTED | KEY_TAB);
	EXPECT_EQ(Tab, COMPUTER_TAB);
	frame(KEY_TAB);
	EXPECT_EQ(Tab, TARGET_TAB);
	EXPECT_EQ(Selected_line, 0);
	EXPECT_EQ(Scroll_offset, 0);
	ASSERT_GT(Num_cc_lines, 0);

	input.sounds.clear();
	frame(KEY_UP);
	EXPECT_EQ(input.count(InterfaceSounds::GENERAL_FAIL), 1) << "line 0 cannot go up";
	control_config_scroll_screen_up();
	EXPECT_EQ(input.count(InterfaceSounds::GENERAL_FAIL), 2);

	// The targeting tab is longer than the list: it scrolls and shows "More...".
	EXPECT_TRUE(control_config_more_shown());
	// The window moves by one line here, not by a whole page, so a single step up brings it back
	// to 0.
	control_config_scroll_screen_down();
	EXPECT_EQ(Scroll_offset, 1);
	control_config_scroll_screen_up();
	EXPECT_EQ(Scroll_offset, 0);
	for (int i = 1; i < Num_cc_lines; ++i) {
		control_config_scroll_line_down();
	}
	EXPECT_EQ(Selected_line, Num_cc_lines - 1);
	EXPECT_EQ(cc_line_query_visible(Selected_line), 1);
	EXPECT_EQ(cc_line_query_visible(Num_cc_lines), 0);

	// Cc_lines turns a line on display into the index of its action. Bindings that match no preset
	// make the name read custom.
	Control_config[Cc_lines[static_cast<size_t>(Selected_line)].cc_index].first = key(KEY_SHIFTED | KEY_F);
	frame();
	EXPECT_EQ(control_config_selected_preset_text(), "Preset: custom");

	// A tab whose lines all fit shows no "More..." and does not scroll down.
	int kept = 0;
	// The count rises only for enabled actions of this tab, since the conditions to its left must
	// hold first. Two of them stay and the rest are disabled, which takes them out of the list.
	for (auto& ci : Control_config) {
		if (ci.tab == COMPUTER_TAB && !ci.disabled && ++kept > 2) {
			ci.disabled = true;
		}
	}
	frame(KEY_SHIFTED | KEY_TAB);
	ASSERT_EQ(Tab, COMPUTER_TAB);
	EXPECT_EQ(Num_cc_lines, 2);
	EXPECT_FALSE(control_config_more_shown());
	input.sounds.clear();
	control_config_scroll_screen_down();
	EXPECT_EQ(input.count(InterfaceSounds::GENERAL_FAIL), 1);
	EXPECT_EQ(Scroll_offset, 0);
}

TEST_F(ControlsScreenTest, AConflictBlinksAndNamesTheOtherAction)
{
	clear_all_bindings();
	Control_config[FIRE_SECONDARY].first = key(KEY_X);
	Control_config[FIRE_PRIMARY].first = key(KEY_X);
	control_config_init(false);
	Tab = Control_config[FIRE_PRIMARY].tab;
	control_config_list_prepare();
	for (int i = 0; i < Num_cc_lines; ++i) {
		if (Cc_lines[static_cast<size_t>(i)].cc_index == FIRE_PRIMARY) {
			Selected_line = i;
		}
	}
	// The selected line has to be in view for its warning to be drawn. It starts at or below the
	// top of the window, so raising the offset reaches it.
	while (!cc_line_query_visible(Selected_line)) {
		++Scroll_offset;
	}
	frame();
	EXPECT_TRUE(control_config_conflict_shown());
	const int phase = control_config_conflict_bright();
	// 260 ms plus the two 20 ms frames make 300 ms, enough to pass the 250 ms of one phase and
	// short of the 500 ms of two.
	input.advance(260);
	frame();
	EXPECT_NE(control_config_conflict_bright(), phase) << "the warning blinks every 250 ms";
	// The other action's text is cut to the width of the message box.
	EXPECT_EQ(control_config_message_text().rfind("Control conflicts with:\nFire Sec", 0), 0u)
		<< control_config_message_text();
	EXPECT_STREQ(control_config_tooltip_handler("@CONFLICT"), "Conflict!");
	// Buttons are addressed by index: 9 is Cancel, 15 is Accept and 16 is Clear Conflict.
	EXPECT_TRUE(control_config_button(16)->enabled()) << "Clear Conflict while a conflict is drawn";

	input.sounds.clear();
	control_config_button_pressed(15);
	EXPECT_EQ(input.count(InterfaceSounds::GENERAL_FAIL), 1) << "Accept refused";
	EXPECT_EQ(last_event(), -1);
	control_config_button_pressed(16);
	// What counts as shown follows the drawing, so a frame has to pass before the cleared state is
	// seen.
	frame();
	EXPECT_FALSE(control_config_conflict_shown());
	EXPECT_EQ(control_config_tooltip_handler("@conflict"), nullptr);
}

TEST_F(ControlsScreenTest, ClassicAcceptAsksForANameAndSaysWhenTheSaveFails)
{
	control_config_init(false);
	Control_config[FIRE_PRIMARY].first = key(KEY_SHIFTED | KEY_Q);
	control_config_conflict_check();
	const size_t presets = Control_config_presets.size();

	// A built-in name is refused, then the player aborts.
	Current_preset_name = Control_config_presets[0].name;
	// The first Enter takes the name already filled in, the second closes the refusal, and Esc
	// leaves the name question that comes back. Those are the three texts counted below.
	answer_popups({KEY_ENTER, KEY_ENTER, KEY_ESC});
	EXPECT_FALSE(control_config_accept(false));
	ASSERT_EQ(popup_texts.size(), 3u);
	EXPECT_NE(popup_texts[1].find("You may not overwrite a default preset."), std::string::npos);

	// A good name whose file cannot be written is reported, not lost.
	block_preset_files();
	// The old action has to go before another is added, or both could answer the same popups.
	lua.clear(*scripting::hooks::OnDialogFrame);
	popup_texts.clear();
	answered = 0;
	Current_preset_name = "my-keys_2";
	answer_popups({KEY_ENTER, KEY_ENTER, KEY_ESC});
	EXPECT_FALSE(control_config_accept(false));
	ASSERT_EQ(popup_texts.size(), 3u);
	EXPECT_NE(popup_texts[1].find("could not be saved"), std::string::npos) << popup_texts[1];
	EXPECT_EQ(Control_config_presets.size(), presets);
	EXPECT_EQ(last_event(), -1) << "the screen stays";
	EXPECT_TRUE(closed_hook.empty());
}

TEST_F(ControlsScreenTest, ClassicBindingThroughTheScreenAndAcceptClosesWithoutAName)
{
	Tab = Control_config[FIRE_PRIMARY].tab;
	control_config_init(false);
	for (int i = 0; i < Num_cc_lines; ++i) {
		if (Cc_lines[static_cast<size_t>(i)].cc_index == FIRE_PRIMARY) {
			Selected_line = i;
		}
	}
	Selected_item = selItem::Primary;
	// Enter on the selected column starts binding. Until a key arrives, Cancel is enabled and
	// Accept is not.
	frame(KEY_ENTER);
	ASSERT_TRUE(Binding_mode);
	EXPECT_TRUE(control_config_button(9)->enabled()) << "Cancel while binding";
	EXPECT_FALSE(control_config_button(15)->enabled());
	frame();
	frame(KEY_P);
	EXPECT_FALSE(Binding_mode);
	EXPECT_EQ(Control_config[FIRE_PRIMARY].first, key(KEY_P));
	EXPECT_FALSE(control_config_button(9)->enabled());

	// Without a matching preset, accepting would open a popup that asks for a name.
	list_current_as_preset("with-p");
	input.sounds.clear();
	frame(KEY_CTRLED | KEY_ENTER);
	EXPECT_EQ(last_event(), GS_EVENT_PREVIOUS_STATE);
	EXPECT_EQ(input.count(InterfaceSounds::COMMIT_PRESSED), 1);
	EXPECT_EQ(closed_hook, std::vector<bool>{true});
	EXPECT_TRUE(popup_texts.empty());
	control_config_close(false);
	EXPECT_TRUE(Control_config_backup.empty());
	EXPECT_TRUE(Undo_controls.empty());
	// Takes out the preset added above, which closing the screen does not remove.
	Control_config_presets.pop_back();
}

TEST_F(ControlsScreenTest, TheGameStateOpensTheScreenAndEscapeLeavesIt)
{
	game_enter_state(GS_STATE_OPTIONS_MENU, GS_STATE_CONTROL_CONFIG);
	EXPECT_TRUE(control_config_screen_open());
	uitest::ScopedUiInput::type(KEY_ESC);
	// A typed key reaches the screen in the second frame, so the state runs twice.
	for (int i = 0; i < 2; ++i) {
		input.advance(20);
		game_do_state(GS_STATE_CONTROL_CONFIG);
	}
	EXPECT_EQ(last_event(), GS_EVENT_PREVIOUS_STATE);
	EXPECT_EQ(closed_hook, std::vector<bool>{false});
	EXPECT_TRUE(popup_texts.empty()) << "bindings equal to a preset leave without asking";
	// Esc only posts the event. Nothing in this test acts on it, so the state is left by hand.
	game_leave_state(GS_STATE_CONTROL_CONFIG, GS_STATE_OPTIONS_MENU);
	EXPECT_FALSE(control_config_screen_open());
}

TEST_F(ControlsScreenTest, ClicksSelectABindingColumnAndTheHelpOverlayTakesTheFirstKey)
{
	Tab = TARGET_TAB;
	control_config_init(false);
	frame();
	int lx = 0, ly = 0, lw = 0, lh = 0;
	control_config_list_geometry(lx, ly, lw, lh);
	struct Case {
		int x;
		selItem expected;
	};
	const cc_line& row1 = Cc_lines[1];
	// Two pixels past the start of a binding column lies inside it. The start of the row, outside
	// both columns, selects the action with no single binding.
	const Case cases[] = {
		{lx + row1.kx + 2, selItem::Primary},
		{lx + row1.jx + 2, selItem::Secondary},
		{lx + 2, selItem::None},
	};
	const int y = ly + row1.y + 2;
	for (const Case& c : cases) {
		Selected_line = 0;
		uitest::ScopedUiInput::move(c.x, y);
		frame();
		// Press and release get frames of their own, because the screen sees the button only when
		// a frame runs.
		uitest::ScopedUiInput::press();
		frame();
		uitest::ScopedUiInput::release();
		frame();
		input.advance(500);
		EXPECT_EQ(Selected_line, 1) << c.x;
		EXPECT_EQ(Selected_item, c.expected) << c.x;
	}

	// A bare overlay under the name the screen looks up; each of its lists gets two default
	// entries and no content.
	help_overlay ov;
	strcpy(ov.name, "control");
	ov.fontlist.assign(2, 0);
	ov.plinelist.resize(2);
	ov.textlist.resize(2);
	ov.lbracketlist.resize(2);
	ov.rbracketlist.resize(2);
	help_overlaylist.push_back(ov);
	// Opened again so that the screen starts with the overlay just added.
	control_config_close(false);
	control_config_init(false);
	const int id = help_overlay_get_index("control");
	ASSERT_GE(id, 0);
	EXPECT_FALSE(help_overlay_active(id)) << "the screen opens with its overlay off";
	help_overlay_set_state(id, 0, 1);
	const int tab = Tab;
	frame(KEY_TAB);
	EXPECT_FALSE(help_overlay_active(id));
	EXPECT_EQ(Tab, tab) << "the key only closed the overlay";
	frame(KEY_TAB);
	EXPECT_NE(Tab, tab);
	help_overlaylist.pop_back();
}

TEST_F(ControlsScreenTest, TheAdjustCommandMovesTheListOfTheCurrentClass)
{
	int x = 0, y = 0, w = 0, h = 0;
	control_config_list_geometry(x, y, w, h);
	const int saved_x = x;
	const std::string out = test::run_console_command("cc_adjust list -x 30");
	control_config_list_geometry(x, y, w, h);
	EXPECT_EQ(x, 30) << out;
	EXPECT_NE(test::run_console_command("cc_adjust bogus").find("Nothing done."),
	          std::string::npos);
	test::run_console_command("cc_adjust list -x " + std::to_string(saved_x));
	const bool before = Show_controls_info;
	// Without an argument the command flips the flag. With true or false it sets it, which is used
	// below to restore the old value.
	test::run_console_command("show_controls_info");
	EXPECT_NE(Show_controls_info, before);
	test::run_console_command("show_controls_info " + std::string(before ? "true" : "false"));
	EXPECT_EQ(Show_controls_info, before);
}

// Binding and searching with a joystick the windowing library presents, as scripts drive them.
class ControlsScreenJoyTest : public joy_test::JoyTest {
  protected:
	void SetUp() override
	{
		JoyTest::SetUp();
		control_config_common_init_bindings();
		for (auto& ci : Control_config) {
			ci.clear();
		}
		stick = &attach_stick(8, 8, 0);
		// The slot is tied to this stick before the joystick code starts, so that its input
		// arrives as CID_JOY0, the device the tests expect.
		configure_slot(0, guid_of(*stick));
		ASSERT_TRUE(io::joystick::init());
		ASSERT_TRUE(joy_present(0));
		Current_key_down = 0;
		mouse_reset_deltas();
	}
	void TearDown() override
	{
		// The screen is closed while the stick is still attached, before the base class takes its
		// part down.
		control_config_close(true);
		control_config_common_init_bindings();
		JoyTest::TearDown();
	}

	// Set in SetUp from the reference that attach_stick returns; not freed here.
	joy_test::Device* stick = nullptr;
};

TEST_F(ControlsScreenJoyTest, AnAxisBindsOnlyOnceMovedFarFromWhereItRested)
{
	control_config_init(true);
	// Resting at an end stop when binding begins; coming back to the centre is a move of half its travel.
	set_axis(*stick, 0, 32767);
	// Movement is measured from where the axes stand at this call, so axis 0 must be at its end
	// stop before it. Coming back from 32767 to 0 then counts as a move of 32767.
	control_config_do_bind(true);
	EXPECT_EQ(control_config_bind_key_on_frame(JOY_HEADING_AXIS, selItem::Primary, true), 0);
	set_axis(*stick, 3, 16384);
	EXPECT_EQ(control_config_bind_key_on_frame(JOY_HEADING_AXIS, selItem::Primary, true), 0)
		<< "a move of exactly 16384 is not enough";
	set_axis(*stick, 0, 0);
	// Axes 0 and 5 have now both moved by 32767, far over the limit, so only their order can
	// decide.
	set_axis(*stick, 5, 32767);
	EXPECT_EQ(control_config_bind_key_on_frame(JOY_HEADING_AXIS, selItem::Primary, true), 1);
	EXPECT_EQ(Control_config[JOY_HEADING_AXIS].first, CC_bind(CID_JOY0, 0, CCF_AXIS)) << "the first axis moved wins";
	set_axis(*stick, 5, 0);
	set_axis(*stick, 3, 0);
}

TEST_F(ControlsScreenJoyTest, AButtonOrAnAxisHalfBindsATriggerActionAndIsFoundBySearch)
{
	control_config_init(true);
	control_config_do_bind(true);
	set_button(*stick, 2, true);
	EXPECT_EQ(control_config_bind_key_on_frame(FIRE_PRIMARY, selItem::Primary, true), 1);
	EXPECT_EQ(Control_config[FIRE_PRIMARY].first, CC_bind(CID_JOY0, 2));
	// Released before the next binding starts, so that the held button cannot be taken in place of
	// the axis.
	set_button(*stick, 2, false);

	control_config_do_bind(true);
	// A trigger action takes half an axis as a button, and the inverted flag marks the half below
	// the centre.
	set_axis(*stick, 1, -32768);
	EXPECT_EQ(control_config_bind_key_on_frame(FIRE_SECONDARY, selItem::Primary, true), 1);
	EXPECT_EQ(Control_config[FIRE_SECONDARY].first, CC_bind(CID_JOY0, 1, CCF_AXIS_BTN | CCF_INVERTED))
		<< "the negative half of the axis";
	set_axis(*stick, 1, 0);

	// The search reads the stick as binding does, so the button bound above leads back to its
	// action.
	control_config_do_search(true);
	set_button(*stick, 2, true);
	EXPECT_EQ(control_config_search_key_on_frame(true), FIRE_PRIMARY);
	set_button(*stick, 2, false);
}

} // namespace
