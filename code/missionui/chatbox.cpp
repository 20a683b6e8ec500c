/*
 * Runs the multiplayer chat box: a scrolling list of lines, an input box, optional buttons and a
 * history of sent texts. After chatbox_create succeeds, chatbox_process handles keys, buttons and
 * sending, and chatbox_render draws the list from the display index on. A text that is sent enters
 * the history, goes out as a packet and is added to the list as the local player's own line.
 * Positions, sizes and the visible line count come from the layout chosen by the mode flags and
 * the screen resolution, and are set again when the box changes size.
 */
#include "missionui/chatbox.h"

#include "bmpman/bmpman.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/alphacolors.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "io/key.h"
#include "network/multi.h"
#include "network/multimsgs.h"
#include "network/multimsgs_chat.h"
#include "parse/parselo.h"
#include "playerman/player.h"
#include "ui/ui.h"

#include <algorithm>
#include <cstring>

// Oldest line first; append_line removes the front entry once MAX_BRIEF_CHAT_LINES is reached.
TQX_vector<brief_chat> Brief_chat;
// Index in Brief_chat of the topmost line drawn. Code that shrinks the list must keep it below the
// line count, which chatbox_render asserts.
int Brief_start_display_index = 0;
int Chatbox_max_lines = 0;

namespace {

// The values index Layouts, so both must keep the same order.
enum { LAYOUT_SMALL = 0, LAYOUT_BIG = 1, LAYOUT_PAUSE = 2 };

// The first index of each member is the resolution from res(). The text rows hold x, y, width and
// height of the list; the input rows start with x, y and width of the input box.
struct chat_layout {
	const char* background[2];
	const char* mask[2];
	int bg[2][2];
	int text[2][4];
	int input[2][4];
	int lines[2];
};

const chat_layout Layouts[3] = {
    {{"Chatbox", "2_Chatbox"}, {"Chatbox-m", "2_Chatbox-m"}, {{192, 0}, {308, 0}},
     {{214, 13, 392, 74}, {333, 22, 636, 116}}, {{204, 100, 371, 22}, {328, 163, 591, 34}}, {7, 12}},
    {{"ChatboxBig", "2_ChatboxBig"}, {"Chatbox-m", "2_Chatbox-m"}, {{192, 0}, {307, 0}},
     {{214, 13, 392, 326}, {333, 22, 636, 519}}, {{204, 352, 371, 22}, {328, 565, 591, 34}}, {32, 51}},
    {{"MPPause", "2_MPPause"}, {"MPPause-m", "2_MPPause-m"}, {{0, 0}, {0, 0}},
     {{121, 149, 362, 143}, {183, 244, 636, 263}}, {{106, 328, 379, 17}, {165, 525, 607, 27}}, {17, 26}},
};

struct chat_button {
	const char* name[2];
	int pos[2][2];
	int hotspot;
};
// The first three entries describe the three button widgets. The fourth is only another image for
// the third, at the same place and hotspot, shown while the box is not small.
const chat_button Buttons[4] = {
    {{"CHB_00", "2_CHB_00"}, {{613, 3}, {981, 5}}, 0},
    {{"CHB_01", "2_CHB_01"}, {{613, 41}, {981, 67}}, 1},
    {{"CHB_02a", "2_CHB_02a"}, {{607, 74}, {971, 119}}, 2},
    {{"CHB_02b", "2_CHB_02b"}, {{607, 74}, {971, 119}}, 2},
};
constexpr int Input_hotspot = 50;
constexpr int Indent_px = 20;

bool Chatbox_created = false;
int Chatbox_mode_flags = 0;
int Chatbox_x1 = 0, Chatbox_y1 = 0;
int Chatbox_begin_x = 0, Chatbox_begin_y = 0, Chatbox_disp_w = 0, Chatbox_h = 0;
int Chatbox_icon_x = 0;
int Chatbox_inputbox_x = 0, Chatbox_textenter_y = 0, Chatbox_inputbox_w = 0;
int Chatbox_small_bitmap = -1, Chatbox_big_bitmap = -1, Chatbox_mp_bitmap = -1, Chatbox_bitmap = -1;

// Newest text first. Chatbox_recall_index is the browsing position and Chatbox_recall_last the
// entry most recently put into the input box, -1 for none.
char Chatbox_recall_lines[CHATBOX_MAX_RECALL][CHATBOX_MAX_LEN + 1];
int Chatbox_recall_count = 0;
int Chatbox_recall_index = 0;
int Chatbox_recall_last = -1;

UI_WINDOW Chat_window;
UI_INPUTBOX Chat_inputbox;
UI_BUTTON Chat_enter_text;
UI_BUTTON Chat_buttons[3];

int res()
{
	return gr_screen.res == GR_1024 ? 1 : 0;
}

int layout_of(int flags)
{
	// Small wins over big, and flags with neither select the pause layout.
	return (flags & CHATBOX_MODE_SMALL) ? LAYOUT_SMALL : (flags & CHATBOX_MODE_BIG) ? LAYOUT_BIG : LAYOUT_PAUSE;
}

void set_layout(int layout)
{
	const chat_layout& l = Layouts[layout];
	const int r = res();
	Chatbox_x1 = l.bg[r][0];
	Chatbox_y1 = l.bg[r][1];
	Chatbox_begin_x = l.text[r][0];
	Chatbox_begin_y = l.text[r][1];
	Chatbox_disp_w = l.text[r][2];
	Chatbox_h = l.text[r][3];
	Chatbox_icon_x = Chatbox_begin_x - 18;
	Chatbox_inputbox_x = l.input[r][0];
	Chatbox_textenter_y = l.input[r][1];
	Chatbox_inputbox_w = l.input[r][2];
	// The table counts lines for a row height of 10 pixels. With 7 lines and a font height of 13,
	// the box shows 70 / 14 = 5.
	Chatbox_max_lines = (l.lines[r] * 10) / (gr_get_font_height() + 1);
}

void recall_reset()
{
	Chatbox_recall_count = 0;
	Chatbox_recall_index = 0;
	Chatbox_recall_last = -1;
	for (auto& line : Chatbox_recall_lines) {
		line[0] = '\0';
	}
}

void recall_store(const char* msg)
{
	// Storing ends any browsing, even when the text equals the newest entry and is not stored
	// twice.
	Chatbox_recall_index = 0;
	Chatbox_recall_last = -1;
	if (Chatbox_recall_count > 0 && strcmp(Chatbox_recall_lines[0], msg) == 0) {
		return;
	}
	// Moves from the oldest slot down so that no entry is overwritten before it is copied; the
	// text in the last slot drops out.
	for (int i = CHATBOX_MAX_RECALL - 1; i > 0; --i) {
		strcpy(Chatbox_recall_lines[i], Chatbox_recall_lines[i - 1]);
	}
	strncpy(Chatbox_recall_lines[0], msg, CHATBOX_MAX_LEN);
	Chatbox_recall_lines[0][CHATBOX_MAX_LEN] = '\0';
	Chatbox_recall_count = std::min(Chatbox_recall_count + 1, CHATBOX_MAX_RECALL);
}

void recall_show(int i)
{
	Chat_inputbox.set_text(Chatbox_recall_lines[i]);
	Chatbox_recall_last = i;
}

int string_width(const char* s)
{
	int w = 0;
	gr_get_string_size(&w, nullptr, s);
	return w;
}

void append_line(const char* text, size_t len, int pid, bool indent, const char* callsign, bool space_after)
{
	brief_chat line;
	line.player_id = pid;
	line.indent = indent;
	// Leaves room within CHATBOX_MAX_LEN for the optional space and the terminator.
	len = std::min(len, static_cast<size_t>(CHATBOX_MAX_LEN - 2));
	memcpy(line.text, text, len);
	line.text[len] = '\0';
	if (space_after) {
		strcat(line.text, " ");
	}
	strncpy(line.callsign, callsign, sizeof(line.callsign) - 1);
	if (static_cast<int>(Brief_chat.size()) >= MAX_BRIEF_CHAT_LINES) {
		Brief_chat.erase(Brief_chat.begin());
	}
	Brief_chat.push_back(line);
}

// The target mode of a line and, for players matched by name, the expression.
int chat_mode(const char* msg, TQX_string& expr)
{
	if (msg[0] != '/') {
		return CHAT_MODE_ALL;
	}
	if (strnicmp(msg, "/f:", 3) == 0) {
		return CHAT_MODE_FRIENDLY;
	}
	if (strnicmp(msg, "/h:", 3) == 0) {
		return CHAT_MODE_HOSTILE;
	}
	const char* colon = strchr(msg, ':');
	// "/abc: hi" gives "abc"; without a colon, everything after the slash becomes the expression.
	expr.assign(msg + 1, colon != nullptr ? static_cast<size_t>(colon - msg - 1) : strlen(msg + 1));
	return CHAT_MODE_EXPR;
}

void set_size(int flags)
{
	const int r = res();
	const bool big = (flags & CHATBOX_MODE_BIG) != 0;
	Chatbox_bitmap = big ? Chatbox_big_bitmap : Chatbox_small_bitmap;
	if (Chatbox_mode_flags & CHATBOX_MODE_BUTTONS) {
		Chat_buttons[2].set_bmaps(Buttons[big ? 3 : 2].name[r]);
	}
	Chatbox_mode_flags = flags;
	// The layout must be set first, because the input box dimensions and the line count used below
	// come from it.
	set_layout(layout_of(flags));
	Chat_inputbox.update_dimensions(Chatbox_inputbox_x, Chatbox_textenter_y, Chatbox_inputbox_w, 15);
	Chat_inputbox.set_focus();
	// The number of visible lines has changed, so the view goes to the end of the list: 30 lines
	// with 7 visible start at 23.
	Brief_start_display_index = std::max(0, static_cast<int>(Brief_chat.size()) - Chatbox_max_lines);
}

// The input text is sent when Enter is pressed, or split at its last space once it nears the
// input box's width.
void maybe_send_input()
{
	char text[CHATBOX_MAX_LEN] = {};
	Chat_inputbox.get_text(text);
	int w = 0;
	gr_get_string_size(&w, nullptr, text, 1.0f);
	// Checked before Enter, so a text that comes within 25 pixels of the box width is sent without
	// a key press.
	if (w >= Chatbox_inputbox_w - 25) {
		char* space = strrchr(text, ' ');
		if (space == nullptr) {
			chatbox_send_msg(text);
			Chat_inputbox.set_text("");
			return;
		}
		*space = '\0';
		// The word after the last space is probably unfinished, so it stays in the input box as
		// the start of the next message.
		TQX_string keep = space + 1;
		TQX_string expr;
		// A targeted message keeps its target in the remainder: "/f: one two" sends "/f: one" and
		// leaves "/f: two" for typing on.
		if (chat_mode(text, expr) != CHAT_MODE_ALL) {
			const char* colon = strchr(text, ':');
			if (colon != nullptr) {
				keep = TQX_string(text, static_cast<size_t>(colon - text + 1)) + " " + keep;
			}
		}
		chatbox_send_msg(text);
		Chat_inputbox.set_text(keep.c_str());
	} else if (Chat_inputbox.pressed() && text[0] != '\0') {
		chatbox_send_msg(text);
		Chat_inputbox.set_text("");
	}
}

} // namespace

