// The scrollback screen: the mission's messages, its event log or its objectives, paged.

#include "hud/hudmessage.h"

#include "bmpman/bmpman.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/alphacolors.h"
#include "globalincs/systemvars.h"
#include "iff_defs/iff_defs.h"
#include "io/key.h"
#include "localization/localize.h"
#include "mission/missiongoals_screen.h"
#include "mission/missionlog.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "missionui/missionscreencommon.h"
#include "parse/parselo.h"
#include "ship/ship.h"
#include "sound/audiostr.h"
#include "ui/ui.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon_frame.h"

#include <algorithm>

namespace scrollback {
// The first visit shows the objectives.
int Scrollback_mode = 2;
int Scroll_offset = 0;
// Depends on the mode and on the built lines, so set_mode and hud_scrollback_init recompute it
// before they place Scroll_offset.
int Scroll_max = 0;
int Num_obj_lines = 0;
} // namespace scrollback

using namespace scrollback;

namespace {

constexpr int SCROLLBACK_MODE_MSGS_LOG = 0;
constexpr int SCROLLBACK_MODE_EVENT_LOG = 1;
constexpr int SCROLLBACK_MODE_OBJECTIVES = 2;

// These numbers index the columns of Buttons and are also the values hud_scrollback_button_pressed
// takes, so the table's order must follow them.
constexpr int SCROLL_UP_BUTTON = 0;
constexpr int SCROLL_DOWN_BUTTON = 1;
constexpr int SHOW_MSGS_BUTTON = 2;
constexpr int SHOW_EVENTS_BUTTON = 3;
constexpr int SHOW_OBJS_BUTTON = 4;
constexpr int ACCEPT_BUTTON = 5;
constexpr int NUM_BUTTONS = 6;

// Rows are chosen by res_class(); the columns are x, y, width and height of the list. The height
// here also drives paging and the scroll limit.
constexpr int Hud_mission_log_list_coords[2][4] = {{46, 60, 558, 269}, {74, 96, 558, 297}};
// Message text starts further right than the list to leave room for the time: x 108 against 46 in
// the first row. Only the x and the width, which is the wrapping width, are read from this table.
constexpr int Hud_mission_log_list2_coords[2][4] = {{108, 60, 496, 297}, {136, 96, 496, 436}};
constexpr int Hud_mission_log_list_objective_x_coord[2] = {275, 440};
constexpr int Hud_mission_log_time_coords[2][2] = {{41, 372}, {66, 595}};
constexpr int Hud_mission_log_time2_coords[2][2] = {{103, 372}, {128, 595}};
const char* const Hud_mission_log_fname[2] = {"MissionLog", "2_MissionLog"};
const char* const Hud_mission_log_mask_fname[2] = {"MissionLog-m", "2_MissionLog-m"};

struct scrollback_buttons {
	const char* filename;
	int x, y;
	int xt, yt;
	int hotspot;
	UI_BUTTON button;
};

// One row per resolution class. A label position of -1 marks the two scroll buttons, which get no
// text in hud_scrollback_init.
scrollback_buttons Buttons[2][NUM_BUTTONS] = {
	{{"LB_00", 1, 67, -1, -1, 0, {}},
	 {"LB_01", 1, 307, -1, -1, 1, {}},
	 {"LB_02", 111, 376, 108, 413, 2, {}},
	 {"LB_03", 209, 376, 205, 413, 3, {}},
	 {"LB_04", 12, 376, 7, 413, 4, {}},
	 {"CB_05a", 571, 425, 564, 413, 5, {}}},
	{{"2_LB_00", 1, 108, -1, -1, 0, {}},
	 {"2_LB_01", 1, 492, -1, -1, 1, {}},
	 {"2_LB_02", 177, 602, 173, 661, 2, {}},
	 {"2_LB_03", 335, 602, 335, 661, 3, {}},
	 {"2_LB_04", 20, 602, 11, 661, 4, {}},
	 {"2_CB_05a", 914, 681, 946, 661, 5, {}}},
};

UI_WINDOW Ui_window;
int Background_bitmap = -1;

int res_class()
{
	return gr_screen.res == GR_640 ? 0 : 1;
}

// Never less than 1, because the scroll arithmetic divides by it.
int font_height()
{
	return std::max(1, gr_get_font_height());
}

bool history_ready()
{
	return HUD_msg_inited && !Msg_scrollback_vec.empty();
}

// Hidden messages stay in the line list, so drawing, measuring and scrolling must all skip them in
// the same way. Scroll_offset counts visible lines only, and a loop that counted hidden ones would
// land on the wrong line.
bool visible(const line_node& line)
{
	return line.source != HUD_SOURCE_HIDDEN;
}

// The mode is stored first because hud_scroll_reset and hud_get_scroll_max_pos read it, and
// Scroll_max must be current before the reset, which works out the last position from it.
void set_mode(int mode)
{
	Scrollback_mode = mode;
	switch (mode) {
	case SCROLLBACK_MODE_MSGS_LOG:
		Scroll_max = hud_query_scrollback_size();
		hud_scroll_reset();
		break;
	case SCROLLBACK_MODE_EVENT_LOG:
		Scroll_max = mission_log_scrollback_num_lines() * font_height();
		hud_scroll_reset();
		break;
	default:
		Scroll_max = Num_obj_lines * font_height();
		Scroll_offset = 0;
		break;
	}
}

// Team messages take the team's colour as the player's team sees it, or as team 0 does when there
// is no player ship. A team without a colour falls back to the normal text colour, so the result
// is never null.
const color* line_color(int source)
{
	if (source >= HUD_SOURCE_TEAM_OFFSET) {
		const int seen_from = Player_ship != nullptr ? Player_ship->team : 0;
		const color* c = iff_get_color_by_team(HUD_source_get_team(source), seen_from, 0);
		return c != nullptr ? c : &Color_text_normal;
	}
	switch (source) {
	case HUD_SOURCE_TRAINING:
		return &Color_bright_blue;
	case HUD_SOURCE_IMPORTANT:
	case HUD_SOURCE_FAILED:
	case HUD_SOURCE_SATISFIED:
	case HUD_SOURCE_TERRAN_CMD:
		return &Color_bright_white;
	default:
		return &Color_text_normal;
	}
}

void render_messages()
{
	const int rc = res_class();
	const int list_x = Hud_mission_log_list_coords[rc][0];
	const int list_y = Hud_mission_log_list_coords[rc][1];
	const int list_h = Hud_mission_log_list_coords[rc][3];
	const int text_x0 = Hud_mission_log_list2_coords[rc][0];
	const int fh = font_height();
	int skipped = 0;
	int y = 0;
	for (const line_node& line : Msg_scrollback_lines) {
		if (!visible(line)) {
			continue;
		}
		// Skips as many visible lines as the offset says; the next one is drawn at the top of the
		// list.
		if (skipped < Scroll_offset) {
			++skipped;
			continue;
		}
		gr_set_color_fast(line_color(line.source));
		const int ly = list_y + y;
		// Continuation lines carry time 0, so a wrapped message shows its time once, beside its
		// first line.
		if (line.time != 0) {
			gr_print_timestamp(list_x, ly, line.time, GR_RESIZE_MENU);
		}
		const int tx = text_x0 + line.x;
		gr_string(tx, ly, line.text.c_str(), GR_RESIZE_MENU);
		if (line.underline_width > 0) {
			gr_line(tx, ly + fh - 1, tx + line.underline_width, ly + fh - 1, GR_RESIZE_MENU);
		}
		// Failed and satisfied lines get a red or green target mark left of the text column: a
		// circle with four short ticks around its centre. It is placed from text_x0, not tx, so an
		// indent does not move it.
		if (line.source == HUD_SOURCE_FAILED || line.source == HUD_SOURCE_SATISFIED) {
			const int xm = text_x0;
			const int yc = ly + fh / 2 - 1;
			gr_set_color_fast(line.source == HUD_SOURCE_FAILED ? &Color_bright_red : &Color_bright_green);
			gr_circle(xm - 6, yc, 5, GR_RESIZE_MENU);
			gr_set_color_fast(&Color_bright);
			gr_line(xm - 10, yc, xm - 8, yc, GR_RESIZE_MENU);
			gr_line(xm - 6, yc - 4, xm - 6, yc - 2, GR_RESIZE_MENU);
			gr_line(xm - 4, yc, xm - 2, yc, GR_RESIZE_MENU);
			gr_line(xm - 6, yc + 2, xm - 6, yc + 4, GR_RESIZE_MENU);
		}
		y += fh + line.y;
		// Stops when another full line would not fit. The test comes after drawing, so at least
		// one line appears.
		if (y + fh > list_h) {
			break;
		}
	}
}

} // namespace

