/*
 * Shows the in-flight key help as pages the player can leaf through. gameplay_help_init builds the
 * page text from the current bindings and sets up the window, buttons and background; it has to
 * run before gameplay_help_do_frame. Each frame pauses sound, takes keys and button presses, and
 * draws the background, the window and the current page. Leaving takes the window down, resumes
 * sound, posts the return to the previous state and clears Gameplay_help_inited, so the next visit
 * starts with a new set-up. The page number survives from one visit to the next.
 */
#include "gamehelp/gameplayhelp.h"

#include "bmpman/bmpman.h"
#include "controlconfig/controlsconfig.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/alphacolors.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "io/key.h"
#include "localization/localize.h"
#include "mission/missionmessage.h"
#include "missionui/missionscreencommon.h"
#include "osapi/dialogs.h"
#include "sound/audiostr.h"
#include "ui/ui.h"
#include "ui/ui_seams.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon_frame.h"

namespace {

constexpr int GP_NUM_RESOLUTIONS = 2;
constexpr int GP_NUM_BUTTONS = 3;
// These three are indexes into a row of Buttons, so they must follow the order of its entries.
constexpr int PREVIOUS_PAGE_BUTTON = 0;
constexpr int NEXT_PAGE_BUTTON = 1;
constexpr int CONTINUE_BUTTON = 2;
// The section drawn below page 0's own lines instead of on a page of its own.
constexpr int FUNCTION_KEYS_SECTION = 10;

// The x and y place the button in the layout of its row, and hotspot is the number that links it
// to the window's mask bitmap.
struct gameplay_help_buttons {
	const char* filename;
	int x, y;
	int hotspot;
	int tab;
	int flags;
	UI_BUTTON button;
};

// Row 0 or 1 is chosen by res(). Positions in row 1 are about 1.6 times those of row 0: a y of 389
// becomes 622.
gameplay_help_buttons Buttons[GP_NUM_RESOLUTIONS][GP_NUM_BUTTONS] = {
	{
		{"F1B_00", 15, 389, 0, -1, 0, {}},
		{"F1B_01", 60, 389, 1, -1, 0, {}},
		{"F1B_02", 574, 431, 2, -1, 0, {}},
	},
	{
		{"2_F1B_00", 24, 622, 0, -1, 0, {}},
		{"2_F1B_01", 96, 622, 1, -1, 0, {}},
		{"2_F1B_02", 919, 689, 2, -1, 0, {}},
	},
};

// Each Continue label points at the button of its own row, so the two tables must keep the same
// order of resolutions.
UI_XSTR Gameplay_help_text[GP_NUM_RESOLUTIONS][2] = {
	{
		{"Press ESC to return to the game", 1441, 263, 389, UI_XSTR_COLOR_GREEN, -1, nullptr},
		{"Continue", 1069, 571, 413, UI_XSTR_COLOR_GREEN, -1, &Buttons[0][CONTINUE_BUTTON].button},
	},
	{
		{"Press ESC to return to the game", 1441, 421, 622, UI_XSTR_COLOR_GREEN, -1, nullptr},
		{"Continue", 1069, 928, 663, UI_XSTR_COLOR_GREEN, -1, &Buttons[1][CONTINUE_BUTTON].button},
	},
};

const char* const Gameplay_help_bitmap_fname[GP_NUM_RESOLUTIONS] = {"F1", "2_F1"};
const char* const Gameplay_help_bitmap_mask_fname[GP_NUM_RESOLUTIONS] = {"F1-m", "2_F1-m"};

UI_WINDOW Ui_window;
TQX_vector<gameplay_help_section> Help_text;
// Counts from 0 and is kept after leaving, so the help reopens on the page shown last.
int Current_help_page = 0;
// Index of the last page, not the number of pages: 8 in a single-player game and 9 in multiplayer.
int Gp_last_screen = 8;
bool Gameplay_help_inited = false;
int Background_bitmap = -1;

// Any resolution other than GR_1024 uses row 0.
int res()
{
	return gr_screen.res == GR_1024 ? 1 : 0;
}

void play_over_sound()
{
	ui_play_iface(InterfaceSounds::USER_OVER);
}

// Adds one line for a control, with its bound keys and its description. Key and text are always
// added as a pair, because blit_lines walks both lists with one index. An action out of range or a
// disabled control adds nothing.
void gameplay_help_init_control_line(int action, gameplay_help_section& section)
{
	if (action < 0 || action >= static_cast<int>(Control_config.size())) {
		return;
	}
	const CCI& ci = Control_config[static_cast<size_t>(action)];
	if (ci.disabled) {
		return;
	}
	TQX_string key;
	if (ci.empty()) {
		key = XSTR("no binding", 130);
	} else if (ci.first.empty()) {
		// A lone second binding is not drawn after a separator with nothing before it.
		key = ci.second.textify();
	} else {
		// Two bindings are joined by the separator: A and B read "A, B".
		key = ci.first.textify();
		if (!ci.second.empty()) {
			key += XSTR(", ", 129);
			key += ci.second.textify();
		}
	}
	if (key.size() > 255) {
		Error(LOCATION, "The binding text of %s is longer than 255 characters", ci.text.c_str());
		// The text is cut to 255 characters after the report, and the line is still added.
		key.resize(255);
	}
	section.key.push_back(key);
	// The string id follows from the action number: action 3 looks up 510. Renumbering the actions
	// would therefore shift the translations.
	section.text.push_back(XSTR(ci.text.c_str(), 507 + action));
}

// For keys with fixed wording that are not looked up in Control_config. Adds to both lists, so
// they stay equally long.
void gameplay_help_init_control_line_raw(const char* key_text, const char* description, gameplay_help_section& section)
{
	section.key.emplace_back(key_text);
	section.text.emplace_back(description);
}

void gameplay_help_goto_prev_screen()
{
	// Steps back from page 0 to the last page.
	Current_help_page = Current_help_page <= 0 ? Gp_last_screen : Current_help_page - 1;
	ui_play_iface(InterfaceSounds::SWITCH_SCREENS);
}

void gameplay_help_goto_next_screen()
{
	// Steps from the last page to page 0, so with nine pages 8 is followed by 0.
	Current_help_page = Current_help_page >= Gp_last_screen ? 0 : Current_help_page + 1;
	ui_play_iface(InterfaceSounds::SWITCH_SCREENS);
}

void gameplay_help_leave()
{
	// The screen is set up afresh on each visit, so that it shows the bindings and game mode of
	// that visit; only the page shown last is kept.
	Ui_window.destroy();
	if (Background_bitmap >= 0) {
		bm_release(Background_bitmap);
		Background_bitmap = -1;
	}
	Gameplay_help_inited = false;
	// Undoes the three pauses that gameplay_help_do_frame repeats on each frame.
	weapon_unpause_sounds();
	audiostream_unpause_all();
	message_resume_all();
	gameseq_post_event(GS_EVENT_PREVIOUS_STATE);
	game_flush();
}

void gameplay_help_button_pressed(int n)
{
	switch (n) {
	case PREVIOUS_PAGE_BUTTON:
		gameplay_help_goto_prev_screen();
		break;
	case NEXT_PAGE_BUTTON:
		gameplay_help_goto_next_screen();
		break;
	case CONTINUE_BUTTON:
		// Leaves just as ESC does, with a confirming sound added.
		gameplay_help_leave();
		ui_play_iface(InterfaceSounds::COMMIT_PRESSED);
		break;
	default:
		Int3();
		break;
	}
}

void gameplay_help_process_key(int k)
{
	switch (k) {
	case KEY_ESC:
		gameplay_help_leave();
		break;
	case KEY_TAB:
	case KEY_ENTER:
	case KEY_SPACEBAR:
		// Presses the button instead of turning the page here, so keys and mouse clicks share one
		// path through gameplay_help_button_pressed.
		Buttons[res()][NEXT_PAGE_BUTTON].button.press_button();
		break;
	case KEY_SHIFTED | KEY_TAB:
		Buttons[res()][PREVIOUS_PAGE_BUTTON].button.press_button();
		break;
	default:
		break;
	}
}

int menu_width()
{
	// Falls back to the full screen width when no clip width is set.
	return gr_screen.clip_width_unscaled > 0 ? gr_screen.clip_width_unscaled : gr_screen.max_w_unscaled;
}

void draw_centred(int y, const char* text)
{
	int w = 0;
	gr_get_string_size(&w, nullptr, text);
	// On a width of 640 a text 200 wide starts at x = 220.
	gr_string((menu_width() - w) / 2, y, text, GR_RESIZE_MENU);
}

void gameplay_help_set_title(const char* title)
{
	const int font_height = gr_get_font_height();
	gr_set_color_fast(&Color_bright);
	draw_centred(35, title);
	// The page number goes one font height plus 2 below the title: with a height of 10, at y = 47.
	draw_centred(35 + font_height + 2, gameplay_help_page_text().c_str());
	// Back to the normal colour, since the key lines that follow do not set one.
	gr_set_color_fast(&Color_normal);
}

void gameplay_help_blit_header_text(int y, const char* header)
{
	gr_set_color_fast(&Color_bright);
	draw_centred(y, header);
	gr_set_color_fast(&Color_normal);
}

void gameplay_help_blit_help_text(int x, int y, const char* key, const char* description)
{
	gr_string(x, y, key, GR_RESIZE_MENU);
	// Descriptions form a second column 250 to the right of the keys: x = 320 for the lines
	// blit_lines places at 70.
	gr_string(x + 250, y, description, GR_RESIZE_MENU);
}

// Moves y down before each line, so the first one lands a step below the y passed in and y ends on
// the last line drawn. With y = 70 and a separation of 13 the first line is at 83.
void blit_lines(const gameplay_help_section& section, int separation, int& y)
{
	for (size_t i = 0; i < section.key.size(); ++i) {
		y += separation;
		gameplay_help_blit_help_text(70, y, section.key[i].c_str(), section.text[i].c_str());
	}
}

// Draws the title, the header if there is one, and the key lines of the current page. A page
// number outside Help_text draws nothing.
void gameplay_help_draw_text()
{
	if (Current_help_page < 0 || Current_help_page >= static_cast<int>(Help_text.size())) {
		return;
	}
	const int separation = gr_get_font_height() + 3;
	const gameplay_help_section& section = Help_text[static_cast<size_t>(Current_help_page)];
	gameplay_help_set_title(section.title.c_str());
	int y = 70;
	if (!section.header.empty()) {
		gameplay_help_blit_header_text(y, section.header.c_str());
		y += separation;
	}
	blit_lines(section, separation, y);
	if (Current_help_page == 0) {
		// Always present, because gameplay_help_init_text returns 11 sections whatever the game
		// mode.
		const gameplay_help_section& function_keys = Help_text[FUNCTION_KEYS_SECTION];
		// y stands on the last line drawn, so two steps leave one empty line above the heading.
		// After seven lines with a separation of 13, y is 161 and the heading goes to 187.
		y += 2 * separation;
		gameplay_help_blit_header_text(y, function_keys.title.c_str());
		y += 2 * separation;
		blit_lines(function_keys, separation, y);
	}
}

} // namespace

