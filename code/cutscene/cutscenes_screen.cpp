/*
 * Runs the screen on which the player picks a movie from a list, reads its description and plays
 * it. cutscenes_screen_init builds the window and the list, cutscenes_screen_do_frame then runs
 * once per frame, and cutscenes_screen_close frees the window and background. Each frame takes
 * keys, buttons and mouse first and draws afterwards, so input shows in the same frame. The state
 * shared by all of this is Cutscene_list, Selected_line and Scroll_offset: the scroll functions
 * move the last two together so that the selected line stays within the visible rows.
 */
#include "cutscene/cutscenes.h"

#include <algorithm>

#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "cutscene/movie.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/alphacolors.h"
#include "graphics/2d.h"
#include "graphics/software/font.h"
#include "io/key.h"
#include "localization/localize.h"
#include "menuui/mainhall.h"
#include "parse/parselo.h"
#include "popup/popup.h"
#include "ui/ui.h"
#include "vantor2/vantor2.h"

TQX_vector<int> Cutscene_list;
int Selected_line = 0;
int Scroll_offset = 0;

namespace {

constexpr int NUM_BUTTONS = 8;
constexpr int MAX_TEXT_LINES = 20;
constexpr int MAX_LINE_CHARS = 256;
constexpr int PF_USE_AFFIRMATIVE_ICON = 0x200000;

const char* const Cutscene_bitmap_name[2] = {"ViewFootage", "2_ViewFootage"};
const char* const Cutscene_mask_name[2] = {"ViewFootage-m", "2_ViewFootage-m"};
// Each row holds x, y, width and height; row 0 is for the smaller resolution and row 1 for
// GR_1024, as res() picks them.
const int Cutscene_list_coords[2][4] = {{9, 117, 621, 198}, {14, 188, 994, 316}};
const int Cutscene_desc_coords[2][4] = {{9, 378, 484, 73}, {14, 605, 775, 117}};
// Neither value may exceed MAX_TEXT_LINES, because split_str fills the fixed arrays Text_line_size
// and Text_lines up to this count.
const int Cutscene_max_text_lines[2] = {10, 20};

// The position in a row is the number given to cutscenes_screen_button_pressed: 0 to 3 are the
// tabs, 4 and 5 scroll the list, 6 plays and 7 exits. Reordering the entries changes what the
// buttons do.
ui_button_info Buttons[2][NUM_BUTTONS] = {
    {{"TDB_00", 7, 3, 37, 7, 0, {}},
     {"TDB_01", 7, 18, 37, 23, 1, {}},
     {"TDB_02", 7, 34, 37, 38, 2, {}},
     {"TDB_03", 7, 49, 37, 54, 3, {}},
     {"VFB_04", 6, 318, -1, -1, 4, {}},
     {"VFB_05", 36, 318, -1, -1, 5, {}},
     {"VFB_06", 578, 319, 587, 366, 6, {}},
     {"VFB_07", 574, 431, 587, 413, 7, {}}},
    {{"2_TDB_00", 12, 5, 59, 12, 0, {}},
     {"2_TDB_01", 12, 31, 59, 37, 1, {}},
     {"2_TDB_02", 12, 56, 59, 62, 2, {}},
     {"2_TDB_03", 12, 81, 59, 88, 3, {}},
     {"2_VFB_04", 9, 509, -1, -1, 4, {}},
     {"2_VFB_05", 58, 509, -1, -1, 5, {}},
     {"2_VFB_06", 925, 511, 940, 586, 6, {}},
     {"2_VFB_07", 918, 689, 940, 661, 7, {}}},
};

UI_XSTR Cutscene_text[2][6] = {
    {{"Technical Database", 1055, 37, 7, 0, 0, nullptr},
     {"Mission Simulator", 1056, 37, 23, 0, 0, nullptr},
     {"Cutscenes", 1057, 37, 38, 0, 0, nullptr},
     {"Credits", 1058, 37, 54, 0, 0, nullptr},
     {"Play", 1335, 587, 366, 0, 0, nullptr},
     {"Exit", 1419, 587, 413, 1, 0, nullptr}},
    {{"Technical Database", 1055, 59, 12, 0, 0, nullptr},
     {"Mission Simulator", 1056, 59, 37, 0, 0, nullptr},
     {"Cutscenes", 1057, 59, 62, 0, 0, nullptr},
     {"Credits", 1058, 59, 88, 0, 0, nullptr},
     {"Play", 1335, 940, 586, 0, 0, nullptr},
     {"Exit", 1419, 940, 661, 1, 0, nullptr}},
};

UI_WINDOW Ui_window;
UI_BUTTON List_region;
int Background_bitmap = -1;
// The value of Selected_line for which the Text_ variables were last filled, or -1 when none has
// been split yet.
int Description_index = -1;
int Text_size = 0;
int Text_line_size[MAX_TEXT_LINES];
// Line i is Text_line_size[i] characters starting here; drawing goes by that length and does not
// expect a terminator.
const char* Text_lines[MAX_TEXT_LINES];
int Text_offset = 0;
// The list line under the mouse while List_region is held down, or -1; worked out afresh in every
// frame.
int Highlighted_line = -1;

int res()
{
	return gr_screen.res == GR_1024 ? 1 : 0;
}

// The result is at least 1, even without a font, because callers divide by it.
int font_height()
{
	const font::VTFont* f = font::get_current_font();
	const int h = f != nullptr ? static_cast<int>(f->getHeight()) : 0;
	return std::max(h, 1);
}

// Counts whole rows only: a list 198 high with a font height of 12 gives 16, which matches the
// limit in the drawing loop.
int visible_lines()
{
	return Cutscene_list_coords[res()][3] / font_height();
}

// Stores indexes into Cutscenes in table order. Never_viewable outweighs the other two flags,
// unless everything is true, which ignores all flags.
void build_list(bool everything)
{
	Cutscene_list.clear();
	for (size_t i = 0; i < Cutscenes.size(); ++i) {
		const auto& f = Cutscenes[i].flags;
		const bool shown = (f[Cutscene::Cutscene_Flags::Viewable] || f[Cutscene::Cutscene_Flags::Always_viewable]) &&
		                   !f[Cutscene::Cutscene_Flags::Never_viewable];
		if (everything || shown) {
			Cutscene_list.push_back(static_cast<int>(i));
		}
	}
}

void leave_to(int event)
{
	gamesnd_play_iface(InterfaceSounds::SWITCH_SCREENS);
	gameseq_post_event(event);
}

void split_description()
{
	// Recorded before the early returns, so an empty list or a movie without a description is not
	// tried again in every frame.
	Description_index = Selected_line;
	Text_size = 0;
	if (Selected_line < 0 || Selected_line >= static_cast<int>(Cutscene_list.size())) {
		return;
	}
	const char* desc = Cutscenes[Cutscene_list[Selected_line]].description;
	if (desc == nullptr) {
		return;
	}
	Text_size = split_str(desc, Cutscene_desc_coords[res()][2], Text_line_size, Text_lines,
	                      Cutscene_max_text_lines[res()], MAX_LINE_CHARS);
	Text_size = std::clamp(Text_size, 0, MAX_TEXT_LINES);
}

} // namespace