// Built once when the screen opens. Any length wraps: texts come from scripts, missions and
// network chat.
void hud_initialize_scrollback_lines()
{
	// Emptied before the early return, so lines of an earlier visit do not survive when there is
	// no history.
	Msg_scrollback_lines.clear();
	if (!history_ready()) {
		return;
	}
	const int list_w = Hud_mission_log_list2_coords[res_class()][2];
	for (const line_node& node : Msg_scrollback_vec) {
		int w = 0;
		int h = 0;
		gr_get_string_size(&w, &h, node.text.c_str());
		TQX_vector<int> n_chars;
		TQX_vector<const char*> starts;
		if (w > list_w) {
			split_str(node.text.c_str(), list_w, n_chars, starts);
		}
		// Covers texts that fit as well as a split that gave no pieces; the text is then kept
		// whole on one line.
		if (starts.empty()) {
			line_node line = node;
			line.y = h / 3;
			Msg_scrollback_lines.push_back(std::move(line));
			continue;
		}
		for (size_t i = 0; i < starts.size(); ++i) {
			line_node line;
			if (i == 0) {
				line.time = node.time;
				line.timer_padding = The_mission.HUD_timer_padding;
				line.underline_width = node.underline_width;
			}
			line.source = node.source;
			line.x = node.x;
			// Pieces of one message sit 1 pixel apart and the last is followed by a third of the
			// text height, which sets messages apart. With a height of 12, a message in three
			// pieces gets gaps of 1, 1 and 4.
			line.y = i + 1 == starts.size() ? h / 3 : 1;
			// The length is needed because a piece is given as a start and a character count.
			line.text.assign(starts[i], static_cast<size_t>(n_chars[i]));
			Msg_scrollback_lines.push_back(std::move(line));
		}
	}
}

