// Popups headless: input is queued before a popup opens, scripts are Lua hook actions, and a
// popup nothing answers ends with a warning that names its text.

#include <gtest/gtest.h>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/image_writers.h"
#include "graphics/fixed_font.h"
#include "io/key.h"
#include "osapi/dialogs.h"
#include "graphics/2d.h"
#include "popup/popup.h"
#include "popup/popup_internal.h"
#include "scripting/dialog_hooks.h"
#include "scripting/global_hooks.h"
#include "scripting/hook_test_actions.h"
#include "ui/ui.h"
#include "ui/ui_fixture.h"

namespace {

using scripting::DialogSubmitValue;
namespace hooks = scripting::hooks;

// A refused submit raises a script error; under tests that is an exception, kept here.
bool submit_or_record(int handle, const DialogSubmitValue& v, std::vector<std::string>& errors)
{
	try {
		return scripting::dialog_submit(handle, v);
	} catch (const os::dialogs::DialogException& e) {
		errors.emplace_back(e.what());
		return false;
	}
}

int submit_handle()
{
	// Without a Submit variable the result is -1, so a hook run outside a dialog yields no handle.
	return hookvar::has_value("Submit") ? static_cast<int>(hookvar::number_of("Submit")) : -1;
}

// Gives every test popup art in an image folder, a fixed font, UI input and Lua hook actions.
// Tests queue keys or add hook actions first and then call popup(), which blocks until an answer,
// a kill or the end of the frame budget.
class PopupTest : public ::testing::Test {
  protected:
	hook_test::LuaActions lua;
	PopupTest()
	{
		const auto solid = [](int w, int h) { return imgtest::png(imgtest::image::solid(w, h, 0x203040ff)); };
		images.write("data/interface/Pop2.png", solid(443, 163));
		images.write("data/interface/Pop3.png", solid(443, 163));
		for (int i = 0; i < 3; ++i) {
			images.write("data/interface/slider000" + std::to_string(i) + ".png", solid(15, 20));
		}
		// The folder has to be scanned again before the images just written can be found.
		images.rescan();
		// Nobody sits at a headless popup, so one that gets no answer ends after 20 frames instead
		// of hanging the run.
		popup_set_headless_frame_budget(20);
		reset_hooks();
	}
	~PopupTest() override
	{
		popup_set_headless_frame_budget(-1);
		// Tests hand the recorder a vector local to their body, which is gone by now, so the
		// pointer must be dropped.
		os::dialogs::set_warning_recorder(nullptr);
	}

	// A popup flushes the keyboard as it opens: keys queued for it are typed in its first frame.
	void queue(std::vector<int> keys) { pending_ = std::move(keys); }
	void reset_hooks()
	{
		// Drops the actions a test has added and installs the key typing again. A test that opens
		// several popups with different actions calls this in between; otherwise the old actions
		// would run beside the new ones.
		lua.reset();
		lua.action(*hooks::OnDialogFrame, [this] {
			for (int k : pending_) {
				uitest::ScopedUiInput::type(k);
			}
			// Cleared after typing, so that the keys go in once and not again on each later frame.
			pending_.clear();
		});
	}

	bmtest::ImageFolder images;
	graphicstest::ScopedFixedFont font;
	uitest::ScopedUiInput input;