// Builds all sections from the bindings as they are at the call. Sections 0 to 8 are the general
// pages, 9 is the multiplayer page and 10 holds the function keys shown under page 0. Lines appear
// on screen in the order they are added here.
TQX_vector<gameplay_help_section> gameplay_help_init_text()
{
	TQX_vector<gameplay_help_section> sections(11);
	// Sets the section's title and adds one line per action. The raw helper below leaves the title
	// alone and adds one fixed line.
	const auto controls = [&](int n, const char* title, int title_id, std::initializer_list<int> actions) {
		sections[static_cast<size_t>(n)].title = XSTR(title, title_id);
		for (const int action : actions) {
			gameplay_help_init_control_line(action, sections[static_cast<size_t>(n)]);
		}
	};
	const auto raw = [&](int n, const char* key, int key_id, const char* text, int text_id) {
		gameplay_help_init_control_line_raw(XSTR(key, key_id), XSTR(text, text_id), sections[static_cast<size_t>(n)]);
	};

	controls(0, "Basic Keys", 133,
	         {END_MISSION, FIRE_PRIMARY, MAX_THROTTLE, ZERO_THROTTLE, TARGET_NEXT, TARGET_PREV, TOGGLE_AUTO_TARGETING});
	controls(1, "Movement Keys", 147,
	         {FORWARD_THRUST, MAX_THROTTLE, ONE_THIRD_THROTTLE, TWO_THIRDS_THROTTLE, MINUS_5_PERCENT_THROTTLE,
	          PLUS_5_PERCENT_THROTTLE, ZERO_THROTTLE, AFTERBURNER, REVERSE_THRUST, PITCH_FORWARD, PITCH_BACK, YAW_LEFT,
	          YAW_RIGHT, BANK_LEFT, BANK_RIGHT, BANK_WHEN_PRESSED});
	controls(2, "Basic Targeting Keys", 148,
	         {TARGET_NEXT, TARGET_PREV, TOGGLE_AUTO_TARGETING, TARGET_SHIP_IN_RETICLE, TARGET_NEXT_CLOSEST_HOSTILE,
	          TARGET_PREV_CLOSEST_HOSTILE, TARGET_NEXT_CLOSEST_FRIENDLY, TARGET_PREV_CLOSEST_FRIENDLY,
	          TARGET_NEXT_SUBOBJECT, TARGET_PREV_SUBOBJECT, TARGET_SUBOBJECT_IN_RETICLE, MATCH_TARGET_SPEED,
	          TOGGLE_AUTO_MATCH_TARGET_SPEED});
	controls(3, "Advanced Targeting Keys", 149,
	         {TARGET_CLOSEST_SHIP_ATTACKING_SELF, TARGET_CLOSEST_SHIP_ATTACKING_TARGET, TARGET_LAST_TRANMISSION_SENDER,
	          TARGET_TARGETS_TARGET, TARGET_NEXT_ESCORT_SHIP, TARGET_CLOSEST_REPAIR_SHIP, TARGET_NEXT_UNINSPECTED_CARGO,
	          TARGET_PREV_UNINSPECTED_CARGO, TARGET_NEWEST_SHIP, TARGET_NEXT_BOMB, TARGET_PREV_BOMB,
	          STOP_TARGETING_SHIP, TARGET_NEXT_LIVE_TURRET, TARGET_PREV_LIVE_TURRET, STOP_TARGETING_SUBSYSTEM});
	raw(3, "F5...F12", 143, "Select target assigned to that hotkey", 150);
	raw(3, "Shift-F5...F12", 151, "Add/remove target from that hotkey", 152);
	raw(3, "Alt-Shift-F5...F12", 153, "Clear that hotkey", 154);
	controls(4, "Messaging Keys", 155,
	         {SQUADMSG_MENU, REARM_MESSAGE, ATTACK_MESSAGE, DISARM_MESSAGE, DISABLE_MESSAGE, CAPTURE_MESSAGE,
	          ENGAGE_MESSAGE, FORM_MESSAGE, IGNORE_MESSAGE, PROTECT_MESSAGE, COVER_MESSAGE, WARP_MESSAGE});
	raw(4, "F5...F12", 143, "send specified order to these target(s)", 156);
	controls(5, "Weapon Keys", 157,
	         {FIRE_PRIMARY, FIRE_SECONDARY, CYCLE_NEXT_PRIMARY, CYCLE_PREV_PRIMARY, CYCLE_SECONDARY, CYCLE_NUM_MISSLES,
	          LAUNCH_COUNTERMEASURE});
	controls(6, "Energy Management Keys", 158,
	         {SHIELD_EQUALIZE, SHIELD_XFER_TOP, SHIELD_XFER_BOTTOM, SHIELD_XFER_LEFT, SHIELD_XFER_RIGHT,
	          INCREASE_WEAPON, DECREASE_WEAPON, INCREASE_SHIELD, DECREASE_SHIELD, INCREASE_ENGINE, DECREASE_ENGINE,
	          ETS_EQUALIZE});
	controls(7, "View Keys", 166,
	         {PADLOCK_UP, PADLOCK_DOWN, PADLOCK_LEFT, PADLOCK_RIGHT, VIEW_CHASE, VIEW_EXTERNAL,
	          VIEW_EXTERNAL_TOGGLE_CAMERA_LOCK, VIEW_SLEW, VIEW_DIST_INCREASE, VIEW_DIST_DECREASE, VIEW_CENTER,
	          VIEW_OTHER_SHIP});
	controls(8, "Miscellaneous Keys", 159, {END_MISSION});
	raw(8, "ESC", 160, "invoke abort mission popup", 161);
	// Added one by one because they belong between the fixed ESC and Pause lines, in a section
	// whose title is already set.
	for (const int action : {TIME_SPEED_UP, TIME_SLOW_DOWN, RADAR_RANGE_CYCLE, ADD_REMOVE_ESCORT, ESCORT_CLEAR}) {
		gameplay_help_init_control_line(action, sections[8]);
	}
	raw(8, "Pause", 162, "pause game", 163);
	raw(8, "Print Scrn", 164, "take screen shot", 165);
	controls(9, "Multiplayer Keys", 167,
	         {MULTI_MESSAGE_ALL, MULTI_MESSAGE_FRIENDLY, MULTI_MESSAGE_HOSTILE, MULTI_MESSAGE_TARGET});
	// The one section with a header, which gameplay_help_draw_text puts between the title and the
	// lines.
	sections[9].header = XSTR("Ingame messaging keys (tap for text, hold for voice)", 168);
	sections[10].title = XSTR("Function Keys", 134);
	raw(10, "F1", 135, "context-sensitive help", 136);
	raw(10, "F2", 137, "options screen (available anywhere in game)", 138);
	raw(10, "F3", 139, "hotkey assignment", 140);
	raw(10, "F4", 141, "HUD message scroll-back", 142);
	raw(10, "F5...F12", 143, "hotkeys", 144);
	raw(10, "Shift-Esc", 145, "quit Vantor 2 immediately", 146);
	return sections;
}