void cutscenes_screen_init()
{
	const int r = res();
	// The window has to exist first, since the buttons, texts and list region below are attached
	// to it.
	Ui_window.create(0, 0, gr_screen.max_w_unscaled, gr_screen.max_h_unscaled, 0);
	Ui_window.set_mask_bmap(Cutscene_mask_name[r]);
	for (int i = 0; i < NUM_BUTTONS; ++i) {
		ui_button_info& b = Buttons[r][i];
		b.button.create(&Ui_window, "", b.x, b.y, 60, 30, i < 2 ? 1 : 0, 1);
		b.button.set_highlight_action(common_play_highlight_sound);
		b.button.set_bmaps(b.filename, 3, 1);
		b.button.link_hotspot(b.hotspot);
	}
	for (UI_XSTR& text : Cutscene_text[r]) {
		Ui_window.add_XSTR(&text);
	}
	// These keys act through their buttons, so cutscenes_screen_do_frame sees them as button
	// presses and its key switch has no cases for them.
	Buttons[r][7].button.set_hotkey(KEY_CTRLED | KEY_ENTER);
	Buttons[r][4].button.set_hotkey(KEY_PAGEUP);
	Buttons[r][5].button.set_hotkey(KEY_PAGEDOWN);
	const int* lc = Cutscene_list_coords[r];
	List_region.create(&Ui_window, "", lc[0], lc[1], lc[2], lc[3], 0, 1);
	// The region serves only to catch the mouse; the list itself is drawn by
	// cutscenes_screen_do_frame.
	List_region.hide();

	Background_bitmap = bm_load(Cutscene_bitmap_name[r]);
	Selected_line = 0;
	Scroll_offset = 0;
	// Differs from Selected_line, which is 0, and so makes the first frame split the description.
	Description_index = -1;
	Text_size = 0;
	Text_offset = 0;
	Highlighted_line = -1;
	build_list(false);
}

