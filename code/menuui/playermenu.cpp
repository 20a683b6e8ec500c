// Pilot selection: the list of pilot files, creating, cloning and removing pilots, and committing
// the pilot the game goes on with.

#include "menuui/playermenu.h"
#include "menuui/menuscreen_util.h"

#include <algorithm>
#include <cctype>

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/alphacolors.h"
#include "globalincs/safe_strings.h"
#include "globalincs/systemvars.h"
#include "globalincs/version.h"
#include "graphics/2d.h"
#include "graphics/software/font.h"
#include "io/key.h"
#include "localization/localize.h"
#include "menuui/mainhall.h"
#include "mission/missioncampaign.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "osapi/dialogs.h"
#include "osapi/osregistry.h"
#include "parse/parselo.h"
#include "pilotfile/pilotfile.h"
#include "playerman/managepilot.h"
#include "playerman/player.h"
#include "playerman/player_services.h"
#include "playerman/players.h"
#include "popup/popup.h"
#include "ui/ui.h"
#include "ui/ui_seams.h"
#include "vantor2/vantor2.h"

// Runs the pilot selection screen and the rules behind it. One list of callsigns serves both
// single and multiplayer mode; it is built on entry, and later mode changes only switch a flag.
// Creating or cloning puts a blank row at the top and turns on input mode, in which keys go to the
// input box until Enter or Esc ends it. Choosing a pilot checks its file, loads it into the first
// player slot and posts the main menu event. Start-up code can commit a pilot through the same
// functions without the screen. Call init first, then do once a frame, then close.
bool Player_select_pilot_just_committed = false;

