// The barracks: choosing, creating, cloning and removing pilots on the live current record, with
// their statistics, portraits and squad logos.

#include "menuui/barracks.h"
#include "menuui/menuscreen_util.h"

#include <algorithm>
#include <map>

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "gamehelp/contexthelp.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/alphacolors.h"
#include "globalincs/safe_strings.h"
#include "globalincs/string_case.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/software/font.h"
#include "io/key.h"
#include "localization/localize.h"
#include "mod_table/mod_table.h"
#include "menuui/playermenu.h"
#include "mission/missioncampaign.h"
#include "osapi/osregistry.h"
#include "pilotfile/pilotfile.h"
#include "playerman/player.h"
#include "playerman/player_services.h"
#include "playerman/players.h"
#include "popup/popup.h"
#include "ship/ship.h"
#include "stats/scoring.h"
#include "ui/ui.h"
#include "ui/ui_seams.h"
#include "vantor2/vantor2.h"

namespace {

using menuscreen::font_height;
using menuscreen::res;
using menuscreen::set_mask_if_present;

// Equals the number of values in Button and the row length of Buttons. Loops over all buttons run
// to this count, so a new button needs an enum value, a row for each resolution and a larger count
// here.
constexpr int NUM_BUTTONS = 19;
// Limits the callsign input box and sizes the buffer that reads it back in
// barracks_accept_new_pilot_callsign, so the two stay matched.
constexpr int CALLSIGN_TYPED_LEN = 26;
constexpr int STAT_LABEL_CHARS = 40;
constexpr int STAT_VALUE_CHARS = 10;
constexpr int PF_AFFIRMATIVE = POPUP_FLAG_POSITIVE_ICON;
constexpr int STATS_FLAG_MULTI = 1 << 0;
// Marks an image slot whose file has not been tried yet. It differs from -1, which means a load
// was tried and rejected, so check_image does not go back to the disk for a bad picture every
// frame.
constexpr int IMAGE_NOT_LOADED = -2;

// The values index Buttons and also equal the hotspot numbers stored there, so the order here has
// to follow the table. CREATE is row 0 and NEXT_SQUAD is row 18.
enum Button {
	CREATE, LIST_UP, LIST_DOWN, PREV_PIC, NEXT_PIC, ACCEPT, HELP, OPTIONS, MEDALS, STATS_DOWN, STATS_UP,
	REMOVE, SELECT, CLONE, SINGLE, MULTI, CONVERT, PREV_SQUAD, NEXT_SQUAD
};

// The first index of this and the following tables is the resolution class returned by res(), so
// each table needs both rows filled in.
const char* const Barracks_bitmap_fname[2] = {"Barracks", "2_Barracks"};
const char* const Barracks_bitmap_mask_fname[2] = {"Barracks-M", "2_Barracks-M"};
// Each row holds x, y, width and height. The height decides how many pilots are shown: with a 12
// pixel font, 90 / 12 gives 7 full rows.
const int Barracks_list_coords[2][4] = {{42, 34, 400, 90}, {45, 51, 646, 144}};
// The third value is the width of the label column, not of the whole panel; the values stand in a
// second column placed by Barracks_stats2_coords. The fourth is the height that limits the visible
// lines.
const int Barracks_stats_coords[2][4] = {{32, 212, 240, 250}, {42, 351, 240, 400}};
// Holds x, y and width of the value column. Labels end at 32 + 240 = 272 in the first row and
// values start at 276, which leaves a gap of 4 pixels; the second row gives 282 and 286.
const int Barracks_stats2_coords[2][3] = {{276, 212, 81}, {286, 351, 81}};
const int Barracks_image_coords[2][4] = {{461, 23, 160, 120}, {782, 58, 160, 120}};
const int Barracks_image_number_coords[2][2] = {{461, 145}, {732, 239}};
const int Barracks_squad_coords[2][4] = {{495, 177, 128, 128}, {829, 323, 128, 128}};
const int Barracks_squad_number_coords[2][2] = {{492, 307}, {794, 500}};

struct barracks_button {
	ui_button_info info;
	// Nonzero makes a held button fire repeatedly. It is set for the list, portrait and statistics
	// scroll buttons, where stepping one at a time would be slow.
	int repeat;
};

// The number before the braces is the hotspot in the mask bitmap and matches the Button index. The
// pair before it repeats the caption position given in Barracks_text, or is -1, -1 for a button
// without a caption there, so keep both tables in step.
barracks_button Buttons[2][NUM_BUTTONS] = {
    {{{"BAB_00", 8, 122, 11, 157, 0, {}}, 0},    {{"BAB_01", 323, 130, -1, -1, 1, {}}, 1},
     {{"BAB_02", 350, 130, -1, -1, 2, {}}, 1},   {{"BAB_03", 559, 143, -1, -1, 3, {}}, 1},
     {{"BAB_04", 598, 143, -1, -1, 4, {}}, 1},   {{"BAB_05", 571, 425, 578, 413, 5, {}}, 0},
     {{"BAB_06", 533, 425, 500, 438, 6, {}}, 0}, {{"BAB_07", 533, 453, 481, 465, 7, {}}, 0},
     {{"BAB_08", 361, 425, 401, 465, 8, {}}, 0}, {{"BAB_09", 0, 267, -1, -1, 9, {}}, 1},
     {{"BAB_10", 0, 224, -1, -1, 10, {}}, 1},    {{"BAB_11", 120, 122, 123, 157, 11, {}}, 0},
     {{"BAB_12", 376, 124, 378, 163, 12, {}}, 0}, {{"BAB_13", 66, 122, 69, 157, 13, {}}, 0},
     {{"BAB_14", 323, 0, 324, 25, 14, {}}, 0},   {{"BAB_15", 372, 0, 374, 25, 15, {}}, 0},
     {{"BAB_16", 180, 122, -1, -1, 16, {}}, 0},  {{"BAB_17", 559, 306, -1, -1, 17, {}}, 0},
     {{"BAB_18", 598, 306, -1, -1, 18, {}}, 0}},
    {{{"2_BAB_00", 14, 196, 35, 252, 0, {}}, 0},    {{"2_BAB_01", 518, 209, -1, -1, 1, {}}, 1},
     {{"2_BAB_02", 561, 209, -1, -1, 2, {}}, 1},    {{"2_BAB_03", 896, 229, -1, -1, 3, {}}, 1},
     {{"2_BAB_04", 958, 229, -1, -1, 4, {}}, 1},    {{"2_BAB_05", 914, 681, 932, 665, 5, {}}, 0},
     {{"2_BAB_06", 854, 681, 800, 704, 6, {}}, 0},  {{"2_BAB_07", 854, 724, 778, 743, 7, {}}, 0},
     {{"2_BAB_08", 579, 681, 641, 743, 8, {}}, 0},  {{"2_BAB_09", 0, 428, -1, -1, 9, {}}, 1},
     {{"2_BAB_10", 0, 360, -1, -1, 10, {}}, 1},     {{"2_BAB_11", 193, 196, 214, 252, 11, {}}, 0},
     {{"2_BAB_12", 602, 200, 617, 262, 12, {}}, 0}, {{"2_BAB_13", 107, 196, 128, 252, 13, {}}, 0},
     {{"2_BAB_14", 517, 0, 532, 40, 14, {}}, 0},    {{"2_BAB_15", 596, 0, 614, 40, 15, {}}, 0},
     {{"2_BAB_16", 289, 196, -1, -1, 16, {}}, 0},   {{"2_BAB_17", 896, 491, -1, -1, 17, {}}, 0},
     {{"2_BAB_18", 958, 491, -1, -1, 18, {}}, 0}},
};

// Caption i belongs to the button named by Text_button[i]. The last two entries are headings on
// the screen and belong to no button.
UI_XSTR Barracks_text[2][12] = {
    {{"Create", 1034, 11, 157, 0, 0, nullptr},   {"Accept", 1035, 578, 413, 1, 0, nullptr},
     {"Help", 928, 500, 438, 0, 0, nullptr},     {"Options", 1036, 481, 465, 0, 0, nullptr},
     {"Medals", 1037, 401, 465, 0, 0, nullptr},  {"Remove", 1038, 123, 157, 0, 0, nullptr},
     {"Select", 1552, 378, 163, 0, 0, nullptr},  {"Clone", 1040, 69, 157, 0, 0, nullptr},
     {"Single", 1041, 324, 25, 0, 0, nullptr},   {"Multi", 1042, 374, 25, 0, 0, nullptr},
     {"Barracks", 1434, 17, 7, 0, 0, nullptr},   {"Pilot Stats", 1435, 17, 180, 0, 0, nullptr}},
    {{"Create", 1034, 35, 252, 0, 0, nullptr},   {"Accept", 1035, 932, 665, 1, 0, nullptr},
     {"Help", 928, 800, 704, 0, 0, nullptr},     {"Options", 1036, 778, 743, 0, 0, nullptr},
     {"Medals", 1037, 641, 743, 0, 0, nullptr},  {"Remove", 1038, 214, 252, 0, 0, nullptr},
     {"Select", 1552, 617, 262, 0, 0, nullptr},  {"Clone", 1040, 128, 252, 0, 0, nullptr},
     {"Single", 1041, 532, 40, 0, 0, nullptr},   {"Multi", 1042, 614, 40, 0, 0, nullptr},
     {"Barracks", 1434, 27, 11, 0, 0, nullptr},  {"Pilot Stats", 1435, 27, 288, 0, 0, nullptr}},
};
// Runs parallel to both rows of Barracks_text. A -1 makes barracks_init leave the caption without
// an associated button.
const int Text_button[12] = {CREATE, ACCEPT, HELP, OPTIONS, MEDALS, REMOVE, SELECT, CLONE, SINGLE, MULTI, -1, -1};

// Points into Players, so edits on this screen change the live record at once. An empty callsign
// in it means that no pilot is loaded; saving, accepting, image cycling and drawing all test for
// that.
player* Cur_pilot = nullptr;
// Pilots_arr and Pilot_ranks are parallel and hold Num_pilots used rows. Any insertion or removal
// has to shift both. During callsign entry, row 0 is an empty placeholder for the new pilot.
char Pilots_arr[MAX_PILOTS][MAX_FILENAME_LEN];
int Pilot_ranks[MAX_PILOTS];
int Num_pilots = 0;
// The highlighted row, which is not necessarily the pilot held in Cur_pilot: moving the highlight
// loads nothing until the selection is confirmed. It can be -1 when the list is empty.
int Selected_line = 0;
int List_scroll_offset = 0;
// 1 for the multiplayer list and 0 for the single player list. barracks_init_player_stuff keeps it
// in step with the Game_mode flags.
int Player_sel_mode = 0;
bool Barracks_callsign_enter_mode = false;
int Clone_flag = 0;
// Index into the portrait list. After a failed name lookup it briefly equals the list's count, and
// check_image turns that into -1 before drawing.
int Pic_number = -1;
int Pic_squad_number = -1;
int Pilot_images[MAX_PILOT_IMAGES];
int Pilot_squad_images[MAX_PILOT_IMAGES];

// Stat_labels and Stat_values always have the same length because add_line appends to both. Blank
// lines and headings therefore carry an empty value. A leading '*' in a label marks a heading for
// draw_stats.
TQX_vector<TQX_string> Stat_labels;
TQX_vector<TQX_string> Stat_values;
int Stats_scroll_offset = 0;
int Stats_max_width = 0;
int Stats_X2 = 0;

int Rank_pips_bitmaps = -1;
int Rank_pips_count = 0;
int Background_bitmap = -1;
int Barracks_overlay_id = -1;

UI_WINDOW Ui_window;
UI_BUTTON List_region;
UI_INPUTBOX Inputbox;
// True between barracks_init and barracks_close. Helpers that touch buttons return early while it
// is false, because the controls have not been created then.
bool Window_open = false;

// Ranks met while listing, by file name.
TQX_vector<std::pair<TQX_string, int>> Listed_ranks;


UI_BUTTON& button(int i)
{
	return Buttons[res()][i].info.button;
}

void add_line(const char* label, const char* value)
{
	Stat_labels.emplace_back(label);
	Stat_values.emplace_back(value);
}

void add_count(const char* label, unsigned int n)
{
	char buf[32];
	snprintf(buf, sizeof(buf), "%u", n);
	add_line(label, buf);
}

void add_int(const char* label, int n)
{
	char buf[32];
	snprintf(buf, sizeof(buf), "%d", n);
	add_line(label, buf);
}

void add_percent(const char* label, unsigned int part, unsigned int whole)
{
	// A zero total gives 0.0 instead of a division by zero. The cast comes before the
	// multiplication, so the fraction survives: 30 hits out of 120 shots give 25.0.
	const float pct = whole == 0 ? 0.0f : static_cast<float>(part) * 100.0f / static_cast<float>(whole);
	char buf[32];
	snprintf(buf, sizeof(buf), XSTR("%.1f%%", 55), pct);
	add_line(label, buf);
}

// Runs as the file list callback and has a side effect: for each accepted pilot file it records
// the rank in Listed_ranks, so the list can show ranks without loading every pilot. Returning 0
// leaves the file out.
int rank_filter(const char* filename)
{
	TQX_string name = filename;
	// The name may arrive with or without its extension, so it is brought to the form with ".json"
	// first. The length test comes first because the pointer arithmetic would otherwise start
	// before the string.
	if (name.size() < 5 || stricmp(name.c_str() + name.size() - 5, ".json") != 0) {
		name += ".json";
	}
	const TQX_string base = name.substr(0, name.size() - 5);
	// Once MAX_PILOTS entries are recorded, further files are turned away, which keeps the list
	// within the fixed arrays.
	if (!player_callsign_is_valid(base.c_str()) || Listed_ranks.size() >= MAX_PILOTS) {
		return 0;
	}
	int rank = 0;
	if (!Pilot.verify(name.c_str(), &rank)) {
		return 0;
	}
	// The rank is limited to the frames of the loaded rank animation. With 10 frames a rank of 12
	// becomes 9; with no animation the upper bound is 0. The animation therefore has to be loaded
	// before the pilots are listed.
	Listed_ranks.emplace_back(base, std::clamp(rank, 0, std::max(Rank_pips_count - 1, 0)));
	return 1;
}

void play_squad_disabled()
{
	popup(PF_AFFIRMATIVE, 1, XSTR("&Ok", 503), "%s", XSTR("You cannot change your squadron in Single Player mode.", 1445));
}

void show_squad_buttons(bool on)
{
	if (!Window_open) {
		return;
	}
	for (int i : {PREV_SQUAD, NEXT_SQUAD}) {
		if (on) {
			button(i).enable();
			button(i).unhide();
		} else {
			button(i).disable();
			button(i).hide();
		}
	}
}

int barracks_new_pilot_selected();

// Switches the game mode flags, rebuilds the pilot list with the newest file first and loads the
// first pilot. The mode flags come first because barracks_new_pilot_selected reads Game_mode to
// pick the squad logo.
void barracks_init_player_stuff(int mode)
{
	Player_sel_mode = mode;
	if (mode == 0) {
		Game_mode = (Game_mode & ~GM_MULTIPLAYER) | GM_NORMAL;
		show_squad_buttons(false);
		if (Window_open) {
			button(PREV_SQUAD).set_disabled_action(play_squad_disabled);
			button(NEXT_SQUAD).set_disabled_action(play_squad_disabled);
		}
	} else {
		Game_mode = (Game_mode & ~GM_NORMAL) | GM_MULTIPLAYER;
		show_squad_buttons(true);
	}
	// rank_filter appends to this list, so entries from the previous listing must go first; they
	// would also count towards its limit.
	Listed_ranks.clear();
	TQX_vector<TQX_string> names;
	TQX_vector<file_list_info> info;
	// The filter is a global hook shared with other users of the file list, so the earlier one is
	// kept and put back right after the call.
	const auto saved = Get_file_list_filter;
	Get_file_list_filter = rank_filter;
	cf_get_file_list(names, CF_TYPE_PLAYERS, "*.json", CF_SORT_NONE, &info,
	                 CF_LOCATION_ROOT_USER | CF_LOCATION_ROOT_GAME | CF_LOCATION_TYPE_ROOT);
	Get_file_list_filter = saved;
	// Sorting indices instead of the names leaves names and info untouched, so one index stays
	// valid for both.
	TQX_vector<size_t> order(std::min<size_t>(names.size(), MAX_PILOTS));
	for (size_t i = 0; i < order.size(); ++i) {
		order[i] = i;
	}
	// The write times can be used only if there is one for each name; otherwise the order of the
	// file list stands. Files with equal times keep their listed order, since the sort is stable.
	if (info.size() == names.size()) {
		std::stable_sort(order.begin(), order.end(),
		                 [&](size_t a, size_t b) { return info[a].write_time > info[b].write_time; });
	}
	Num_pilots = 0;
	for (size_t i : order) {
		strcpy_s(Pilots_arr[Num_pilots], names[i].c_str());
		Pilot_ranks[Num_pilots] = 0;
		// Names are matched without regard to case. A pilot with no recorded rank keeps 0.
		for (const auto& r : Listed_ranks) {
			if (!stricmp(r.first.c_str(), Pilots_arr[Num_pilots])) {
				Pilot_ranks[Num_pilots] = r.second;
			}
		}
		++Num_pilots;
	}
	List_scroll_offset = 0;
	Selected_line = 0;
	barracks_new_pilot_selected();
}

void save_current_pilot()
{
	// An empty callsign marks a record with no pilot in it, for example after a failed load or a
	// deletion, and such a record must not be written out.
	if (Cur_pilot != nullptr && Cur_pilot->callsign[0] != '\0') {
		Pilot.save_player(Cur_pilot);
	}
}

// Returns the index of the name, ignoring case and a trailing ".pcx", so "Face.pcx" finds "face".
// If there is no match it returns count, which is out of range on purpose: check_image later
// changes it to -1.
int find_name(char* const* names, int count, const char* name)
{
	TQX_string want = name;
	if (want.size() > 4 && !stricmp(want.c_str() + want.size() - 4, ".pcx")) {
		want.resize(want.size() - 4);
	}
	for (int i = 0; i < count; ++i) {
		if (!stricmp(names[i], want.c_str())) {
			return i;
		}
	}
	return count;
}

// Makes the highlighted pilot the live one: saves the outgoing pilot, loads the new one over the
// same record, then refreshes statistics and image indices. Returns 0 on success and -1 on
// failure.
int barracks_new_pilot_selected()
{
	if (Cur_pilot == nullptr) {
		return -1;
	}
	// The load below writes over Cur_pilot, so image or squad changes made since the last save
	// would be lost without this.
	save_current_pilot();
	if (Selected_line < 0 || Selected_line >= Num_pilots || !valid_pilot(Pilots_arr[Selected_line], false) ||
	    !Pilot.load_player(Pilots_arr[Selected_line], Cur_pilot)) {
		// The load may have failed partway, so the record is marked as empty. This keeps
		// save_current_pilot from writing it and barracks_pilot_accepted from accepting it.
		Cur_pilot->callsign[0] = '\0';
		return -1;
	}
	// The campaign name comes from the player file just loaded, so it is checked before it serves
	// as a file name. Without a usable campaign save, the single player squad logo falls back to
	// the multiplayer one.
	if (Cur_pilot->current_campaign[0] == '\0' || !pilotfile_name_is_safe(Cur_pilot->current_campaign) ||
	    !Pilot.load_savefile(Cur_pilot, Cur_pilot->current_campaign)) {
		strcpy_s(Cur_pilot->s_squad_filename, Cur_pilot->m_squad_filename);
	}
	scoring_struct stats;
	Pilot.export_stats(&stats);
	barracks_init_stats(&stats);
	Pic_number = find_name(Pilot_image_names, Num_pilot_images, Cur_pilot->image_filename);
	Pic_squad_number = find_name(Pilot_squad_image_names, Num_pilot_squad_images,
	                             (Game_mode & GM_MULTIPLAYER) ? Cur_pilot->m_squad_filename : Cur_pilot->s_squad_filename);
	return 0;
}

// Hotkeys are removed while a callsign is typed. Otherwise C would start another pilot, Delete
// would remove one and Enter would select a row instead of committing the name.
void barracks_set_hotkeys(bool on)
{
	if (!Window_open) {
		return;
	}
	button(CREATE).set_hotkey(on ? KEY_C : -1);
	button(LIST_UP).set_hotkey(on ? KEY_UP : -1);
	button(LIST_DOWN).set_hotkey(on ? KEY_DOWN : -1);
	button(PREV_PIC).set_hotkey(on ? KEY_LEFT : -1);
	button(NEXT_PIC).set_hotkey(on ? KEY_RIGHT : -1);
	button(ACCEPT).set_hotkey(on ? KEY_CTRLED | KEY_ENTER : -1);
	button(REMOVE).set_hotkey(on ? KEY_DELETE : -1);
	button(SELECT).set_hotkey(on ? KEY_ENTER : -1);
}

void end_enter_mode()
{
	Barracks_callsign_enter_mode = false;
	if (!Window_open) {
		return;
	}
	Inputbox.disable();
	Inputbox.hide();
	for (int i = 0; i < NUM_BUTTONS; ++i) {
		// The squad buttons are left alone because show_squad_buttons controls them by mode;
		// enabling them here would make them work in single player.
		if (i != PREV_SQUAD && i != NEXT_SQUAD) {
			button(i).enable();
		}
	}
	barracks_set_hotkeys(true);
}

// Opens callsign entry for both new and cloned pilots; Clone_flag tells them apart later. It only
// reserves row 0. The file is written when the name is accepted, and Escape removes the row again.
void barracks_create_new_pilot()
{
	// The shift below writes to index Num_pilots, so a full list has to be refused before it.
	if (Num_pilots >= MAX_PILOTS) {
		ui_play_iface(InterfaceSounds::GENERAL_FAIL);
		return;
	}
	ui_play_iface(InterfaceSounds::SCROLL);
	// The live record takes on the new callsign later, so pending changes are written under the
	// old name now.
	save_current_pilot();
	// Runs from the end towards the front so that no row is overwritten before it has been copied.
	for (int i = Num_pilots; i > 0; --i) {
		strcpy_s(Pilots_arr[i], Pilots_arr[i - 1]);
		Pilot_ranks[i] = Pilot_ranks[i - 1];
	}
	Pilots_arr[0][0] = '\0';
	Pilot_ranks[0] = 0;
	Selected_line = 0;
	++Num_pilots;
	List_scroll_offset = 0;
	Barracks_callsign_enter_mode = true;
	if (Window_open) {
		for (int i = 0; i < NUM_BUTTONS; ++i) {
			if (i != PREV_SQUAD && i != NEXT_SQUAD) {
				button(i).disable();
			}
		}
		barracks_set_hotkeys(false);
		Inputbox.enable();
		Inputbox.unhide();
		Inputbox.set_focus();
		Inputbox.set_text("");
		const int* lc = Barracks_list_coords[res()];
		// The box is laid over the first list row and made one text line high, so the name appears
		// to be typed into the empty placeholder.
		Inputbox.update_dimensions(lc[0], lc[1], lc[2], font_height());
	}
}

void remove_entry(int n)
{
	for (int i = n; i < Num_pilots - 1; ++i) {
		strcpy_s(Pilots_arr[i], Pilots_arr[i + 1]);
		Pilot_ranks[i] = Pilot_ranks[i + 1];
	}
	--Num_pilots;
}

// Checks the typed name and turns the live record into the new pilot. When it returns early, entry
// mode stays on and the player can go on typing.
void barracks_accept_new_pilot_callsign()
{
	char typed[CALLSIGN_TYPED_LEN + 2] = {};
	Inputbox.get_text(typed);
	const TQX_string callsign = player_callsign_strip(typed);
	// Compares plain ASCII ranges, so accented or multibyte characters do not count as letters and
	// the result does not depend on the locale.
	const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
	bool rejected = callsign.empty() || !letter(callsign[0]);
	if (!rejected && !player_callsign_is_valid(callsign.c_str())) {
		return;
	}
	if (!rejected) {
		// Starts at 1 because row 0 is the placeholder of the pilot being named.
		for (int i = 1; i < Num_pilots; ++i) {
			if (stricmp(callsign.c_str(), Pilots_arr[i]) != 0) {
				continue;
			}
			// On a name clash the old pilot goes only if the player agrees and its file is really
			// deleted. Either way the method returns with entry mode still on, and Enter has to be
			// pressed again to commit the name.
			if (pilot_verify_overwrite() == 1 && delete_pilot_file(Pilots_arr[i])) {
				remove_entry(i);
			}
			return;
		}
	}
	if (rejected || Cur_pilot == nullptr) {
		ui_play_iface(InterfaceSounds::GENERAL_FAIL);
		return;
	}
	strcpy_s(Pilots_arr[0], callsign.c_str());
	strcpy_s(Cur_pilot->callsign, callsign.c_str());
	// For a clone the second argument is 0, and Cur_pilot still holds the loaded pilot. The copy
	// is therefore based on that pilot, not on the highlighted row.
	init_new_pilot(Cur_pilot, Clone_flag ? 0 : 1);
	// The mode flags are set after init_new_pilot and before the save, so the file records the
	// mode in which the pilot was created.
	if (Player_sel_mode == 1) {
		Cur_pilot->flags |= PLAYER_FLAGS_IS_MULTI;
		Cur_pilot->stats.flags |= STATS_FLAG_MULTI;
		Cur_pilot->player_was_multi = 1;
	} else {
		Cur_pilot->flags &= ~PLAYER_FLAGS_IS_MULTI;
		Cur_pilot->player_was_multi = 0;
	}
	if (!(Game_mode & GM_STANDALONE_SERVER)) {
		Pilot.save_player(Cur_pilot);
	}
	Selected_line = 0;
	end_enter_mode();
	barracks_new_pilot_selected();
}

// Saves the live pilot and remembers it as the last player. It goes by Cur_pilot, so a row that is
// merely highlighted is not what gets accepted. It posts no event; the callers decide where to go
// next.
bool barracks_pilot_accepted()
{
	if (Cur_pilot == nullptr || Cur_pilot->callsign[0] == '\0' || !valid_pilot(Cur_pilot->callsign, false)) {
		return false;
	}
	player_set_squad_bitmap(Cur_pilot, Player_sel_mode == 1 ? Cur_pilot->m_squad_filename : Cur_pilot->s_squad_filename,
	                        Player_sel_mode == 1);
	Pilot.save_player(Cur_pilot);
	os_config_write_string(nullptr, "LastPlayer", Cur_pilot->callsign);
	return true;
}

// Loads the pilot's campaign; a missing one sends the player to choose another.
void load_campaign_or_choose()
{
	mission_load_up_campaign(true);
	// When the campaign is found nothing is posted, so the player stays in the barracks after
	// selecting a pilot.
	if (Campaign_file_missing) {
		popup(PF_AFFIRMATIVE, 1, XSTR("&Ok", 503), "%s",
		      XSTR("The currently active campaign cannot be found.  Please select another...", 1600));
		gameseq_post_event(GS_EVENT_CAMPAIGN_ROOM);
	}
}

void barracks_accept()
{
	if (Num_pilots <= 0 || !barracks_pilot_accepted()) {
		ui_play_iface(InterfaceSounds::GENERAL_FAIL);
		return;
	}
	ui_play_iface(InterfaceSounds::COMMIT_PRESSED);
	// Runs after barracks_pilot_accepted has saved the pilot. In contrast to
	// load_campaign_or_choose, success here leaves the barracks for the main menu.
	mission_load_up_campaign(true);
	if (Campaign_file_missing) {
		popup(PF_AFFIRMATIVE, 1, XSTR("&Ok", 503), "%s",
		      XSTR("The currently active campaign cannot be found.  Please select another...", 1600));
		gameseq_post_event(GS_EVENT_CAMPAIGN_ROOM);
	} else {
		gameseq_post_event(GS_EVENT_MAIN_MENU);
	}
}

void barracks_remove()
{
	if (Num_pilots <= 0) {
		ui_play_iface(InterfaceSounds::GENERAL_FAIL);
		return;
	}
	if (Player_sel_mode == 1) {
		ui_play_iface(InterfaceSounds::GENERAL_FAIL);
		popup(PF_AFFIRMATIVE | PF_TITLE_BIG | PF_TITLE_RED, 1, XSTR("&Ok", 503), "%s",
		      XSTR("Disabled!\n\nMulti and single player pilots are now identical. Deleting a multi-player pilot will "
		           "also delete all single-player data for that pilot.\n\nAs a safety precaution, pilots can only be "
		           "deleted from the single-player menu.",
		           1598));
		return;
	}
	// Buttons are numbered from 0, so "No" is 0 and "Yes" is 1. Comparing with 1 makes every other
	// result count as a refusal.
	if (popup(PF_TITLE_BIG | PF_TITLE_RED, 2, XSTR("&No", 47), XSTR("&Yes", 48), "%s",
	          XSTR("Warning!\n\nAre you sure you wish to delete this pilot?", 65)) != 1) {
		return;
	}
	if (Selected_line < 0 || Selected_line >= Num_pilots) {
		return;
	}
	// The highlighted row may differ from the loaded pilot. The comparison is made before removal,
	// because the row holds another name afterwards.
	const bool current = Cur_pilot != nullptr && !stricmp(Pilots_arr[Selected_line], Cur_pilot->callsign);
	if (!delete_pilot_file(Pilots_arr[Selected_line])) {
		popup(PF_AFFIRMATIVE | PF_TITLE_BIG | PF_TITLE_RED, 1, XSTR("&Ok", 503), "%s",
		      XSTR("Error\nFailed to delete pilot file. File may be read-only.", 1599));
		return;
	}
	if (current) {
		// Clearing the callsign keeps the save at the start of barracks_new_pilot_selected from
		// writing the deleted pilot's file again.
		Cur_pilot->callsign[0] = '\0';
	}
	remove_entry(Selected_line);
	// Removing the last row moves the highlight up: with 3 pilots and row 2 removed, it becomes 1.
	// If no pilots are left it becomes -1 and nothing is loaded.
	if (Selected_line >= Num_pilots) {
		Selected_line = Num_pilots - 1;
	}
	if (current && Selected_line >= 0) {
		barracks_new_pilot_selected();
	}
	ui_play_iface(InterfaceSounds::USER_SELECT);
}

// Steps to the next or previous portrait or squad logo and stores its name in the live record.
// Nothing is written to disk here; the change goes out with the next save of the pilot.
void cycle_image(bool squad, int delta)
{
	const int count = squad ? Num_pilot_squad_images : Num_pilot_images;
	if (count <= 0 || Cur_pilot == nullptr || Cur_pilot->callsign[0] == '\0') {
		ui_play_iface(InterfaceSounds::GENERAL_FAIL);
		return;
	}
	int& index = squad ? Pic_squad_number : Pic_number;
	// Adding count before the remainder keeps the value from going negative. With 5 images,
	// stepping back from 0 gives (0 - 1 + 5) % 5 = 4, and stepping on from 4 gives 10 % 5 = 0. An
	// index of -1 is treated as 0.
	index = ((index < 0 ? 0 : index) + delta + count) % count;
	if (squad) {
		char* target = Player_sel_mode == 1 ? Cur_pilot->m_squad_filename : Cur_pilot->s_squad_filename;
		// The target is a plain pointer, so its array size is not known here. The length is given
		// explicitly, and the terminator is set by hand because strncpy adds none to a name that
		// fills the space.
		strncpy(target, Pilot_squad_image_names[index], MAX_FILENAME_LEN - 1);
		target[MAX_FILENAME_LEN - 1] = '\0';
	} else {
		strcpy_s(Cur_pilot->image_filename, Pilot_image_names[index]);
	}
	ui_play_iface(InterfaceSounds::SCROLL);
}

void switch_mode(int mode)
{
	if (mode == Player_sel_mode) {
		return;
	}
	ui_play_iface(InterfaceSounds::USER_SELECT);
	// The flags change before the save below, so the outgoing pilot's file records the new mode.
	// Rebuilding the list afterwards loads the first listed pilot into the same record.
	if (Cur_pilot != nullptr) {
		if (mode == 1) {
			Cur_pilot->flags |= PLAYER_FLAGS_IS_MULTI;
			Cur_pilot->player_was_multi = 1;
		} else if (Cur_pilot->flags & PLAYER_FLAGS_IS_MULTI) {
			Cur_pilot->flags &= ~PLAYER_FLAGS_IS_MULTI;
			Cur_pilot->player_was_multi = 0;
		}
	}
	save_current_pilot();
	barracks_init_player_stuff(mode);
}

void button_pressed(int n)
{
	switch (n) {
	case CREATE:
		Clone_flag = 0;
		barracks_create_new_pilot();
		break;
	case CLONE:
		if (Num_pilots < 1) {
			ui_play_iface(InterfaceSounds::GENERAL_FAIL);
			break;
		}
		Clone_flag = 1;
		barracks_create_new_pilot();
		break;
	case LIST_UP:
	case LIST_DOWN: {
		// Only the highlight moves. The pilot is loaded when SELECT is pressed.
		const int to = Selected_line + (n == LIST_UP ? -1 : 1);
		if (to < 0 || to >= Num_pilots) {
			ui_play_iface(InterfaceSounds::GENERAL_FAIL);
			break;
		}
		Selected_line = to;
		// At least one row counts as visible, even if the font is taller than the list. With 7
		// visible rows and offset 0, moving to row 7 sets the offset to 7 - 7 + 1 = 1.
		const int visible = std::max(Barracks_list_coords[res()][3] / font_height(), 1);
		if (Selected_line < List_scroll_offset) {
			List_scroll_offset = Selected_line;
		} else if (Selected_line >= List_scroll_offset + visible) {
			List_scroll_offset = Selected_line - visible + 1;
		}
		ui_play_iface(InterfaceSounds::SCROLL);
		break;
	}
	case PREV_PIC:
		cycle_image(false, -1);
		break;
	case NEXT_PIC:
		cycle_image(false, 1);
		break;
	case PREV_SQUAD:
		cycle_image(true, -1);
		break;
	case NEXT_SQUAD:
		cycle_image(true, 1);
		break;
	case ACCEPT:
		barracks_accept();
		break;
	case HELP:
		launch_context_help();
		ui_play_iface(InterfaceSounds::HELP_PRESSED);
		break;
	case OPTIONS:
		ui_play_iface(InterfaceSounds::SWITCH_SCREENS);
		gameseq_post_event(GS_EVENT_OPTIONS_MENU);
		break;
	case MEDALS:
		ui_play_iface(InterfaceSounds::SWITCH_SCREENS);
		gameseq_post_event(GS_EVENT_VIEW_MEDALS);
		break;
	case STATS_DOWN:
		// Scrolling stops when the last line is visible. With a 10 pixel font and a height of 250,
		// 25 lines fit, so 30 lines can be scrolled to an offset of 5.
		if (Barracks_stats_coords[res()][3] / font_height() + Stats_scroll_offset < static_cast<int>(Stat_labels.size())) {
			++Stats_scroll_offset;
			ui_play_iface(InterfaceSounds::SCROLL);
		} else {
			ui_play_iface(InterfaceSounds::GENERAL_FAIL);
		}
		break;
	case STATS_UP:
		if (Stats_scroll_offset > 0) {
			--Stats_scroll_offset;
			ui_play_iface(InterfaceSounds::SCROLL);
		} else {
			ui_play_iface(InterfaceSounds::GENERAL_FAIL);
		}
		break;
	case REMOVE:
		barracks_remove();
		break;
	case SELECT:
		if (barracks_new_pilot_selected() != 0) {
			ui_play_iface(InterfaceSounds::GENERAL_FAIL);
		} else {
			ui_play_iface(InterfaceSounds::SCROLL);
			load_campaign_or_choose();
		}
		break;
	case SINGLE:
		switch_mode(0);
		break;
	case MULTI:
		switch_mode(1);
		break;
	case CONVERT:
		popup(PF_AFFIRMATIVE | PF_TITLE_BIG | POPUP_FLAG_TITLE_BLUE, 1, XSTR("&Ok", 503), "%s",
		      XSTR("Disabled!\n\n\nMulti and Single Player Pilot files are now identical.\n\nConversion between the "
		           "two is no longer necessary.",
		           1601));
		break;
	default:
		break;
	}
}

// Loads a picture the first time its index is shown and caches the handle. The index is set to -1
// if it is out of range, while a failed load leaves the index and stores -1 in the slot.
void check_image(int& index, int count, int* handles, char* const* names, bool squad)
{
	if (index < 0 || index >= count) {
		index = -1;
		return;
	}
	if (handles[index] != IMAGE_NOT_LOADED) {
		return;
	}
	const int h = squad ? bm_load_duplicate(names[index]) : bm_load(names[index]);
	handles[index] = h;
	if (h < 0) {
		handles[index] = -1;
		return;
	}
	int w = 0;
	int ht = 0;
	bm_get_info(h, &w, &ht);
	const int want_w = squad ? 128 : 160;
	const int want_h = squad ? 128 : 120;
	// The layout has room for exactly 160x120 portraits and 128x128 logos. A picture of another
	// size is released and its slot marked as failed, so draw_image skips it.
	if (w != want_w || ht != want_h) {
		bm_release(h);
		handles[index] = -1;
	}
}

void draw_image(int index, int count, const int* handles, const int* coords, const int* counter, bool show_counter)
{
	if (index < 0 || index >= count || handles[index] < 0) {
		return;
	}
	gr_set_bitmap(handles[index]);
	gr_bitmap(coords[0], coords[1], GR_RESIZE_MENU);
	if (show_counter) {
		gr_set_color_fast(&Color_text_normal);
		char buf[64];
		snprintf(buf, sizeof(buf), XSTR("%d of %d", 71), index + 1, count);
		gr_string(counter[0], counter[1], buf, GR_RESIZE_MENU);
	}
}

void draw_stats()
{
	const int r = res();
	const int fh = font_height();
	const int* sc = Barracks_stats_coords[r];
	// Draws only lines that fit completely: line number row needs (row + 1) * fh pixels of height.
	for (int i = Stats_scroll_offset, row = 0; i < static_cast<int>(Stat_labels.size()) && (row + 1) * fh <= sc[3];
	     ++i, ++row) {
		const int y = sc[1] + row * fh;
		const TQX_string& label = Stat_labels[static_cast<size_t>(i)];
		const bool heading = !label.empty() && label[0] == '*';
		const char* text = heading ? label.c_str() + 1 : label.c_str();
		int w = 0;
		int h = 0;
		gr_get_string_size(&w, &h, text);
		// Labels are right-aligned against the value column, so a wider text starts further left.
		const int x = sc[0] + Stats_max_width - w;
		if (heading) {
			gr_set_color_fast(&Color_text_heading);
			const int mid = y + h / 2 - 1;
			// A heading gets a rule on both sides of its text at half the text height; the right
			// one runs to the end of the value column.
			gr_line(sc[0], mid, x - 2, mid, GR_RESIZE_MENU);
			gr_line(sc[0] + Stats_max_width + 1, mid, Stats_X2 + Barracks_stats2_coords[r][2], mid, GR_RESIZE_MENU);
		} else {
			gr_set_color_fast(&Color_text_normal);
		}
		gr_string(x, y, text, GR_RESIZE_MENU);
		const TQX_string& value = Stat_values[static_cast<size_t>(i)];
		if (!value.empty()) {
			gr_string(Stats_X2, y, value.c_str(), GR_RESIZE_MENU);
		}
	}
}

void draw_list(int prospective)
{
	const int fh = font_height();
	const int* lc = Barracks_list_coords[res()];
	for (int line = List_scroll_offset, row = 0; line < Num_pilots && (row + 1) * fh <= lc[3]; ++line, ++row) {
		const int y = lc[1] + row * fh;
		// The order of the tests sets the priority. In multiplayer the loaded pilot keeps its own
		// colour even when it is also highlighted or under the mouse.
		if (Player_sel_mode == 1 && Cur_pilot != nullptr && !stricmp(Pilots_arr[line], Cur_pilot->callsign)) {
			gr_set_color_fast(&Color_text_active);
		} else if (line == Selected_line) {
			gr_set_color_fast(&Color_text_selected);
		} else if (line == prospective) {
			gr_set_color_fast(&Color_text_subselected);
		} else {
			gr_set_color_fast(&Color_text_normal);
		}
		gr_string(lc[0], y, Pilots_arr[line], GR_RESIZE_MENU);
		if (Rank_pips_bitmaps >= 0 && Pilot_ranks[line] >= 0 && Pilot_ranks[line] < Rank_pips_count) {
			// The frames of a loaded animation have consecutive handles, so the rank serves as an
			// offset from the first. The range test before it keeps the offset within the
			// animation.
			gr_set_bitmap(Rank_pips_bitmaps + Pilot_ranks[line]);
			gr_bitmap(lc[0] - 34, y, GR_RESIZE_MENU);
		}
	}
}

} // namespace