void cutscenes_screen_close()
{
	if (Background_bitmap >= 0) {
		bm_release(Background_bitmap);
		// Marks the bitmap as gone, so a second close does not release it again.
		Background_bitmap = -1;
	}
	Ui_window.destroy();
}

void cutscenes_screen_play()
{
	if (Cutscene_list.empty()) {
		gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
		return;
	}
	// The same range is tested again below, so a bad line does not reach the lookup even if
	// execution goes on after the assertion.
	Assertion(Selected_line >= 0 && Selected_line < static_cast<int>(Cutscene_list.size()),
	          "Selected line %d is out of range!", Selected_line);
	if (Selected_line < 0 || Selected_line >= static_cast<int>(Cutscene_list.size())) {
		return;
	}
	const cutscene_info& cs = Cutscenes[Cutscene_list[Selected_line]];
	main_hall_stop_music(true);
	main_hall_stop_ambient();
	const bool played = movie::play(cs.filename, true);
	// Comes before the check of the result, so the music returns whether or not the movie played.
	main_hall_start_music();
	if (!played) {
		char text[256];
		if (Cmdline_nomovies) {
			snprintf(text, sizeof(text), "%s", XSTR("Movies are currently disabled.", 1574));
		} else {
			snprintf(text, sizeof(text), XSTR("Unable to play movie %s.", 204), cs.name);
		}
		// The text goes in as an argument to "%s", so a percent sign in a movie's name is not read
		// as a format.
		popup(PF_USE_AFFIRMATIVE_ICON, 1, XSTR("&Ok", 503), "%s", text);
	}
}

void cutscenes_screen_scroll_line_up()
{
	if (Selected_line > 0) {
		--Selected_line;
		gamesnd_play_iface(InterfaceSounds::SCROLL);
	} else {
		gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
	}
	// Moves the window up when the selection leaves its top: with both at 5, the selection goes to
	// 4 and the offset follows to 4.
	if (Selected_line < Scroll_offset) {
		Scroll_offset = Selected_line;
	}
}

void cutscenes_screen_scroll_line_down()
{
	if (Selected_line < static_cast<int>(Cutscene_list.size()) - 1) {
		++Selected_line;
		gamesnd_play_iface(InterfaceSounds::SCROLL);
	} else {
		gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
	}
	if (Selected_line >= Scroll_offset + visible_lines()) {
		++Scroll_offset;
	}
}

void cutscenes_screen_scroll_screen_up()
{
	if (Scroll_offset == 0) {
		gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
		return;
	}
	--Scroll_offset;
	while (Selected_line >= Scroll_offset + visible_lines()) {
		--Selected_line;
	}
	gamesnd_play_iface(InterfaceSounds::SCROLL);
}

void cutscenes_screen_scroll_screen_down()
{
	// Stops once the last movie is in the bottom row: with 12 movies and ten rows the offset goes
	// no further than 2.
	if (Scroll_offset + visible_lines() < static_cast<int>(Cutscene_list.size())) {
		++Scroll_offset;
		if (Selected_line < Scroll_offset) {
			Selected_line = Scroll_offset;
		}
		gamesnd_play_iface(InterfaceSounds::SCROLL);
	} else {
		gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
	}
}

// A return of 1 makes cutscenes_screen_do_frame skip the rest of its frame. The exit button posts
// its event but returns 0, so that frame is still drawn. Button 2 is this screen's own tab and
// falls to the default.
int cutscenes_screen_button_pressed(int n)
{
	switch (n) {
	case 0:
		leave_to(GS_EVENT_TECH_MENU);
		return 1;
	case 1:
		leave_to(GS_EVENT_SIMULATOR_ROOM);
		return 1;
	case 3:
		leave_to(GS_EVENT_CREDITS);
		return 1;
	case 4:
		cutscenes_screen_scroll_screen_up();
		break;
	case 5:
		cutscenes_screen_scroll_screen_down();
		break;
	case 6:
		cutscenes_screen_play();
		break;
	case 7:
		gamesnd_play_iface(InterfaceSounds::COMMIT_PRESSED);
		gameseq_post_event(GS_EVENT_MAIN_MENU);
		game_flush();
		break;
	default:
		break;
	}
	return 0;
}