namespace {

using menuscreen::font_height;
using menuscreen::res;
using menuscreen::set_mask_if_present;

// One entry for each value of Button; the key handler walks the table of the current resolution
// with this bound.
constexpr int NUM_BUTTONS = 8;
constexpr int CALLSIGN_TYPED_LEN = 26;
constexpr int MAX_TEXT = 150;
constexpr int PF_AFFIRMATIVE = POPUP_FLAG_POSITIVE_ICON;
// The multiplayer mark of a pilot's statistics record.
constexpr int STATS_FLAG_MULTI = 1 << 0;

// The values index the second dimension of Buttons, so the order here must match the order of the
// rows there. Text_button and the button handler rely on the same numbers.
enum Button { CREATE, CLONE, REMOVE, SCROLL_UP, SCROLL_DOWN, SELECT, SINGLE, MULTI };

const char* const Background_name[2] = {"ChoosePilot", "2_ChoosePilot"};
const char* const Mask_name[2] = {"ChoosePilot-m", "2_ChoosePilot-m"};
// Left, top, width and height of the list, for each resolution. The invisible click region uses
// all four values, and the input box lies over the first row with the same left, top and width.
const int Choose_list_coords[2][4] = {{114, 117, 400, 87}, {183, 186, 640, 139}};
const int Choose_list_lines_height[2] = {85, 145};
const int Bottom_text_y[2] = {314, 502};
const int Middle_text_y[2] = {253, 404};

// The first index is the resolution, the second a Button value. The number after the two
// coordinate pairs is the hotspot linked to the button in the screen's mask.
ui_button_info Buttons[2][NUM_BUTTONS] = {
    {{"CPB_00", 114, 205, 117, 240, 0, {}},
     {"CPB_01", 172, 205, 175, 240, 1, {}},
     {"CPB_02", 226, 205, 229, 240, 2, {}},
     {"CPB_03", 429, 213, -1, -1, 3, {}},
     {"CPB_04", 456, 213, -1, -1, 4, {}},
     {"CPB_05", 481, 207, 484, 246, 5, {}},
     {"CPB_06", 428, 82, 430, 108, 6, {}},
     {"CPB_07", 477, 82, 481, 108, 7, {}}},
    {{"2_CPB_00", 182, 328, 199, 384, 0, {}},
     {"2_CPB_01", 275, 328, 292, 384, 1, {}},
     {"2_CPB_02", 361, 328, 379, 384, 2, {}},
     {"2_CPB_03", 686, 341, -1, -1, 3, {}},
     {"2_CPB_04", 729, 341, -1, -1, 4, {}},
     {"2_CPB_05", 770, 332, 787, 394, 5, {}},
     {"2_CPB_06", 685, 132, 700, 173, 6, {}},
     {"2_CPB_07", 764, 132, 782, 173, 7, {}}},
};

UI_XSTR Select_text[2][7] = {
    {{"Create", 1034, 117, 240, 0, 0, nullptr},
     {"Clone", 1040, 175, 240, 0, 0, nullptr},
     {"Remove", 1038, 229, 240, 0, 0, nullptr},
     {"Select", 1039, 484, 246, 1, 0, nullptr},
     {"Single", 1041, 430, 108, 0, 0, nullptr},
     {"Multi", 1042, 481, 108, 0, 0, nullptr},
     {"Choose Pilot", 1436, 122, 90, 0, 0, nullptr}},
    {{"Create", 1034, 199, 384, 0, 0, nullptr},
     {"Clone", 1040, 292, 384, 0, 0, nullptr},
     {"Remove", 1038, 379, 384, 0, 0, nullptr},
     {"Select", 1039, 787, 394, 1, 0, nullptr},
     {"Single", 1041, 700, 173, 0, 0, nullptr},
     {"Multi", 1042, 782, 173, 0, 0, nullptr},
     {"Choose Pilot", 1436, 195, 143, 0, 0, nullptr}},
};
// The label of each text above, by index into Select_text.
const int Text_button[7] = {CREATE, CLONE, REMOVE, SELECT, SINGLE, MULTI, -1};

// While input mode is on, row 0 is the blank row of the pilot being typed and the existing pilots
// start at row 1. A search for duplicates must therefore skip row 0.
char Pilots_arr[MAX_PILOTS][MAX_FILENAME_LEN];
int Player_select_num_pilots = 0;
// Index into Pilots_arr, or -1 when the list is empty.
int Player_select_pilot = -1;
int Player_select_list_start = 0;
// Rows that fit in the list at the current font height. Drawing recomputes it each frame and
// scrolling uses the result.
int Max_lines = 1;
// -1 until the list has been built, then 0 for single-player and 1 for multiplayer. The -1 is what
// makes set_up_list read the pilot files.
int Player_select_mode = -1;
int Player_select_input_mode = 0;
int Player_select_clone_flag = 0;
// Set when the screen opens with no pilots at all. Once the first callsign has been accepted, the
// next frame presses Select by itself.
int Player_select_autoaccept = 0;
// Set when Esc leaves the screen, so that closing it commits no pilot.
int Player_select_no_save_pilot = 0;
char Player_select_last_pilot[CALLSIGN_LEN + 10];
int Player_select_last_is_multi = 0;
char Player_select_bottom_text[MAX_TEXT];
char Player_select_middle_text[MAX_TEXT];
TQX_string Player_select_force_main_hall;
bool Startup_warning_dialog_displayed = false;
bool Save_file_warning_displayed = false;

UI_WINDOW Player_select_window;
UI_BUTTON Player_select_list_region;
UI_INPUTBOX Player_select_input_box;
int Player_select_background_bitmap = -1;
// True only while the window and its widgets exist. Helpers test it before touching a widget,
// because closing destroys the window first and cancels a half-typed pilot afterwards.
bool Window_open = false;


// Null counts as an empty text. Longer texts are cut to 149 characters, and the terminator is
// written by hand because strncpy leaves it out when the source fills the buffer.
void set_text(char* target, const char* text)
{
	strncpy(target, text != nullptr ? text : "", MAX_TEXT - 1);
	target[MAX_TEXT - 1] = '\0';
}

void ok_popup(int flags, const char* text)
{
	// The text goes in as an argument rather than as the format, so a percent sign in it is shown
	// as it is.
	popup(PF_AFFIRMATIVE | flags, 1, XSTR("&Ok", 503), "%s", text);
}

void popup_unable_to_open(const char* callsign)
{
	char text[256];
	snprintf(text, sizeof(text), XSTR("Unable to open pilot file %s!", 1662), (TQX_string(callsign) + ".json").c_str());
	ok_popup(0, text);
}

// The first player slot, reset and marked in use, as the current player.
player* take_first_slot(bool reset)
{
	if (reset) {
		// Without the reset, whatever was loaded into the slot earlier remains. Screen entry loads
		// the last pilot there to learn its mode, so a brand-new pilot needs the reset, while a
		// caller about to load a file over the slot passes false.
		Players[0].reset();
	}
	Players[0].flags |= PLAYER_FLAGS_STRUCTURE_IN_USE;
	Player_num = 0;
	Player = &Players[0];
	return Player;
}

// Clears only the pointer. The slot keeps its contents and its in-use flag, so callers that want
// the data gone reset the record first.
void release_player()
{
	Player = nullptr;
}

void mark_multi(player* p, bool is_multi)
{
	if (is_multi) {
		p->flags |= PLAYER_FLAGS_IS_MULTI;
		p->stats.flags |= STATS_FLAG_MULTI;
		p->player_was_multi = 1;
	} else {
		// Only the remembered mode is cleared here; the flag bits of the record stay as they were.
		p->player_was_multi = 0;
	}
}

void enable_buttons(bool on)
{
	if (!Window_open) {
		return;
	}
	for (auto& b : Buttons[res()]) {
		b.button.enable(on ? 1 : 0);
	}
}

bool pilot_file_verifies(const char* callsign)
{
	if (!player_callsign_is_valid(callsign)) {
		return false;
	}
	return Pilot.verify((TQX_string(callsign) + ".json").c_str());
}

// Accepts names with or without the extension: "Ace" and "Ace.json" both end up as "Ace.json", and
// the callsign check then sees "Ace".
int verify_filter(const char* filename)
{
	TQX_string name = filename;
	if (name.size() < 5 || stricmp(name.c_str() + name.size() - 5, ".json") != 0) {
		name += ".json";
	}
	// A file not named by a usable callsign is never listed: its name would later form paths.
	if (!player_callsign_is_valid(name.substr(0, name.size() - 5).c_str())) {
		return 0;
	}
	return Pilot.verify(name.c_str()) ? 1 : 0;
}

void start_new_pilot();
void cancel_new_pilot();

// Only the first call after the mode was -1 reads the pilot files. Later calls change the mode and
// keep the list, the selection and the scroll position.
void set_up_list(int mode)
{
	const int previous = Player_select_mode;
	Player_select_mode = mode;
	if (previous != -1) {
		return;
	}
	Player_select_list_start = 0;
	const auto names = player_select_enumerate_pilots();
	Player_select_num_pilots = 0;
	for (const auto& n : names) {
		// Pilots_arr has a fixed size. Since the names come newest first, the oldest files are the
		// ones dropped when there are too many.
		if (Player_select_num_pilots >= MAX_PILOTS) {
			break;
		}
		strcpy_s(Pilots_arr[Player_select_num_pilots++], n.c_str());
	}
	if (Player_select_last_pilot[0] != '\0') {
		for (int i = 0; i < Player_select_num_pilots; ++i) {
			if (!stricmp(Pilots_arr[i], Player_select_last_pilot)) {
				// The file's own spelling stays: another letter case would not open it here.
				char keep[MAX_FILENAME_LEN];
				strcpy_s(keep, Pilots_arr[i]);
				// Moves the last used pilot to the front and keeps the order of the rest: with A,
				// B, C and a match at index 2, the list becomes C, A, B.
				for (int j = i; j > 0; --j) {
					strcpy_s(Pilots_arr[j], Pilots_arr[j - 1]);
				}
				strcpy_s(Pilots_arr[0], keep);
				break;
			}
		}
	}
	// Screen entry may have loaded a pilot just to learn its mode. Without a current player,
	// accepting a typed callsign starts from a reset slot instead of that pilot's data.
	release_player();
	if (Player_select_num_pilots > 0) {
		Player_select_pilot = 0;
	} else {
		Player_select_pilot = -1;
		set_text(Player_select_middle_text, XSTR("Type Callsign and Press Enter", 381));
		enable_buttons(false);
		// This adds the blank row, so the count is 1 afterwards although no pilot exists. Screen
		// entry recognises a first pilot by that count together with input mode.
		start_new_pilot();
	}
}

// Opens a blank row at the top for typing. A full list only plays the fail sound and leaves input
// mode off, which is the one sign of failure a caller can test.
void start_new_pilot()
{
	if (Player_select_num_pilots >= MAX_PILOTS) {
		ui_play_iface(InterfaceSounds::GENERAL_FAIL);
		return;
	}
	ui_play_iface(InterfaceSounds::SCROLL);
	// Runs from the end down so that no name is overwritten before it is copied. The check for a
	// full list above guarantees that the slot after the last pilot exists.
	for (int i = Player_select_num_pilots; i > 0; --i) {
		strcpy_s(Pilots_arr[i], Pilots_arr[i - 1]);
	}
	Pilots_arr[0][0] = '\0';
	Player_select_pilot = 0;
	++Player_select_num_pilots;
	Player_select_list_start = 0;
	Multi_options_g.protocol = 1;
	Player_select_input_mode = 1;
	if (Window_open) {
		const int r = res();
		enable_buttons(false);
		// Enter and C belong to the typed callsign now. With their hotkeys left on, Enter would
		// also stand for Select and the letter C for Create.
		Buttons[r][SELECT].button.set_hotkey(-1);
		Buttons[r][CREATE].button.set_hotkey(-1);
		Player_select_input_box.enable();
		Player_select_input_box.unhide();
		Player_select_input_box.set_focus();
		Player_select_input_box.set_text("");
		const int* lc = Choose_list_coords[r];
		Player_select_input_box.update_dimensions(lc[0], lc[1], lc[2], font_height());
	}
}

// Undoes the widget changes of start_new_pilot and clears both text lines. It leaves the list
// alone: the caller has already filled row 0 or removed it.
void end_input_mode()
{
	Player_select_input_mode = 0;
	if (Window_open) {
		const int r = res();
		Player_select_input_box.disable();
		Player_select_input_box.hide();
		Buttons[r][SELECT].button.set_hotkey(KEY_ENTER);
		Buttons[r][CREATE].button.set_hotkey(KEY_C);
	}
	Player_select_bottom_text[0] = '\0';
	Player_select_middle_text[0] = '\0';
	enable_buttons(true);
}

// Removes the blank row by moving the others up one place, so the list is as it was before typing
// began. Outside input mode it does nothing, which lets the closing code call it unconditionally.
void cancel_new_pilot()
{
	if (!Player_select_input_mode) {
		return;
	}
	--Player_select_num_pilots;
	for (int i = 0; i < Player_select_num_pilots; ++i) {
		strcpy_s(Pilots_arr[i], Pilots_arr[i + 1]);
	}
	Player_select_pilot = Player_select_num_pilots > 0 ? 0 : -1;
	end_input_mode();
	// If this stayed set with input mode off, the next frame would press Select although no first
	// pilot had been made.
	Player_select_autoaccept = 0;
}

// Deletes the selected pilot's files and its entry; false when the files stay.
bool delete_selected_pilot()
{
	if (Player_select_pilot < 0 || Player_select_pilot >= Player_select_num_pilots) {
		return false;
	}
	if (!delete_pilot_file(Pilots_arr[Player_select_pilot])) {
		ok_popup(PF_TITLE_BIG | PF_TITLE_RED, XSTR("Error\nFailed to delete pilot file. File may be read-only.", 1599));
		return false;
	}
	for (int i = Player_select_pilot; i < Player_select_num_pilots - 1; ++i) {
		strcpy_s(Pilots_arr[i], Pilots_arr[i + 1]);
	}
	--Player_select_num_pilots;
	// After the last row is deleted the selection moves up to the new last row: of three pilots,
	// deleting index 2 selects index 1. Deleting the only pilot gives -1, the value for an empty
	// list.
	if (Player_select_pilot >= Player_select_num_pilots) {
		Player_select_pilot = Player_select_num_pilots - 1;
	}
	return true;
}

// Turns the typed text into a pilot file. A rejected callsign leaves input mode on so that the
// player can correct it. On success the working record is reset and released, since the new pilot
// becomes current only when it is selected.
void accept_typed_callsign()
{
	// Room for the 26 characters the input box allows and the terminator.
	char typed[CALLSIGN_TYPED_LEN + 2] = {};
	Player_select_input_box.get_text(typed);
	const TQX_string callsign = player_callsign_strip(typed);
	bool rejected = !player_callsign_is_valid(callsign.c_str());
	if (!rejected) {
		// Starts at 1 because row 0 is the row being typed. Letter case is ignored, so "ace"
		// counts as a duplicate of "Ace".
		for (int i = 1; i < Player_select_num_pilots; ++i) {
			if (stricmp(callsign.c_str(), Pilots_arr[i]) != 0) {
				continue;
			}
			if (pilot_verify_overwrite() == 1) {
				// Deletion works on the selected row, so the selection points at the old pilot for
				// the call and then returns to row 0, the new one.
				Player_select_pilot = i;
				delete_selected_pilot();
				Player_select_pilot = 0;
			} else {
				rejected = true;
			}
			break;
		}
	}
	if (rejected) {
		ui_play_iface(InterfaceSounds::GENERAL_FAIL);
		return;
	}
	strcpy_s(Pilots_arr[0], callsign.c_str());
	// For a clone, the current player already holds the source pilot loaded by clone_selected. For
	// a new pilot there is normally none, and a reset slot is taken.
	player* p = Player != nullptr ? Player : take_first_slot(true);
	strcpy_s(p->callsign, callsign.c_str());
	init_new_pilot(p, Player_select_clone_flag ? 0 : 1);
	mark_multi(p, Player_select_mode == 1);
	if (!Pilot.save_player(p)) {
		set_text(Player_select_bottom_text, XSTR("Error creating new pilot file!", 380));
	}
	p->reset();
	release_player();
	Player_select_pilot = 0;
	const bool failed_save = Player_select_bottom_text[0] != '\0';
	// Ending input mode clears the bottom text, so the message is saved here and put back
	// afterwards.
	char keep[MAX_TEXT];
	strcpy_s(keep, Player_select_bottom_text);
	end_input_mode();
	if (failed_save) {
		set_text(Player_select_bottom_text, keep);
	}
}

// Moves the selection by one row and refuses to go past either end; there is no wrap-around.
void move_selection(int delta)
{
	if (Player_select_pilot < 0) {
		return;
	}
	const int to = Player_select_pilot + delta;
	if (to < 0 || to >= Player_select_num_pilots) {
		ui_play_iface(InterfaceSounds::GENERAL_FAIL);
		return;
	}
	Player_select_pilot = to;
	ui_play_iface(InterfaceSounds::SCROLL);
	if (Player_select_pilot < Player_select_list_start) {
		Player_select_list_start = Player_select_pilot;
	}
	// One step is enough because the selection moves one row at a time. With 8 visible rows
	// starting at 0, selecting row 8 makes row 1 the first one shown.
	if (Player_select_pilot >= Player_select_list_start + Max_lines) {
		++Player_select_list_start;
	}
}

void accept_selected()
{
	if (Player_select_pilot < 0 || Player_select_pilot >= Player_select_num_pilots) {
		ok_popup(0, XSTR("You must select a valid pilot first", 378));
		return;
	}
	const char* callsign = Pilots_arr[Player_select_pilot];
	if (!valid_pilot(callsign, false)) {
		return;
	}
	// Committed here rather than on leaving, so that a pilot file that does not load keeps the
	// screen instead of leaving for a main hall without a pilot.
	if (!player_select_commit_pilot(callsign, Player_select_mode == 1)) {
		popup_unable_to_open(callsign);
		return;
	}
	gameseq_post_event(GS_EVENT_MAIN_MENU);
	ui_play_iface(InterfaceSounds::COMMIT_PRESSED);
}

// Loads the selected pilot into the current player and then asks for a callsign. The loaded record
// has to stay in place until the name is accepted, because that record is what gets saved under
// the new name.
void clone_selected()
{
	if (Player_select_num_pilots >= MAX_PILOTS) {
		set_text(Player_select_bottom_text, XSTR("You already have the maximum # of pilots!", 379));
		ui_play_iface(InterfaceSounds::GENERAL_FAIL);
		return;
	}
	if (Player_select_pilot < 0) {
		return;
	}
	player* p = Player != nullptr ? Player : take_first_slot(false);
	if (!Pilot.load_player(Pilots_arr[Player_select_pilot], p)) {
		popup_unable_to_open(Pilots_arr[Player_select_pilot]);
		p->reset();
		release_player();
		return;
	}
	// Accepting the callsign reads this flag and then calls init_new_pilot with 0 instead of 1.
	// Create clears it again.
	Player_select_clone_flag = 1;
	start_new_pilot();
	if (!Player_select_input_mode) {
		set_text(Player_select_bottom_text, XSTR("Error creating new pilot file!", 380));
		Player_select_clone_flag = 0;
		p->reset();
		release_player();
		return;
	}
	set_text(Player_select_bottom_text, XSTR("Type Callsign and Press Enter", 381));
	enable_buttons(false);
}

void button_pressed(int n)
{
	switch (n) {
	case CREATE:
		if (Player_select_num_pilots >= MAX_PILOTS) {
			set_text(Player_select_bottom_text, XSTR("You already have the maximum # of pilots!", 379));
			ui_play_iface(InterfaceSounds::GENERAL_FAIL);
			break;
		}
		start_new_pilot();
		Player_select_clone_flag = 0;
		set_text(Player_select_bottom_text, XSTR("Type Callsign and Press Enter", 381));
		enable_buttons(false);
		break;
	case CLONE:
		clone_selected();
		break;
	case REMOVE:
		Player_select_bottom_text[0] = '\0';
		if (Player_select_pilot < 0) {
			break;
		}
		// Both modes show the same files, so removal is refused in multiplayer mode with an
		// explanation.
		if (Player_select_mode == 1) {
			ok_popup(PF_TITLE_BIG | PF_TITLE_RED,
			         XSTR("Disabled!\n\nMulti and single player pilots are now identical. Deleting a multi-player "
			              "pilot will also delete all single-player data for that pilot.\n\nAs a safety precaution, "
			              "pilots can only be deleted from the single-player menu.",
			              1598));
		} else if (popup(PF_TITLE_BIG | PF_TITLE_RED, 2, XSTR("&No", 47), XSTR("&Yes", 48), "%s",
		                 XSTR("Warning!\n\nAre you sure you wish to delete this pilot?", 382)) == 1) {
			delete_selected_pilot();
		}
		break;
	case SCROLL_UP:
		Player_select_bottom_text[0] = '\0';
		move_selection(-1);
		break;
	case SCROLL_DOWN:
		Player_select_bottom_text[0] = '\0';
		move_selection(1);
		break;
	case SELECT:
		accept_selected();
		break;
	case SINGLE:
	case MULTI: {
		// Changing the mode by hand cancels the automatic Select, so the player stays on the
		// screen to choose.
		Player_select_autoaccept = 0;
		const int mode = n == SINGLE ? 0 : 1;
		if (Player_select_mode == mode) {
			ui_play_iface(InterfaceSounds::GENERAL_FAIL);
		} else {
			ui_play_iface(InterfaceSounds::USER_SELECT);
			set_text(Player_select_bottom_text, mode == 0 ? XSTR("Single-Player Mode", 376) : XSTR("Multiplayer Mode", 377));
			set_up_list(mode);
		}
		break;
	}
	default:
		break;
	}
}

// The input box has already taken the character while the window processed its keys. Only Esc and
// Enter act here; another key just removes the prompt.
void handle_typed_key(int k)
{
	if (k == 0) {
		return;
	}
	if (k == KEY_ESC) {
		cancel_new_pilot();
		return;
	}
	if (k != KEY_ENTER) {
		Player_select_middle_text[0] = '\0';
		return;
	}
	accept_typed_callsign();
}

// Handles the screen while no callsign is being typed. The arrow keys, Enter and C arrive as
// pressed buttons through their hotkeys, so the switch covers just the remaining keys.
void handle_normal_key(int k)
{
	const int r = res();
	for (int i = 0; i < NUM_BUTTONS; ++i) {
		if (Buttons[r][i].button.pressed()) {
			button_pressed(i);
		}
	}
	switch (k) {
	case KEY_ESC:
		gameseq_post_event(GS_EVENT_QUIT_GAME);
		break;
	case KEY_DELETE:
		button_pressed(REMOVE);
		break;
	case KEY_CTRLED | KEY_ENTER:
		button_pressed(SELECT);
		break;
	default:
		break;
	}
	if (Player_select_list_region.pressed()) {
		int mx = 0;
		int my = 0;
		Player_select_list_region.get_mouse_pos(&mx, &my);
		// With a font height of 10, a click at y 34 in a list scrolled to row 2 selects row 5. The
		// test for a negative y is needed because integer division rounds toward zero, which would
		// turn -3 into the first visible row.
		const int line = Player_select_list_start + my / font_height();
		if (my >= 0 && line >= 0 && line < Player_select_num_pilots) {
			Player_select_pilot = line;
		}
	}
	if (Player_select_list_region.double_clicked() && Player_select_pilot >= 0) {
		button_pressed(SELECT);
	}
}

void draw_centred(const char* text, int y)
{
	int w = 0;
	gr_get_string_size(&w, nullptr, text);
	gr_string((gr_screen.max_w_unscaled - w) / 2, y, text, GR_RESIZE_MENU);
}

void draw_list()
{
	const int fh = font_height();
	// At least one row, so the selected pilot stays visible even when the font is taller than the
	// list area.
	Max_lines = std::max(Choose_list_lines_height[res()] / fh, 1);
	const int* lc = Choose_list_coords[res()];
	for (int line = Player_select_list_start, row = 0; line < Player_select_num_pilots && row < Max_lines;
	     ++line, ++row) {
		gr_set_color_fast(line == Player_select_pilot ? &Color_text_active : &Color_text_normal);
		gr_string(lc[0], lc[1] + row * fh, Pilots_arr[line], GR_RESIZE_MENU);
	}
}

} // namespace