// ---- Statistics ----------------------------------------------------------------------------------

void barracks_init_stats(const scoring_struct* stats)
{
	// Builds the text lines from scratch, so calling it again replaces the old statistics. A null
	// pointer leaves the panel empty.
	Stat_labels.clear();
	Stat_values.clear();
	if (stats == nullptr) {
		return;
	}
	const scoring_struct& s = *stats;
	add_line(XSTR("*All Time Stats", 50), "");
	add_line("", "");
	add_count(XSTR("Primary weapon shots:", 51), s.p_shots_fired);
	add_count(XSTR("Primary weapon hits:", 52), s.p_shots_hit);
	add_count(XSTR("Primary friendly hits:", 53), s.p_bonehead_hits);
	add_percent(XSTR("Primary hit %:", 54), s.p_shots_hit, s.p_shots_fired);
	add_percent(XSTR("Primary friendly hit %:", 56), s.p_bonehead_hits, s.p_shots_fired);
	add_line("", "");
	add_count(XSTR("Secondary weapon shots:", 57), s.s_shots_fired);
	add_count(XSTR("Secondary weapon hits:", 58), s.s_shots_hit);
	add_count(XSTR("Secondary friendly hits:", 59), s.s_bonehead_hits);
	add_percent(XSTR("Secondary hit %:", 60), s.s_shots_hit, s.s_shots_fired);
	add_percent(XSTR("Secondary friendly hit %:", 61), s.s_bonehead_hits, s.s_shots_fired);
	add_line("", "");
	add_int(XSTR("Total kills:", 62), s.kill_count_ok);
	add_int(XSTR("Assists:", 63), s.assists);
	add_line("", "");
	add_int(XSTR("Current Score:", 1583), s.score);
	add_line("", "");
	add_line("", "");
	add_line(XSTR("*Kills by Ship Type", 64), "");
	add_line("", "");

	std::map<TQX_string, int, TQX_string_lcase_less_than> by_name;
	int kill_score = 0;
	// The kill table and the ship table can differ in length, so only classes present in both are
	// read.
	const size_t classes = std::min(Ship_info.size(), s.kills.size());
	for (size_t i = 0; i < classes; ++i) {
		if (s.kills[i] == 0) {
			continue;
		}
		// Classes with the same display name, ignoring case, share one line: 3 and 2 kills show as
		// 5. The score is added per class, since such classes can be worth different amounts. The
		// map also sorts the lines by name.
		by_name[Ship_info[i].get_display_name()] += s.kills[i];
		kill_score += s.kills[i] * Ship_info[i].score;
	}
	for (const auto& entry : by_name) {
		add_int((entry.first + ":").c_str(), entry.second);
	}
	add_int(XSTR("Score from kills only:", 1636), kill_score);

	const int r = res();
	if (Unicode_text_mode && r == 1 && font::get_current_font() != nullptr) {
		// Texts of any script keep their whole length: the columns follow the widest label.
		int widest = 0;
		for (const auto& label : Stat_labels) {
			int w = 0;
			gr_get_string_size(&w, nullptr, label.c_str());
			widest = std::max(widest, w);
		}
		// The label column starts at 42 in this resolution and so ends at widest + 62, while the
		// values start at widest + 66. That is the same gap of 4 pixels as in the fixed layout.
		Stats_max_width = widest + 20;
		Stats_X2 = Stats_max_width + 46;
		return;
	}
	Stats_max_width = Barracks_stats_coords[r][2];
	Stats_X2 = Barracks_stats2_coords[r][0];
	for (size_t i = 0; i < Stat_labels.size(); ++i) {
		// The texts are cut to length first so that they fit in buf, and then shortened to the
		// pixel width of their column. Without a font the pixel step is skipped because nothing
		// can be measured.
		if (Stat_labels[i].size() > STAT_LABEL_CHARS) {
			Stat_labels[i].resize(STAT_LABEL_CHARS);
		}
		if (Stat_values[i].size() > STAT_VALUE_CHARS) {
			Stat_values[i].resize(STAT_VALUE_CHARS);
		}
		if (font::get_current_font() != nullptr) {
			char buf[STAT_LABEL_CHARS + 4];
			strcpy_s(buf, Stat_labels[i].c_str());
			font::force_fit_string(buf, STAT_LABEL_CHARS, Stats_max_width);
			Stat_labels[i] = buf;
			strcpy_s(buf, Stat_values[i].c_str());
			font::force_fit_string(buf, STAT_VALUE_CHARS, Barracks_stats2_coords[r][2]);
			Stat_values[i] = buf;
		}
	}
}