// Returns 0 on success, and -1 when the box already exists or a background bitmap fails to load.
int chatbox_create(int mode_flags)
{
	if (Chatbox_created) {
		return -1;
	}
	Assertion(Game_mode & GM_MULTIPLAYER, "Game_mode & GM_MULTIPLAYER");
	const int r = res();
	Chatbox_mode_flags = mode_flags;
	const int layout = layout_of(mode_flags);
	set_layout(layout);
	recall_reset();

	if (mode_flags & CHATBOX_MODE_BACKGROUND) {
		// The small and big backgrounds are both loaded now, so that set_size only has to switch
		// handles.
		Chatbox_big_bitmap = bm_load(Layouts[LAYOUT_BIG].background[r]);
		Chatbox_small_bitmap = bm_load(Layouts[LAYOUT_SMALL].background[r]);
		Chatbox_mp_bitmap = bm_load(Layouts[LAYOUT_PAUSE].background[r]);
		// Gives back whatever did load. Chatbox_created is still false here, so creation can be
		// tried again.
		if (Chatbox_big_bitmap < 0 || Chatbox_small_bitmap < 0 || Chatbox_mp_bitmap < 0) {
			for (int* bm : {&Chatbox_big_bitmap, &Chatbox_small_bitmap, &Chatbox_mp_bitmap}) {
				if (*bm >= 0) {
					bm_release(*bm);
				}
				*bm = -1;
			}
			return -1;
		}
		Chatbox_bitmap = layout == LAYOUT_SMALL ? Chatbox_small_bitmap
		                 : layout == LAYOUT_BIG ? Chatbox_big_bitmap
		                                        : Chatbox_mp_bitmap;
	}

	Chat_window.create(0, 0, gr_screen.max_w_unscaled, gr_screen.max_h_unscaled, 0);
	Chat_window.set_mask_bmap(Layouts[layout].mask[r]);
	// One character below CHATBOX_MAX_LEN, so the text and its terminator fit the buffer in
	// maybe_send_input.
	Chat_inputbox.create(&Chat_window, Chatbox_inputbox_x, Chatbox_textenter_y, Chatbox_inputbox_w,
	                     CHATBOX_MAX_LEN - 1, "", 0x1 | INPUTBOX_KEYS_PASS | INPUTBOX_ESC_CLEARS | INPUTBOX_EAT_USED_KEYS,
	                     Chatbox_disp_w, &Color_text_normal);
	Chat_inputbox.set_focus();
	Chat_inputbox.set_invalid_chars("~`");

	if ((mode_flags & CHATBOX_MODE_BUTTONS) && (mode_flags & CHATBOX_MODE_BACKGROUND)) {
		for (int i = 0; i < 3; ++i) {
			Chat_buttons[i].create(&Chat_window, "", Buttons[i].pos[r][0], Buttons[i].pos[r][1], 60, 30, i < 2 ? 1 : 0);
			Chat_buttons[i].set_highlight_action(common_play_highlight_sound);
			Chat_buttons[i].set_bmaps(Buttons[i].name[r]);
			Chat_buttons[i].link_hotspot(Buttons[i].hotspot);
		}
		Chat_buttons[2].set_bmaps(Buttons[layout == LAYOUT_SMALL ? 2 : 3].name[r]);
	}
	// This hidden button ties a region of the mask to the input box: chatbox_process answers its
	// press by setting the focus.
	Chat_enter_text.create(&Chat_window, "", 0, 0, 60, 30, 0);
	Chat_enter_text.hide();
	Chat_enter_text.link_hotspot(Input_hotspot);

	Chatbox_created = true;
	return 0;
}