// ---- Pilot rules ---------------------------------------------------------------------------------

TQX_string player_callsign_strip(const char* callsign)
{
	if (callsign == nullptr) {
		return {};
	}
	TQX_string s = callsign;
	// The cast matters: isspace is undefined for negative values, which a plain char can hold for
	// bytes above 127.
	const auto space = [](char c) { return isspace(static_cast<unsigned char>(c)) != 0; };
	while (!s.empty() && space(s.back())) {
		s.pop_back();
	}
	size_t first = 0;
	while (first < s.size() && space(s[first])) {
		++first;
	}
	return s.substr(first);
}

// Accepts a letter followed by letters, digits, spaces, underscores or hyphens, up to CALLSIGN_LEN
// characters. "Ace-1" passes, while "1Ace", "Ace.json" and "../Ace" fail. File names are built
// from callsigns, so dots and path separators must stay excluded.
bool player_callsign_is_valid(const char* callsign)
{
	if (callsign == nullptr || callsign[0] == '\0' || strlen(callsign) > CALLSIGN_LEN) {
		return false;
	}
	const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
	if (!letter(callsign[0])) {
		return false;
	}
	for (const char* c = callsign + 1; *c != '\0'; ++c) {
		if (!letter(*c) && !(*c >= '0' && *c <= '9') && strchr(" _-", *c) == nullptr) {
			return false;
		}
	}
	return true;
}