int barracks_stat_line_count()
{
	return static_cast<int>(Stat_labels.size());
}

// A line outside the list gives an empty string instead of null. The returned pointer belongs to
// the list and becomes invalid when the statistics are rebuilt or cleared.
const char* barracks_stat_label(int line)
{
	return line >= 0 && line < barracks_stat_line_count() ? Stat_labels[static_cast<size_t>(line)].c_str() : "";
}

const char* barracks_stat_value(int line)
{
	return line >= 0 && line < barracks_stat_line_count() ? Stat_values[static_cast<size_t>(line)].c_str() : "";
}

// ---- Script acceptance ---------------------------------------------------------------------------

void barracks_accept_pilot(player* plr, bool change_state)
{
	// Takes over a pilot without the screen: saves it, assigns it to player slot 0 and records it
	// as the last player. It does not use Cur_pilot, so barracks_init need not have run.
	if (plr == nullptr || !player_callsign_is_valid(plr->callsign)) {
		mprintf(("A pilot without a usable callsign cannot be accepted\n"));
		return;
	}
	const bool multi = (Game_mode & GM_MULTIPLAYER) != 0;
	player_set_squad_bitmap(plr, multi ? plr->m_squad_filename : plr->s_squad_filename, multi);
	Pilot.save_player(plr);
	Player_num = 0;
	Player = &Players[0];
	Player->assign(plr);
	os_config_write_string(nullptr, "LastPlayer", Player->callsign);
	if (change_state) {
		gameseq_post_event(GS_EVENT_MAIN_MENU);
	}
}

