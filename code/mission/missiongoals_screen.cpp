/*
 * Lays out the mission's goals as wrapped text lines with status icons, and draws them either on a
 * full screen with scroll buttons or in a rectangle given by the caller. Both ways set the shared
 * text rectangle first; build_goal_list then sorts the goals into three lists and writes headings
 * and messages to Goal_text, while the lists note where their goals landed. Drawing starts from a
 * scroll offset and reads each goal's status afresh, but the lines stay as built. Lists, rectangle
 * and icon handles are shared, so close one display before setting up the other.
 */
#include "mission/missiongoals_screen.h"

#include "bmpman/bmpman.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/alphacolors.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "io/key.h"
#include "localization/localize.h"
#include "mission/missionparse.h"
#include "missionui/missionscreencommon.h"
#include "network/multi.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"
#include "ship/ship.h"
#include "ui/ui.h"
#include "vantor2/vantor2.h"

#include <algorithm>
#include <cstring>

goal_text Goal_text;
goal_list Primary_goal_list;
goal_list Secondary_goal_list;
goal_list Bonus_goal_list;

namespace {

struct goal_buttons {
	const char* filename;
	int x, y;
	int hotspot;
	UI_BUTTON button;
};

// The order matters: the index is what goal_screen_button_pressed receives (0 up, 1 down, 2
// leave), and entries 0 and 1 get the arrow keys.
goal_buttons Goal_buttons[] = {
    {"MOB_00", 475, 288, 0, {}},
    {"MOB_01", 475, 336, 1, {}},
    {"MOB_02", 553, 409, 2, {}},
};

// x, y, width and height per resolution class. The width is counted from the icon column, not from
// the text's own x.
constexpr int Goal_screen_text_coords[2][4] = {{81, 95, 385, 299}, {130, 152, 385, 299}};
constexpr int Goal_screen_icon_xcoord[2] = {45, 72};

struct key_position {
	int icon_x, icon_y, word_x, word_y;
};
// Complete, incomplete, failed; per resolution class; the second set for German words.
constexpr key_position Objective_key[2][2][3] = {
    {{{170, 339, 195, 344}, {280, 339, 306, 344}, {406, 339, 432, 344}},
     {{272, 542, 310, 546}, {448, 542, 486, 546}, {650, 542, 688, 546}}},
    {{{150, 339, 175, 344}, {290, 339, 316, 344}, {406, 339, 432, 344}},
     {{272, 542, 310, 546}, {498, 542, 536, 546}, {650, 542, 688, 546}}},
};

// First visible line of the full screen.
int Scroll_offset = 0;
int Goal_screen_text_x = 0;
int Goal_screen_text_y = 0;
int Goal_screen_text_w = 0;
int Goal_screen_text_h = 0;
int Goal_screen_icon_x = 0;
bool Goal_text_overflowed = false;

// For all four bitmaps -1 means not loaded; drawing tests for a negative handle and goes on
// without that picture.
int Goals_screen_bg_bitmap = -1;
int Goal_complete_bitmap = -1;
int Goal_incomplete_bitmap = -1;
int Goal_failed_bitmap = -1;
UI_WINDOW Goals_screen_ui_window;

int res_class()
{
	// Every resolution other than GR_640 uses the second set of coordinates.
	return gr_screen.res == GR_640 ? 0 : 1;
}

void load_icons()
{
	// The old handles are overwritten, so release_icons must have run since the last load.
	Goal_complete_bitmap = bm_load("ObjComp");
	Goal_incomplete_bitmap = bm_load("ObjIncomp");
	Goal_failed_bitmap = bm_load("ObjFail");
}

void release_icons()
{
	// Setting each handle to -1 makes a second release harmless and stops icons_display from using
	// a bitmap already given back.
	for (int* handle : {&Goal_complete_bitmap, &Goal_incomplete_bitmap, &Goal_failed_bitmap}) {
		if (*handle >= 0) {
			bm_release(*handle);
		}
		*handle = -1;
	}
}

bool team_versus_team()
{
	return (Game_mode & GM_MULTIPLAYER) && (The_mission.game_type & MISSION_TYPE_MULTI_TEAMS);
}

// Fills the three lists and the lines; the text rectangle must be set.
int build_goal_list(int viewer_team)
{
	// The lists hold pointers into Mission_goals, so they must be built again after that vector
	// grows or is cleared.
	Primary_goal_list = goal_list();
	Secondary_goal_list = goal_list();
	Bonus_goal_list = goal_list();

	for (auto& goal : Mission_goals) {
		if (goal.type & GOAL_INVALID_BIT) {
			continue;
		}
		// Outside team-versus-team games the goal's team is ignored and all valid goals are
		// listed.
		if (team_versus_team() && goal.team != viewer_team) {
			continue;
		}
		switch (goal.type & GOAL_TYPE_MASK) {
		case GOAL_PRIMARY:
			Primary_goal_list.add(&goal);
			break;
		case GOAL_SECONDARY:
			Secondary_goal_list.add(&goal);
			break;
		case GOAL_BONUS:
			// A bonus stays secret until it is earned.
			if (goal.satisfied == GOAL_COMPLETE) {
				Bonus_goal_list.add(&goal);
			}
			break;
		default:
			Error(LOCATION, "Unknown goal priority encountered when displaying goals in mission\n");
			break;
		}
	}

	Goal_text.init();
	Goal_text.add(XSTR("*Primary Objectives", 399));
	Goal_text.add();
	Primary_goal_list.set();
	const struct {
		goal_list* list;
		const char* heading;
	} rest[] = {{&Secondary_goal_list, XSTR("*Secondary Objectives", 400)},
	            {&Bonus_goal_list, XSTR("*Bonus Objectives", 401)}};
	// Unlike the primary heading, which is shown even with no goals below it, these two sections
	// vanish when empty.
	for (const auto& r : rest) {
		if (r.list->count == 0) {
			continue;
		}
		Goal_text.add();
		Goal_text.add();
		Goal_text.add(r.heading);
		Goal_text.add();
		r.list->set();
	}
	return Goal_text.m_num_lines;
}

void draw_lines(int scroll)
{
	// The minimum of 1 keeps the loop finite, as a height of 0 would never advance y. Only lines
	// that fit whole are drawn: with a height of 299 and a font of 10, that is 29 lines.
	const int font_h = std::max(1, gr_get_font_height());
	for (int line = scroll, y = 0; y + font_h <= Goal_screen_text_h; ++line, y += font_h) {
		Goal_text.display(line, y);
	}
	Primary_goal_list.icons_display(scroll);
	Secondary_goal_list.icons_display(scroll);
	Bonus_goal_list.icons_display(scroll);
}

} // namespace

