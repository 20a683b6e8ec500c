/*
 * Runs the interactive screen on which players rebind controls, from building its gadgets to
 * saving on close. control_config_init copies the bindings and prepares the list.
 * control_config_do_frame then runs one of three modes (bind, search or normal), handles pressed
 * buttons and list rows, and draws. The list holds the current tab's actions, so
 * control_config_list_prepare has to run after Tab changes and before lines are indexed.
 * Scroll_offset, Selected_line and Selected_item are shared by the input and drawing code. Drawing
 * also places the row buttons and records the column ranges that the next frame's clicks are
 * tested against.
 */
#include "controlconfig/controlsconfig_screen.h"

#include "bmpman/bmpman.h"
#include "debugconsole/console.h"
#include "gamehelp/contexthelp.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/alphacolors.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/software/font.h"
#include "io/key.h"
#include "io/mouse.h"
#include "localization/localize.h"
#include "missionui/missionscreencommon.h"
#include "pilotfile/pilotfile.h"
#include "ui/ui.h"
#include "ui/ui_seams.h"
#include "vantor2/vantor2.h"

#include <algorithm>
#include <cstring>

namespace control_config_screen {
int Tab = 0;
// Can be longer than the list on show: entries from Num_cc_lines onward are leftovers, so loops
// must stop at Num_cc_lines and not at size().
TQX_vector<cc_line> Cc_lines;
int Num_cc_lines = 0;
// Index of the line at the top of the list, not a pixel distance.
int Scroll_offset = 0;
int Selected_line = 0;
// Which of the line's two bindings is selected; None means the line as a whole.
selItem Selected_item = selItem::None;
} // namespace control_config_screen

using namespace control_config_screen;

