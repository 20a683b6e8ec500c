/*
 * Implements a single-line text entry gadget that is edited only at its end. Typed characters
 * arrive through an SDL text-input listener and go through add_input(), while process() reads the
 * window's keypress for Escape, Backspace, Enter and Ctrl+V. position tracks the length of text,
 * and in password mode passwd_text holds one asterisk per character, so an edit has to change them
 * together. create() must run first, because it registers the listener, loads the cursor and sets
 * the limits the other methods rely on.
 */
#include <cstring>

#include "bmpman/bmpman.h"
#include "globalincs/alphacolors.h"
#include "graphics/2d.h"
#include "graphics/software/font.h"
#include "io/key.h"
#include "osapi/dialogs.h"
#include "ui/ui.h"
#include "ui/ui_seams.h"

namespace {

bool is_letter(int c)
{
	return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_digit(int c)
{
	return c >= '0' && c <= '9';
}

} // namespace

UI_INPUTBOX::~UI_INPUTBOX()
{
	// The registered lambda holds a raw this pointer, so the listener must go before the object
	// does; a later text event would otherwise call into a destroyed box.
	if (has_listener) {
		os::events::removeEventListener(textListener);
	}
}

void UI_INPUTBOX::create(UI_WINDOW* wnd, int x_in, int y_in, int w_in, int text_len, const char* initial, int flags_in,
                         int pixel_lim, color* clr)
{
	// create() can be called again on the same box. Dropping the old listener first matters
	// because textListener can remember only one id.
	if (has_listener) {
		os::events::removeEventListener(textListener);
	}
	textListener = os::events::addEventListener(os::events::EVENT_TEXT_INPUT, 10000,
	                                            [this](const SDL_Event& e) { return handle_textInputEvent(e); });
	has_listener = true;

	Assertion(text_len >= 0, "_text_len >= 0");
	// A negative length must not reach the size_t cast below, where it would turn into a huge
	// limit.
	if (text_len < 0) {
		text_len = 0;
	}
	if (initial == nullptr) {
		initial = "";
	}
	Assertion(static_cast<int>(strlen(initial)) <= text_len, "(int) strlen(_text) <= _text_len");

	// The box height comes from measuring a character, so the window's font has to be selected
	// before that.
	if (wnd != nullptr) {
		font::set_font(wnd->f_id);
	}
	int th = 0;
	gr_get_string_size(nullptr, &th, "*");
	text_color = clr != nullptr ? clr : &Color_bright_white;
	base_create(wnd, UI_KIND_INPUTBOX, x_in, y_in, w_in, th + 4);

	// Overlong initial text is cut: with text_len 5, "abcdefg" is stored as "abcde".
	text.assign(initial, std::min(strlen(initial), static_cast<size_t>(text_len)));
	flags = flags_in;
	passwd_text = (flags & INPUTBOX_PASSWORD) ? std::string(text.size(), '*') : std::string();

	int nframes = 0, fps = 0;
	cursor_first_frame = bm_load_animation("cursor1", &nframes, &fps);
	// A missing cursor animation is not fatal. With no frames, draw() falls back to a cursor made
	// of two vertical lines.
	if (cursor_first_frame < 0) {
		nprintf(("Warning", "Cannot load input box cursor: cursor1.ani\n"));
		cursor_first_frame = -1;
		nframes = 0;
		fps = 0;
	}
	cursor_nframes = nframes;
	cursor_fps = fps;
	cursor_current_frame = 0;
	cursor_elapsed_time = 0;

	position = oldposition = static_cast<int>(text.size());
	length = text_len;
	pressed_down = 0;
	changed_flag = 0;
	pixel_limit = pixel_lim;
	locked = 0;
	// The character filters are reset here, so they have to be set after create(), not before.
	valid_chars.clear();
	invalid_chars.clear();
	has_valid = has_invalid = false;
	valid = true;
}

void UI_INPUTBOX::destroy()
{
	if (has_listener) {
		os::events::removeEventListener(textListener);
		has_listener = false;
	}
	text.clear();
	passwd_text.clear();
	valid_chars.clear();
	invalid_chars.clear();
	has_valid = has_invalid = false;
	valid = false;
	UI_GADGET::destroy();
}

// Returns the character if it is acceptable, or 0 if not. The flags that ban letters or digits are
// tested first, and letters and digits that pass them skip both lists. The lists decide on other
// characters only: with just "-" as the valid list, 'a' and '-' pass but '!' is refused. When both
// lists are set, passing either one is enough.
int UI_INPUTBOX::validate_input(int chr) const
{
	if (chr < 32) {
		return 0;
	}
	if ((flags & INPUTBOX_NO_LETTERS) && is_letter(chr)) {
		return 0;
	}
	if ((flags & INPUTBOX_NO_DIGITS) && is_digit(chr)) {
		return 0;
	}
	if (is_letter(chr) || is_digit(chr)) {
		return chr;
	}
	if (!has_valid && !has_invalid) {
		return chr;
	}
	if (has_valid && valid_chars.find(static_cast<char>(chr)) != std::string::npos) {
		return chr;
	}
	if (has_invalid && invalid_chars.find(static_cast<char>(chr)) == std::string::npos) {
		return chr;
	}
	return 0;
}

bool UI_INPUTBOX::add_input(int chr)
{
	chr = validate_input(chr);
	if (chr == 0 || chr >= 255) {
		return false;
	}
	// Applies only while the box is empty: typing "1a" drops the '1' and stores "a".
	if ((flags & INPUTBOX_LETTER_FIRST) && position == 0 && !is_letter(chr)) {
		return false;
	}
	if (position < length) {
		text.push_back(static_cast<char>(chr));
		if (flags & INPUTBOX_PASSWORD) {
			passwd_text.push_back('*');
		}
		++position;
		// The character is added first and taken out again if the result is too wide, since the
		// width depends on the whole shown string, asterisks in password mode. A negative limit
		// turns the check off. locked then makes process() ignore Ctrl+V until Enter is pressed.
		if (pixel_limit >= 0) {
			int tw = 0;
			gr_get_string_size(&tw, nullptr, shown_text().c_str());
			if (tw > pixel_limit) {
				text.pop_back();
				if (flags & INPUTBOX_PASSWORD) {
					passwd_text.pop_back();
				}
				--position;
				locked = 1;
			}
		}
	}
	changed_flag = 1;
	return true;
}

// Replaces the content without running validate_input() and without touching changed_flag, so
// process() results do not report it as a user edit.
void UI_INPUTBOX::set_text(const char* in)
{
	if (in == nullptr) {
		in = "";
	}
	const size_t n = strlen(in);
	Assertion(static_cast<int>(n) <= length, "0");
	text.assign(in, std::min(n, static_cast<size_t>(length)));
	if (flags & INPUTBOX_PASSWORD) {
		passwd_text.assign(text.size(), '*');
	}
	position = static_cast<int>(text.size());
}

void UI_INPUTBOX::append_text(const char* in)
{
	if (in == nullptr) {
		return;
	}
	// The whole string is checked before anything is added, so one refused character rejects the
	// entire paste. Excess length is only trimmed: at position 7 of 10, "abcde" adds "abc".
	for (const char* p = in; *p != '\0'; ++p) {
		if (validate_input(static_cast<signed char>(*p)) == 0) {
			ui_play_iface(InterfaceSounds::GENERAL_FAIL);
			return;
		}
	}
	if (position >= length) {
		ui_play_iface(InterfaceSounds::GENERAL_FAIL);
		return;
	}
	const size_t room = static_cast<size_t>(length - position);
	const size_t n = std::min(strlen(in), room);
	text.append(in, n);
	if (flags & INPUTBOX_PASSWORD) {
		passwd_text.assign(text.size(), '*');
	}
	position = static_cast<int>(text.size());
	changed_flag = 1;
}

void UI_INPUTBOX::get_text(char* out, size_t max_out_len) const
{
	if (out == nullptr || max_out_len == 0) {
		return;
	}
	// One byte is kept for the terminator: "hello" into a 4-byte buffer gives "hel".
	const size_t n = std::min(text.size(), max_out_len - 1);
	memcpy(out, text.data(), n);
	out[n] = '\0';
}

bool UI_INPUTBOX::handle_textInputEvent(const SDL_Event& event)
{
	// Each box has its own listener, so this test is what keeps typing out of boxes that are not
	// selected.
	if (my_wnd == nullptr || my_wnd->selected_gadget != this || disabled_flag) {
		return false;
	}
	const char* t = event.text.text;
	if (t[0] == '\0' || t[0] == 1) {
		return true;
	}
	bool used = false;
	for (const char* p = t; *p != '\0'; ++p) {
		const int c = static_cast<signed char>(*p);
		// Bytes above 127 are negative as signed char, so they end the loop just as control codes
		// do. Characters accepted before that point stay in the box.
		if (c < 32) {
			break;
		}
		used = add_input(c) || used;
	}
	if (used && (flags & INPUTBOX_EAT_USED_KEYS)) {
		my_wnd->last_keypress = 0;
	}
	return true;
}

void UI_INPUTBOX::process(int focus)
{
	if ((ui_mouse.b1_status & UI_MOUSE_DOWN) && is_mouse_on()) {
		set_focus();
	}
	if (disabled_flag) {
		return;
	}
	if (my_wnd->selected_gadget == this) {
		focus = 1;
	}
	changed_flag = 0;
	pressed_down = 0;
	oldposition = position;
	// By default the key is consumed even if nothing here used it. Escape on an empty box and
	// unhandled Ctrl or Alt combinations clear this flag so the window can still act on them.
	bool clear_lastkey = !(flags & INPUTBOX_KEYS_PASS);
	bool used = false;
	if (!focus) {
		return;
	}
	const int key = my_wnd->keypress;
	switch (key) {
	case 0:
		break;
	case KEY_ESC:
		if (flags & INPUTBOX_ESC_CLEARS) {
			if (!text.empty()) {
				text.clear();
				passwd_text.clear();
				position = 0;
				changed_flag = 1;
				used = true;
			} else {
				// An empty box leaves Escape to the screen, so a popup can close on it.
				clear_lastkey = false;
			}
		}
		if (flags & INPUTBOX_ESC_DROPS_FOCUS) {
			clear_focus();
		}
		break;
	case KEY_BACKSP:
		if (position > 0) {
			text.pop_back();
			if (flags & INPUTBOX_PASSWORD) {
				passwd_text.pop_back();
			}
			--position;
		}
		changed_flag = 1;
		used = true;
		break;
	case KEY_ENTER:
		pressed_down = 1;
		changed_flag = 1;
		locked = 0;
		used = true;
		break;
	default:
		if (!locked) {
			if (key == (KEY_V | KEY_CTRLED)) {
				TQX_string clip;
				if (ui_get_clipboard_text(clip)) {
					append_text(clip.c_str());
				}
			} else if (key & (KEY_CTRLED | KEY_ALTED)) {
				clear_lastkey = false;
			}
		}
		break;
	}
	if (clear_lastkey || (used && (flags & INPUTBOX_EAT_USED_KEYS))) {
		my_wnd->last_keypress = 0;
	}
}

void UI_INPUTBOX::draw()
{
	if (hidden) {
		return;
	}
	if (my_wnd != nullptr) {
		font::set_font(my_wnd->f_id);
	}
	gr_reset_clip();
	gr_set_clip(x - 1, y - 1, w + 1, h + 1, GR_RESIZE_MENU);
	int tw = 0;
	gr_get_string_size(&tw, nullptr, shown_text().c_str());
	color* clr = (has_focus() || disabled_flag) ? text_color : &Color_white;
	gr_set_color_fast(clr);
	int tx = 1;
	// Text is centered only with at least 5 pixels to spare; otherwise it starts at the left. For
	// w 100 and tw 40, tx is 31.
	if ((flags & INPUTBOX_CENTERED) && tw <= w - 5) {
		tx = 1 + (w - tw) / 2;
	}
	gr_string(tx, 1, shown_text().c_str(), GR_RESIZE_MENU);
	if (!disabled_flag && has_focus()) {
		if (cursor_first_frame >= 0 && cursor_nframes > 0) {
			const int fps = cursor_fps > 0 ? cursor_fps : 1;
			// The frame follows the clock, not the number of draws: at 15 fps with 4 frames, 1000
			// ms gives 15 % 4, frame 3.
			cursor_current_frame = (timer_get_milliseconds() * fps / 1000) % cursor_nframes;
			gr_set_bitmap(cursor_first_frame + cursor_current_frame);
			gr_bitmap(tx + tw + 4, 1, GR_RESIZE_MENU_NO_OFFSET);
		} else {
			gr_set_color_fast(text_color);
			gr_line(tx + tw + 4, 1, tx + tw + 4, h, GR_RESIZE_MENU);
			gr_line(tx + tw + 5, 1, tx + tw + 5, h, GR_RESIZE_MENU);
		}
	}
	gr_reset_clip();
}