// Tells whether a pilot file can be used: callsign, file check, language, then version. With
// no_popup set, failures are silent and a version difference is accepted without asking.
bool valid_pilot(const char* callsign, bool no_popup)
{
	// A name from a script, the command line or the configuration never forms a path unchecked.
	if (!player_callsign_is_valid(callsign)) {
		if (!no_popup) {
			popup_unable_to_open(callsign != nullptr ? callsign : "");
		}
		return false;
	}
	char language[64] = {};
	int flags = 0;
	if (!Pilot.verify((TQX_string(callsign) + ".json").c_str(), nullptr, language, &flags)) {
		if (!no_popup) {
			popup_unable_to_open(callsign);
		}
		return false;
	}
	char active[64] = {};
	lcl_get_language_name(active);
	// Pilot files written before pilots carried their language hold none: nothing says they differ.
	if (language[0] != '\0' && strcmp(language, active) != 0) {
		if (!no_popup) {
			ok_popup(0, XSTR("Selected pilot was created with a different language\nto the currently active "
			                 "language.\n\nPlease select a different pilot or change the language.",
			                 1637));
		}
		return false;
	}
	// A different version is no error but a question to the player, and the answer becomes the
	// result. The first button is "Yes", so 0 means continue.
	if ((flags & (PLAYER_FLAGS_PLR_VER_PRE_CURRENT | PLAYER_FLAGS_PLR_VER_IS_LOWER)) && !no_popup) {
		char text[1024];
		snprintf(text, sizeof(text),
		         XSTR("Warning!\n\nThis pilot was created with a different version of Vantor.  If you continue, it "
		              "will be converted to version %i.\n\nPlease consider cloning the pilot instead, so that the "
		              "original pilot will remain compatible with the other version.  ",
		              1663),
		         PLR_VERSION);
		TQX_string full = text;
		full += "The questions and answers of the engine's documentation explain more.";
		full += "\n\nDo you wish to continue?";
		return popup(PF_TITLE_BIG | PF_TITLE_RED, 2, XSTR("&Yes", 48), XSTR("&No", 47), "%s", full.c_str()) == 0;
	}
	return true;
}