void chatbox_close()
{
	if (!Chatbox_created) {
		return;
	}
	Chat_window.destroy();
	// Resetting each handle to -1 keeps a later close or failed creation from releasing it twice.
	for (int* bm : {&Chatbox_big_bitmap, &Chatbox_small_bitmap, &Chatbox_mp_bitmap}) {
		if (*bm >= 0) {
			bm_release(*bm);
		}
		*bm = -1;
	}
	Chatbox_bitmap = -1;
	Brief_chat.clear();
	Brief_start_display_index = 0;
	recall_reset();
	Chatbox_created = false;
}

// Empties the list and the history but leaves the box open and the text being typed in place.
void chatbox_clear()
{
	if (!Chatbox_created) {
		return;
	}
	Brief_chat.clear();
	Brief_start_display_index = 0;
	recall_reset();
}

bool chatbox_exists()
{
	return Chatbox_created;
}

// Returns the key for the caller to handle further: 0 when up or down was used for the history,
// and the key unchanged when there is no box.
int chatbox_process(int key_in)
{
	if (!Chatbox_created) {
		return key_in;
	}
	int key = Chat_window.process(key_in);
	if (key == KEY_UP) {
		chatbox_recall_up();
		key = 0;
	} else if (key == KEY_DOWN) {
		chatbox_recall_down();
		key = 0;
	}
	if (Chatbox_mode_flags & CHATBOX_MODE_BUTTONS) {
		if (Chat_buttons[0].pressed()) {
			chatbox_scroll_up();
		} else if (Chat_buttons[1].pressed()) {
			chatbox_scroll_down();
		} else if (Chat_buttons[2].pressed()) {
			// The pause layout has neither size flag, so there chatbox_force_small returns at once
			// and only the click sound follows.
			if (Chatbox_mode_flags & CHATBOX_MODE_SMALL) {
				chatbox_force_big();
			} else {
				chatbox_force_small();
			}
			gamesnd_play_iface(InterfaceSounds::IFACE_MOUSE_CLICK);
		}
	}
	if (Chat_enter_text.pressed()) {
		Chat_inputbox.set_focus();
	}
	// Runs after the window has processed the key, so the width check sees the text as it stands
	// in this frame.
	maybe_send_input();
	return key;
}