// ---- The screen ----------------------------------------------------------------------------------

void barracks_init()
{
	Stat_labels.clear();
	Stat_values.clear();
	// The current player is written out before the screen starts loading other pilots over the
	// live record.
	if (Player != nullptr && Player->callsign[0] != '\0') {
		Pilot.save_player(Player);
	}
	const int r = res();
	Ui_window.create(0, 0, gr_screen.max_w_unscaled, gr_screen.max_h_unscaled, 0);
	set_mask_if_present(Ui_window, Barracks_bitmap_mask_fname[r]);
	Background_bitmap = bm_load(Barracks_bitmap_fname[r]);
	if (Background_bitmap < 0) {
		mprintf(("Barracks background '%s' is missing; the screen is cleared instead\n", Barracks_bitmap_fname[r]));
	}
	for (auto& b : Buttons[r]) {
		b.info.button.create(&Ui_window, "", b.info.x, b.info.y, 60, 30, b.repeat, 1);
		b.info.button.set_highlight_action(common_play_highlight_sound);
		b.info.button.set_bmaps(b.info.filename, 3, 1);
		b.info.button.link_hotspot(b.info.hotspot);
	}
	for (int i = 0; i < 12; ++i) {
		UI_XSTR& t = Barracks_text[r][i];
		t.assoc = Text_button[i] >= 0 ? &Buttons[r][Text_button[i]].info.button : nullptr;
		Ui_window.add_XSTR(&t);
	}
	const int* lc = Barracks_list_coords[r];
	List_region.create(&Ui_window, "", lc[0], lc[1], lc[2], lc[3], 0, 1);
	List_region.hide();
	Inputbox.create(&Ui_window, lc[0], lc[1], lc[2], CALLSIGN_TYPED_LEN, "",
	                UI_INPUTBOX_FLAG_INVIS | INPUTBOX_KEYS_PASS | INPUTBOX_LETTER_FIRST);
	Inputbox.set_valid_chars(" _-");
	Inputbox.disable();
	Inputbox.hide();
	// Set once all controls exist and before the calls below, because show_squad_buttons and
	// barracks_set_hotkeys do nothing while it is false.
	Window_open = true;
	Barracks_overlay_id = help_overlay_get_index("barracks");
	if (Barracks_overlay_id >= 0) {
		help_overlay_set_state(Barracks_overlay_id, r, 0);
	}

	Barracks_callsign_enter_mode = false;
	Selected_line = Pic_squad_number = Pic_number = Stats_scroll_offset = List_scroll_offset = 0;
	// Must be set before the pilot list is built, since barracks_new_pilot_selected returns at
	// once without a record.
	Cur_pilot = &Players[Player_num];
	show_squad_buttons((Cur_pilot->flags & PLAYER_FLAGS_IS_MULTI) != 0);
	barracks_set_hotkeys(true);

	Rank_pips_count = 0;
	// The frame count limits the ranks in rank_filter, so this comes before the list is built at
	// the end of this method.
	Rank_pips_bitmaps = bm_load_animation("IconRankMini.ani", &Rank_pips_count);
	if (Rank_pips_bitmaps < 0) {
		Rank_pips_count = 0;
	}
	// The image name lists have to be ready before the first pilot is selected, because selection
	// looks up the portrait and the logo in them.
	pilot_load_pic_list();
	pilot_load_squad_pic_list();
	std::fill(std::begin(Pilot_images), std::end(Pilot_images), IMAGE_NOT_LOADED);
	std::fill(std::begin(Pilot_squad_images), std::end(Pilot_squad_images), IMAGE_NOT_LOADED);

	// Shows the live record's statistics first. They stay on screen if no pilot can be loaded
	// below; otherwise the loaded pilot's figures replace them.
	barracks_init_stats(&Cur_pilot->stats);
	barracks_init_player_stuff((Game_mode & GM_MULTIPLAYER) ? 1 : 0);
}