namespace {

constexpr int NUM_RES = 2;
constexpr int NUM_BUTTONS = 19;
constexpr int NUM_TEXTS = 20;
// Size of the row button pool, and so an upper limit on the lines drawn at once, however tall the
// list is made.
constexpr int LIST_BUTTONS_MAX = 42;

// Positions in CC_Buttons, which are not the hotspot numbers: INVERT_AXIS is 8 with hotspot 9, and
// CLEAR_BUTTON is 18 with hotspot 20. The tabs must stay at 0 to 3, because code adds a tab number
// to TARGET_TAB_BUTTON to reach its button.
constexpr int TARGET_TAB_BUTTON = 0;
constexpr int COMPUTER_TAB_BUTTON = 3;
constexpr int SCROLL_UP_BUTTON = 4;
constexpr int SCROLL_DOWN_BUTTON = 5;
constexpr int ALT_TOGGLE = 6;
constexpr int SHIFT_TOGGLE = 7;
constexpr int INVERT_AXIS = 8;
constexpr int CANCEL_BUTTON = 9;
constexpr int UNDO_BUTTON = 10;
constexpr int RESET_BUTTON = 11;
constexpr int SEARCH_MODE = 12;
constexpr int BIND_BUTTON = 13;
constexpr int HELP_BUTTON = 14;
constexpr int ACCEPT_BUTTON = 15;
constexpr int CLEAR_OTHER_BUTTON = 16;
constexpr int CLEAR_ALL_BUTTON = 17;
constexpr int CLEAR_BUTTON = 18;

// x, y, width and height for each resolution class. Not const, like the column tables below,
// because the cc_adjust command writes to it.
int Control_list_coords[NUM_RES][4] = {{20, 58, 596, 259}, {32, 94, 956, 424}};
const int Control_list_ctrl_w[NUM_RES] = {350, 600};
// Screen positions; control_config_draw_list subtracts the list's x before storing them in a line
// for hit tests.
int Control_list_first_x[NUM_RES] = {350, 640};
// Also serves as the width of the second column.
int Control_list_first_w[NUM_RES] = {116, 150};
int Control_list_second_x[NUM_RES] = {480, 806};
const int Control_more_coords[NUM_RES][2] = {{320, 326}, {500, 542}};
const int Conflict_wnd_coords[NUM_RES][4] = {{32, 313, 250, 32}, {48, 508, 354, 46}};
// Centre x and top y of the blinking warning, unlike the window above, which is x, y, width and
// height.
const int Conflict_warning_coords[NUM_RES][2] = {{320, 420}, {512, 669}};
const char* const Conflict_background_bitmap_fname[NUM_RES] = {"ControlConfig", "2_ControlConfig"};
const char* const Conflict_background_bitmap_mask_fname[NUM_RES] = {"ControlConfig-m", "2_ControlConfig-m"};

// Row order must match the button constants above. The number before the empty braces is the
// hotspot that create_gadgets links to the button.
ui_button_info CC_Buttons[NUM_RES][NUM_BUTTONS] = {
	{
		{"CCB_00", 32, 348, 17, 384, 0, {}},
		{"CCB_01", 101, 348, 103, 384, 1, {}},
		{"CCB_02", 173, 352, 154, 384, 2, {}},
		{"CCB_03", 242, 347, 244, 384, 3, {}},
		{"CCB_04", 614, 73, -1, -1, 4, {}},
		{"CCB_05", 614, 296, -1, -1, 5, {}},
		{"CCB_06", 17, 452, 12, 440, 6, {}},
		{"CCB_07", 56, 452, 50, 440, 7, {}},
		{"CCB_09", 162, 452, 155, 440, 9, {}},
		{"CCB_10", 404, 1, 397, 45, 10, {}},
		{"CCB_11", 582, 347, 586, 386, 11, {}},
		{"CCB_12", 576, 1, 578, 45, 12, {}},
		{"CCB_13", 457, 4, 453, 45, 13, {}},
		{"CCB_14", 516, 4, 519, 45, 14, {}},
		{"CCB_15", 540, 428, 500, 440, 15, {}},
		{"CCB_16", 574, 432, 571, 412, 16, {}},
		{"CCB_18", 420, 346, 417, 386, 18, {}},
		{"CCB_19", 476, 346, 474, 386, 19, {}},
		{"CCB_20", 524, 346, 529, 386, 20, {}},
	},
	{
		{"2_CCB_00", 51, 557, 27, 615, 0, {}},
		{"2_CCB_01", 162, 557, 166, 615, 1, {}},
		{"2_CCB_02", 277, 563, 246, 615, 2, {}},
		{"2_CCB_03", 388, 555, 391, 615, 3, {}},
		{"2_CCB_04", 982, 117, -1, -1, 4, {}},
		{"2_CCB_05", 982, 474, -1, -1, 5, {}},
		{"2_CCB_06", 28, 723, 24, 704, 6, {}},
		{"2_CCB_07", 89, 723, 80, 704, 7, {}},
		{"2_CCB_09", 260, 723, 249, 704, 9, {}},
		{"2_CCB_10", 646, 2, 635, 71, 10, {}},
		{"2_CCB_11", 932, 555, 938, 619, 11, {}},
		{"2_CCB_12", 921, 1, 923, 71, 12, {}},
		{"2_CCB_13", 732, 6, 726, 71, 13, {}},
		{"2_CCB_14", 825, 6, 831, 71, 14, {}},
		{"2_CCB_15", 864, 685, 800, 704, 15, {}},
		{"2_CCB_16", 919, 692, 914, 660, 16, {}},
		{"2_CCB_18", 672, 553, 668, 619, 18, {}},
		{"2_CCB_19", 761, 553, 749, 619, 19, {}},
		{"2_CCB_20", 838, 553, 846, 619, 20, {}},
	},
};

// Each text greys and lights with the button it labels.
const int Text_button[NUM_TEXTS] = {0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 16, 17, 17, 18, 18};

// Rows run parallel to Text_button in both resolutions. The null pointer at the end is filled in
// by create_gadgets with the address of the button; rows 14 and 15, for example, both get button
// 16.
UI_XSTR CC_text[NUM_RES][NUM_TEXTS] = {
	{
		{"Targeting", 1340, 17, 384, 0, -1, nullptr},
		{"Ship", 1341, 103, 384, 0, -1, nullptr},
		{"Weapons", 1065, 154, 384, 0, -1, nullptr},
		{"Misc", 1411, 244, 384, 0, -1, nullptr},
		{"Alt", 1510, 12, 440, 0, -1, nullptr},
		{"Shift", 1511, 50, 440, 0, -1, nullptr},
		{"Invert", 1342, 155, 440, 0, -1, nullptr},
		{"Cancel", 641, 401, 45, 1, -1, nullptr},
		{"Undo", 1343, 586, 386, 0, -1, nullptr},
		{"Next Preset", 1661, 553, 45, 0, -1, nullptr},
		{"Search", 1345, 458, 45, 0, -1, nullptr},
		{"Bind", 1346, 517, 45, 1, -1, nullptr},
		{"Help", 928, 500, 440, 0, -1, nullptr},
		{"Accept", 1035, 571, 412, 1, -1, nullptr},
		{"Clear", 1347, 417, 386, 0, -1, nullptr},
		{"Conflict", 1348, 406, 396, 0, -1, nullptr},
		{"Clear", 1413, 474, 386, 0, -1, nullptr},
		{"All", 1349, 483, 396, 0, -1, nullptr},
		{"Clear", 1414, 529, 388, 1, -1, nullptr},
		{"Selected", 1350, 517, 396, 1, -1, nullptr},
	},
	{
		{"Targeting", 1340, 47, 615, 0, -1, nullptr},
		{"Ship", 1341, 176, 615, 0, -1, nullptr},
		{"Weapons", 1065, 266, 615, 0, -1, nullptr},
		{"Misc", 1411, 401, 615, 0, -1, nullptr},
		{"Alt", 1510, 29, 704, 0, -1, nullptr},
		{"Shift", 1511, 85, 704, 0, -1, nullptr},
		{"Invert", 1342, 254, 704, 0, -1, nullptr},
		{"Cancel", 641, 655, 71, 1, -1, nullptr},
		{"Undo", 1343, 938, 619, 0, -1, nullptr},
		{"Next Preset", 1661, 913, 71, 0, -1, nullptr},
		{"Search", 1345, 746, 71, 0, -1, nullptr},
		{"Bind", 1346, 846, 71, 1, -1, nullptr},
		{"Help", 928, 800, 704, 0, -1, nullptr},
		{"Accept", 1035, 914, 660, 1, -1, nullptr},
		{"Clear", 1347, 683, 619, 0, -1, nullptr},
		{"Conflict", 1348, 666, 634, 0, -1, nullptr},
		{"Clear", 1413, 759, 619, 0, -1, nullptr},
		{"All", 1349, 772, 634, 0, -1, nullptr},
		{"Clear", 1414, 871, 619, 1, -1, nullptr},
		{"Selected", 1350, 852, 634, 1, -1, nullptr},
	},
};

UI_WINDOW Ui_window;
// One button per visible row, not per line: row i stands for line i + Scroll_offset and is moved
// into place on each draw.
UI_BUTTON List_buttons[LIST_BUTTONS_MAX];
int Background_bitmap = -1;
int Control_config_overlay_id = -1;
TQX_string Invert_text[2];
// Left invalid while no tab has a conflict, so the first frame with a new conflict flips the
// colour at once and starts the timer.
UI_TIMESTAMP Conflict_stamp = UI_TIMESTAMP::invalid();
int Conflict_bright = 0;
// Sum of the frame times, used to blink the bind prompt.
float Blink_clock = 0.0f;
bool Screen_open = false;
bool Api_open = false;

// Text of the message box as last drawn, kept for control_config_message_text.
TQX_string Message_text;
bool Conflict_shown = false;
bool More_shown = false;

// Index into the two-entry layout tables; a resolution other than GR_1024 uses the first entry.
int res()
{
	return gr_screen.res == GR_1024 ? 1 : 0;
}

UI_BUTTON& button(int n)
{
	return CC_Buttons[res()][n].button;
}

// Has no range check, so callers must first see has_selected_line return true.
const CCI& selected_action()
{
	return Control_config[static_cast<size_t>(Cc_lines[static_cast<size_t>(Selected_line)].cc_index)];
}

// False on an empty tab, where Selected_line is 0 and Num_cc_lines is 0 as well.
bool has_selected_line()
{
	return Selected_line >= 0 && Selected_line < Num_cc_lines;
}

// Turns the selected list line into an index into Control_config, or -1 when nothing is selected.
int selected_index()
{
	return has_selected_line() ? Cc_lines[static_cast<size_t>(Selected_line)].cc_index : -1;
}

bool any_conflict_tab()
{
	return std::any_of(std::begin(Conflicts_tabs), std::end(Conflicts_tabs), [](int t) { return t != 0; });
}

void play_over_sound()
{
	ui_play_iface(InterfaceSounds::USER_OVER);
}

// An indexXSTR of 0 means the text is used untranslated, and 1 means the string id comes from the
// action's position: index 3 gives id 510. Moving such an action within Control_config therefore
// changes which translation it gets. Other values are the id itself.
TQX_string action_label(int index)
{
	const CCI& ci = Control_config[static_cast<size_t>(index)];
	if (ci.indexXSTR == 0) {
		return ci.text;
	}
	if (ci.indexXSTR == 1) {
		return XSTR(ci.text.c_str(), 507 + index);
	}
	return XSTR(ci.text.c_str(), ci.indexXSTR);
}

// Works on a copy because the fitting is done in place. The copy holds at most 255 characters, and
// the terminator is written by hand since strncpy leaves it out when the source fills the buffer.
TQX_string fit(const TQX_string& text, int width)
{
	char buf[256];
	strncpy(buf, text.c_str(), sizeof(buf) - 1);
	buf[sizeof(buf) - 1] = '\0';
	font::force_fit_string(buf, sizeof(buf) - 1, width);
	return buf;
}

// Measured from the first line of the tab, not from the top of the screen or of the scrolled list.
int line_bottom(int n)
{
	return Cc_lines[static_cast<size_t>(n)].y + gr_get_font_height();
}

// Decides both the "More..." hint and whether scrolling down is allowed. With a font height of 10,
// lines are 12 apart; 30 lines end at 29 * 12 + 10 = 358. In a list 259 high, offset 8 reaches 96
// + 259 = 355, so the answer is true; offset 9 reaches 367, so it is false.
bool last_line_below_list()
{
	if (Num_cc_lines <= 0) {
		return false;
	}
	return line_bottom(Num_cc_lines - 1) > Cc_lines[static_cast<size_t>(Scroll_offset)].y + Control_list_coords[res()][3];
}

// Tab is set before the list is rebuilt because the rebuild filters on it. Selected_item is left
// as it was.
void select_tab(int tab)
{
	Tab = tab;
	Selected_line = 0;
	Scroll_offset = 0;
	control_config_list_prepare();
	ui_play_iface(InterfaceSounds::SCREEN_MODE_PRESSED);
}

// Run after a bind or a search hit, ahead of the pressed() loop in control_config_do_frame, so
// that input which ended the mode is not also taken as a button press.
void reset_all_buttons()
{
	for (int i = 0; i < NUM_BUTTONS; ++i) {
		button(i).reset_status();
	}
}

void draw_centred(int cx, int y, const char* text)
{
	int w = 0;
	gr_get_string_size(&w, nullptr, text);
	gr_string(cx - w / 2, y, text, GR_RESIZE_MENU);
}

// Shows one thing at a time: the bind prompt first, then the conflict of the selected action, then
// the text of the latest bind. Message_text is cleared up front, so it stays empty on paths that
// draw nothing.
void draw_message_box()
{
	const int r = res();
	const int cx = Conflict_wnd_coords[r][0] + Conflict_wnd_coords[r][2] / 2;
	const int cy = Conflict_wnd_coords[r][1] + Conflict_wnd_coords[r][3] / 2;
	const int fh = gr_get_font_height();
	Message_text.clear();
	gr_set_color_fast(&Color_text_normal);
	if (Binding_mode) {
		// Truncating three times the clock gives a number that steps three times a second, and the
		// mark shows on odd steps: 0.4 s gives 1 and is shown, 0.7 s gives 2 and is hidden.
		if (static_cast<int>(3.0f * Blink_clock) % 2 == 1) {
			Message_text = XSTR("?", 208);
			draw_centred(cx, cy - fh / 2, Message_text.c_str());
		}
		return;
	}
	if (!has_selected_line()) {
		return;
	}
	const int index = selected_index();
	const CCI& ci = Control_config[static_cast<size_t>(index)];
	// An index past the end of Conflicts is treated as a default conflict instead of being read.
	const conflict c = static_cast<size_t>(index) < Conflicts.size() ? Conflicts[static_cast<size_t>(index)] : conflict{};
	// An axis takes this path even with a conflict recorded, so its conflicting action is not
	// named here.
	if (ci.is_axis() || (c.first < 0 && c.second < 0)) {
		if (bound_string[0] != '\0') {
			// Emptying the string is what ends the message. Without a valid timestamp the text
			// stays up.
			if (bound_timestamp.isValid() && ui_timestamp_elapsed(bound_timestamp)) {
				bound_string[0] = '\0';
			} else {
				Message_text = bound_string;
				draw_centred(cx, cy - fh / 2, bound_string);
			}
		}
		return;
	}
	// When both bindings clash, the first one's conflict is named.
	const int other = c.first >= 0 ? c.first : c.second;
	const char* head = XSTR("Control conflicts with:", 209);
	draw_centred(cx, cy - fh, head);
	const TQX_string name = fit(action_label(other), Conflict_wnd_coords[r][2]);
	draw_centred(cx, cy, name.c_str());
	Message_text = TQX_string(head) + "\n" + name;
}

// Draws from back to front: background, gadgets, forced button frames, texts, list and finally the
// help overlay. The forced frames have to follow Ui_window.draw, or the normal gadget drawing
// would cover them.
void draw_screen()
{
	const int r = res();
	int bw = 0, bh = 0;
	// Clears the screen when the background is absent or differs in size from it, since areas
	// outside the bitmap would otherwise keep old pixels.
	if (Background_bitmap < 0 || bm_get_info(Background_bitmap, &bw, &bh) < 0 || bw != gr_screen.max_w ||
	    bh != gr_screen.max_h) {
		gr_clear();
	}
	if (Background_bitmap >= 0) {
		gr_set_bitmap(Background_bitmap);
		gr_bitmap(0, 0, GR_RESIZE_MENU);
	}
	Ui_window.draw();

	Conflict_shown = false;
	for (int t = 0; t < 4; ++t) {
		if (Conflicts_tabs[t]) {
			// Frame 4 is available on the tabs because create_gadgets gives them five frames; the
			// other buttons get three. The current tab's frame 2 is drawn later and so wins over
			// this one.
			button(TARGET_TAB_BUTTON + t).draw_forced(4);
		}
	}
	if (any_conflict_tab()) {
		// Swaps the two reds every 250 ms.
		if (!Conflict_stamp.isValid() || ui_timestamp_elapsed(Conflict_stamp)) {
			Conflict_bright = !Conflict_bright;
			Conflict_stamp = ui_timestamp(250);
		}
		font::set_font(font::FontManager::isFontNumberValid(1) ? 1 : 0);
		gr_set_color_fast(Conflict_bright ? &Color_bright_red : &Color_red);
		draw_centred(Conflict_warning_coords[r][0], Conflict_warning_coords[r][1], XSTR("Conflict!", 205));
		// Goes back to font 0, because the message box and list below take their line height from
		// the current font.
		font::set_font(0);
		Conflict_shown = true;
	} else {
		Conflict_stamp = UI_TIMESTAMP::invalid();
	}

	// While a tab button is held down, the current tab is not forced to its selected frame.
	bool tab_held = false;
	for (int t = 0; t < 4; ++t) {
		tab_held = tab_held || button(TARGET_TAB_BUTTON + t).button_down();
	}
	if (!tab_held) {
		button(TARGET_TAB_BUTTON + Tab).draw_forced(2);
	}
	if (Search_mode) {
		button(SEARCH_MODE).draw_forced(2);
	}
	if (Binding_mode) {
		button(BIND_BUTTON).draw_forced(2);
	}
	if (has_selected_line()) {
		const CCI& ci = selected_action();
		if (ci.is_axis()) {
			// With no single binding selected, the primary one decides whether Invert lights up.
			const CC_bind& b = Selected_item == selItem::Secondary ? ci.second : ci.first;
			if (b.is_inverted()) {
				button(INVERT_AXIS).draw_forced(2);
			}
		} else if (const short k = ci.get_btn(CID_KEYBOARD); k >= 0) {
			// The k >= 0 test above matters here: a negative code such as -1 has its high bits set
			// and would seem to carry both modifiers.
			if (k & KEY_SHIFTED) {
				button(SHIFT_TOGGLE).draw_forced(2);
			}
			if (k & KEY_ALTED) {
				button(ALT_TOGGLE).draw_forced(2);
			}
		}
	}

	draw_message_box();

	More_shown = Num_cc_lines > 0 && last_line_below_list();
	if (More_shown) {
		gr_set_color_fast(&Color_white);
		gr_string(Control_more_coords[r][0], Control_more_coords[r][1], XSTR("More...", 210), GR_RESIZE_MENU);
	}

	// Finds the hovered line from where the previous draw put the row buttons, so it has to be
	// worked out before control_config_draw_list moves them.
	int tease = -1;
	for (int i = 0; i < LIST_BUTTONS_MAX; ++i) {
		if (List_buttons[i].is_mouse_on() && List_buttons[i].enabled()) {
			tease = i + Scroll_offset;
		}
	}
	const int drawn_conflicts = control_config_draw_list(tease);
	// The count covers the rows just drawn, which is why the list is drawn before this button is
	// set.
	button(CLEAR_OTHER_BUTTON).enable(drawn_conflicts > 0);

	control_config_draw_selected_preset();
	help_overlay_maybe_blit(Control_config_overlay_id, r);
}

void process_list_buttons()
{
	for (int i = 0; i < LIST_BUTTONS_MAX; ++i) {
		UI_BUTTON& b = List_buttons[i];
		if (!b.pressed()) {
			continue;
		}
		// Pool rows can outnumber the remaining lines, so the sum is checked against Num_cc_lines
		// before use.
		const int line = i + Scroll_offset;
		if (line >= Num_cc_lines) {
			continue;
		}
		Selected_line = line;
		Selected_item = selItem::None;
		int mx = 0, my = 0;
		// The position is relative to the row button, whose left edge is the list's x. At the
		// lower resolution the first column starts at 350 - 20 = 330 and is 116 wide, so 330 to
		// 445 selects the primary binding and 460 to 575 the secondary. Elsewhere the item stays
		// None.
		b.get_mouse_pos(&mx, &my);
		const cc_line& l = Cc_lines[static_cast<size_t>(line)];
		if (mx >= l.kx && mx < l.kx + l.kw) {
			Selected_item = selItem::Primary;
		} else if (mx >= l.jx && mx < l.jx + l.jw) {
			Selected_item = selItem::Secondary;
		}
		ui_play_iface(InterfaceSounds::USER_SELECT);
		// Comes after the selection is updated, so the bind applies to the cell that was
		// double-clicked.
		if (b.double_clicked()) {
			control_config_do_bind(false);
		}
	}
}

// Sets which toggles are usable, then reads the keyboard. The enabling comes before
// Ui_window.process so that the gadgets handle this frame's input in the state that fits the
// selected action.
void normal_mode_frame()
{
	if (has_selected_line()) {
		const CCI& ci = selected_action();
		const bool axis = ci.is_axis();
		const int key = ci.get_btn(CID_KEYBOARD);
		// A binding that is itself a Shift or Alt key cannot take another modifier, so both
		// toggles are disabled for it.
		const bool lone_modifier = key == KEY_LSHIFT || key == KEY_RSHIFT || key == KEY_LALT || key == KEY_RALT;
		button(ALT_TOGGLE).enable(!axis && !lone_modifier);
		button(SHIFT_TOGGLE).enable(!axis && !lone_modifier);
		button(INVERT_AXIS).enable(axis);
	}
	button(UNDO_BUTTON).enable(!Undo_controls.empty());

	// The debug flag is stripped because the switch below compares whole key codes.
	int k = Ui_window.process() & ~KEY_DEBUGGED;
	CID joy = CID_NONE;
	short code = -1;
	const bool joy_pressed = control_config_find_joy_button(joy, code);
	// The input that closes the help overlay is used up here; otherwise Esc would close the
	// overlay and leave the screen in one press.
	if (control_config_screen_help_overlay(k, joy_pressed)) {
		k = 0;
	}
	switch (k) {
	case KEY_ESC:
		control_config_cancel_exit(false);
		break;
	case KEY_BACKSP:
		control_config_do_undo(false);
		break;
	case KEY_TAB:
		// Wraps around: forward from the last tab goes to the first, and Shift+Tab does the
		// reverse.
		select_tab(Tab >= COMPUTER_TAB ? TARGET_TAB : Tab + 1);
		break;
	case KEY_SHIFTED | KEY_TAB:
		select_tab(Tab <= TARGET_TAB ? COMPUTER_TAB : Tab - 1);
		break;
	case KEY_UP:
		control_config_scroll_line_up();
		break;
	case KEY_DOWN:
		control_config_scroll_line_down();
		break;
	case KEY_LEFT:
		Selected_item--;
		ui_play_iface(InterfaceSounds::SCROLL);
		break;
	case KEY_RIGHT:
		Selected_item++;
		ui_play_iface(InterfaceSounds::SCROLL);
		break;
	default:
		break;
	}
}

// Builds the gadgets for the current resolution class only. The texts come after the buttons and
// store pointers into CC_Buttons, so that table must stay at a fixed address while the window
// exists.
void create_gadgets()
{
	const int r = res();
	Ui_window.create(0, 0, gr_screen.max_w_unscaled, gr_screen.max_h_unscaled, 0);
	Ui_window.set_mask_bmap(Conflict_background_bitmap_mask_fname[r]);
	Ui_window.set_tooltip_handler(control_config_tooltip_handler);
	for (int i = 0; i < NUM_BUTTONS; ++i) {
		ui_button_info& b = CC_Buttons[r][i];
		const bool tab = i <= COMPUTER_TAB_BUTTON;
		// Only the two scroll buttons repeat while held.
		const bool repeats = i == SCROLL_UP_BUTTON || i == SCROLL_DOWN_BUTTON;
		b.button.create(&Ui_window, "", b.x, b.y, 60, 30, repeats ? 1 : 0, 1);
		b.button.set_highlight_action(play_over_sound);
		b.button.set_bmaps(b.filename, tab ? 5 : 3, 1);
		b.button.link_hotspot(b.hotspot);
	}
	for (int i = 0; i < NUM_TEXTS; ++i) {
		CC_text[r][i].assoc = &CC_Buttons[r][Text_button[i]].button;
		Ui_window.add_XSTR(&CC_text[r][i]);
	}
	// Rows start at the origin, hidden and disabled; control_config_draw_list gives them their
	// place and size and shows those in use.
	for (auto& b : List_buttons) {
		b.create(&Ui_window, "", 0, 0, 60, 30, 0, 1);
		b.hide();
		b.disable();
	}
	button(SCROLL_UP_BUTTON).set_hotkey(KEY_PAGEUP);
	button(SCROLL_DOWN_BUTTON).set_hotkey(KEY_PAGEDOWN);
	button(INVERT_AXIS).set_hotkey(KEY_I);
	button(UNDO_BUTTON).set_hotkey(KEY_CTRLED | KEY_Z);
	button(RESET_BUTTON).set_hotkey(KEY_CTRLED | KEY_R);
	button(BIND_BUTTON).set_hotkey(KEY_ENTER);
	button(HELP_BUTTON).set_hotkey(KEY_F1);
	button(ACCEPT_BUTTON).set_hotkey(KEY_CTRLED | KEY_ENTER);
	button(CLEAR_OTHER_BUTTON).set_hotkey(KEY_CTRLED | KEY_DELETE);
	button(CLEAR_BUTTON).set_hotkey(KEY_DELETE);
	// Cancel is useful only during a bind or search, so it stays off until
	// control_config_screen_lock_buttons enables it.
	button(CANCEL_BUTTON).disable();
	button(CLEAR_OTHER_BUTTON).disable();
}

} // namespace