void chatbox_render()
{
	if (!Chatbox_created) {
		return;
	}
	if ((Chatbox_mode_flags & CHATBOX_MODE_BACKGROUND) && Chatbox_bitmap >= 0) {
		gr_set_bitmap(Chatbox_bitmap);
		gr_bitmap(Chatbox_x1, Chatbox_y1, GR_RESIZE_MENU);
	}
	const int n = static_cast<int>(Brief_chat.size());
	Assertion(Brief_start_display_index >= 0 && (n == 0 || Brief_start_display_index < n),
	          "Chat display index is invalid, please report!");
	const int line_h = gr_get_font_height() + 1;
	int y = Chatbox_begin_y;
	for (int i = std::max(0, Brief_start_display_index); i < n && i - Brief_start_display_index < Chatbox_max_lines; ++i) {
		const brief_chat& line = Brief_chat[static_cast<size_t>(i)];
		char out[182];
		snprintf(out, sizeof(out), "%s %s", line.callsign, line.text);
		gr_set_color_fast(&Color_text_normal);
		// Continuation lines have an empty callsign and are drawn from their text alone, which
		// avoids the space that the combined format would put in front.
		gr_string(Chatbox_begin_x + (line.indent ? Indent_px : 0), y, line.callsign[0] != '\0' ? out : line.text,
		          GR_RESIZE_MENU);
		y += line_h;
	}
	Chat_window.draw();
}