int hud_query_scrollback_size()
{
	if (!history_ready()) {
		return 0;
	}
	const int fh = font_height();
	int size = 0;
	int last_y = 0;
	for (const line_node& line : Msg_scrollback_lines) {
		if (visible(line)) {
			size += fh + line.y;
			last_y = line.y;
		}
	}
	// The space below the last visible line is not part of the height. Three lines of font height
	// 10 with 3 below each give 39 - 3 = 36. With nothing visible the result is 0.
	return size - last_y;
}

// Largest useful Scroll_offset: the number of lines to drop from the top until the rest fits the
// list height. Scroll_max must already belong to the current mode.
int hud_get_scroll_max_pos()
{
	const int fh = font_height();
	const int list_h = Hud_mission_log_list_coords[res_class()][3];
	if (Scrollback_mode != SCROLLBACK_MODE_MSGS_LOG) {
		return std::max(0, (Scroll_max - list_h) / fh);
	}
	if (!history_ready()) {
		return 0;
	}
	int excess = Scroll_max - list_h;
	int count = 0;
	for (const line_node& line : Msg_scrollback_lines) {
		if (!visible(line)) {
			continue;
		}
		// Thirty lines of font height 10 with 3 below each measure 387, which is 118 over a list
		// height of 269. Nine lines leave an excess of 1 after their gaps, so a tenth is dropped
		// and the result is 10; the remaining 20 lines take 257. When the gap alone uses up the
		// excess, the next line is not counted.
		if (excess > 0) {
			excess -= fh;
			++count;
		}
		if (excess <= 0) {
			return count;
		}
		excess -= line.y;
	}
	// Reached when no line is visible.
	return 0;
}