// ---- Opening and closing ---------------------------------------------------------------------------

void control_config_init(bool api_access)
{
	// Prepares the binding data in both modes; with api_access set, no gadgets, bitmap, palette or
	// list lines are made. The backup must be copied before bindings change, and Conflicts is
	// given one entry per action because it is indexed like Control_config. Tab is not reset, so
	// the screen reopens on the tab last shown.
	Control_config_backup = Control_config;
	Conflicts.assign(Control_config.size(), conflict{});
	if (!api_access) {
		Cc_lines.assign(Control_config.size(), cc_line{});
		common_set_interface_palette("ControlConfigPalette");
	}
	const auto current = control_config_get_current_preset(false);
	if (current != Control_config_presets.end()) {
		Current_preset_name = current->name;
		// The cycle position is the matching preset's index; when the bindings match no preset,
		// the name is empty and the position is 0.
		Defaults_cycle_pos = static_cast<unsigned>(current - Control_config_presets.begin());
	} else {
		Current_preset_name.clear();
		Defaults_cycle_pos = 0;
	}
	if (!api_access) {
		Control_config_overlay_id = help_overlay_get_index("control");
		help_overlay_set_state(Control_config_overlay_id, res(), 0);
		Conflict_stamp = UI_TIMESTAMP::invalid();
		create_gadgets();
		Background_bitmap = bm_load(Conflict_background_bitmap_fname[res()]);
		Selected_line = 0;
		Scroll_offset = 0;
		Invert_text[0] = XSTR("N", 1032);
		Invert_text[1] = XSTR("Y", 1033);
		Screen_open = true;
	} else {
		Api_open = true;
	}
	Binding_mode = 0;
	Search_mode = 0;
	// Needs Conflicts at full size, so it cannot move above the assign at the top.
	control_config_conflict_check();
	if (!api_access) {
		control_config_list_prepare();
	}
}

