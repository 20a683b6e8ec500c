/*
 * Keeps the player's hotkey target sets across mission attempts and runs the screen that edits
 * them. The screen works on Hotkey_bits, one bitmask per ship: reset_hotkeys fills it from the
 * player's sets, the key and button handlers change it, and save_hotkeys writes it back on accept,
 * so leaving any other way keeps the sets as they were. The rows in Hotkey_lines refer to ships
 * and wings by index and are rebuilt when the screen opens and when a wing is expanded or
 * collapsed. Apart from the screen, sets holding a player's choice are stored by ship name once a
 * timer has run out, then handed back as the named ships turn up.
 */
#include "mission/missionhotkey.h"

#include "bmpman/bmpman.h"
#include "controlconfig/controlsconfig.h"
#include "gamehelp/contexthelp.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/alphacolors.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/software/font.h"
#include "hud/hudtarget.h"
#include "iff_defs/iff_defs.h"
#include "io/key.h"
#include "localization/localize.h"
#include "mission/missiongoals.h"
#include "mod_table/mod_table.h"
#include "missionui/missionscreencommon.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "sound/audiostr.h"
#include "ui/ui.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon_frame.h"

#include <algorithm>
#include <cstring>

hotkey_line Hotkey_lines[MAX_LINES];
int Num_lines = 0;
int Cur_hotkey = 0;
// Working copy indexed by ship number: bit n is set when the ship belongs to set n. A ship in sets
// 0 and 2 holds 5.
int Hotkey_bits[MAX_SHIPS];
// The position in this table is the set number, so F5 is set 0 and F7 is set 2. The drawing code
// and the key handling both rely on that order.
const int Key_sets[8] = {KEY_F5, KEY_F6, KEY_F7, KEY_F8, KEY_F9, KEY_F10, KEY_F11, KEY_F12};

namespace {

constexpr int Max_hotkey_saved = MAX_HOTKEY_TARGET_ITEMS;
constexpr int List_buttons_max = 50;

// One ship's membership of one set. A ship in two sets takes two entries, and a setnum of -1 marks
// an entry that is unused or already restored.
struct HK_save_info {
	int setnum = -1;
	char name[32] = {};
};

HK_save_info Hotkey_saved_info[Max_hotkey_saved];
int Num_hotkeys_saved = 0;
// Makes the save happen once per mission start; mission_hotkey_set_defaults clears it again.
bool Hotkey_sets_saved = false;
TIMESTAMP Mission_hotkey_save_timestamp;

// The screen's own selection and scroll position (other screens keep theirs).
int Selected_line = 1;
// Index of the line drawn at the top of the list, not a pixel distance. Pixel positions come from
// the y of that line.
int Scroll_offset = 0;
int Line_pressed = -1;

struct hotkey_buttons {
	const char* filename;
	int x, y;
	int hotspot;
	UI_BUTTON button;
};

// The first index is res_class(), the second a HotkeyButton value, so the order within each row
// has to match the enum.
hotkey_buttons Buttons[2][10] = {
    {{"HKB_00", 1, 94, 0, {}},
     {"HKB_01", 1, 133, 1, {}},
     {"HKB_02", 15, 342, 2, {}},
     {"HKB_03", 84, 342, 3, {}},
     {"HKB_04", 161, 342, 4, {}},
     {"HKB_05", 539, 5, 5, {}},
     {"HKB_06", 539, 44, 6, {}},
     {"HKB_07", 539, 431, 7, {}},
     {"HKB_08", 539, 455, 8, {}},
     {"HKB_09", 575, 432, 9, {}}},
    {{"2_HKB_00", 2, 150, 0, {}},
     {"2_HKB_01", 2, 213, 1, {}},
     {"2_HKB_02", 24, 548, 2, {}},
     {"2_HKB_03", 135, 548, 3, {}},
     {"2_HKB_04", 258, 548, 4, {}},
     {"2_HKB_05", 862, 8, 5, {}},
     {"2_HKB_06", 862, 71, 6, {}},
     {"2_HKB_07", 863, 690, 7, {}},
     {"2_HKB_08", 862, 728, 8, {}},
     {"2_HKB_09", 920, 692, 9, {}}},
};

// These values index Buttons and are also what hotkey_button_pressed receives from the frame loop.
enum HotkeyButton {
	SCROLL_UP = 0,
	SCROLL_DOWN,
	CANCEL,
	CLEAR,
	RESET,
	ADD,
	REMOVE,
	HELP,
	OPTIONS,
	ACCEPT
};

// The button member is a HotkeyButton value that ties the caption to its button; x and y are
// picked by res_class().
struct hotkey_label {
	const char* text;
	int xstr_id;
	int button;
	int x[2], y[2];
};
const hotkey_label Labels[] = {
    {"Cancel", 1516, CANCEL, {7, 30}, {392, 629}},   {"Clear", 1517, CLEAR, {85, 151}, {392, 629}},
    {"Reset", 1518, RESET, {159, 269}, {392, 629}},   {"Help", 1519, HELP, {500, 800}, {440, 704}},
    {"Options", 1520, OPTIONS, {479, 797}, {464, 743}}, {"Accept", 1521, ACCEPT, {573, 902}, {413, 661}},
};

const char* const Background_name[2] = {"Hotkeys", "2_Hotkeys"};
const char* const Mask_name[2] = {"Hotkeys-M", "2_Hotkeys-M"};
constexpr int List_coords[2][4] = {{29, 22, 502, 315}, {47, 35, 802, 505}};
constexpr int Wing_icon_x[2] = {246, 400};
constexpr int Column_width[2] = {27, 44};
constexpr int Name_x[2] = {280, 448};
constexpr int Set_name_box[2][4] = {{570, 14, 59, 22}, {912, 22, 94, 36}};

UI_WINDOW Ui_window;
int Hotkey_overlay_id = -1;
UI_BUTTON List_buttons[List_buttons_max];
int Background_bitmap = -1;
int Wing_bmp = -1;

int res_class()
{
	return gr_screen.res == GR_640 ? 0 : 1;
}

// Never less than 1, so line spacing stays positive whatever the font reports.
int font_height()
{
	return std::max(1, gr_get_font_height());
}

bool valid_ship_line(int line)
{
	return line >= 0 && line < Num_lines &&
	       (Hotkey_lines[line].type == HotkeyLineType::SHIP || Hotkey_lines[line].type == HotkeyLineType::SUBSHIP);
}

bool valid_wing_line(int line)
{
	return line >= 0 && line < Num_lines && Hotkey_lines[line].type == HotkeyLineType::WING;
}

// Calls f on each entry of the set's circular list, whose head is a sentinel without a ship. A
// null head->next means the list has not been linked yet and counts as empty. The step reads
// e->next after f returns, so f must not unlink the entry it is given.
template <typename F>
void for_each_set_item(int set, F&& f)
{
	if (Player == nullptr) {
		return;
	}
	htarget_list* head = &Player->keyed_targets[set];
	if (head->next == nullptr) {
		return;
	}
	for (htarget_list* e = head->next; e != head; e = e->next) {
		f(*e);
	}
}

// True when at least one entry was added by the player rather than by the mission file. The save
// uses this to pick which sets are worth keeping.
bool set_has_player_choice(int set)
{
	bool found = false;
	for_each_set_item(set, [&](const htarget_list& e) { found = found || e.how_added == HOTKEY_USER_ADDED; });
	return found;
}

bool player_ship(int shipnum)
{
	return Player_obj != nullptr && Player_obj->type == OBJ_SHIP && Player_obj->instance == shipnum;
}

// Where a ship's side lists it: 1 friendly, 2 enemy, 0 neither.
int listing_side(int team, int enemy_team_mask)
{
	// A team outside the table keeps the Default setting and is then sorted by the enemy mask,
	// like a team with no explicit choice.
	IFF_hotkey_team setting = IFF_hotkey_team::Default;
	if (team >= 0 && team < static_cast<int>(Iff_info.size())) {
		setting = Iff_info[static_cast<size_t>(team)].hotkey_team;
	}
	switch (setting) {
	case IFF_hotkey_team::Default:
		return (enemy_team_mask & iff_get_mask(team)) ? 2 : 1;
	case IFF_hotkey_team::Friendly:
		return 1;
	case IFF_hotkey_team::Hostile:
		return 2;
	default:
		return 0;
	}
}

bool in_mission()
{
	return (Game_mode & GM_IN_MISSION) != 0;
}

} // namespace