void gameplay_help_init()
{
	// Repeated calls during one visit do nothing, until gameplay_help_leave clears the flag.
	if (Gameplay_help_inited) {
		return;
	}
	// The pages follow the bindings and game mode of this visit: a rebinding since the last one, or
	// a multiplayer game after a single-player one, must not show stale pages.
	Help_text = gameplay_help_init_text();
	Gp_last_screen = (Game_mode & GM_MULTIPLAYER) ? 9 : 8;
	// Page 9 remembered from a multiplayer game does not exist in single-player, where the last is
	// 8, so the help opens at page 0.
	if (Current_help_page > Gp_last_screen) {
		Current_help_page = 0;
	}
	const int r = res();
	common_set_interface_palette("InterfacePalette");
	// The window comes first, since the mask, buttons and labels below are all attached to it.
	Ui_window.create(0, 0, gr_screen.max_w_unscaled, gr_screen.max_h_unscaled, 0);
	Ui_window.set_mask_bmap(Gameplay_help_bitmap_mask_fname[r]);
	for (auto& b : Buttons[r]) {
		b.button.create(&Ui_window, "", b.x, b.y, 60, 30, 0, 1);
		b.button.set_highlight_action(play_over_sound);
		b.button.set_bmaps(b.filename, 3, 1);
		b.button.link_hotspot(b.hotspot);
	}
	for (auto& text : Gameplay_help_text[r]) {
		Ui_window.add_XSTR(&text);
	}
	Buttons[r][PREVIOUS_PAGE_BUTTON].button.set_hotkey(KEY_LEFT);
	Buttons[r][NEXT_PAGE_BUTTON].button.set_hotkey(KEY_RIGHT);
	// Continue needs Ctrl with Enter, because Enter alone goes to the next page in
	// gameplay_help_process_key.
	Buttons[r][CONTINUE_BUTTON].button.set_hotkey(KEY_CTRLED | KEY_ENTER);
	// A failed load is tolerated: the frame then clears the screen and draws the text without a
	// background.
	Background_bitmap = bm_load(Gameplay_help_bitmap_fname[r]);
	Gameplay_help_inited = true;
}