// Messages and events open at their end, objectives at their top.
void hud_scroll_reset()
{
	Scroll_offset = Scrollback_mode == SCROLLBACK_MODE_OBJECTIVES ? 0 : hud_get_scroll_max_pos();
}

// A nonzero dir moves up one line, zero moves down. The limits are checked before the step, and a
// move that cannot be made plays the failure sound.
void hud_scroll_list(int dir)
{
	bool moved = false;
	if (dir) {
		if (Scroll_offset > 0) {
			--Scroll_offset;
			moved = true;
		}
	} else if (Scroll_offset < hud_get_scroll_max_pos()) {
		++Scroll_offset;
		moved = true;
	}
	gamesnd_play_iface(moved ? InterfaceSounds::SCROLL : InterfaceSounds::GENERAL_FAIL);
}

// Moves the offset by a distance in pixels. Outside messages mode the result may be negative or
// past the end, so hud_page_scroll_list clamps it afterwards.
void hud_goto_pos(int delta)
{
	const int fh = font_height();
	if (Scrollback_mode != SCROLLBACK_MODE_MSGS_LOG) {
		Scroll_offset = (Scroll_offset * fh + delta) / fh;
		return;
	}
	int pos = 0;
	int count = 0;
	bool found = false;
	for (const line_node& line : Msg_scrollback_lines) {
		if (!visible(line)) {
			continue;
		}
		// Adds up the heights above the current first line to get its pixel position, because
		// message lines differ in the space below them.
		if (count == Scroll_offset) {
			found = true;
			break;
		}
		pos += fh + line.y;
		++count;
	}
	if (!found) {
		pos = 0;
	}
	const int target = pos + delta;
	int result = 0;
	int start = 0;
	count = 0;
	for (const line_node& line : Msg_scrollback_lines) {
		if (!visible(line)) {
			continue;
		}
		if (start > target) {
			break;
		}
		result = count;
		start += fh + line.y;
		++count;
	}
	Scroll_offset = result;
}

void hud_page_scroll_list(int dir)
{
	const int list_h = Hud_mission_log_list_coords[res_class()][3];
	bool moved = false;
	if (dir) {
		if (Scroll_offset > 0) {
			hud_goto_pos(-list_h);
			Scroll_offset = std::max(Scroll_offset, 0);
			moved = true;
		}
	} else {
		const int max = hud_get_scroll_max_pos();
		if (Scroll_offset < max) {
			hud_goto_pos(list_h);
			// hud_goto_pos may pick a line past the last scroll position, which would leave the
			// list partly empty.
			Scroll_offset = std::min(Scroll_offset, max);
			moved = true;
		}
	}
	gamesnd_play_iface(moved ? InterfaceSounds::SCROLL : InterfaceSounds::GENERAL_FAIL);
}

void hud_scrollback_exit()
{
	gameseq_post_event(GS_EVENT_PREVIOUS_STATE);
}

void hud_scrollback_button_pressed(int n)
{
	switch (n) {
	case SCROLL_UP_BUTTON:
		hud_scroll_list(1);
		break;
	case SCROLL_DOWN_BUTTON:
		hud_scroll_list(0);
		break;
	case SHOW_MSGS_BUTTON:
		set_mode(SCROLLBACK_MODE_MSGS_LOG);
		break;
	case SHOW_EVENTS_BUTTON:
		set_mode(SCROLLBACK_MODE_EVENT_LOG);
		break;
	case SHOW_OBJS_BUTTON:
		set_mode(SCROLLBACK_MODE_OBJECTIVES);
		break;
	case ACCEPT_BUTTON:
		hud_scrollback_exit();
		break;
	default:
		break;
	}
}