// Counterpart of control_config_init, to be called with the same api_access value: passing true
// for an open screen would leave its window, bitmap and palette in place. The save happens in both
// modes.
void control_config_close(bool api_access)
{
	if (!api_access) {
		if (Background_bitmap >= 0) {
			bm_release(Background_bitmap);
			Background_bitmap = -1;
		}
		Ui_window.destroy();
		common_free_interface_palette();
	}
	game_flush();
	if (Game_mode & GM_MULTIPLAYER) {
		Pilot.save_player();
	} else {
		Pilot.save_savefile();
	}
	if (!api_access) {
		Invert_text[0].clear();
		Invert_text[1].clear();
		Screen_open = false;
	} else {
		Api_open = false;
	}
	// From here on has_selected_line is false, and the accessors that check Screen_open return
	// null or false once the screen is closed.
	Cc_lines.clear();
	Num_cc_lines = 0;
	Control_config_backup.clear();
	Conflicts.clear();
	Undo_controls.clear();
	Current_preset_name.clear();
	Binding_mode = 0;
	Search_mode = 0;
}

// ---- The frame -------------------------------------------------------------------------------------

void control_config_do_frame(float frametime)
{
	// Runs one mode's input, then button presses, then row clicks, then drawing. Screen_open is
	// tested again after steps that can close the screen, because closing destroys the window and
	// empties the list that later steps use.
	if (!Screen_open) {
		return;
	}
	Blink_clock += frametime;
	if (Binding_mode) {
		// A result of 1 means a binding was made. Without a selected line there is nothing to
		// bind, and the call is skipped.
		if (has_selected_line() &&
		    control_config_bind_key_on_frame(selected_index(), Selected_item, false) == 1) {
			// Trims the text to the message box; draw_message_box then shows it for 2.5 seconds,
			// unless a conflict is shown in its place.
			font::force_fit_string(bound_string, 39, Conflict_wnd_coords[res()][2]);
			bound_timestamp = ui_timestamp(2500);
			// Bindings have changed, so the conflicts are worked out again before the frame is
			// drawn.
			control_config_conflict_check();
			control_config_list_prepare();
			control_config_do_cancel(false, false);
			reset_all_buttons();
		}
	} else if (Search_mode) {
		const int found = control_config_search_key_on_frame(false);
		const int found_tab = found >= 0 ? Control_config[static_cast<size_t>(found)].tab : NO_TAB;
		// An action outside the four tabs has no line to show.
		if (found_tab >= TARGET_TAB && found_tab <= COMPUTER_TAB) {
			Tab = found_tab;
			control_config_list_prepare();
			// Starts from the top and scrolls down just far enough to bring the found line into
			// view. The list must already be rebuilt for the new tab, as the line numbers belong
			// to it.
			Scroll_offset = 0;
			for (int i = 0; i < Num_cc_lines; ++i) {
				if (Cc_lines[static_cast<size_t>(i)].cc_index == found) {
					Selected_line = i;
					break;
				}
			}
			// Ends at the latest when the selected line is the top one, so the loop finishes even
			// if the list is too short to show a full line.
			while (Scroll_offset < Selected_line && !cc_line_query_visible(Selected_line)) {
				++Scroll_offset;
			}
			reset_all_buttons();
		}
	} else {
		normal_mode_frame();
	}
	// Esc in normal mode can close the screen, so nothing below may run without this test.
	if (!Screen_open) {
		return;
	}
	for (int i = 0; i < NUM_BUTTONS; ++i) {
		if (button(i).pressed()) {
			control_config_button_pressed(i);
			if (!Screen_open) {
				return;
			}
		}
	}
	// Comes before drawing, because the clicks refer to the rows and column ranges of the previous
	// draw.
	process_list_buttons();
	draw_screen();
	gr_flip();
}