  private:
	std::vector<int> pending_;
};

TEST_F(PopupTest, KeysAnswerAQueuedPopup)
{
	struct Case {
		int flags;
		int key;
		int expected;
	};
	// Enter takes the default choice 0, O is the shortcut marked by the & in "&Ok", and Esc gives
	// -1 rather than a choice index.
	const Case cases[] = {
		{POPUP_FLAG_POSITIVE_ICON, KEY_ENTER, 0},
		{POPUP_FLAG_POSITIVE_ICON, KEY_O, 0},
		{POPUP_FLAG_POSITIVE_ICON, KEY_ESC, -1},
	};
	for (const Case& c : cases) {
		queue({c.key});
		EXPECT_EQ(popup(c.flags, 1, "&Ok", "%s", "A notice"), c.expected) << c.key;
		EXPECT_FALSE(popup_active());
	}
	// N is the shortcut of the second choice, so the answer is index 1.
	queue({KEY_N});
	EXPECT_EQ(popup(0, 2, "&Yes", "&No", "%s", "Sure?"), 1);
	queue({KEY_TAB, KEY_ENTER});
	EXPECT_EQ(popup(0, 2, "&Yes", "&No", "%s", "Sure?"), 1) << "Tab moves the default";
}

TEST_F(PopupTest, ALongTextShowsElevenLinesWithMore)
{
	std::string text;
	for (int i = 0; i < 25; ++i) {
		text += "line " + std::to_string(i) + "\n";
	}
	int frames = 0;
	lua.action(*hooks::OnDialogFrame, [&] {
		if (frames++ == 0) {
			EXPECT_EQ(Popup_info.nlines, 25);
			EXPECT_EQ(popup_visible_lines(), 11);
			EXPECT_TRUE(popup_more_shown());
			// The slider counts scroll positions: 25 lines less the 11 visible ones leave 14.
			EXPECT_EQ(popup_slider().get_numberItems(), 14);
		}
	});
	queue({KEY_ESC});
	EXPECT_EQ(popup(0, 1, "&Ok", "%s", text.c_str()), -1);
	// The Esc typed in the first frame ends the popup in that same frame.
	EXPECT_EQ(frames, 1);

	std::string longer;
	for (int i = 0; i < 40; ++i) {
		longer += "x\n";
	}
	frames = 0;
	// The first action must go: it shares the frames counter and would still expect 25 lines.
	reset_hooks();
	lua.action(*hooks::OnDialogFrame, [&] {
		if (frames++ == 0) {
			// 40 lines are cut to 30, which leaves 30 - 11 = 19 slider positions.
			EXPECT_EQ(Popup_info.nlines, 30);
			EXPECT_EQ(popup_slider().get_numberItems(), 19);
		}
	});
	queue({KEY_ESC});
	popup(0, 1, "&Ok", "%s", longer.c_str());
	EXPECT_EQ(frames, 1);
}

TEST_F(PopupTest, IconsComeFromTheChoiceTextsAndFlags)
{
	struct Case {
		const char* first;
		const char* second;
		int flags;
		const char* icon0;
		const char* icon1;
	};
	// Yes and No bring their own icons. The plain flag turns that off and the icon then follows
	// the position, as it does for other texts without flags. The negative flag marks the first
	// choice and the positive flag the second.
	const Case cases[] = {
		{"&Yes", "&No", 0, "Pop_01", "Pop_00"},
		{"&Yes", "&No", POPUP_FLAG_PLAIN_ICONS, "Pop_02", "Pop_03"},
		{"&Back", "&Go", POPUP_FLAG_NEGATIVE_ICON | POPUP_FLAG_POSITIVE_ICON, "Pop_00", "Pop_01"},
		{"&Back", "&Go", 0, "Pop_02", "Pop_03"},
	};
	for (const Case& c : cases) {
		popup_info pi;
		pi.nchoices = 2;
		popup_maybe_assign_keypress(&pi, 0, c.first);
		popup_maybe_assign_keypress(&pi, 1, c.second);
		EXPECT_STREQ(popup_get_button_filename(&pi, 0, c.flags), c.icon0) << c.first << " " << c.flags;
		EXPECT_STREQ(popup_get_button_filename(&pi, 1, c.flags), c.icon1);
		// popup_maybe_assign_keypress allocates the text, and here no popup is run that would free
		// it.
		delete[] pi.button_text[0];
		delete[] pi.button_text[1];
	}
	popup_info pi;
	popup_maybe_assign_keypress(&pi, 0, "&Yes");
	EXPECT_STREQ(pi.button_text[0], "Yes");
	EXPECT_EQ(pi.keypress[0], 'y');
	// The index counts in the text after the & is dropped, so the Y of "Yes" is at 0.
	EXPECT_EQ(pi.shortcut_index[0], 0);
	delete[] pi.button_text[0];
}

TEST_F(PopupTest, OnlyOnePopupAtATime)
{
	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	// Both results start at values the refused calls do not return, so the checks below prove that
	// the hook ran.
	int inner = 0;
	const char* inner_text = "x";
	// Opening a popup from inside another one's frame fails at once with -1 or a null string, and
	// the outer popup still takes its Enter.
	lua.action(*hooks::OnDialogFrame, [&] {
		inner = popup(0, 1, "&Ok", "%s", "second");
		inner_text = popup_input(0, "second");
	});
	queue({KEY_ENTER});
	EXPECT_EQ(popup(0, 1, "&Ok", "%s", "first"), 0);
	EXPECT_EQ(inner, -1);
	EXPECT_EQ(inner_text, nullptr);
	EXPECT_FALSE(warnings.empty());
}

TEST_F(PopupTest, InputPopupsTakeAtMost254Characters)
{
	// SDL_PushEvent needs the event subsystem running.
	ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
	std::string typed(300, 'a');
	int frames = 0;
	lua.action(*hooks::OnDialogFrame, [&] {
		// The text arrives through the next frame's event pump, then Enter ends the popup.
		if (frames == 0) {
			SDL_Event e{};
			e.type = SDL_TEXTINPUT;
			// The event's text buffer is too small for 300 characters, so they go out as 15 events
			// of 20. The zeroed event and the size less one keep each piece terminated.
			for (size_t i = 0; i < typed.size(); i += 20) {
				strncpy(e.text.text, typed.substr(i, 20).c_str(), sizeof(e.text.text) - 1);
				SDL_PushEvent(&e);
			}
		} else if (frames == 1) {
			input.type(KEY_ENTER);
		}
		++frames;
	});
	const char* text = popup_input(0, "Name?", 300);
	ASSERT_NE(text, nullptr);
	// The caller asks for 300, but the limit of 254 wins.
	EXPECT_EQ(strlen(text), 254u);

	reset_hooks();
	queue({KEY_ESC});
	// Esc returns null, not the initial "abc".
	EXPECT_EQ(popup_input(0, "Name?", 300, "abc"), nullptr) ;
}

TEST_F(PopupTest, AScriptSubmitsTheAnswer)
{
	struct Case {
		DialogSubmitValue value;
		int nchoices;
		int expected;
	};
	// A number is taken as the choice index. No value, nil and a string are accepted too, but end
	// a choice popup with -1.
	const Case cases[] = {
		{DialogSubmitValue::of(2.0), 3, 2},
		{DialogSubmitValue::none(), 1, -1},
		{DialogSubmitValue::nil(), 2, -1},
		{DialogSubmitValue::of(TQX_string("words")), 1, -1},
	};
	for (const Case& c : cases) {
		// Each round needs its own action, since the old one refers to the previous case.
		reset_hooks();
		lua.action(*hooks::OnDialogFrame, [&] {
			EXPECT_TRUE(scripting::dialog_submit(submit_handle(), c.value));
		});
		lua.override_action(*hooks::OnDialogFrame, [] { return true; });
		// With fewer than three choices the next text, such as "&B", is read as the format and the
		// rest goes unused; that does not matter because just the result is compared.
		EXPECT_EQ(popup(0, c.nchoices, "&A", "&B", "&C", "%s", "text"), c.expected);
	}

	// A number outside the choices is refused and the popup stays open until answered.
	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	int frames = 0;
	int stale = -1;
	reset_hooks();
	lua.action(*hooks::OnDialogFrame, [&] {
		// The handle is kept after the popup ends, to try it once more at the bottom.
		stale = submit_handle();
		if (frames++ == 0) {
			// With one choice the index 0 is the single valid number, so 5 is refused and a second
			// frame follows.
			EXPECT_FALSE(submit_or_record(stale, DialogSubmitValue::of(5.0), warnings));
		} else {
			EXPECT_TRUE(scripting::dialog_submit(stale, DialogSubmitValue::of(0.0)));
		}
	});
	lua.override_action(*hooks::OnDialogFrame, [] { return true; });
	EXPECT_EQ(popup(0, 1, "&Ok", "%s", "text"), 0);
	EXPECT_EQ(frames, 2);
	ASSERT_EQ(warnings.size(), 1u);
	// The submit function of an ended pass does nothing.
	EXPECT_FALSE(scripting::dialog_submit(stale, DialogSubmitValue::of(0.0)));
}

TEST_F(PopupTest, AnInputPopupTakesASubmittedString)
{
	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	int frames = 0;
	lua.action(*hooks::OnDialogFrame, [&] {
		const int h = submit_handle();
		if (frames++ == 0) {
			// 255 characters are one too many; the next frame submits 254, the longest string
			// accepted.
			EXPECT_FALSE(submit_or_record(h, DialogSubmitValue::of(TQX_string(255, 'b')), warnings));
		} else {
			EXPECT_TRUE(scripting::dialog_submit(h, DialogSubmitValue::of(TQX_string(254, 'c'))));
		}
	});
	lua.override_action(*hooks::OnDialogFrame, [] { return true; });
	const char* text = popup_input(0, "Name?");
	ASSERT_NE(text, nullptr);
	EXPECT_EQ(std::string(text), std::string(254, 'c'));
	EXPECT_EQ(frames, 2) << "the string too long keeps the popup open";
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("is too long for a dialog result! Maximum length is 254."), std::string::npos)
		<< warnings[0];
}