// ---- Lines --------------------------------------------------------------------------------------

void goal_text::init()
{
	m_num_lines = 0;
	// Clearing this lets each new build warn once about running out of lines.
	Goal_text_overflowed = false;
}

int goal_text::add(const char* text)
{
	if (m_num_lines >= MAX_GOAL_LINES) {
		// A mission with very long goal texts loses the tail of its list, not the game.
		if (!Goal_text_overflowed) {
			Warning(LOCATION, "Goal text space exhausted");
			Goal_text_overflowed = true;
		}
		return 0;
	}
	// A null text makes a blank line: display skips it for its size of 0, but it still takes up a
	// row.
	if (text == nullptr) {
		m_line_sizes[m_num_lines] = 0;
		m_lines[m_num_lines] = nullptr;
		++m_num_lines;
		return 1;
	}
	const int rc = res_class();
	// Takes the gap between icon and text off the width, so wrapped text ends where the heading's
	// rule ends. In the first class this is 385 + 45 - 81 = 349, and text from x 81 ends at 430.
	const int width = Goal_screen_text_w + Goal_screen_icon_xcoord[rc] - Goal_screen_text_coords[rc][0];
	const int added = split_str(text, width, m_line_sizes + m_num_lines, m_lines + m_num_lines,
	                            MAX_GOAL_LINES - m_num_lines, MAX_GOAL_TEXT - 1);
	// A negative result counts as no lines, so the total never shrinks.
	m_num_lines += std::max(added, 0);
	return std::max(added, 0);
}

void goal_text::display(int line, int y) const
{
	if (line < 0 || line >= m_num_lines || m_line_sizes[line] == 0 || m_lines[line] == nullptr) {
		return;
	}
	char buf[MAX_GOAL_TEXT];
	const char* start = m_lines[line];
	// Lines are kept as a pointer and a length, so the text is copied to be terminated; one byte
	// of buf is held back for the zero.
	int len = std::min(m_line_sizes[line], MAX_GOAL_TEXT - 1);
	// A leading star marks a heading. It is dropped from the text, which is then drawn in the
	// heading colour with a rule on either side.
	const bool heading = *start == '*';
	if (heading) {
		++start;
		--len;
	}
	memcpy(buf, start, static_cast<size_t>(len));
	buf[len] = '\0';

	const int tx = Goal_screen_text_x;
	const int ty = Goal_screen_text_y + y;
	if (!heading) {
		gr_set_color_fast(&Color_text_normal);
		gr_string(tx, ty, buf, GR_RESIZE_MENU);
		return;
	}
	int w = 0;
	int h = 0;
	gr_get_string_size(&w, &h, buf);
	gr_set_color_fast(&Color_text_heading);
	gr_string(tx, ty, buf, GR_RESIZE_MENU);
	const int mid = ty + h / 2 - 1;
	gr_line(Goal_screen_icon_x, mid, tx - 2, mid, GR_RESIZE_MENU);
	gr_line(tx + w + 1, mid, Goal_screen_icon_x + Goal_screen_text_w, mid, GR_RESIZE_MENU);
}