// Takes a position in CC_Buttons, not a hotspot number. Actions on a binding need a selected line:
// clear and clear-other play the failure sound without one, while the toggles do nothing but still
// play the select sound.
void control_config_button_pressed(int n)
{
	switch (n) {
	case 0:
	case 1:
	case 2:
	case 3:
		select_tab(n);
		break;
	case SCROLL_UP_BUTTON:
		control_config_scroll_screen_up();
		break;
	case SCROLL_DOWN_BUTTON:
		control_config_scroll_screen_down();
		break;
	case ALT_TOGGLE:
	case SHIFT_TOGGLE:
	case INVERT_AXIS:
		if (has_selected_line()) {
			if (n == INVERT_AXIS) {
				control_config_toggle_invert(selected_index(), Selected_item, false);
			} else {
				control_config_toggle_modifier(n == ALT_TOGGLE ? KEY_ALTED : KEY_SHIFTED, selected_index(), false);
			}
		}
		ui_play_iface(InterfaceSounds::USER_SELECT);
		break;
	case CANCEL_BUTTON:
		control_config_do_cancel(false, false);
		break;
	case UNDO_BUTTON:
		control_config_do_undo(false);
		break;
	case RESET_BUTTON:
		control_config_do_reset(true, false);
		break;
	case SEARCH_MODE:
		control_config_do_search(false);
		break;
	case BIND_BUTTON:
		control_config_do_bind(false);
		break;
	case HELP_BUTTON:
		launch_context_help();
		ui_play_iface(InterfaceSounds::HELP_PRESSED);
		break;
	case ACCEPT_BUTTON:
		control_config_accept(false);
		break;
	case CLEAR_OTHER_BUTTON:
		if (has_selected_line()) {
			control_config_clear_other(selected_index(), false);
		} else {
			ui_play_iface(InterfaceSounds::GENERAL_FAIL);
		}
		break;
	case CLEAR_ALL_BUTTON:
		control_config_clear_all(false);
		break;
	case CLEAR_BUTTON:
		if (has_selected_line()) {
			control_config_remove_binding(selected_index(), Selected_item, false);
		} else {
			ui_play_iface(InterfaceSounds::GENERAL_FAIL);
		}
		break;
	default:
		break;
	}
}