// The submit and the Enter fall in the same frame. Enter alone would answer 0, so a result of 1
// shows that the submitted answer wins.
TEST_F(PopupTest, ASubmitIsNotReplacedByThatPassesKeys)
{
	lua.action(*hooks::OnDialogFrame, [&] {
		scripting::dialog_submit(submit_handle(), DialogSubmitValue::of(1.0));
	});
	queue({KEY_ENTER});
	EXPECT_EQ(popup(0, 2, "&Yes", "&No", "%s", "Sure?"), 1);
	reset_hooks();
	queue({KEY_ENTER});
	EXPECT_EQ(popup(0, 2, "&Yes", "&No", "%s", "Sure?"), 0) << "without a submit Enter takes the default";
}

TEST_F(PopupTest, TheInitHookSeesTheChoicesAndAnOverrideBuildsNothing)
{
	bool closed = false;
	lua.action(*hooks::OnDialogInit, [&] {
		// The choices are already parsed when this hook runs: the & is gone from the text, the
		// shortcut is in lower case, and the flags give -1 for the first choice and 1 for the
		// second.
		const auto& choices = scripting::dialog_choices();
		ASSERT_EQ(choices.size(), 2u);
		EXPECT_EQ(choices[0].text, "Yes");
		EXPECT_EQ(choices[0].shortcut, "y");
		EXPECT_EQ(choices[0].positivity, -1);
		EXPECT_EQ(choices[1].positivity, 1);
		EXPECT_TRUE(hookvar::has_value("IsDeathPopup"));
	});
	// The override replaces the building of the dialog, yet keys are still read and the close hook
	// still runs.
	lua.override_action(*hooks::OnDialogInit, [] { return true; });
	lua.action(*hooks::OnDialogClose, [&] { closed = true; });
	queue({KEY_N});
	EXPECT_EQ(popup(POPUP_FLAG_NEGATIVE_ICON | POPUP_FLAG_POSITIVE_ICON, 2, "&Yes", "&No", "%s", "Sure?"), 1)
		<< "keys still answer a popup a script draws";
	EXPECT_TRUE(closed);
}

