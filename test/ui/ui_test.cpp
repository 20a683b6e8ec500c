// The toolkit headless on a hand-set clock: mouse timing, button timing and sounds, captions,
// masks, list boxes, scroll bars and sliders.

#include <gtest/gtest.h>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/image_writers.h"
#include "graphics/fixed_font.h"
#include "osapi/dialogs.h"
#include "ui/ui.h"
#include "ui/ui_fixture.h"

namespace {

// An 8-bit mask whose pixel values are hotspot numbers: each cell of a 64-pixel grid holds
// its column number, so pixel x lies in hotspot x / 64.
imgtest::bytes column_mask(int w, int h)
{
	imgtest::image img = imgtest::image::solid(w, h, 0x000000ff);
	for (int y = 0; y < h; ++y) {
		for (int x = 0; x < w; ++x) {
			uint8_t* p = img.at(x, y);
			p[0] = p[1] = p[2] = static_cast<uint8_t>(x / 64);
		}
	}
	return imgtest::png(img, 1);
}

class UiTest : public ::testing::Test {
  protected:
	void frame(UI_WINDOW& wnd, int key = -1) { wnd.process(key); }

	bmtest::ImageFolder images;
	graphicstest::ScopedFixedFont font;
	uitest::ScopedUiInput input;
};

TEST_F(UiTest, ADoubleClickIsTwoPressesAtMost250MsApart)
{
	struct Case {
		int gap_ms;
		bool double_click;
	};
	for (const Case c : {Case{250, true}, Case{251, false}, Case{100, true}}) {
		SCOPED_TRACE(c.gap_ms);
		input.advance(5000);
		input.press();
		ui_mouse_process();
		EXPECT_TRUE(ui_mouse.b1_status & UI_MOUSE_JUST_PRESSED);
		input.release();
		input.advance(50);
		ui_mouse_process();
		EXPECT_TRUE(ui_mouse.b1_status & UI_MOUSE_JUST_RELEASED);
		input.advance(c.gap_ms - 50);
		input.press();
		ui_mouse_process();
		EXPECT_EQ((ui_mouse.b1_status & UI_MOUSE_DBL_CLICK) != 0, c.double_click);
		input.release();
		ui_mouse_process();
	}
	// A press and release inside one frame reads as up: the release wins.
	input.advance(5000);
	input.press();
	input.release();
	ui_mouse_process();
	EXPECT_TRUE(ui_mouse.b1_status & UI_MOUSE_UP);
}

TEST_F(UiTest, ARepeatingButtonFiresAtThePressAt300MsThenEvery100Ms)
{
	UI_WINDOW wnd;
	wnd.create(0, 0, 640, 480, 0);
	UI_BUTTON b;
	b.create(&wnd, "Up", 10, 10, 40, 20, 1);
	input.move(20, 20);
	input.press();
	std::vector<int> fired;
	for (int t = 0; t <= 620; t += 10) {
		frame(wnd, 0);
		if (b.pressed()) {
			fired.push_back(t);
		}
		input.advance(10);
	}
	EXPECT_EQ(fired, (std::vector<int>{0, 300, 400, 500, 600}));

	// Off the button the repeats stop; back on it while held is a new press.
	input.move(300, 300);
	frame(wnd, 0);
	EXPECT_FALSE(b.pressed());
	input.advance(500);
	input.move(20, 20);
	frame(wnd, 0);
	EXPECT_TRUE(b.pressed());
	input.release();
	frame(wnd, 0);
	EXPECT_FALSE(b.pressed()) << "a repeating button does not fire again on release";
}

TEST_F(UiTest, APlainButtonFiresOnReleaseOverItAndLingersDown)
{
	UI_WINDOW wnd;
	wnd.create(0, 0, 640, 480, 0);
	UI_BUTTON b;
	b.create(&wnd, "Ok", 10, 10, 40, 20);
	input.move(20, 20);
	input.press();
	frame(wnd, 0);
	EXPECT_FALSE(b.pressed());
	input.release();
	input.advance(20);
	frame(wnd, 0);
	EXPECT_TRUE(b.pressed());
	EXPECT_TRUE(b.button_down()) << "a quick click still draws pressed for 100 ms";
	input.advance(100);
	EXPECT_FALSE(b.button_down());

	// Pressed on it, released elsewhere: no press.
	input.press();
	frame(wnd, 0);
	input.move(300, 300);
	input.release();
	frame(wnd, 0);
	EXPECT_FALSE(b.pressed());
}

TEST_F(UiTest, ADisabledButtonsHotKeyPlaysTheFailureSoundOncePerPress)
{
	UI_WINDOW wnd;
	wnd.create(0, 0, 640, 480, 0);
	UI_BUTTON b;
	b.create(&wnd, "Go", 10, 10, 40, 20);
	b.set_hotkey(KEY_G);
	b.disable();
	input.move(300, 300);
	for (int i = 0; i < 3; ++i) {
		input.type(KEY_G);
		EXPECT_EQ(wnd.process(), KEY_G) << "the key still reaches the screen";
		EXPECT_FALSE(b.pressed());
		frame(wnd);
	}
	EXPECT_EQ(input.count(InterfaceSounds::GENERAL_FAIL), 3);

	// An enabled hidden button fires from its hot key, and the key is returned as well.
	b.enable();
	b.hide();
	input.type(KEY_G);
	EXPECT_EQ(wnd.process(), KEY_G);
	EXPECT_TRUE(b.pressed());
	// A window told to give no key leaves the key queued.
	input.type(KEY_G);
	EXPECT_EQ(wnd.process(0), 0);
	EXPECT_FALSE(b.pressed());
	EXPECT_EQ(wnd.process(), KEY_G);
}

TEST_F(UiTest, CaptionsDropTheirAmpersand)
{
	char buf[255];
	struct Case {
		const char* text;
		const char* shown;
	};
	for (const Case c : {Case{"&Options", "Options"}, Case{"&", nullptr}, Case{"Plain", "Plain"}}) {
		const char* shown = UI_WINDOW::xstr_draw_text(c.text, buf, sizeof(buf), -1);
		if (c.shown == nullptr) {
			EXPECT_EQ(shown, nullptr) << c.text;
		} else {
			EXPECT_STREQ(shown, c.shown);
		}
	}
}

TEST_F(UiTest, AMissingMaskIsFatalAndAMaskDecidesTheHotspot)
{
	UI_WINDOW wnd;
	wnd.create(0, 0, 640, 480, 0);
	try {
		wnd.set_mask_bmap("NoSuchMask");
		FAIL() << "no error";
	} catch (const os::dialogs::ErrorException& e) {
		EXPECT_NE(std::string(e.what()).find("Could not load in NoSuchMask!"), std::string::npos) << e.what();
	}

	images.put("data/interface/TestMask.png", column_mask(640, 480));
	wnd.set_mask_bmap("TestMask");
	int w = 0, h = 0;
	ASSERT_NE(wnd.get_mask_data(&w, &h), nullptr);
	EXPECT_EQ(w, 640);
	UI_BUTTON a, b;
	a.create(&wnd, "", 0, 0, 1, 1);
	a.link_hotspot(2);
	b.create(&wnd, "", 0, 0, 1, 1);
	b.link_hotspot(3);
	input.move(2 * 64 + 5, 200);
	frame(wnd, 0);
	EXPECT_EQ(wnd.get_current_hotspot(), 2);
	EXPECT_TRUE(a.button_hilighted()) << "the mask, not the rectangle, decides";
	EXPECT_FALSE(b.button_hilighted());
	wnd.destroy();
}

TEST_F(UiTest, ListBoxesScrollAndTakeItems)
{
	UI_WINDOW wnd;
	wnd.create(0, 0, 640, 480, 0);
	char a[] = "Alpha", b[] = "Bravo", c[] = "Abacus", d[] = "Delta", e[] = "Echo", f[] = "Fox";
	char* items[] = {a, b, c, d, e, f};
	// 16-pixel rows: 80 pixels hold 5 rows.
	struct Case {
		int n;
		bool scrollbar;
	};
	for (const Case k : {Case{3, false}, Case{6, true}}) {
		UI_LISTBOX box;
		wnd.create(0, 0, 640, 480, 0);
		box.create(&wnd, 100, 100, 200, 80, k.n, items);
		EXPECT_EQ(box.displayed_rows(), 5);
		EXPECT_EQ(box.has_scrollbar_gadget(), k.scrollbar) << k.n;
		if (k.scrollbar) {
			const UI_SCROLLBAR& bar = box.get_scrollbar();
			EXPECT_EQ(bar.bar_size_px(), 5 * bar.track_height() / 7);
		}
	}

	UI_LISTBOX box;
	wnd.create(0, 0, 640, 480, 0);
	box.create(&wnd, 100, 100, 200, 80, 6, items);
	box.set_focus();
	box.set_current(0);
	input.type(KEY_A);
	frame(wnd);
	input.type(KEY_B);
	frame(wnd);
	EXPECT_EQ(box.current(), 2) << "Abacus";
	input.advance(1001);
	input.type(KEY_B);
	frame(wnd);
	EXPECT_EQ(box.current(), 1) << "a new search for b";
	input.type(KEY_PAGEDOWN);
	frame(wnd);
	input.type(KEY_PAGEDOWN);
	frame(wnd);
	EXPECT_EQ(box.current(), 5);

	char* store[16] = {};
	UI_LISTBOX growing;
	wnd.create(0, 0, 640, 480, 0);
	growing.create(&wnd, 100, 100, 200, 80, 0, store, nullptr, 10);
	int taken = 0;
	for (int i = 0; i < 12; ++i) {
		taken += growing.add_string("item");
	}
	EXPECT_EQ(taken, 9);
	EXPECT_EQ(growing.CurSize(), 9);
	EXPECT_EQ(growing.add_string(std::string(129, 'x').c_str()), 0);
}

TEST_F(UiTest, ACheckBoxTogglesOnAClickReleasedOverIt)
{
	UI_WINDOW wnd;
	wnd.create(0, 0, 640, 480, 0);
	UI_CHECKBOX box;
	box.create(&wnd, "Box", 50, 50, 0);
	box.set_hotkey(KEY_X);
	input.type(KEY_X);
	EXPECT_EQ(wnd.process(), 0) << "a check box takes its hot key";
	frame(wnd);
	EXPECT_FALSE(box.checked()) << "without focus the hot key does not toggle";
	input.move(55, 55);
	input.press();
	frame(wnd);
	input.release();
	frame(wnd);
	EXPECT_TRUE(box.checked());
}

TEST_F(UiTest, TheSliderStepsOneItemPerClickAndNeverDividesByZero)
{
	// A 20-pixel thumb on a 100-pixel track: 80 positions for items 0 to 4.
	for (int i = 0; i < 3; ++i) {
		images.write("data/interface/thumb000" + std::to_string(i) + ".png",
		             imgtest::png(imgtest::image::solid(10, 20, 0xffffffff)));
	}
	images.rescan();
	UI_WINDOW wnd;
	wnd.create(0, 0, 640, 480, 0);
	static int ups = 0, downs = 0, captures = 0;
	ups = downs = captures = 0;
	UI_SLIDER2 s;
	s.create(
		&wnd, 200, 100, 10, 100, 4, "thumb", [] { ++ups; }, [] { ++downs; }, [] { ++captures; });
	EXPECT_EQ(s.get_numberPositions(), 80);
	s.force_currentItem(4);
	EXPECT_EQ(s.get_currentPosition(), 80);
	s.force_currentItem(3);
	// A click on the track below the thumb steps one item down.
	input.move(205, 195);
	input.press();
	frame(wnd, 0);
	EXPECT_EQ(s.get_currentItem(), 4);
	EXPECT_EQ(s.get_currentPosition(), 79);
	EXPECT_EQ(downs, 1);
	EXPECT_EQ(captures, 1);
	input.release();
	frame(wnd, 0);

	s.set_numberItems(0, 1);
	EXPECT_TRUE(s.disabled());
	s.force_currentItem(0);
	EXPECT_EQ(s.get_currentPosition(), 0);
	s.set_numberItems(0, 0);
	EXPECT_EQ(s.get_currentPosition(), 0);
	wnd.destroy();
}

TEST_F(UiTest, InputBoxesFilterTypedText)
{
	UI_WINDOW wnd;
	wnd.create(0, 0, 640, 480, 0);
	struct Case {
		int flags;
		const char* valid;
		const char* invalid;
		const char* typed;
		const char* result;
	};
	const Case cases[] = {
		{0, "-_", nullptr, "a-b!", "a-b"},
		{0, nullptr, "!", "a-b!?", "a-b?"},
		{INPUTBOX_NO_DIGITS, "1", nullptr, "a1b", "ab"},
		{INPUTBOX_LETTER_FIRST, nullptr, nullptr, "1abc", "abc"},
		{0, nullptr, nullptr, "ab\xc3\xa9z", "ab"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.typed);
		UI_INPUTBOX box;
		wnd.create(0, 0, 640, 480, 0);
		box.create(&wnd, 10, 10, 200, 16, "", c.flags);
		if (c.valid) {
			box.set_valid_chars(c.valid);
		}
		if (c.invalid) {
			box.set_invalid_chars(c.invalid);
		}
		box.set_focus();
		SDL_Event e{};
		e.type = SDL_TEXTINPUT;
		strncpy(e.text.text, c.typed, sizeof(e.text.text) - 1);
		EXPECT_TRUE(box.handle_textInputEvent(e));
		std::string out;
		box.get_text(out);
		EXPECT_EQ(out, c.result);
		box.destroy();
	}

	// A paste with a rejected character pastes nothing and fails audibly.
	UI_INPUTBOX box;
	wnd.create(0, 0, 640, 480, 0);
	box.create(&wnd, 10, 10, 200, 16, "", 0);
	box.set_invalid_chars("!");
	box.set_focus();
	ui_set_clipboard_source([](TQX_string& s) {
		s = "no!";
		return true;
	});
	input.type(KEY_V | KEY_CTRLED);
	for (int i = 0; i < 4; ++i) {
		frame(wnd); // the Ctrl key itself comes first
	}
	std::string out;
	box.get_text(out);
	EXPECT_EQ(out, "");
	EXPECT_EQ(input.count(InterfaceSounds::GENERAL_FAIL), 1);
	// Enter in a focused box is used by the box.
	key_flush();
	input.type(KEY_ENTER);
	EXPECT_EQ(wnd.process(), 0);
	EXPECT_TRUE(box.pressed());
	box.destroy();
}

} // namespace