// ---- Goal lists ---------------------------------------------------------------------------------

void goal_list::add(mission_goal* goal)
{
	// Once the list is full, further goals are left out of it.
	if (count < MAX_GOALS_PER_LIST) {
		list[count++] = goal;
	}
}

void goal_list::set()
{
	for (int i = 0; i < count; ++i) {
		// Records the first line and the number of lines of each goal for icons_display. When
		// Goal_text is full the span is 0.
		line_offsets[i] = Goal_text.m_num_lines;
		line_spans[i] = Goal_text.add(list[i]->message.c_str());
		if (i + 1 < count) {
			// The blank line goes between goals only, so a list ends on its last goal's text.
			Goal_text.add();
		}
	}
}

void goal_list::icons_display(int scroll) const
{
	const int font_h = gr_get_font_height();
	for (int i = 0; i < count; ++i) {
		const int status = list[i]->satisfied;
		const int bitmap = status == GOAL_FAILED     ? Goal_failed_bitmap
		                   : status == GOAL_COMPLETE ? Goal_complete_bitmap
		                                             : Goal_incomplete_bitmap;
		if (bitmap < 0) {
			continue;
		}
		int w = 0;
		int h = 0;
		bm_get_info(bitmap, &w, &h);
		// Centres the icon on the goal's whole block of lines. With the text at y 95, offset 2,
		// scroll 0, a span of 3, a font of 10 and an icon 16 high: 95 + 20 + 15 - 8 = 122.
		const int top = Goal_screen_text_y + (line_offsets[i] - scroll) * font_h + line_spans[i] * font_h / 2 - h / 2;
		// An icon may stand out of the text by half its height, no more.
		if (top >= Goal_screen_text_y - h / 2 && top + h <= Goal_screen_text_y + Goal_screen_text_h + h / 2) {
			gr_set_bitmap(bitmap);
			gr_bitmap(Goal_screen_icon_x, top, GR_RESIZE_MENU);
		}
	}
}

// ---- The full screen ----------------------------------------------------------------------------

void mission_goal_exit()
{
	gamesnd_play_iface(InterfaceSounds::USER_SELECT);
	// The rest of the current frame is still drawn after this call.
	gameseq_post_event(GS_EVENT_PREVIOUS_STATE);
}

void goal_screen_scroll_up()
{
	if (Scroll_offset > 0) {
		--Scroll_offset;
		gamesnd_play_iface(InterfaceSounds::SCROLL);
	} else {
		gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
	}
}

void goal_screen_scroll_down()
{
	const int visible = Goal_screen_text_h / std::max(1, gr_get_font_height());
	// Stops once the last line is in view: with 40 lines and 29 visible, the offset ends at 11. A
	// list that fits whole never scrolls.
	if (Scroll_offset + visible < Goal_text.m_num_lines) {
		++Scroll_offset;
		gamesnd_play_iface(InterfaceSounds::SCROLL);
	} else {
		gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
	}
}

void goal_screen_button_pressed(int num)
{
	switch (num) {
	case 0:
		goal_screen_scroll_up();
		break;
	case 1:
		goal_screen_scroll_down();
		break;
	case 2:
		mission_goal_exit();
		break;
	default:
		break;
	}
}