void chatbox_add_line(const char* msg, int pid, int add_id)
{
	if (!Chatbox_created || msg == nullptr) {
		return;
	}
	// The sender index comes from the network: anything but a connected player's slot is dropped.
	if (pid < 0 || pid >= MAX_PLAYERS || !MULTI_CONNECTED(Net_players[pid])) {
		nprintf(("Network", "Chat line from unknown sender %d dropped\n", pid));
		return;
	}
	const net_player& np = Net_players[pid];
	char callsign[27] = {};
	if (add_id) {
		// A master that is not also the game host is labelled as the server instead of by a
		// player's callsign.
		const bool server_only = (np.flags & NETINFO_FLAG_AM_MASTER) && !(np.flags & NETINFO_FLAG_GAME_HOST);
		strncpy(callsign, server_only ? "<SERVER>" : (np.m_player != nullptr ? np.m_player->callsign : ""),
		        sizeof(callsign) - 1);
	}
	// The callsign takes space from the first line only: a width of 392 and a callsign of 40
	// pixels leave 352. A callsign as wide as the box leaves the width unreduced.
	int first_w = Chatbox_disp_w;
	if (callsign[0] != '\0') {
		char with_space[32];
		snprintf(with_space, sizeof(with_space), "%s ", callsign);
		const int cw = string_width(with_space);
		if (cw < Chatbox_disp_w) {
			first_w -= cw;
		}
	}
	int n_chars[3];
	const char* p_str[3];
	int n = split_str(msg, first_w, n_chars, p_str, 3, CHATBOX_MAX_LEN - 2);
	Assertion(n >= 0 && n <= 3, "Chat split string returned an invalid number of lines, please report!");
	if (n <= 0) {
		return;
	}
	const char* rest = p_str[0] + n_chars[0];
	// If the second piece does not start where the first ends, the splitter skipped characters
	// there, and a space is stored in their place.
	append_line(p_str[0], static_cast<size_t>(n_chars[0]), pid, false, callsign, n > 1 && rest != p_str[1]);
	if (n > 1) {
		int indent_w = Chatbox_disp_w - Indent_px;
		const int sw = string_width(" ");
		if (sw < indent_w) {
			indent_w -= sw;
		}
		int more_chars[3];
		const char* more_str[3];
		// The remainder is split afresh because its lines are indented and so have another width
		// than the first line: 392 - 20 = 372, less one space.
		const int m = split_str(rest, indent_w, more_chars, more_str, 3, CHATBOX_MAX_LEN - 2);
		for (int i = 0; i < m; ++i) {
			const bool gap = i + 1 < m && more_str[i] + more_chars[i] != more_str[i + 1];
			append_line(more_str[i], static_cast<size_t>(more_chars[i]), pid, true, "", gap);
		}
	}
	const int total = static_cast<int>(Brief_chat.size());
	// The local player's own message brings the view to the end. A line from someone else moves it
	// by at most one, so a reader who has scrolled far back stays near that place.
	if (Net_player != nullptr && &Net_players[pid] == Net_player) {
		Brief_start_display_index = std::max(0, total - Chatbox_max_lines);
	} else {
		chatbox_scroll_down();
	}
}