// ---- Mission and flight side ------------------------------------------------------------------

void mission_hotkey_set_defaults(bool restore)
{
	for (int i = 0; i < MAX_KEYED_TARGETS; ++i) {
		hud_target_hotkey_clear(i);
	}
	// A new mission start opens a new restore window: until the timestamp elapses,
	// mission_hotkey_maybe_save_sets restores instead of saving.
	Hotkey_sets_saved = false;
	Mission_hotkey_save_timestamp = _timestamp(HOTKEY_SAVE_TIME);

	// Saved sets replace the mission file's assignments altogether. Ships that are not present yet
	// are picked up later by mission_hotkey_maybe_save_sets while the window is open.
	if (restore && Num_hotkeys_saved > 0) {
		mission_hotkey_maybe_restore();
		return;
	}

	obj_merge_created_list();
	for (ship_obj* so = Ship_obj_list.next; so != &Ship_obj_list; so = so->next) {
		object* objp = &Objects[so->objnum];
		if (objp->flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		// In single player the player's own ship is left out, as it is in the listing.
		if (!(Game_mode & GM_MULTIPLAYER) && objp == Player_obj) {
			continue;
		}
		const int hotkey = Ships[objp->instance].hotkey;
		if (hotkey >= 0 && hotkey < MAX_KEYED_TARGETS) {
			hud_target_hotkey_add_remove(hotkey, objp, HOTKEY_MISSION_FILE_ADDED);
		}
	}
	for (int w = 0; w < Num_wings; ++w) {
		const wing& wg = Wings[w];
		if (wg.hotkey < 0 || wg.hotkey >= MAX_KEYED_TARGETS) {
			continue;
		}
		for (int j = 0; j < wg.current_count && j < MAX_SHIPS_PER_WING; ++j) {
			const int shipnum = wg.ship_index[j];
			if (shipnum >= 0 && Ships[shipnum].objnum >= 0) {
				hud_target_hotkey_add_remove(wg.hotkey, &Objects[Ships[shipnum].objnum], HOTKEY_MISSION_FILE_ADDED);
			}
		}
	}
}

void mission_hotkey_maybe_restore()
{
	for (int i = 0; i < Num_hotkeys_saved; ++i) {
		HK_save_info& hs = Hotkey_saved_info[i];
		if (hs.setnum < 0) {
			continue;
		}
		// The name is looked up afresh because ship numbers from an earlier attempt mean nothing
		// now. A ship that is absent keeps its entry for a later call.
		const int shipnum = ship_name_lookup(hs.name);
		if (shipnum < 0 || Ships[shipnum].objnum < 0) {
			continue;
		}
		hud_target_hotkey_add_remove(hs.setnum, &Objects[Ships[shipnum].objnum], HOTKEY_USER_ADDED);
		// Marks the entry as used. Without it the next call would pass the same ship to the
		// add-or-remove function again and take it back out of the set.
		hs.setnum = -1;
	}
}

// Has two phases, so it needs to be called repeatedly during a mission. Before the timestamp
// elapses it retries the restore for ships that have arrived since; after that it stores the
// current sets once.
void mission_hotkey_maybe_save_sets()
{
	if (!timestamp_elapsed(Mission_hotkey_save_timestamp)) {
		mission_hotkey_maybe_restore();
		return;
	}
	if (Hotkey_sets_saved || Player == nullptr) {
		return;
	}
	// Entries that were never restored are dropped here, since the save starts again from an empty
	// table.
	for (auto& hs : Hotkey_saved_info) {
		hs = HK_save_info();
	}
	Num_hotkeys_saved = 0;
	for (int set = 0; set < MAX_KEYED_TARGETS; ++set) {
		// A set with a single player-added ship is saved whole, including the ships the mission
		// file put there. On restore they all come back marked as the player's.
		if (!set_has_player_choice(set)) {
			continue;
		}
		for_each_set_item(set, [&](const htarget_list& e) {
			// Returning here skips only this entry, as the lambda runs once per entry. When the
			// table is full, the remaining ships are left out.
			if (Num_hotkeys_saved >= Max_hotkey_saved || e.objp == nullptr || e.objp->type != OBJ_SHIP) {
				return;
			}
			HK_save_info& hs = Hotkey_saved_info[Num_hotkeys_saved++];
			hs.setnum = set;
			strcpy_s(hs.name, Ships[e.objp->instance].ship_name);
		});
	}
	Hotkey_sets_saved = true;
}

void mission_hotkey_reset_saved()
{
	for (auto& hs : Hotkey_saved_info) {
		hs = HK_save_info();
	}
	Num_hotkeys_saved = 0;
}

void mission_hotkey_mf_add(int set, int objnum, int how)
{
	// While an earlier attempt's sets are still being restored, the mission's defaults wait.
	if (Num_hotkeys_saved > 0 && !timestamp_elapsed(Mission_hotkey_save_timestamp)) {
		return;
	}
	if (objnum < 0 || objnum >= MAX_OBJECTS) {
		return;
	}
	hud_target_hotkey_add_remove(set, &Objects[objnum], how);
}

// Drops set entries whose object is no longer in the used list or is marked to die.
void mission_hotkey_validate()
{
	if (Player == nullptr) {
		return;
	}
	for (int set = 0; set < MAX_KEYED_TARGETS; ++set) {
		// Dead entries are collected first and unlinked afterwards. Unlinking clears the entry's
		// next pointer, which the walk in for_each_set_item still has to follow.
		TQX_vector<object*> gone;
		for_each_set_item(set, [&](const htarget_list& e) {
			bool live = false;
			for (object* o = obj_used_list.next; o != &obj_used_list; o = o->next) {
				if (o == e.objp && !o->flags[Object::Object_Flags::Should_be_dead]) {
					live = true;
					break;
				}
			}
			if (!live) {
				gone.push_back(e.objp);
			}
		});
		// Removal is the add-or-remove of a ship already there; a stale entry is unlinked the same way.
		for (object* objp : gone) {
			htarget_list* head = &Player->keyed_targets[set];
			for (htarget_list* e = head->next; e != head; e = e->next) {
				if (e->objp == objp) {
					e->prev->next = e->next;
					e->next->prev = e->prev;
					e->next = e->prev = nullptr;
					e->objp = nullptr;
					// Has to leave the loop here, because e->next has just been cleared and the
					// loop step would follow it.
					break;
				}
			}
		}
	}
}

// Expects a bare key from Key_sets: a key carrying a Shift or Ctrl bit matches nothing, trips the
// debug break and yields set 0.
int mission_hotkey_get_set_num(int key)
{
	for (int i = 0; i < 8; ++i) {
		if (Key_sets[i] == key) {
			return i;
		}
	}
	Int3();
	return 0;
}

// ---- The list ----------------------------------------------------------------------------------

void hotkey_lines_reset_all()
{
	for (auto& line : Hotkey_lines) {
		line = hotkey_line();
	}
	Num_lines = 0;
}

int hotkey_line_add(const char* label, HotkeyLineType type, int index, int y)
{
	if (Num_lines >= MAX_LINES) {
		return 0;
	}
	hotkey_line& line = Hotkey_lines[Num_lines++];
	line.label = label;
	line.type = type;
	line.index = index;
	line.y = y;
	return Num_lines - 1;
}

// Shifts the lines from n onwards down by one, working from the end so none is overwritten before
// it is moved. The new line has no y of its own yet; hotkey_build_team_listing assigns the
// positions once all lines are in.
int hotkey_line_insert(int n, const char* label, HotkeyLineType type, int index)
{
	if (Num_lines >= MAX_LINES || n < 0 || n > Num_lines) {
		return 0;
	}
	for (int i = Num_lines; i > n; --i) {
		Hotkey_lines[i] = std::move(Hotkey_lines[i - 1]);
	}
	++Num_lines;
	Hotkey_lines[n] = hotkey_line();
	Hotkey_lines[n].label = label;
	Hotkey_lines[n].type = type;
	Hotkey_lines[n].index = index;
	return n;
}

// Inserts by name, ignoring case, without splitting an expanded wing from its ships. With lines
// Heading, Alpha, two subships and Delta, adding Beta from start 1 walks back over Delta and the
// subships to Alpha, then forward past the subships, and inserts at 4, before Delta. Equal names
// keep their order of arrival. Returns -1 when the list is full.
int hotkey_line_add_sorted(const char* label, HotkeyLineType type, int index, int start)
{
	if (Num_lines >= MAX_LINES) {
		return -1;
	}
	int z = Num_lines - 1;
	while (z >= start && (Hotkey_lines[z].type == HotkeyLineType::SUBSHIP || stricmp(label, Hotkey_lines[z].label.c_str()) < 0)) {
		--z;
	}
	++z;
	while (z < Num_lines && Hotkey_lines[z].type == HotkeyLineType::SUBSHIP) {
		++z;
	}
	return hotkey_line_insert(z, label, type, index);
}

// Adds one side's heading, then its wingless ships and its wings in one alphabetical run, and
// returns the y where the next block begins. If nothing qualifies, the heading is removed and the
// y passed in comes back unchanged.
int hotkey_build_team_listing(int enemy_team_mask, int y, bool list_enemies)
{
	const int start_y = y;
	const int heading = hotkey_line_add(list_enemies ? XSTR("Enemy ships", 403) : XSTR("Friendly ships", 402),
	                                    HotkeyLineType::HEADING, 0, y);
	y += 2;
	const int start = heading + 1;
	const int wanted_side = list_enemies ? 2 : 1;

	for (ship_obj* so = Ship_obj_list.next; so != &Ship_obj_list; so = so->next) {
		const object* objp = &Objects[so->objnum];
		if (objp->flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		const int shipnum = objp->instance;
		ship& sp = Ships[shipnum];
		if (!(Game_mode & GM_MULTIPLAYER) && objp == Player_obj) {
			continue;
		}
		// Ships in a wing are reached through the wing's own line in the second loop, so listing
		// them here would show them twice.
		if (sp.wingnum >= 0) {
			continue;
		}
		const int type = Ship_info[static_cast<size_t>(sp.ship_info_index)].class_type;
		if (type < 0 || type >= static_cast<int>(Ship_types.size()) ||
		    !Ship_types[static_cast<size_t>(type)].flags[Ship::Type_Info_Flags::Hotkey_on_list]) {
			continue;
		}
		if (sp.flags[Ship::Ship_Flags::Hidden_from_sensors] || sp.is_dying_or_departing()) {
			continue;
		}
		if (sp.hotkey == HOTKEY_HIDDEN) {
			if (!in_mission() || Hotkey_always_hide_hidden_ships) {
				continue;
			}
			// During a mission, building the list lifts the hidden mark from the ship itself, so
			// the change outlasts this screen.
			sp.hotkey = -1;
		}
		if (listing_side(sp.team, enemy_team_mask) != wanted_side) {
			continue;
		}
		hotkey_line_add_sorted(sp.get_display_name(), HotkeyLineType::SHIP, shipnum, start);
	}

	for (int w = 0; w < Num_wings; ++w) {
		wing& wg = Wings[w];
		if (wg.current_count <= 0 || wg.ship_index[wg.special_ship] < 0) {
			continue;
		}
		// The wing's side is judged by its leader's team alone.
		const int leader = wg.ship_index[wg.special_ship];
		if (listing_side(Ships[leader].team, enemy_team_mask) != wanted_side) {
			continue;
		}
		// A wing with nobody but the player in it offers no target to assign.
		if (wg.current_count == 1 && player_ship(wg.ship_index[0])) {
			continue;
		}
		if (wg.hotkey == HOTKEY_HIDDEN) {
			if (!in_mission()) {
				continue;
			}
			wg.hotkey = -1;
		}
		// One ship hidden from sensors keeps the whole wing off the list.
		bool hidden = false;
		for (int j = 0; j < wg.current_count; ++j) {
			const int s = wg.ship_index[j];
			hidden = hidden || (s >= 0 && Ships[s].flags[Ship::Ship_Flags::Hidden_from_sensors]);
		}
		if (hidden) {
			continue;
		}
		int z = hotkey_line_add_sorted(wg.get_display_name(), HotkeyLineType::WING, w, start);
		if (z < 0 || !wg.flags[Ship::Wing_Flags::Expanded]) {
			continue;
		}
		for (int j = 0; j < wg.current_count; ++j) {
			const int s = wg.ship_index[j];
			if (s < 0 || Ships[s].is_dying_or_departing()) {
				continue;
			}
			// Each ship goes right after the previous one, so subships keep the wing's order
			// instead of being sorted.
			z = hotkey_line_insert(z + 1, Ships[s].get_display_name(), HotkeyLineType::SUBSHIP, s);
		}
	}

	if (Num_lines == start) {
		// Nothing to list: the heading goes again.
		--Num_lines;
		Hotkey_lines[Num_lines] = hotkey_line();
		return start_y;
	}
	// Positions are set last because sorted insertion keeps moving lines. With a font height of 10
	// and a block starting at 0, a ship, a subship and another ship land at 14, 24 and 36, and the
	// next block starts at 54.
	const int f = font_height();
	for (int i = start; i < Num_lines; ++i) {
		y += Hotkey_lines[i].type == HotkeyLineType::SUBSHIP ? f : f + 2;
		Hotkey_lines[i].y = y;
	}
	return y + f + 8;
}

void hotkey_build_listing()
{
	Num_lines = 0;
	const int team = Player_ship != nullptr ? Player_ship->team : 0;
	const int mask = iff_get_attackee_mask(team);
	const int y = hotkey_build_team_listing(mask, 0, false);
	hotkey_build_team_listing(mask, y, true);
}

void hotkey_set_selected_line(int line)
{
	if (line >= 0 && line < Num_lines) {
		Selected_line = line;
	}
}

// Compares y values relative to the top line, and a line counts only if it fits in full. With a
// list height of 315 and a font height of 10, the last visible distance is 305.
bool hotkey_line_query_visible(int line)
{
	if (line < 0 || line >= Num_lines || Scroll_offset < 0 || Scroll_offset >= Num_lines) {
		return false;
	}
	const int d = Hotkey_lines[line].y - Hotkey_lines[Scroll_offset].y;
	return d >= 0 && d + font_height() <= List_coords[res_class()][3];
}

void expand_wing(int line, bool force)
{
	if (!valid_wing_line(line)) {
		return;
	}
	const int w = Hotkey_lines[line].index;
	wing& wg = Wings[w];
	if (force) {
		wg.flags.set(Ship::Wing_Flags::Expanded);
	} else {
		wg.flags.toggle(Ship::Wing_Flags::Expanded);
	}
	// Rebuilding can move the wing to another index, so the selection is found again by wing
	// number rather than by line.
	hotkey_build_listing();
	for (int i = 0; i < Num_lines; ++i) {
		if (Hotkey_lines[i].type == HotkeyLineType::WING && Hotkey_lines[i].index == w) {
			Selected_line = i;
			break;
		}
	}
}

// Gives the sets shared by all the wing's ships except the player's. Masks of 5 and 4 give 4, so
// only set 2 shows on the wing's line. Starting from all ones lets the first ship's mask pass
// through unchanged.
int get_wing_hotkeys(int line)
{
	if (!valid_wing_line(line)) {
		return 0;
	}
	const wing& wg = Wings[Hotkey_lines[line].index];
	int bits = ~0;
	for (int j = 0; j < wg.current_count; ++j) {
		const int s = wg.ship_index[j];
		if (s >= 0 && !player_ship(s)) {
			bits &= Hotkey_bits[s];
		}
	}
	return bits;
}

int get_ship_hotkeys(int line)
{
	return valid_ship_line(line) ? Hotkey_bits[Hotkey_lines[line].index] : 0;
}

void reset_hotkeys()
{
	// Throws away unsaved edits: the masks are cleared and rebuilt from the player's actual sets.
	std::fill(Hotkey_bits, Hotkey_bits + MAX_SHIPS, 0);
	for (int set = 0; set < MAX_KEYED_TARGETS; ++set) {
		for_each_set_item(set, [&](const htarget_list& e) {
			Assertion(e.objp != nullptr && e.objp->type == OBJ_SHIP, "A hotkey set holds something other than a ship");
			if (e.objp != nullptr && e.objp->type == OBJ_SHIP) {
				Hotkey_bits[e.objp->instance] |= 1 << set;
			}
		});
	}
}

namespace {

// Calls f with each ship number the line stands for: one for a ship or subship, the members for a
// wing, none for a heading or an invalid line.
template <typename F>
void for_line_ships(int line, F&& f)
{
	if (valid_ship_line(line)) {
		f(Hotkey_lines[line].index);
	} else if (valid_wing_line(line)) {
		const wing& wg = Wings[Hotkey_lines[line].index];
		for (int j = 0; j < wg.current_count; ++j) {
			if (wg.ship_index[j] >= 0) {
				f(wg.ship_index[j]);
			}
		}
	}
}

} // namespace

void clear_hotkeys(int line)
{
	if (valid_wing_line(line)) {
		// Clearing a wing removes only the shared sets its line shows. Ships with 5 and 6 share 4
		// and end up with 1 and 2. The mask is taken before the loop because the loop changes the
		// bits it is computed from.
		const int common = get_wing_hotkeys(line);
		for_line_ships(line, [&](int s) { Hotkey_bits[s] &= ~common; });
	} else if (valid_ship_line(line)) {
		Hotkey_bits[Hotkey_lines[line].index] = 0;
	}
}

void add_hotkey(int hotkey, int line)
{
	for_line_ships(line, [&](int s) { Hotkey_bits[s] |= 1 << hotkey; });
}

void remove_hotkey(int hotkey, int line)
{
	for_line_ships(line, [&](int s) { Hotkey_bits[s] &= ~(1 << hotkey); });
}

void save_hotkeys()
{
	for (int set = 0; set < MAX_KEYED_TARGETS; ++set) {
		// Each set is emptied before it is refilled from the masks, so ships whose bit was cleared
		// drop out. Every ship put back is marked as added by the player, which is what
		// set_has_player_choice looks for.
		hud_target_hotkey_clear(set);
		for (ship_obj* so = Ship_obj_list.next; so != &Ship_obj_list; so = so->next) {
			object* objp = &Objects[so->objnum];
			if (!objp->flags[Object::Object_Flags::Should_be_dead] && (Hotkey_bits[objp->instance] & (1 << set))) {
				hud_target_hotkey_add_remove(set, objp, HOTKEY_USER_ADDED);
			}
		}
	}
}

// ---- Moving -------------------------------------------------------------------------------------

void hotkey_scroll_line_up()
{
	if (Selected_line < 2) {
		gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
		return;
	}
	--Selected_line;
	// Moving up from the first enemy ship skips the heading and lands on the last friendly line.
	while (Selected_line > 0 && Hotkey_lines[Selected_line].type == HotkeyLineType::HEADING) {
		--Selected_line;
	}
	if (Selected_line < Scroll_offset) {
		Scroll_offset = Selected_line;
	}
	gamesnd_play_iface(InterfaceSounds::SCROLL);
}

void hotkey_scroll_line_down()
{
	if (Selected_line >= Num_lines - 1) {
		gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
		return;
	}
	++Selected_line;
	while (Selected_line < Num_lines - 1 && Hotkey_lines[Selected_line].type == HotkeyLineType::HEADING) {
		++Selected_line;
	}
	// Scrolls down just far enough to show the selection in full, and goes no further than putting
	// it at the top.
	while (!hotkey_line_query_visible(Selected_line) && Scroll_offset < Selected_line) {
		++Scroll_offset;
	}
	gamesnd_play_iface(InterfaceSounds::SCROLL);
}

void hotkey_scroll_screen_up()
{
	if (Scroll_offset <= 0) {
		gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
		return;
	}
	--Scroll_offset;
	// A selection pushed off the bottom is pulled up to the nearest visible line that is not a
	// heading.
	while (Selected_line > 0 &&
	       (!hotkey_line_query_visible(Selected_line) || Hotkey_lines[Selected_line].type == HotkeyLineType::HEADING)) {
		--Selected_line;
	}
	gamesnd_play_iface(InterfaceSounds::SCROLL);
}

void hotkey_scroll_screen_down()
{
	// Refuses once the last line already fits below the top one. With a list height of 315, a last
	// line at y 400 and a font height of 10, scrolling ends when the top line's y reaches 95.
	if (Num_lines == 0 ||
	    Hotkey_lines[Scroll_offset].y + List_coords[res_class()][3] >= Hotkey_lines[Num_lines - 1].y + font_height()) {
		gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
		return;
	}
	++Scroll_offset;
	while (Selected_line < Num_lines - 1 &&
	       (!hotkey_line_query_visible(Selected_line) || Hotkey_lines[Selected_line].type == HotkeyLineType::HEADING)) {
		++Selected_line;
	}
	gamesnd_play_iface(InterfaceSounds::SCROLL);
}

// ---- The screen ---------------------------------------------------------------------------------

void mission_hotkey_exit()
{
	gameseq_post_event(GS_EVENT_PREVIOUS_STATE);
}

namespace {

// A wing is toggled whole: taken out when all its ships but the player's have the set.
void toggle_current_set(int line)
{
	const int bits = valid_wing_line(line) ? get_wing_hotkeys(line) : get_ship_hotkeys(line);
	if (bits & (1 << Cur_hotkey)) {
		remove_hotkey(Cur_hotkey, line);
	} else {
		add_hotkey(Cur_hotkey, line);
	}
}

void accept_and_leave()
{
	save_hotkeys();
	mission_hotkey_exit();
}

} // namespace

void hotkey_button_pressed(int button)
{
	// The scroll functions and the help case play sounds of their own.
	if (button != SCROLL_UP && button != SCROLL_DOWN && button != HELP) {
		gamesnd_play_iface(InterfaceSounds::USER_SELECT);
	}
	switch (button) {
	case SCROLL_UP:
		hotkey_scroll_screen_up();
		break;
	case SCROLL_DOWN:
		hotkey_scroll_screen_down();
		break;
	case CANCEL:
		mission_hotkey_exit();
		break;
	case CLEAR:
		clear_hotkeys(Selected_line);
		break;
	case RESET:
		reset_hotkeys();
		break;
	case ADD:
		add_hotkey(Cur_hotkey, Selected_line);
		break;
	case REMOVE:
		remove_hotkey(Cur_hotkey, Selected_line);
		break;
	case HELP:
		launch_context_help();
		gamesnd_play_iface(InterfaceSounds::HELP_PRESSED);
		break;
	case OPTIONS:
		gameseq_post_event(GS_EVENT_OPTIONS_MENU);
		break;
	case ACCEPT:
		accept_and_leave();
		break;
	default:
		break;
	}
}

void mission_hotkey_init()
{
	weapon_pause_sounds();
	audiostream_pause_all();
	message_pause_all();
	// Loads the masks from the player's sets, so edits abandoned on an earlier visit do not
	// reappear.
	reset_hotkeys();
	common_set_interface_palette(nullptr);

	const int rc = res_class();
	Ui_window.create(0, 0, gr_screen.max_w_unscaled, gr_screen.max_h_unscaled, 0);
	Ui_window.set_mask_bmap(Mask_name[rc]);
	for (auto& b : Buttons[rc]) {
		b.button.create(&Ui_window, "", b.x, b.y, 60, 30, b.hotspot < 2 ? 1 : 0, 1);
		b.button.set_highlight_action(common_play_highlight_sound);
		b.button.set_bmaps(b.filename, 3, 1);
		b.button.link_hotspot(b.hotspot);
	}
	for (const auto& l : Labels) {
		UI_XSTR x{l.text, l.xstr_id, l.x[rc], l.y[rc], 0, 0, &Buttons[rc][l.button].button};
		Ui_window.add_XSTR(&x);
	}
	for (auto& lb : List_buttons) {
		lb.create(&Ui_window, "", 0, 0, 60, 30, 0, 1);
		lb.hide();
	}
	Buttons[rc][SCROLL_UP].button.set_hotkey(KEY_PAGEUP);
	Buttons[rc][SCROLL_DOWN].button.set_hotkey(KEY_PAGEDOWN);

	Background_bitmap = bm_load(Background_name[rc]);
	if (Background_bitmap < 0) {
		mprintf(("The hotkey screen has no background \"%s\"\n", Background_name[rc]));
	}
	Wing_bmp = bm_load("WingDesignator");
	if (Wing_bmp < 0) {
		mprintf(("The hotkey screen has no wing icon\n"));
	}

	Hotkey_overlay_id = help_overlay_get_index("hotkey");
	help_overlay_set_state(Hotkey_overlay_id, gr_screen.res, 0);

	Scroll_offset = 0;
	Selected_line = 1;
	hotkey_lines_reset_all();
	hotkey_build_listing();
}

void mission_hotkey_do_frame(float)
{
	const int rc = res_class();
	// While the help overlay is up the screen's controls sleep; a key or a click only puts it away.
	if (help_overlay_active(Hotkey_overlay_id)) {
		Buttons[rc][HELP].button.reset_status();
		Ui_window.set_ignore_gadgets(1);
	}
	// The debug bit is masked off so that the exact comparisons below still match.
	int key = Ui_window.process() & ~KEY_DEBUGGED;
	if (help_overlay_active(Hotkey_overlay_id) && (key != 0 || (ui_mouse.b1_status & UI_MOUSE_JUST_RELEASED))) {
		help_overlay_set_state(Hotkey_overlay_id, gr_screen.res, 0);
		// The key that dismisses the help must not act as well; otherwise Esc would close the help
		// and leave the screen in the same frame.
		key = 0;
	}
	if (!help_overlay_active(Hotkey_overlay_id)) {
		// Controls wake only after process() has run for this frame, so the click that dismisses
		// the help cannot also press a button.
		Ui_window.set_ignore_gadgets(0);
	}

	switch (key) {
	case KEY_ESC:
		mission_hotkey_exit();
		break;
	case KEY_MINUS:
	case KEY_PADMINUS:
		remove_hotkey(Cur_hotkey, Selected_line);
		break;
	case KEY_EQUAL:
	case KEY_PADPLUS:
		add_hotkey(Cur_hotkey, Selected_line);
		break;
	case KEY_TAB:
	case KEY_ENTER:
	case KEY_PADENTER:
		expand_wing(Selected_line);
		break;
	case KEY_F2:
		gameseq_post_event(GS_EVENT_OPTIONS_MENU);
		break;
	case KEY_UP:
		hotkey_scroll_line_up();
		break;
	case KEY_DOWN:
		hotkey_scroll_line_down();
		break;
	case KEY_PAGEUP:
		hotkey_scroll_screen_up();
		break;
	case KEY_PAGEDOWN:
		hotkey_scroll_screen_down();
		break;
	case KEY_CTRLED | KEY_R:
		reset_hotkeys();
		break;
	case KEY_CTRLED | KEY_ENTER:
		accept_and_leave();
		break;
	case KEY_CTRLED | KEY_C:
		clear_hotkeys(Selected_line);
		break;
	default:
		// A plain function key makes its set the current one; with Shift it adds the selected line
		// to that set and leaves the current set alone.
		for (int i = 0; i < 8; ++i) {
			if (key == Key_sets[i]) {
				Cur_hotkey = i;
			} else if (key == (Key_sets[i] | KEY_SHIFTED)) {
				add_hotkey(i, Selected_line);
			}
		}
		break;
	}

	for (int i = 0; i < 10; ++i) {
		if (Buttons[rc][i].button.pressed()) {
			hotkey_button_pressed(i);
			break;
		}
	}
	Line_pressed = -1;
	for (int i = 0; i < List_buttons_max; ++i) {
		if (List_buttons[i].button_down()) {
			Line_pressed = Scroll_offset + i;
		}
		if (List_buttons[i].pressed()) {
			Selected_line = Scroll_offset + i;
			int mx = 0;
			int my = 0;
			List_buttons[i].get_mouse_pos(&mx, &my);
			const int sx = mx + List_coords[rc][0];
			if (sx >= Wing_icon_x[rc] && sx < Wing_icon_x[rc] + Column_width[rc]) {
				expand_wing(Selected_line);
			}
		}
		if (List_buttons[i].double_clicked()) {
			Selected_line = Scroll_offset + i;
			toggle_current_set(Selected_line);
		}
	}

	int bw = 0;
	int bh = 0;
	if (Background_bitmap >= 0) {
		bm_get_info(Background_bitmap, &bw, &bh);
	}
	// Without a background that matches the screen size, parts of the previous frame would stay
	// visible.
	if (Background_bitmap < 0 || bw != gr_screen.max_w_unscaled || bh != gr_screen.max_h_unscaled) {
		gr_clear();
	}
	if (Background_bitmap >= 0) {
		gr_set_bitmap(Background_bitmap);
		gr_bitmap(0, 0, GR_RESIZE_MENU);
	}
	Ui_window.draw();

	font::set_font(1);
	gr_set_color_fast(&Color_text_normal);
	const char* set_name = textify_scancode_universal(Key_sets[Cur_hotkey]);
	int tw = 0;
	gr_get_string_size(&tw, nullptr, set_name);
	// Centres the key name in its box: with the 640 layout and a name 19 wide, x is 570 + (59 -
	// 19) / 2 = 590.
	gr_string(Set_name_box[rc][0] + (Set_name_box[rc][2] - tw) / 2, Set_name_box[rc][1], set_name, GR_RESIZE_MENU);

	font::set_font(0);
	const int lx = List_coords[rc][0];
	const int lw = List_coords[rc][2];
	const int f = font_height();
	int drawn = 0;
	// Lines are stored in increasing y, so the first one that does not fit ends the drawing.
	for (int line = Scroll_offset; line < Num_lines && drawn < List_buttons_max && hotkey_line_query_visible(line);
	     ++line, ++drawn) {
		const hotkey_line& hl = Hotkey_lines[line];
		const int y = List_coords[rc][1] + hl.y - Hotkey_lines[Scroll_offset].y;
		if (hl.type == HotkeyLineType::HEADING) {
			gr_set_color_fast(&Color_text_heading);
			int w = 0;
			int h = 0;
			gr_get_string_size(&w, &h, hl.label.c_str());
			gr_string(Name_x[rc], y, hl.label.c_str(), GR_RESIZE_MENU);
			// Draws a rule on each side of the heading at about mid-height, leaving a small gap
			// around the text.
			gr_line(lx, y + h / 2 - 1, Name_x[rc] - 2, y + h / 2 - 1, GR_RESIZE_MENU);
			gr_line(Name_x[rc] + w + 1, y + h / 2 - 1, lx + lw, y + h / 2 - 1, GR_RESIZE_MENU);
			continue;
		}
		int bits = 0;
		if (hl.type == HotkeyLineType::WING) {
			if (Wing_bmp >= 0) {
				int ih = 0;
				bm_get_info(Wing_bmp, nullptr, &ih);
				gr_set_bitmap(Wing_bmp);
				gr_bitmap(Wing_icon_x[rc], y + f / 2 - ih / 2 - 1, GR_RESIZE_MENU);
			}
			bits = get_wing_hotkeys(line);
		} else {
			bits = get_ship_hotkeys(line);
		}
		const color* c = &Color_text_normal;
		// Membership of the current set takes precedence over selection, so a selected line
		// already in the set is drawn in the active colour.
		if (bits & (1 << Cur_hotkey)) {
			c = &Color_text_active;
		} else if (line == Selected_line) {
			c = &Color_text_selected;
		} else if (line == Line_pressed) {
			c = &Color_text_subselected;
		}
		gr_set_color_fast(c);
		for (int set = 0; set < 8; ++set) {
			if (bits & (1 << set)) {
				gr_string(lx + set * Column_width[rc], y, textify_scancode_universal(Key_sets[set]), GR_RESIZE_MENU);
			}
		}
		const int indent = hl.type == HotkeyLineType::SUBSHIP ? 20 : 0;
		char buf[256];
		strncpy(buf, hl.label.c_str(), sizeof(buf) - 1);
		buf[sizeof(buf) - 1] = '\0';
		// Shortens the name to the space left in the list: 29 + 502 - 280 = 251 in the 640 layout,
		// or 231 for an indented subship.
		font::force_fit_string(buf, sizeof(buf) - 1, lx + lw - Name_x[rc] - indent);
		gr_string(Name_x[rc] + indent, y, buf, GR_RESIZE_MENU);
	}
	help_overlay_maybe_blit(Hotkey_overlay_id, gr_screen.res);
	gr_flip();
}

// Releases what mission_hotkey_init loaded and resumes the sounds, streams and messages it paused.
// The masks are not written back here; that happens only through accept_and_leave.
void mission_hotkey_close()
{
	if (Background_bitmap >= 0) {
		bm_release(Background_bitmap);
		Background_bitmap = -1;
	}
	if (Wing_bmp >= 0) {
		bm_release(Wing_bmp);
		Wing_bmp = -1;
	}
	weapon_unpause_sounds();
	audiostream_unpause_all();
	message_resume_all();
	Ui_window.destroy();
	common_free_interface_palette();
	game_flush();
}