void mission_show_goals_init()
{
	Scroll_offset = 0;
	const int rc = res_class();
	// The rectangle has to be set before build_goal_list, because the wrap width comes from it.
	Goal_screen_text_x = Goal_screen_text_coords[rc][0];
	Goal_screen_text_y = Goal_screen_text_coords[rc][1];
	Goal_screen_text_w = Goal_screen_text_coords[rc][2];
	Goal_screen_text_h = Goal_screen_text_coords[rc][3];
	Goal_screen_icon_x = Goal_screen_icon_xcoord[rc];
	// The full screen speaks for team 0 in a team-versus-team game.
	build_goal_list(0);

	common_set_interface_palette("ObjectivesPalette");
	Goals_screen_ui_window.create(0, 0, gr_screen.max_w_unscaled, gr_screen.max_h_unscaled, 0);
	Goals_screen_ui_window.set_mask_bmap("Objectives-m");
	for (auto& b : Goal_buttons) {
		// Only the two scroll buttons repeat while held; the one that leaves the screen does not.
		const int repeat = b.hotspot < 2 ? 1 : 0;
		b.button.create(&Goals_screen_ui_window, "", b.x, b.y, 60, 30, repeat, 1);
		b.button.set_highlight_action(common_play_highlight_sound);
		b.button.set_bmaps(b.filename, 3, 1);
		b.button.link_hotspot(b.hotspot);
	}
	Goal_buttons[0].button.set_hotkey(KEY_UP);
	Goal_buttons[1].button.set_hotkey(KEY_DOWN);

	Goals_screen_bg_bitmap = bm_load("ObjectivesBG");
	if (Goals_screen_bg_bitmap < 0) {
		Warning(LOCATION, "Could not load the background bitmap: ObjectivesBG.pcx");
	}
	load_icons();
}

void mission_show_goals_do_frame(float)
{
	const int key = Goals_screen_ui_window.process();
	switch (key) {
	case KEY_ESC:
		mission_goal_exit();
		break;
	case KEY_UP:
		goal_screen_scroll_up();
		break;
	case KEY_DOWN:
		goal_screen_scroll_down();
		break;
	default:
		break;
	}
	for (int i = 0; i < 3; ++i) {
		if (Goal_buttons[i].button.pressed()) {
			goal_screen_button_pressed(i);
		}
	}

	int bw = 0;
	int bh = 0;
	if (Goals_screen_bg_bitmap >= 0) {
		bm_get_info(Goals_screen_bg_bitmap, &bw, &bh);
	}
	// Clears first when the background is absent or differs in size from the screen, as old pixels
	// could otherwise remain around it.
	if (Goals_screen_bg_bitmap < 0 || bw != gr_screen.max_w_unscaled || bh != gr_screen.max_h_unscaled) {
		gr_clear();
	}
	if (Goals_screen_bg_bitmap >= 0) {
		gr_set_bitmap(Goals_screen_bg_bitmap);
		gr_bitmap(0, 0, GR_RESIZE_MENU);
	}
	Goals_screen_ui_window.draw();
	draw_lines(Scroll_offset);
	gr_flip();
}

void mission_show_goals_close()
{
	if (Goals_screen_bg_bitmap >= 0) {
		bm_release(Goals_screen_bg_bitmap);
		Goals_screen_bg_bitmap = -1;
	}
	release_icons();
	Goals_screen_ui_window.destroy();
	common_free_interface_palette();
	game_flush();
}

// ---- The embedded list --------------------------------------------------------------------------

int ML_objectives_init(int x, int y, int w, int h)
{
	const int rc = res_class();
	Goal_screen_icon_x = x;
	// Keeps the full screen's distance between icon and text: 81 - 45 = 36 in the first class, so
	// x = 100 puts the text at 136.
	Goal_screen_text_x = x + Goal_screen_text_coords[rc][0] - Goal_screen_icon_xcoord[rc];
	Goal_screen_text_y = y;
	Goal_screen_text_w = w;
	Goal_screen_text_h = h;
	// The list is built for the player's own team, or team 0 without a player ship. The line count
	// goes back to the caller, which keeps its own scroll offset.
	const int lines = build_goal_list(Player_ship != nullptr ? Player_ship->team : 0);
	load_icons();
	return lines;
}

void ML_objectives_do_frame(int scroll)
{
	// The offset is not clamped here; lines outside the text are simply left blank.
	draw_lines(scroll);
}

void ML_objectives_close()
{
	release_icons();
}

void ML_render_objectives_key()
{
	const bool german = Lcl_current_lang == Lcl_gr;
	// The entries of items below must stay in the order of the table: complete, incomplete,
	// failed.
	const key_position* keys = Objective_key[german ? 1 : 0][res_class()];
	const struct {
		int bitmap;
		const char* word;
	} items[] = {{Goal_complete_bitmap, XSTR("Complete", 1437)},
	             {Goal_incomplete_bitmap, XSTR("Incomplete", 1438)},
	             {Goal_failed_bitmap, XSTR("Failed", 1439)}};
	for (int i = 0; i < 3; ++i) {
		if (items[i].bitmap >= 0) {
			gr_set_bitmap(items[i].bitmap);
			gr_bitmap(keys[i].icon_x, keys[i].icon_y, GR_RESIZE_MENU);
		}
		// The word is drawn even without its icon, in whatever colour is current, since none is
		// set here.
		gr_string(keys[i].word_x, keys[i].word_y, items[i].word, GR_RESIZE_MENU);
	}
}