// Returns the usable pilot files, most recently written first. Automatic selection takes the first
// name when no last pilot is known, so the order is part of the contract.
TQX_vector<TQX_string> player_select_enumerate_pilots()
{
	TQX_vector<TQX_string> names;
	TQX_vector<file_list_info> info;
	// The filter is shared by other file listings, so the previous one is put back straight after
	// the call.
	const auto saved = Get_file_list_filter;
	Get_file_list_filter = verify_filter;
	cf_get_file_list(names, CF_TYPE_PLAYERS, "*.json", CF_SORT_NONE, &info,
	                 CF_LOCATION_ROOT_USER | CF_LOCATION_ROOT_GAME | CF_LOCATION_TYPE_ROOT);
	Get_file_list_filter = saved;
	TQX_vector<size_t> order(names.size());
	for (size_t i = 0; i < order.size(); ++i) {
		order[i] = i;
	}
	// The times can be matched to names by index only when both lists have the same length;
	// otherwise the listing order stays. Times 5, 9 and 7 give the order 1, 2, 0, and files with
	// equal times keep their relative order.
	if (info.size() == names.size()) {
		std::stable_sort(order.begin(), order.end(),
		                 [&](size_t a, size_t b) { return info[a].write_time > info[b].write_time; });
	}
	TQX_vector<TQX_string> out;
	for (size_t i : order) {
		out.push_back(names[i]);
	}
	return out;
}