// Handles one frame: input first, then any missing images, then drawing. A change made by a key or
// button therefore shows in the same frame.
void barracks_do_frame(float)
{
	const int r = res();
	int k = Ui_window.process();
	// While the help overlay is up, a key closes it and is then dropped, so the same key press
	// does not also leave the screen or switch the mode.
	if (k != 0 && Barracks_overlay_id >= 0 && help_overlay_active(Barracks_overlay_id)) {
		help_overlay_set_state(Barracks_overlay_id, r, 0);
		k = 0;
	}
	int prospective = -1;
	if (Barracks_callsign_enter_mode) {
		// Focus is set again every frame so that a mouse click elsewhere does not stop the typing.
		Inputbox.set_focus();
		if (k == KEY_ESC) {
			// Cancels the entry by dropping the placeholder row. The first remaining pilot is
			// loaded again, or the highlight becomes -1 if there is none.
			remove_entry(0);
			Selected_line = Num_pilots > 0 ? 0 : -1;
			end_enter_mode();
			if (Selected_line >= 0) {
				barracks_new_pilot_selected();
			}
		} else if (k == KEY_ENTER) {
			barracks_accept_new_pilot_callsign();
		}
	} else {
		switch (k) {
		case KEY_ESC:
			if (Barracks_overlay_id >= 0 && help_overlay_active(Barracks_overlay_id)) {
				help_overlay_set_state(Barracks_overlay_id, r, 0);
			} else if (Num_pilots > 0 && barracks_pilot_accepted()) {
				gameseq_post_event(GS_EVENT_MAIN_MENU);
			} else {
				ui_play_iface(InterfaceSounds::GENERAL_FAIL);
			}
			break;
		case KEY_TAB:
			switch_mode(Player_sel_mode == 1 ? 0 : 1);
			break;
		case KEY_F1:
			ui_play_iface(InterfaceSounds::HELP_PRESSED);
			break;
		case KEY_F2:
			ui_play_iface(InterfaceSounds::SWITCH_SCREENS);
			gameseq_post_event(GS_EVENT_OPTIONS_MENU);
			break;
		default:
			break;
		}
		for (int i = 0; i < NUM_BUTTONS; ++i) {
			if (button(i).pressed()) {
				button_pressed(i);
			}
		}
		if (List_region.is_mouse_on() || List_region.pressed()) {
			int mx = 0;
			int my = 0;
			List_region.get_mouse_pos(&mx, &my);
			// Turns the mouse height inside the list into a row: with offset 3, a 10 pixel font
			// and the mouse at 25, it is 3 + 2 = 5. Positions below the last pilot are ignored.
			const int line = List_scroll_offset + my / font_height();
			if (my >= 0 && line < Num_pilots) {
				prospective = line;
			}
		}
		if (List_region.pressed() && prospective >= 0) {
			// A click moves the highlight without loading the pilot.
			Selected_line = prospective;
			ui_play_iface(InterfaceSounds::USER_SELECT);
		}
	}
	if ((ui_mouse.b1_status & UI_MOUSE_JUST_PRESSED) && Barracks_overlay_id >= 0) {
		help_overlay_set_state(Barracks_overlay_id, r, 0);
	}

	// Runs after the input, so an index changed in this frame is already checked and loaded when
	// draw_image uses it.
	check_image(Pic_number, Num_pilot_images, Pilot_images, Pilot_image_names, false);
	check_image(Pic_squad_number, Num_pilot_squad_images, Pilot_squad_images, Pilot_squad_image_names, true);

	gr_reset_clip();
	int bw = 0;
	int bh = 0;
	if (Background_bitmap >= 0) {
		bm_get_info(Background_bitmap, &bw, &bh);
	}
	// A background that is missing or does not match the screen size may leave parts uncovered,
	// and the previous frame would show through there.
	if (Background_bitmap < 0 || bw != gr_screen.max_w || bh != gr_screen.max_h) {
		gr_clear();
	}
	if (Background_bitmap >= 0) {
		gr_set_bitmap(Background_bitmap);
		gr_bitmap(0, 0, GR_RESIZE_MENU);
	}
	if (Cur_pilot != nullptr && Cur_pilot->callsign[0] != '\0') {
		draw_image(Pic_number, Num_pilot_images, Pilot_images, Barracks_image_coords[r], Barracks_image_number_coords[r],
		           true);
		draw_image(Pic_squad_number, Num_pilot_squad_images, Pilot_squad_images, Barracks_squad_coords[r],
		           Barracks_squad_number_coords[r], Player_sel_mode == 1);
	} else {
		// With no pilot loaded, the indices are dropped so that the images of the last pilot do
		// not linger.
		Pic_number = -1;
		Pic_squad_number = -1;
	}
	Ui_window.draw();
	// Drawn after the window, over the button's normal picture, so the button of the current mode
	// stands out the whole time.
	button(Player_sel_mode == 1 ? MULTI : SINGLE).draw_forced(2);
	draw_list(prospective);
	draw_stats();
	if (Barracks_overlay_id >= 0) {
		help_overlay_maybe_blit(Barracks_overlay_id, r);
	}
	gr_flip();
}

// Releases what barracks_init and check_image loaded and resets each handle, so a second call
// releases nothing twice.
void barracks_close()
{
	if (Window_open) {
		Ui_window.destroy();
		Window_open = false;
	}
	if (Background_bitmap >= 0) {
		bm_release(Background_bitmap);
		Background_bitmap = -1;
	}
	if (Rank_pips_bitmaps >= 0) {
		bm_release(Rank_pips_bitmaps);
		Rank_pips_bitmaps = -1;
	}
	for (int& h : Pilot_images) {
		if (h >= 0) {
			bm_release(h);
		}
		// Slots that failed earlier are reset too, so those pictures are tried again the next time
		// the screen opens.
		h = IMAGE_NOT_LOADED;
	}
	for (int& h : Pilot_squad_images) {
		if (h >= 0) {
			bm_release(h);
		}
		h = IMAGE_NOT_LOADED;
	}
	Stat_labels.clear();
	Stat_values.clear();
	game_flush();
}