// Sounds, streams and messages paused here are resumed by hud_scrollback_close, so the two calls
// must stay paired.
void hud_scrollback_init()
{
	weapon_pause_sounds();
	audiostream_pause_all();
	message_pause_all();

	// Must come before Scroll_max is computed below, since the messages' height is summed over
	// these lines.
	hud_initialize_scrollback_lines();

	const int rc = res_class();
	common_set_interface_palette("BriefingPalette");
	Ui_window.create(0, 0, gr_screen.max_w_unscaled, gr_screen.max_h_unscaled, 0);
	Ui_window.set_mask_bmap(Hud_mission_log_mask_fname[rc]);
	for (int i = 0; i < NUM_BUTTONS; ++i) {
		scrollback_buttons& b = Buttons[rc][i];
		b.button.create(&Ui_window, "", b.x, b.y, 60, 30, i < 2 ? 1 : 0, 1);
		b.button.set_highlight_action(common_play_highlight_sound);
		b.button.set_bmaps(b.filename, 3, 1);
		b.button.link_hotspot(b.hotspot);
	}
	const struct {
		const char* text;
		int xstr_id;
		int button;
		int clr;
	} labels[] = {
		{"Continue", 1069, ACCEPT_BUTTON, UI_XSTR_COLOR_PINK},
		{"Events", 1070, SHOW_EVENTS_BUTTON, UI_XSTR_COLOR_GREEN},
		{"Objectives", 1071, SHOW_OBJS_BUTTON, UI_XSTR_COLOR_GREEN},
		{"Messages", 1072, SHOW_MSGS_BUTTON, UI_XSTR_COLOR_GREEN},
	};
	for (const auto& l : labels) {
		scrollback_buttons& b = Buttons[rc][l.button];
		UI_XSTR x{l.text, l.xstr_id, b.xt, b.yt, l.clr, 0, &b.button};
		Ui_window.add_XSTR(&x);
	}
	Buttons[rc][SCROLL_UP_BUTTON].button.set_hotkey(KEY_UP);
	Buttons[rc][SCROLL_DOWN_BUTTON].button.set_hotkey(KEY_DOWN);

	Background_bitmap = bm_load(Hud_mission_log_fname[rc]);
	// A missing background is only logged; the frame then clears the screen instead.
	if (Background_bitmap < 0) {
		mprintf(("The message log has no background \"%s\"\n", Hud_mission_log_fname[rc]));
	}

	// The event log and the objectives are prepared whatever the mode, since the player can switch
	// lists at once and both line counts are needed for Scroll_max.
	mission_log_init_scrollback(Hud_mission_log_list_coords[rc][2]);
	Num_obj_lines = ML_objectives_init(Hud_mission_log_list_coords[rc][0], Hud_mission_log_list_coords[rc][1],
	                                   Hud_mission_log_list_coords[rc][2], Hud_mission_log_list_objective_x_coord[rc]);

	const int fh = font_height();
	switch (Scrollback_mode) {
	case SCROLLBACK_MODE_MSGS_LOG:
		Scroll_max = hud_query_scrollback_size();
		break;
	case SCROLLBACK_MODE_EVENT_LOG:
		Scroll_max = mission_log_scrollback_num_lines() * fh;
		break;
	default:
		Scroll_max = Num_obj_lines * fh;
		break;
	}
	// The mode is kept between visits but the position is not: the new list may be longer or
	// shorter than the last one.
	hud_scroll_reset();
}