TQX_string player_get_last_player()
{
	const char* value = os_config_read_string(nullptr, "LastPlayer", "");
	TQX_string last = value != nullptr ? value : "";
	if (last.empty()) {
		return last;
	}
	const char mode = last.back();
	// The stored value may end in a mode letter. "AceM" becomes "Ace" only if no pilot file AceM
	// passes the check and one named Ace does, so a pilot whose callsign really ends in M or S is
	// still found.
	if ((mode == 'M' || mode == 'S') && !pilot_file_verifies(last.c_str())) {
		const TQX_string without = last.substr(0, last.size() - 1);
		if (pilot_file_verifies(without.c_str())) {
			return without;
		}
	}
	// A value that could not name a pilot file is as good as none.
	return player_callsign_is_valid(last.c_str()) ? last : TQX_string();
}

// Makes the named pilot the current player: load, campaign save, write back, remember as last
// used. On failure there is no current player and nothing is written, so the caller can offer
// another choice.
bool player_select_commit_pilot(const char* callsign, bool is_multi)
{
	if (!player_callsign_is_valid(callsign)) {
		release_player();
		return false;
	}
	player* p = take_first_slot(false);
	if (is_multi) {
		p->flags |= PLAYER_FLAGS_IS_MULTI;
	}
	Game_mode = (p->flags & PLAYER_FLAGS_IS_MULTI) ? GM_MULTIPLAYER : GM_NORMAL;
	if (!Pilot.load_player(callsign, p)) {
		// The file was checked only quickly before: a pilot that cannot be read leaves the player
		// able to choose another instead of ending the program.
		mprintf(("Couldn't load pilot file for pilot \"%s\"\n", callsign));
		p->reset();
		release_player();
		return false;
	}
	if (p->current_campaign[0] != '\0' && pilotfile_name_is_safe(p->current_campaign)) {
		Pilot.load_savefile(p, p->current_campaign);
	}
	// Set after the load, which fills the record from the file, and before the save, so that the
	// next visit to the screen opens in the mode used now.
	p->player_was_multi = is_multi ? 1 : 0;
	Pilot.save_player(p);
	os_config_write_string(nullptr, "LastPlayer", p->callsign);
	// Tells the closing code that the work is done, so that it does not load and save the pilot a
	// second time.
	Player_select_pilot_just_committed = true;
	return true;
}

void player_finish_select(const char* callsign, bool is_multi)
{
	if (player_select_commit_pilot(callsign, is_multi)) {
		gameseq_post_event(GS_EVENT_MAIN_MENU);
	}
}

// Creates a pilot file without the screen, from a fresh record or from the pilot in copy_from. An
// unusable name changes nothing. Otherwise the current player serves as working record and is
// reset and released at the end, so a pilot must be committed afterwards.
bool player_create_new_pilot(const char* callsign, bool is_multi, const char* copy_from)
{
	const TQX_string name = player_callsign_strip(callsign);
	if (!player_callsign_is_valid(name.c_str())) {
		return false;
	}
	player* p = Player != nullptr ? Player : take_first_slot(true);
	if (copy_from != nullptr) {
		if (!player_callsign_is_valid(copy_from) || !Pilot.load_player(copy_from, p)) {
			mprintf(("Couldn't load pilot file '%s' to copy\n", copy_from));
			p->reset();
			release_player();
			return false;
		}
	}
	strcpy_s(p->callsign, name.c_str());
	init_new_pilot(p, copy_from == nullptr ? 1 : 0);
	if (is_multi) {
		mark_multi(p, true);
	}
	const bool saved = Pilot.save_player(p);
	p->reset();
	release_player();
	return saved;
}

// ---- Start-up ------------------------------------------------------------------------------------