// ---- The list --------------------------------------------------------------------------------------

void control_config_list_prepare()
{
	// Packs the enabled actions of the current tab into the front of Cc_lines. Each line's y is
	// measured from the first, one font height plus 2 apart: with a height of 10 they are 0, 12,
	// 24. The column ranges are not set here but when the line is drawn.
	const int fh = gr_get_font_height();
	Num_cc_lines = 0;
	int y = 0;
	for (size_t i = 0; i < Control_config.size(); ++i) {
		const CCI& ci = Control_config[i];
		if (ci.tab != Tab || ci.disabled) {
			continue;
		}
		if (static_cast<size_t>(Num_cc_lines) >= Cc_lines.size()) {
			Cc_lines.resize(static_cast<size_t>(Num_cc_lines) + 1);
		}
		// The reference is taken after the resize, which may move the elements.
		cc_line& line = Cc_lines[static_cast<size_t>(Num_cc_lines)];
		line.label = action_label(static_cast<int>(i));
		line.cc_index = static_cast<int>(i);
		line.y = Num_cc_lines == 0 ? 0 : y;
		y = line.y + fh + 2;
		++Num_cc_lines;
	}
	// A list rebuilt for a shorter tab must not leave the selection or the top past its end.
	if (Scroll_offset >= Num_cc_lines) {
		Scroll_offset = 0;
	}
	if (Selected_line >= Num_cc_lines) {
		// On an empty tab the selection rests at 0, which has_selected_line reports as no
		// selection.
		Selected_line = Num_cc_lines > 0 ? Num_cc_lines - 1 : 0;
	}
}

int cc_line_query_visible(int n)
{
	if (n < 0 || n >= Num_cc_lines || Scroll_offset < 0 || Scroll_offset >= Num_cc_lines) {
		return 0;
	}
	const int y = Cc_lines[static_cast<size_t>(n)].y - Cc_lines[static_cast<size_t>(Scroll_offset)].y;
	return y >= 0 && y + gr_get_font_height() <= Control_list_coords[res()][3] ? 1 : 0;
}

// Moves the view by one line and drags the selection up if it fell off the bottom.
void control_config_scroll_screen_up()
{
	if (Scroll_offset <= 0) {
		ui_play_iface(InterfaceSounds::GENERAL_FAIL);
		return;
	}
	--Scroll_offset;
	while (Selected_line > 0 && !cc_line_query_visible(Selected_line)) {
		--Selected_line;
	}
	Selected_item = selItem::None;
	ui_play_iface(InterfaceSounds::SCROLL);
}

// Moves the selection, and the view only when the selection would pass above its top.
void control_config_scroll_line_up()
{
	if (Selected_line <= 0) {
		ui_play_iface(InterfaceSounds::GENERAL_FAIL);
		return;
	}
	--Selected_line;
	if (Selected_line < Scroll_offset) {
		Scroll_offset = Selected_line;
	}
	Selected_item = selItem::None;
	ui_play_iface(InterfaceSounds::SCROLL);
}