void chatbox_send_msg(const char* msg)
{
	char text[CHATBOX_MAX_LEN];
	strncpy(text, msg, CHATBOX_MAX_LEN - 1);
	text[CHATBOX_MAX_LEN - 1] = '\0';
	// Stored with its target prefix, so a recalled text goes to the same recipients when sent
	// again.
	recall_store(text);
	TQX_string expr;
	const int mode = chat_mode(text, expr);
	send_game_chat_packet(Net_player, text, mode, nullptr, mode == CHAT_MODE_EXPR ? expr.c_str() : nullptr, 0);
	if (Net_player != nullptr) {
		chatbox_add_line(text, static_cast<int>(Net_player - Net_players), 1);
	}
}

int chatbox_scroll_up()
{
	if (static_cast<int>(Brief_chat.size()) <= Chatbox_max_lines || Brief_start_display_index <= 0) {
		return 0;
	}
	--Brief_start_display_index;
	return 1;
}

int chatbox_scroll_down()
{
	const int n = static_cast<int>(Brief_chat.size());
	// Stops while the last page is still full: 30 lines with 7 visible allow a top index of at
	// most 23.
	if (n <= Chatbox_max_lines || Brief_start_display_index + Chatbox_max_lines >= n) {
		return 0;
	}
	++Brief_start_display_index;
	return 1;
}

void chatbox_force_small()
{
	// Only a big box can shrink; the pause layout lacks that flag and is left alone.
	if (!Chatbox_created || !(Chatbox_mode_flags & CHATBOX_MODE_BIG)) {
		return;
	}
	set_size((Chatbox_mode_flags & ~CHATBOX_MODE_BIG) | CHATBOX_MODE_SMALL);
}

void chatbox_force_big()
{
	if (!Chatbox_created || !(Chatbox_mode_flags & CHATBOX_MODE_SMALL)) {
		return;
	}
	set_size((Chatbox_mode_flags & ~CHATBOX_MODE_SMALL) | CHATBOX_MODE_BIG);
}

void chatbox_set_focus()
{
	if (Chatbox_created) {
		Chat_inputbox.set_focus();
	}
}

void chatbox_lose_focus()
{
	if (Chatbox_created) {
		Chat_inputbox.clear_focus();
	}
}

int chatbox_has_focus()
{
	return Chatbox_created && Chat_inputbox.has_focus() ? 1 : 0;
}

void chatbox_reset_timestamps()
{
	if (!Chatbox_created || !(Chatbox_mode_flags & CHATBOX_MODE_BUTTONS)) {
		return;
	}
	for (auto& b : Chat_buttons) {
		b.reset_timestamps();
	}
}

int chatbox_recall_count()
{
	return Chatbox_recall_count;
}

// The pointer leads into the history itself, so the next stored text can change what it shows.
// Indices outside the stored range give an empty string.
const char* chatbox_recall_line(int i)
{
	return i >= 0 && i < Chatbox_recall_count ? Chatbox_recall_lines[i] : "";
}

void chatbox_recall_up()
{
	if (Chatbox_recall_count <= 0) {
		return;
	}
	if (Chatbox_recall_index < Chatbox_recall_count - 1) {
		// If the entry at the index is already on show, step before showing; otherwise show first
		// and then step. With three entries, repeated presses show 0, 1 and 2, then stay at 2.
		if (Chatbox_recall_last == Chatbox_recall_index) {
			++Chatbox_recall_index;
			recall_show(Chatbox_recall_index);
		} else {
			recall_show(Chatbox_recall_index);
			++Chatbox_recall_index;
		}
	} else {
		recall_show(Chatbox_recall_index);
	}
}

void chatbox_recall_down()
{
	if (Chatbox_recall_count <= 0) {
		return;
	}
	// At the newest position the input box is emptied, and clearing the last shown entry makes the
	// next press of up start at entry 0 again.
	if (Chatbox_recall_index <= 0) {
		Chat_inputbox.set_text("");
		Chatbox_recall_last = -1;
		return;
	}
	// After the oldest of three entries has been reached, index and last shown are both 2, so
	// further presses show 1, then 0, then an empty box.
	if (Chatbox_recall_last == Chatbox_recall_index) {
		--Chatbox_recall_index;
		recall_show(Chatbox_recall_index);
	} else {
		recall_show(Chatbox_recall_index);
		--Chatbox_recall_index;
	}
}

TQX_string chatbox_input_text()
{
	std::string out;
	Chat_inputbox.get_text(out);
	return out;
}