bool player_select_auto_select_requested()
{
	return Cmdline_pilot != nullptr || Cmdline_use_last_pilot || Cmdline_benchmark_mode ||
	       Cmdline_start_mission != nullptr;
}

// Called on each frame of the screen and also before automatic selection. The two flags keep each
// message to one showing per run.
void player_select_show_startup_warnings()
{
	if (Global_warning_count > 10 && !Startup_warning_dialog_displayed) {
		char text[1024];
		snprintf(text, sizeof(text),
		         XSTR("Warning!\n\nThe currently active mod has generated %d warnings and/or errors during program "
		              "startup.  These could have been caused by anything from incorrectly formatted table files to "
		              "corrupt models.\n\nWhile Vantor Open will attempt to compensate for these issues, it cannot "
		              "guarantee a trouble-free gameplay experience.\n\nPlease contact the authors of the mod for "
		              "assistance.",
		              1640),
		         Global_warning_count);
		ok_popup(PF_TITLE_BIG | PF_TITLE_RED, text);
		Startup_warning_dialog_displayed = true;
	}
	if (Using_in_game_options && !Ingame_options_save_found && !Save_file_warning_displayed) {
		ok_popup(POPUP_FLAG_BODY_BIG, XSTR("A new settings file has been created for the current game or mod. You may "
		                                   "want to check the options menu to ensure everything is set to your liking.",
		                                   1854));
		Save_file_warning_displayed = true;
	}
}

// Returns true only with a current player in place. A false result means that nothing was
// requested or that no pilot could be used.
bool player_select_try_auto_select()
{
	if (!player_select_auto_select_requested()) {
		return false;
	}
	TQX_string candidate;
	if (Cmdline_pilot != nullptr) {
		candidate = Cmdline_pilot;
		if (!player_callsign_is_valid(candidate.c_str())) {
			mprintf(("Pilot '%s' is not a usable callsign; no pilot is selected\n", candidate.c_str()));
			return false;
		}
		// A run that must not wait for a person flies the pilot it names: one without a pilot file
		// flies as a fresh record of that callsign, whose file the first save writes. A file that
		// exists but cannot be read is kept and never overwritten.
		if (!cf_exists_full((candidate + ".json").c_str(), CF_TYPE_PLAYERS)) {
			player* p = Player != nullptr ? Player : take_first_slot(true);
			if (p->callsign[0] == '\0') {
				strcpy_s(p->callsign, candidate.c_str());
			}
			// The file it saves must pass the language check of the next run.
			if (p->language[0] == '\0') {
				lcl_get_language_name(p->language);
			}
			Player = p;
			mprintf(("Pilot '%s' selected without a pilot file\n", p->callsign));
			return true;
		}
	} else {
		const auto pilots = player_select_enumerate_pilots();
		if (pilots.empty()) {
			return false;
		}
		// The newest pilot file is the fallback. The last used pilot replaces it only if it is
		// still in the list, and then with the file's own spelling.
		candidate = pilots.front();
		const TQX_string last = player_get_last_player();
		for (const auto& p : pilots) {
			if (!last.empty() && !stricmp(p.c_str(), last.c_str())) {
				candidate = p;
				break;
			}
		}
	}
	player_select_show_startup_warnings();
	if (!valid_pilot(candidate.c_str(), false)) {
		return false;
	}
	// Starting or joining a network game from the command line commits the pilot in multiplayer
	// mode.
	return player_select_commit_pilot(candidate.c_str(), Cmdline_start_netgame || Cmdline_connect_addr != nullptr);
}

// ---- The screen ----------------------------------------------------------------------------------

void player_select_init()
{
	main_hall_start_ambient();
	Player_select_force_main_hall.clear();
	Player_select_no_save_pilot = 0;
	Player_select_autoaccept = 0;
	Player_select_clone_flag = 0;
	Player_select_bottom_text[0] = '\0';
	Player_select_middle_text[0] = '\0';
	const int r = res();

	Player_select_window.create(0, 0, gr_screen.max_w_unscaled, gr_screen.max_h_unscaled, 0);
	set_mask_if_present(Player_select_window, Mask_name[r]);
	for (auto& b : Buttons[r]) {
		b.button.create(&Player_select_window, "", b.x, b.y, 60, 30, 1, 1);
		b.button.set_highlight_action(common_play_highlight_sound);
		b.button.set_bmaps(b.filename, 3, 1);
		b.button.link_hotspot(b.hotspot);
	}
	for (int i = 0; i < 7; ++i) {
		UI_XSTR& t = Select_text[r][i];
		t.assoc = Text_button[i] >= 0 ? &Buttons[r][Text_button[i]].button : nullptr;
		Player_select_window.add_XSTR(&t);
	}
	const int* lc = Choose_list_coords[r];
	// An invisible region over the list that reports clicks; the rows themselves are drawn as
	// plain text.
	Player_select_list_region.create(&Player_select_window, "", lc[0], lc[1], lc[2], lc[3], 0, 1);
	Player_select_list_region.hide();
	Player_select_input_box.create(&Player_select_window, lc[0], lc[1], lc[2], CALLSIGN_TYPED_LEN, "",
	                               UI_INPUTBOX_FLAG_INVIS | INPUTBOX_KEYS_PASS | INPUTBOX_LETTER_FIRST);
	Player_select_input_box.set_valid_chars(" _-");
	Player_select_input_box.hide();
	Player_select_input_box.disable();
	Player_select_input_mode = 0;
	// Must be set before the list is built: an empty list starts input mode at once, and that
	// touches the input box and buttons only while this is true.
	Window_open = true;

	// Assigned before the list is built, because input mode turns off the hotkeys of Select and
	// Create. In the other order they would be active again while the first callsign is being
	// typed.
	Buttons[r][SCROLL_UP].button.set_hotkey(KEY_UP);
	Buttons[r][SCROLL_DOWN].button.set_hotkey(KEY_DOWN);
	Buttons[r][SELECT].button.set_hotkey(KEY_ENTER);
	Buttons[r][CREATE].button.set_hotkey(KEY_C);

	Player_select_background_bitmap = bm_load(Background_name[r]);
	if (Player_select_background_bitmap < 0) {
		mprintf(("Pilot selection background '%s' is missing; the screen is cleared instead\n", Background_name[r]));
	}

	Player_select_last_pilot[0] = '\0';
	Player_select_last_is_multi = 0;
	const TQX_string last = player_get_last_player();
	if (!last.empty()) {
		strcpy_s(Player_select_last_pilot, last.c_str());
		player* p = Player != nullptr ? Player : &Players[0];
		// The file is loaded only to read the mode it was last used in. If it cannot be loaded,
		// the screen opens in single-player mode.
		Player_select_last_is_multi = Pilot.load_player(last.c_str(), p) ? p->player_was_multi : 0;
	}
	// Built afresh on each entry: the screen is entered once per run, but a process may run twice.
	Player_select_mode = -1;
	set_up_list(Player_select_last_pilot[0] != '\0' && Player_select_last_is_multi ? 1 : 0);
	// One entry together with input mode means that the entry is the blank row of the very first
	// pilot.
	if (Player_select_num_pilots == 1 && Player_select_input_mode) {
		Player_select_autoaccept = 1;
	}
}