// Stops once the last line fits, so the list cannot be scrolled into empty space.
void control_config_scroll_screen_down()
{
	if (Num_cc_lines <= 0 || !last_line_below_list()) {
		ui_play_iface(InterfaceSounds::GENERAL_FAIL);
		return;
	}
	++Scroll_offset;
	// The old top line has just left the view; if it was selected, the selection moves down to the
	// new top.
	while (Selected_line < Num_cc_lines - 1 && !cc_line_query_visible(Selected_line)) {
		++Selected_line;
	}
	Selected_item = selItem::None;
	ui_play_iface(InterfaceSounds::SCROLL);
}

void control_config_scroll_line_down()
{
	// Also covers an empty list, where the right side is -1.
	if (Selected_line >= Num_cc_lines - 1) {
		ui_play_iface(InterfaceSounds::GENERAL_FAIL);
		return;
	}
	++Selected_line;
	// Scrolls as far as needed to show the new line in full, and no further than making it the top
	// line.
	while (Scroll_offset < Selected_line && !cc_line_query_visible(Selected_line)) {
		++Scroll_offset;
	}
	Selected_item = selItem::None;
	ui_play_iface(InterfaceSounds::SCROLL);
}

// Sets the colour for one binding cell and returns 1 if that cell has a conflict, so
// control_config_draw_list can add up the results. The line must be a valid index, and which must
// be Primary or Secondary; None is reported as an error.
int set_item_color(int line, int select_tease_line, selItem which, bool empty)
{
	const int index = Cc_lines[static_cast<size_t>(line)].cc_index;
	const conflict c = static_cast<size_t>(index) < Conflicts.size() ? Conflicts[static_cast<size_t>(index)] : conflict{};
	bool has_conflict = false;
	if (which == selItem::Primary) {
		has_conflict = c.first >= 0;
	} else if (which == selItem::Secondary) {
		has_conflict = c.second >= 0;
	} else {
		Error(LOCATION, "Invalid selItem passed to set_item_color: %i", static_cast<int>(which));
	}
	const bool selected = line == Selected_line;
	// A conflict outranks selection and hover; selecting that very cell only switches to the
	// highlighted error colour.
	if (has_conflict) {
		gr_set_color_fast(selected && Selected_item == which ? &Color_text_error_hi : &Color_text_error);
		return 1;
	}
	if (selected) {
		// The selected cell gets the full colour and the other cell of its line the weaker one.
		// With Selected_item at None, both cells get the weaker one.
		gr_set_color_fast(Selected_item == which ? &Color_text_selected : &Color_text_subselected);
	} else if (line == select_tease_line) {
		gr_set_color_fast(&Color_text_subselected);
	} else if (empty) {
		gr_set_color_fast(&Color_grey);
	} else {
		gr_set_color_fast(&Color_text_normal);
	}
	return 0;
}

// Draws the visible lines and, in the same pass, lines up the row buttons and column ranges with
// them, so clicks match what is on screen. Returns the number of conflicting cells drawn, up to
// two per line.
int control_config_draw_list(int select_tease_line)
{
	const int r = res();
	const int lx = Control_list_coords[r][0];
	const int ly = Control_list_coords[r][1];
	const int fh = gr_get_font_height();
	int conflicts = 0;
	int row = 0;
	for (int line = Scroll_offset; line < Num_cc_lines && row < LIST_BUTTONS_MAX && cc_line_query_visible(line);
	     ++line, ++row) {
		cc_line& l = Cc_lines[static_cast<size_t>(line)];
		const int y = ly + l.y - Cc_lines[static_cast<size_t>(Scroll_offset)].y;
		List_buttons[row].update_dimensions(lx, y, Control_list_coords[r][2], fh);
		// Rows are off during a bind, since control_config_do_frame passes the selected line to
		// the bind step each frame and a click would change it.
		List_buttons[row].enable(!Binding_mode);
		List_buttons[row].unhide();

		if (line == Selected_line) {
			gr_set_color_fast(&Color_text_selected);
		} else if (line == select_tease_line) {
			gr_set_color_fast(&Color_text_subselected);
		} else {
			gr_set_color_fast(&Color_text_normal);
		}
		gr_string(lx, y, fit(l.label, Control_list_ctrl_w[r]).c_str(), GR_RESIZE_MENU);

		const CCI& ci = Control_config[static_cast<size_t>(l.cc_index)];
		conflicts += set_item_color(line, select_tease_line, selItem::Primary, ci.first.empty());
		gr_string(Control_list_first_x[r], y, fit(ci.first.textify(), Control_list_first_w[r]).c_str(), GR_RESIZE_MENU);
		// Stored relative to the list's left edge, to match the mouse position that
		// process_list_buttons reads from the row button.
		l.kx = Control_list_first_x[r] - lx;
		l.kw = Control_list_first_w[r];
		conflicts += set_item_color(line, select_tease_line, selItem::Secondary, ci.second.empty());
		gr_string(Control_list_second_x[r], y, fit(ci.second.textify(), Control_list_first_w[r]).c_str(),
		          GR_RESIZE_MENU);
		l.jx = Control_list_second_x[r] - lx;
		l.jw = Control_list_first_w[r];
	}
	// Pool rows left over after the last drawn line are disabled, or they would keep reacting at
	// the place an earlier draw gave them.
	for (; row < LIST_BUTTONS_MAX; ++row) {
		List_buttons[row].disable();
	}
	return conflicts;
}

TQX_string control_config_selected_preset_text()
{
	const auto current = control_config_get_current_preset(false);
	if (current == Control_config_presets.end()) {
		return XSTR("Preset: custom", 1660);
	}
	char buf[256];
	// The result is cut to 255 characters if the preset name is long.
	snprintf(buf, sizeof(buf), XSTR("Preset: %s", 1659), current->name.c_str());
	return buf;
}

void control_config_draw_selected_preset()
{
	const TQX_string text = control_config_selected_preset_text();
	const int fh = gr_get_font_height();
	gr_set_color_fast(&Color_text_normal);
	if (res() == 0) {
		// Centres the text vertically in a strip 24 high, or 40 at the larger size: with a font
		// height of 10 it starts at 7 or 15.
		gr_string(16, (24 - fh) / 2, text.c_str(), GR_RESIZE_MENU);
	} else {
		gr_string(24, (40 - fh) / 2, text.c_str(), GR_RESIZE_MENU);
	}
}

// Answers a single tag, compared without regard to case, and only while some tab has a conflict. A
// null result means no text from here.
const char* control_config_tooltip_handler(const char* str)
{
	if (str != nullptr && stricmp(str, "@conflict") == 0 && any_conflict_tab()) {
		return XSTR("Conflict!", 205);
	}
	return nullptr;
}

// ---- For the operations and tests ------------------------------------------------------------------

bool control_config_screen_open()
{
	// Stays false when the configuration was opened with api_access.
	return Screen_open;
}