TEST_F(PopupTest, AConditionEndsItsPopupAndNothingElseWaitsForever)
{
	static int calls = 0;
	// The counter is static so that a lambda without captures can reach it, and it therefore has
	// to be reset for a repeated run.
	calls = 0;
	// The condition is polled until it returns something other than 0, and that value becomes the
	// result: the fifth call gives 3, well within the 20 frames.
	EXPECT_EQ(popup_till_condition([] { return ++calls == 5 ? 3 : 0; }, "&Cancel", "%s", "Waiting"), 3);
	EXPECT_EQ(calls, 5);

	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	// No key is queued, so the frame budget ends this one with -1 and a warning.
	EXPECT_EQ(popup(0, 1, "&Ok", "%s", "Nobody answers me"), -1);
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("Nobody answers me"), std::string::npos);
	EXPECT_FALSE(popup_active());
}

TEST_F(PopupTest, AFlipUnderAPopupRunsNoFrameActions)
{
	int frames = 0;
	lua.action(*scripting::hooks::OnFrame, [&] { ++frames; });
	// The flip happens while the popup is open, where it must not start the game's own frame
	// hooks.
	lua.action(*hooks::OnDialogFrame, [] { gr_flip(true); });
	queue({KEY_ENTER});
	EXPECT_EQ(popup(0, 1, "&Ok", "%s", "text"), 0);
	EXPECT_EQ(frames, 0);
	gr_flip(true);
	EXPECT_EQ(frames, 1) << "without the popup the flip runs them";
}

// The key hooks run under the keyboard lock; a popup opened from one reads keys again.
TEST_F(PopupTest, AKeyHookMayOpenAPopup)
{
	key_init();
	bool opened = false;
	// -2 is none of the answers expected from a popup, so 0 proves that the inner popup ran and
	// took Enter.
	int answer = -2;
	lua.action(*scripting::hooks::OnKeyPressed, [&] {
		// Guards against opening a further popup should the hook run again.
		if (!opened) {
			opened = true;
			queue({KEY_ENTER});
			answer = popup(0, 1, "&Ok", "%s", "from a key");
		}
	});
	key_mark(KEY_Q, 1, 0);
	key_mark(KEY_Q, 0, 0);
	EXPECT_EQ(answer, 0);
	key_flush();
}

TEST_F(PopupTest, AKilledPopupReturnsMinusOne)
{
	// A kill from within the popup's own frame ends it without any key.
	lua.action(*hooks::OnDialogFrame, [] { popup_kill_any_active(); });
	EXPECT_EQ(popup(0, 1, "&Ok", "%s", "text"), -1);
}

} // namespace