void player_select_do()
{
	player_select_show_startup_warnings();
	if (Player_select_input_mode) {
		Player_select_input_box.set_focus();
	}
	const int k = Player_select_window.process();
	// Recorded before the key is handled below. During typing Esc only cancels the new pilot, so
	// it must not mark the screen as left.
	if (k == KEY_ESC && !Player_select_input_mode) {
		Player_select_no_save_pilot = 1;
	}
	if (k == KEY_TAB) {
		if (Player_select_input_mode) {
			ui_play_iface(InterfaceSounds::GENERAL_FAIL);
		} else {
			ui_play_iface(InterfaceSounds::USER_SELECT);
			const int mode = Player_select_mode == 1 ? 0 : 1;
			set_text(Player_select_bottom_text, mode == 0 ? XSTR("Single-Player Mode", 376) : XSTR("Multiplayer Mode", 377));
			set_up_list(mode);
		}
	}

	int bw = 0;
	int bh = 0;
	if (Player_select_background_bitmap >= 0) {
		bm_get_info(Player_select_background_bitmap, &bw, &bh);
	}
	// A picture that does not match the screen size may leave parts uncovered, where the previous
	// frame would show through.
	if (Player_select_background_bitmap < 0 || bw != gr_screen.max_w || bh != gr_screen.max_h) {
		gr_clear();
	}
	if (Player_select_background_bitmap >= 0) {
		gr_set_bitmap(Player_select_background_bitmap);
		gr_bitmap(0, 0, GR_RESIZE_MENU);
	}

	// Input mode ends at the bottom of an earlier frame, when Enter was handled. A rejected
	// callsign keeps it on, so nothing is selected until a name has been accepted.
	if (Player_select_autoaccept && !Player_select_input_mode) {
		Player_select_autoaccept = 0;
		button_pressed(SELECT);
	}

	Player_select_window.draw();
	// The button of the current mode is drawn in a forced state, which shows the mode without the
	// button being pressed.
	Buttons[res()][Player_select_mode == 1 ? MULTI : SINGLE].button.draw_forced(2);
	draw_list();

	const int fh = font_height();
	gr_set_color_fast(&Color_white);
	draw_centred(gameversion::get_version_string().c_str(), gr_screen.max_h_unscaled - 2 * fh - 2);
	char notice[256];
	const bool have_language = Lcl_current_lang >= 0 && Lcl_current_lang < static_cast<int>(Lcl_languages.size());
	if (Unicode_text_mode || !have_language) {
		snprintf(notice, sizeof(notice), "%s", XSTR("Vantor2 \u00a9 the Vantor2 developers. All rights reserved.", 385));
	} else {
		snprintf(notice, sizeof(notice), XSTR("Vantor2 %c the Vantor2 developers. All rights reserved.", 385),
		         lcl_get_font_index(font::get_current_fontnum()) + 4);
	}
	draw_centred(notice, gr_screen.max_h_unscaled - fh - 2);

	// Keys are handled after the list is drawn, so a new selection appears on the next frame,
	// while the two text lines below already show the result of this key.
	if (Player_select_input_mode) {
		handle_typed_key(k);
	} else {
		handle_normal_key(k);
	}

	gr_set_color_fast(&Color_bright_white);
	if (Player_select_bottom_text[0] != '\0') {
		draw_centred(Player_select_bottom_text, Bottom_text_y[res()]);
	}
	if (Player_select_middle_text[0] != '\0') {
		draw_centred(Player_select_middle_text, Middle_text_y[res()]);
	}
	gr_flip();
}

void player_select_close()
{
	if (Window_open) {
		Player_select_window.destroy();
		Window_open = false;
	}
	// Drops a half-typed row before the selection is used; otherwise its empty name would be the
	// one committed below.
	cancel_new_pilot();
	if (Player_select_no_save_pilot) {
		release_player();
		return;
	}
	// Reached without a commit when the screen is left by some way other than Select. The
	// highlighted pilot is then committed here.
	if (!Player_select_pilot_just_committed) {
		if (Player_select_pilot < 0 || Player_select_num_pilots <= 0) {
			nprintf(("General", "WARNING! No pilot selected! We should be exiting the game now!\n"));
			return;
		}
		if (!player_select_commit_pilot(Pilots_arr[Player_select_pilot], Player_select_mode == 1)) {
			return;
		}
	}
	if (Player_select_background_bitmap >= 0) {
		bm_release(Player_select_background_bitmap);
		Player_select_background_bitmap = -1;
	}
	if (!Player_select_force_main_hall.empty()) {
		main_hall_init(Player_select_force_main_hall);
	}
	stop_parse();
}