// Reflects the last drawn frame, so during a bind it switches between the prompt and an empty
// string as the mark blinks.
const TQX_string& control_config_message_text()
{
	return Message_text;
}

bool control_config_conflict_shown()
{
	return Conflict_shown;
}

int control_config_conflict_bright()
{
	return Conflict_bright;
}

bool control_config_more_shown()
{
	return More_shown;
}

// The index is a position in CC_Buttons. Gives null when the screen is closed or the index is out
// of range, so callers must test the result.
UI_BUTTON* control_config_button(int n)
{
	return Screen_open && n >= 0 && n < NUM_BUTTONS ? &button(n) : nullptr;
}

UI_BUTTON* control_config_list_button(int row)
{
	return Screen_open && row >= 0 && row < LIST_BUTTONS_MAX ? &List_buttons[row] : nullptr;
}

// Leaves Cancel as the one usable fixed button and gives it Esc. The status of the others is reset
// as well, so a press already registered on them does not linger.
void control_config_screen_lock_buttons()
{
	if (!Screen_open) {
		return;
	}
	for (int i = 0; i < NUM_BUTTONS; ++i) {
		if (i == CANCEL_BUTTON) {
			continue;
		}
		button(i).reset_status();
		button(i).disable();
	}
	for (auto& b : List_buttons) {
		b.disable();
	}
	button(CANCEL_BUTTON).enable();
	button(CANCEL_BUTTON).set_hotkey(KEY_ESC);
}

// Undoes the lock. Invert is left out because normal_mode_frame sets it from the selected action,
// and the rows are left to the next list draw.
void control_config_screen_unlock_buttons()
{
	if (!Screen_open) {
		return;
	}
	for (int i = 0; i < NUM_BUTTONS; ++i) {
		if (i != INVERT_AXIS && i != CANCEL_BUTTON) {
			button(i).enable();
		}
	}
	button(CANCEL_BUTTON).reset_status();
	button(CANCEL_BUTTON).disable();
	// Takes Esc away from Cancel again, leaving the key to normal_mode_frame, where it exits the
	// screen.
	button(CANCEL_BUTTON).set_hotkey(-1);
	button(BIND_BUTTON).reset_status();
	button(SEARCH_MODE).reset_status();
}

bool control_config_screen_has_selected_line()
{
	return Screen_open && has_selected_line();
}

// Polls the key itself and returns it to the caller without the debug flag. The window is
// processed with 0 in its place, which still updates the gadgets.
int control_config_screen_poll_key()
{
	const int key = game_poll() & ~KEY_DEBUGGED;
	Ui_window.set_hack_flag(1);
	Ui_window.process(0);
	return key;
}

// Returns true only when this input closed the overlay, which tells the caller to drop the key.
// While the overlay is up the gadgets are ignored; a key, a joystick button or the release of the
// left mouse button closes it. When it is not up, the gadgets are switched back on.
bool control_config_screen_help_overlay(int key, bool joy_pressed)
{
	if (!Screen_open || !help_overlay_active(Control_config_overlay_id)) {
		Ui_window.set_ignore_gadgets(0);
		return false;
	}
	button(HELP_BUTTON).reset_status();
	Ui_window.set_ignore_gadgets(1);
	if (key != 0 || joy_pressed || (ui_mouse.b1_status & UI_MOUSE_JUST_RELEASED)) {
		help_overlay_set_state(Control_config_overlay_id, res(), 0);
		Ui_window.set_ignore_gadgets(0);
		return true;
	}
	return false;
}

// Looks at the fixed buttons only; list rows do not count.
bool control_config_screen_mouse_over_enabled_button()
{
	if (!Screen_open) {
		return false;
	}
	for (int i = 0; i < NUM_BUTTONS; ++i) {
		if (button(i).enabled() && button(i).is_mouse_on()) {
			return true;
		}
	}
	return false;
}

// ---- Console commands ------------------------------------------------------------------------------

DCF(show_controls_info, "Sets or toggles the boolean: Show_controls_info")
{
	dc_boolean_command("show_controls_info", "Show_controls_info", &Show_controls_info);
}

// Writes straight into the layout tables of the current resolution class. The new values show at
// the next draw and are not reset when the screen is reopened.
DCF(cc_adjust, "UI tool Used to adjust positioning and size of the controls config widgets")
{
	const auto print_help = [] {
		dc_printf("Available sub commands: \n");
		dc_printf("  list - configures control_list_coords\n");
		dc_printf("  col - configures the horizontal position and widths of control_list columns\n");
		dc_printf("\n Each sub command has their own arguments, pass 'help' to them for further details.");
	};
	if (dc_optional_string_either("help", "--help")) {
		print_help();
		return;
	}
	const int r = res();
	bool done = false;
	// Returns true when the flag was present, even if no number followed, so that parsing goes on;
	// done is set only when a value was stored.
	const auto take = [&](const char* flag, int& value) {
		if (dc_optional_string(flag)) {
			int v = 0;
			if (dc_maybe_stuff_int(&v)) {
				value = v;
				done = true;
			}
			return true;
		}
		return false;
	};
	if (dc_optional_string("list")) {
		if (dc_optional_string_either("help", "--help")) {
			dc_printf("Configures control_list_coords\n");
			dc_printf(" Available arguments: -x -y -w -h");
			return;
		}
		bool more = true;
		// Each pass takes one flag, so they may come in any order. For "-x 30 -h 200" the first
		// pass takes -x, the second falls through to -h, and the third finds nothing and ends the
		// loop.
		while (more) {
			more = take("-x", Control_list_coords[r][0]) || take("-y", Control_list_coords[r][1]) ||
			       take("-w", Control_list_coords[r][2]) || take("-h", Control_list_coords[r][3]);
		}
	} else if (dc_optional_string("col")) {
		if (dc_optional_string_either("help", "--help")) {
			dc_printf("Configures the column positioning and sizes for Control_list\n");
			dc_printf("  Avilable arguments: -x1 -w1 -x2");
			return;
		}
		bool more = true;
		while (more) {
			more = take("-x1", Control_list_first_x[r]) || take("-w1", Control_list_first_w[r]) ||
			       take("-x2", Control_list_second_x[r]);
		}
	}
	if (!done) {
		dc_printf("Nothing done. Enter 'help' or '--help' for available arguments.");
	}
}

// The list's geometry for the current resolution class, as the adjust command leaves it.
void control_config_list_geometry(int& x, int& y, int& w, int& h)
{
	const int r = res();
	x = Control_list_coords[r][0];
	y = Control_list_coords[r][1];
	w = Control_list_coords[r][2];
	h = Control_list_coords[r][3];
}