void hud_scrollback_do_frame(float)
{
	const int rc = res_class();
	const int key = Ui_window.process() & ~KEY_DEBUGGED;
	switch (key) {
	case KEY_ESC:
	case KEY_ENTER:
	case KEY_CTRLED | KEY_ENTER:
		hud_scrollback_exit();
		break;
	case KEY_TAB:
	case KEY_RIGHT:
		// Steps through the lists in the order their buttons stand on the screen: objectives,
		// messages, events, then round again. The left key below goes the other way.
		set_mode(Scrollback_mode == SCROLLBACK_MODE_OBJECTIVES  ? SCROLLBACK_MODE_MSGS_LOG
		         : Scrollback_mode == SCROLLBACK_MODE_MSGS_LOG ? SCROLLBACK_MODE_EVENT_LOG
		                                                        : SCROLLBACK_MODE_OBJECTIVES);
		break;
	case KEY_LEFT:
	case KEY_SHIFTED | KEY_TAB:
		set_mode(Scrollback_mode == SCROLLBACK_MODE_OBJECTIVES  ? SCROLLBACK_MODE_EVENT_LOG
		         : Scrollback_mode == SCROLLBACK_MODE_EVENT_LOG ? SCROLLBACK_MODE_MSGS_LOG
		                                                         : SCROLLBACK_MODE_OBJECTIVES);
		break;
	case KEY_F2:
		gameseq_post_event(GS_EVENT_OPTIONS_MENU);
		break;
	case KEY_PAGEUP:
		hud_page_scroll_list(1);
		break;
	case KEY_PAGEDOWN:
		hud_page_scroll_list(0);
		break;
	default:
		break;
	}

	for (int i = 0; i < NUM_BUTTONS; ++i) {
		if (Buttons[rc][i].button.pressed()) {
			hud_scrollback_button_pressed(i);
		}
	}

	int bw = 0;
	int bh = 0;
	if (Background_bitmap >= 0) {
		bm_get_info(Background_bitmap, &bw, &bh);
	}
	// Without a background that covers the whole screen, the uncovered parts would keep the
	// previous picture.
	if (Background_bitmap < 0 || bw != gr_screen.max_w || bh != gr_screen.max_h) {
		gr_clear();
	}
	if (Background_bitmap >= 0) {
		gr_set_bitmap(Background_bitmap);
		gr_bitmap(0, 0, GR_RESIZE_MENU);
	}
	if (Scrollback_mode == SCROLLBACK_MODE_OBJECTIVES) {
		ML_render_objectives_key();
	}
	Ui_window.draw();

	const int lx = Hud_mission_log_list_coords[rc][0];
	const int ly = Hud_mission_log_list_coords[rc][1];
	switch (Scrollback_mode) {
	case SCROLLBACK_MODE_EVENT_LOG:
		// The button of the list on show is drawn again in its forced frame, after
		// Ui_window.draw() so that the normal drawing does not cover it.
		Buttons[rc][SHOW_EVENTS_BUTTON].button.draw_forced(2);
		mission_log_scrollback(Scroll_offset, lx, ly, Hud_mission_log_list_coords[rc][2],
		                       Hud_mission_log_list_coords[rc][3]);
		break;
	case SCROLLBACK_MODE_OBJECTIVES:
		Buttons[rc][SHOW_OBJS_BUTTON].button.draw_forced(2);
		ML_objectives_do_frame(Scroll_offset);
		break;
	default:
		Buttons[rc][SHOW_MSGS_BUTTON].button.draw_forced(2);
		render_messages();
		break;
	}

	const int fh = font_height();
	gr_set_color_fast(&Color_text_heading);
	gr_print_timestamp(Hud_mission_log_time_coords[rc][0], Hud_mission_log_time_coords[rc][1] - fh, Missiontime,
	                   GR_RESIZE_MENU);
	// Shares the y of the time itself to keep both on one row; only the x comes from the second
	// table.
	gr_string(Hud_mission_log_time2_coords[rc][0], Hud_mission_log_time_coords[rc][1] - fh,
	          XSTR("Current time", 289), GR_RESIZE_MENU);
	gr_flip();
}

void hud_scrollback_close()
{
	ML_objectives_close();
	mission_log_shutdown_scrollback();
	if (Background_bitmap >= 0) {
		bm_release(Background_bitmap);
		// Reset so that a second close does not release the bitmap again.
		Background_bitmap = -1;
	}
	Ui_window.destroy();
	common_free_interface_palette();
	game_flush();
	weapon_unpause_sounds();
	audiostream_unpause_all();
	message_resume_all();
}