void cutscenes_screen_do_frame()
{
	const int r = res();
	const int k = Ui_window.process();
	switch (k) {
	case KEY_ESC:
		gameseq_post_event(GS_EVENT_MAIN_MENU);
		game_flush();
		break;
	// The tab keys go to the neighbours of this screen's tab 2: forward to 3, the credits, and
	// back to 1, the simulator.
	case KEY_TAB:
	case KEY_CTRLED | KEY_DOWN:
		if (cutscenes_screen_button_pressed(3)) {
			return;
		}
		break;
	case KEY_SHIFTED | KEY_TAB:
	case KEY_CTRLED | KEY_UP:
		if (cutscenes_screen_button_pressed(1)) {
			return;
		}
		break;
	case KEY_ENTER:
		cutscenes_screen_play();
		break;
	case KEY_F2:
		gameseq_post_event(GS_EVENT_OPTIONS_MENU);
		break;
	case KEY_UP:
		cutscenes_screen_scroll_line_up();
		break;
	case KEY_DOWN:
		cutscenes_screen_scroll_line_down();
		break;
	// Lists all movies, including those not yet seen, until the screen is opened again.
	case KEY_CTRLED | KEY_SHIFTED | KEY_S:
		build_list(true);
		break;
	default:
		break;
	}

	for (int i = 0; i < NUM_BUTTONS; ++i) {
		if (Buttons[r][i].button.pressed() && cutscenes_screen_button_pressed(i)) {
			return;
		}
	}

	const int fh = font_height();
	Highlighted_line = -1;
	if (List_region.button_down()) {
		int mx = 0;
		int my = 0;
		List_region.get_mouse_pos(&mx, &my);
		const int line = Scroll_offset + my / fh;
		// Rows below the last movie are empty and must not be highlighted or selected.
		if (my >= 0 && line >= 0 && line < static_cast<int>(Cutscene_list.size())) {
			Highlighted_line = line;
		}
	}
	// Uses the line found just above, so it has to follow the mouse test.
	if (List_region.pressed() && Highlighted_line >= 0) {
		Selected_line = Highlighted_line;
	}

	int bw = 0;
	int bh = 0;
	if (Background_bitmap >= 0) {
		bm_get_info(Background_bitmap, &bw, &bh);
	}
	// A missing background, or one that differs in size from the screen, may leave old pixels
	// uncovered, so the screen is cleared first.
	if (Background_bitmap < 0 || bw != gr_screen.max_w || bh != gr_screen.max_h) {
		gr_clear();
	}
	if (Background_bitmap >= 0) {
		gr_set_bitmap(Background_bitmap);
		gr_bitmap(0, 0, GR_RESIZE_MENU);
	}
	Ui_window.draw();
	bool tab_down = false;
	for (int i = 0; i < 4; ++i) {
		tab_down = tab_down || Buttons[r][i].button.button_down();
	}
	// Shows this screen's tab as the active one, drawn over the window, unless the player is
	// holding down one of the tabs.
	if (!tab_down) {
		Buttons[r][2].button.draw_forced(2);
	}

	const int* lc = Cutscene_list_coords[r];
	for (int line = Scroll_offset, y = 0;
	     line < static_cast<int>(Cutscene_list.size()) && y + fh <= lc[3]; ++line, y += fh) {
		// Tested first, so the selected line keeps its colour even under the mouse.
		if (line == Selected_line) {
			gr_set_color_fast(&Color_text_selected);
		} else if (line == Highlighted_line) {
			gr_set_color_fast(&Color_text_subselected);
		} else {
			gr_set_color_fast(&Color_text_normal);
		}
		gr_string(lc[0], lc[1] + y, Cutscenes[Cutscene_list[line]].name, GR_RESIZE_MENU);
	}

	// Splits the text again only when the selection has moved, not in every frame.
	if (Selected_line != Description_index) {
		split_description();
	}
	if (Description_index != -1) {
		const int* dc = Cutscene_desc_coords[r];
		gr_set_color_fast(&Color_text_normal);
		for (int i = Text_offset, y = 0; i < Text_size && i < MAX_TEXT_LINES - 1 && y + fh <= dc[3]; ++i, y += fh) {
			char line[MAX_LINE_CHARS + 1];
			// Limits the copy to the buffer, which has one character more for the terminator; a
			// negative length counts as an empty line.
			const int n = std::min(Text_line_size[i], MAX_LINE_CHARS);
			memcpy(line, Text_lines[i], static_cast<size_t>(std::max(n, 0)));
			line[std::max(n, 0)] = '\0';
			gr_string(dc[0], dc[1] + y, line, GR_RESIZE_MENU);
		}
	}
	gr_flip();
}