void gameplay_help_do_frame(float)
{
	if (!Gameplay_help_inited) {
		Int3();
		return;
	}
	weapon_pause_sounds();
	audiostream_pause_all();
	message_pause_all();

	// Strips the debug bit, so that the key compares equal to the plain codes in
	// gameplay_help_process_key.
	const int k = Ui_window.process() & ~KEY_DEBUGGED;
	// Runs before the button loop, so a press made by a key is picked up in the same frame.
	gameplay_help_process_key(k);
	const int r = res();
	for (int i = 0; i < GP_NUM_BUTTONS; ++i) {
		if (Buttons[r][i].button.pressed()) {
			gameplay_help_button_pressed(i);
		}
	}

	int bw = 0, bh = 0;
	// Clears the screen when the background is missing, cannot be queried or differs in size from
	// the screen, as old pixels could otherwise show around it.
	if (Background_bitmap < 0 || bm_get_info(Background_bitmap, &bw, &bh) < 0 || bw != gr_screen.max_w ||
	    bh != gr_screen.max_h) {
		gr_clear();
	}
	if (Background_bitmap >= 0) {
		gr_set_bitmap(Background_bitmap);
		gr_bitmap(0, 0, GR_RESIZE_MENU);
	}
	Ui_window.draw();
	// Drawn after the background and window so that the text lies on top.
	gameplay_help_draw_text();
	gr_flip();
}

int gameplay_help_current_page()
{
	return Current_help_page;
}

int gameplay_help_page_count()
{
	// Gives 9 or 10; the function keys section is not counted, as it has no page of its own.
	return Gp_last_screen + 1;
}

TQX_string gameplay_help_page_text()
{
	char page[64];
	// Adds 1 to both numbers for the reader: page 0 with a last index of 8 reads "Page 1 of 9". A
	// translated format has to take the same two integers in this order.
	snprintf(page, sizeof(page), XSTR("Page %d of %d", 132), Current_help_page + 1, Gp_last_screen + 1);
	return page;
}
