// Weapon selection: the two weapon columns, the banks of the selected ship, dragging weapons
// between them, the weapon preview with its text, and the overhead view of the selected ship.

#include "missionui/missionweaponchoice.h"
#include "missionui/loadout_exchange.h"
#include "missionui/missionscreencommon.h"
#include "missionui/missionshipchoice.h"

#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "gamehelp/contexthelp.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "io/key.h"
#include "io/mouse.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "menuui/snazzyui.h"
#include "mission/missionbriefcommon.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "model/modelrender.h"
#include "render/3d.h"
#include "graphics/material/batching.h"
#include "graphics/matrix.h"
#include "lighting/lighting_profiles.h"
#include "network/multi.h"
#include "popup/popup.h"
#include "ship/ship.h"
#include "ui/ui.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The weapon selection screen runs one frame at a time through weapon_select_do, which opens the
// screen when needed, maps the pointer to a numbered mask region, handles drags and clicks, draws,
// and finally commits if asked. Picking up a weapon just fills Carried_wl_icon; pool and banks are
// left to wl_drop when the icon is released. Usability flags in the team's icon map follow the
// selected slot and decide which icons look disabled. weapon_select_common_init must set the team
// pointers and fill pool, lists and icons before the screen is drawn. weapon_select_close frees
// the interface, while icons, animation and ship models stay until weapon_select_common_close.
int Weapon_select_open = 0;
// Index into Wss_slots, counted as block * MAX_WING_SLOTS + slot, or -1 when no ship is selected.
// Icons and banks are not drawn while it is -1.
int Selected_wl_slot = -1;
int Selected_wl_class = -1;
// Bank under a dragged weapon of the matching kind, else -1. It is set again each frame and tells
// the overhead view which bank's firing points to mark.
int Hot_weapon_bank = -1;
char Weapon_desc_lines[WEAPON_DESC_MAX_LINES][WEAPON_DESC_MAX_LENGTH];

namespace {

enum class tristate { unknown, yes, no };

// A class's entry in a team's icon map: a bitmap for each display state, with -1 for a missing
// frame, and the usability flags that wl_set_disabled_weapons writes. A new entry counts as
// unusable until that has run.
struct wl_icon_info {
	int icon_bmaps[NUM_ICON_FRAMES] = {-1, -1, -1, -1, -1, -1};
	int model_index = -1;
	bool can_use_for_ship = false;
	// Unknown means that no bank has been asked about or that the weapon is of the other kind.
	// Just "no" disables the icon, so unknown leaves the decision to can_use_for_ship.
	tristate can_use_for_bank = tristate::unknown;
};
using wl_icon_map = TQX_map<int, wl_icon_info>;
wl_icon_map Wl_icons_teams[MAX_TVT_TEAMS];
// Points at the current team's map in Wl_icons_teams, or is null when no team is set; it owns
// nothing.
wl_icon_map* Wl_icons = nullptr;

// The weapon being dragged. weapon_class >= 0 means a drag is under way, and from_bank -1 means it
// came from a column, not from a ship. from_x and from_y keep the pickup position, by which a drag
// is told from a plain click.
struct carried_icon {
	int weapon_class = -1;
	int num = 0;
	int from_bank = -1;
	int from_slot = -1;
	int from_x = 0, from_y = 0;
};
carried_icon Carried_wl_icon;
// Offset from the pointer to the icon's corner at pickup, so that the icon does not jump to the
// pointer when the drag starts.
int Wl_delta_x = 0, Wl_delta_y = 0;
int Hot_wl_slot = -1;
int Hot_weapon_icon = -1;
int Hot_weapon_bank_icon = -1;
int Wl_mouse_down_on_region = -1;
// Set when the background with the extra button was found. The masks, and whether button 7 is
// created, polled and drawn, must all follow it.
int Uses_apply_all_button = 0;

int WeaponSelectMaskBitmap = -1;
ubyte* WeaponSelectMaskData = nullptr;
int Weaponselect_mask_w = 0, Weaponselect_mask_h = 0;
// Must cover the regions added in weapon_select_init: 6 + 12 + 4 + 4 + 7 = 33. A further region
// needs a larger value, as the adding code does not check the bound.
constexpr int MAX_WL_REGIONS = 33;
menu_region Weapon_select_region[MAX_WL_REGIONS];
int Num_weapon_select_regions = 0;
int Weapon_select_background_bitmap = -1;
int Weapon_select_overlay_id = -1;
UI_WINDOW Weapon_ui_window;
int Weapon_slot_bitmap = -1;

// Class whose animation and text were started last. While it differs from Selected_wl_class,
// weapon_select_do starts them anew.
int Weapon_anim_class = -1;
generic_anim Cur_Anim;
float WeapSelectScreenWeapRot = 0.0f;
int Weapon_desc_wipe_done = 0;
float Weapon_desc_wipe_time_elapsed = 0.0f;
constexpr float Wipe_time = 1.5f;

int Last_wl_ship_class = -1;
// How the ship class in Last_wl_ship_class is shown: -1 undecided, 0 a bitmap, 1 or 2 the rendered
// model. It is worked out again just when the class changes.
int Overhead_kind = -1;
float WeapSelectScreenShipRot = 0.0f;
struct wl_ship_class_info {
	int overhead_bitmap = -1;
	int model_num = -1;
};
TQX_map<int, wl_ship_class_info> Wl_ships;

struct wl_buttons {
	const char* filename;
	int x, y;
	int hotspot;
	UI_BUTTON button;
};
constexpr int NUM_WL_BUTTONS = 8;
// Indexed by res() and then by button number, which is also the case number in weapon_button_do.
// Entry 5 is disabled and hidden and serves to capture the mouse during a drag.
wl_buttons Buttons[2][NUM_WL_BUTTONS] = {
    {{"WLB_27", 24, 276, 27, {}}, {"WLB_26", 24, 125, 26, {}}, {"WLB_09", 24, 454, 9, {}}, {"WLB_08", 24, 303, 8, {}},
     {"ssb_39", 571, 347, 39, {}}, {"ssb_39", 0, 0, 99, {}}, {"TSB_34", 603, 374, 34, {}}, {"WLB_40", 0, 90, 40, {}}},
    {{"2_WLB_27", 39, 442, 27, {}}, {"2_WLB_26", 39, 200, 26, {}}, {"2_WLB_09", 39, 727, 9, {}}, {"2_WLB_08", 39, 485, 8, {}},
     {"2_ssb_39", 913, 556, 39, {}}, {"2_ssb_39", 0, 0, 99, {}}, {"2_TSB_34", 966, 599, 34, {}}, {"2_WLB_40", 0, 138, 40, {}}},
};

// Rows 0 to 3 are the primary column and 4 to 7 the secondary one; the row numbers used by
// column_class and Hot_weapon_icon follow the same order.
const int Wl_list_coords[2][8][2] = {
    {{27, 152}, {27, 182}, {27, 212}, {27, 242}, {36, 331}, {36, 361}, {36, 391}, {36, 421}},
    {{59, 251}, {59, 299}, {59, 347}, {59, 395}, {59, 538}, {59, 586}, {59, 634}, {59, 682}},
};
// Indexed by bank: primaries on the left, then secondaries on the right, in the order of wep and
// wep_count. The overhead view takes the ends of its lines from here too.
const int Wl_bank_coords[2][MAX_SHIP_WEAPONS][2] = {
    {{106, 127}, {106, 158}, {106, 189}, {322, 127}, {322, 158}, {322, 189}, {322, 220}},
    {{170, 203}, {170, 246}, {170, 290}, {552, 203}, {552, 246}, {552, 290}, {552, 333}},
};
// This table and the next two are indexed by resolution and then by single player or multiplayer.
// In multiplayer all three sit lower by the same amount, 61 pixels in the small layout and 98 in
// the large one, so they must be moved together.
const int Wl_preview[2][2][2] = {{{408, 82}, {408, 143}}, {{648, 128}, {648, 226}}};
const int Wl_title[2][2][2] = {{{408, 75}, {408, 136}}, {{648, 118}, {648, 216}}};
const int Wl_desc[2][2][2] = {{{408, 247}, {408, 308}}, {{648, 395}, {648, 493}}};
const int Wl_overhead_rect[2][4] = {{91, 117, 291, 226}, {156, 183, 467, 362}};
const int Wl_ship_name_coords[2][2] = {{85, 106}, {136, 170}};

// Row of the coordinate and button tables for the current resolution: 1 for GR_1024, 0 for the
// other.
int res()
{
	return gr_screen.res == GR_1024 ? 1 : 0;
}

bool valid_weapon(int c)
{
	return c >= 0 && c < weapon_info_size();
}

bool valid_ship(int c)
{
	return c >= 0 && c < ship_info_size();
}

bool multi_team_game()
{
	return (Game_mode & GM_MULTIPLAYER) && (Netgame.type_flags & (NG_TYPE_TVT | NG_TYPE_TEAM));
}

int mouse_x()
{
	int x = 0, y = 0;
	mouse_get_pos_unscaled(&x, &y);
	return x;
}

int mouse_y()
{
	int x = 0, y = 0;
	mouse_get_pos_unscaled(&x, &y);
	return y;
}

// Looks the class up with find, so that asking for a count does not add an entry to the pool. A
// missing pool or class counts as 0.
int wl_pool_count(int w)
{
	if (Wl_pool == nullptr) {
		return 0;
	}
	auto it = Wl_pool->find(w);
	return it == Wl_pool->end() ? 0 : it->second;
}

// An exact comparison: one pixel away from the pickup point counts as moved, and a pointer brought
// back to that very point counts as not moved.
int wl_carried_icon_moved()
{
	return (mouse_x() != Carried_wl_icon.from_x || mouse_y() != Carried_wl_icon.from_y) ? 1 : 0;
}

void wl_set_carried_icon(int from_bank, int from_slot, int weapon_class)
{
	Carried_wl_icon.from_bank = from_bank;
	Carried_wl_icon.from_slot = from_slot;
	Carried_wl_icon.weapon_class = weapon_class;
	Carried_wl_icon.from_x = mouse_x();
	Carried_wl_icon.from_y = mouse_y();
	Buttons[res()][5].button.capture_mouse();
}

// Returns -1 without a selected slot. Callers take a negative count as a bank that cannot receive
// a weapon, while 0 is an empty bank that can.
int bank_count(int bank)
{
	if (Selected_wl_slot < 0 || Wss_slots == nullptr) {
		return -1;
	}
	return Wss_slots[Selected_wl_slot].wep_count[bank];
}

// Fills the map entry of one class, creating it if needed. Frames are numbered on from the first
// handle, and those the animation lacks stay -1, which makes wl_render_icon draw the weapon's name
// in brackets for that state.
void wl_load_icons(int weapon_class)
{
	if (Wl_icons == nullptr || !valid_weapon(weapon_class)) {
		return;
	}
	weapon_info& wip = Weapon_info[static_cast<size_t>(weapon_class)];
	wl_icon_info& icon = (*Wl_icons)[weapon_class];
	if (!Use_3d_weapon_icons && wip.icon_filename[0] != '\0') {
		int frames = 0;
		const int first = bm_load_animation(wip.icon_filename, &frames);
		for (int i = 0; first >= 0 && i < frames && i < NUM_ICON_FRAMES; ++i) {
			icon.icon_bmaps[i] = first + i;
		}
	}
	// Sent for each class, since loading many icons in a row can take long enough for a network
	// game to time out.
	multi_send_anti_timeout_ping();
	if (icon.model_index < 0 && icon.icon_bmaps[0] < 0 && wip.tech_model[0] != '\0') {
		icon.model_index = model_load(wip.tech_model, nullptr, ErrorType::WARNING);
	}
}

// Releases just the first frame, because the other handles are offsets into the same animation.
// All handles are then set to -1, so unloading twice does no harm.
void wl_unload_team_icons(wl_icon_map& icons)
{
	for (auto& [cls, icon] : icons) {
		if (icon.icon_bmaps[0] >= 0) {
			bm_release(icon.icon_bmaps[0]);
		}
		for (int& b : icon.icon_bmaps) {
			b = -1;
		}
		if (icon.model_index >= 0) {
			model_unload(icon.model_index);
			icon.model_index = -1;
		}
	}
}

void wl_load_all_icons()
{
	if (Wl_icons == nullptr || Wl_pool == nullptr) {
		return;
	}
	// The old handles must be released before the clear, which would lose them. Clearing also
	// drops the usability flags, so wl_set_disabled_weapons has to run again before the icons look
	// usable.
	wl_unload_team_icons(*Wl_icons);
	Wl_icons->clear();
	for (const auto& [w, n] : *Wl_pool) {
		if (n > 0) {
			wl_load_icons(w);
		}
	}
}

// Draws one weapon icon for a column row or a bank. The caller passes -1 for the mask that does
// not apply. Later tests override earlier ones: disabled (3) beats selected (2), which beats
// hovered (1), so a selected weapon the ship cannot use still looks disabled.
void wl_render_icon(int index, int x, int y, int num, int draw_num_flag, int hot_mask, int hot_bank_mask, int select_mask)
{
	if (Selected_wl_slot < 0 || Wl_icons == nullptr || !valid_weapon(index)) {
		return;
	}
	if (Wl_icons->find(index) == Wl_icons->end()) {
		wl_load_icons(index);
	}
	wl_icon_info& icon = (*Wl_icons)[index];
	int frame = 0;
	// The >= 0 tests matter: without them an idle hover value of -1 would match the -1 passed for
	// the unused mask, and icons would light up with nothing under the pointer.
	if (!wl_icon_being_carried() && ((Hot_weapon_icon >= 0 && Hot_weapon_icon == hot_mask) ||
	                                 (Hot_weapon_bank_icon >= 0 && Hot_weapon_bank_icon == hot_bank_mask))) {
		frame = 1;
	}
	if (Selected_wl_class >= 0 && Selected_wl_class == select_mask) {
		frame = 2;
	}
	if (!icon.can_use_for_ship || icon.can_use_for_bank == tristate::no) {
		frame = 3;
	}
	if (icon.icon_bmaps[frame] >= 0) {
		gr_set_color_fast(&Color_blue);
		gr_set_bitmap(icon.icon_bmaps[frame]);
		gr_bitmap(x, y, GR_RESIZE_MENU);
	} else {
		gr_set_color_fast(&Icon_colors[frame == 3 ? 4 : frame]);
		loadout_draw_brackets(x, y, x + 56, y + 24);
		const char* name = Weapon_info[static_cast<size_t>(index)].get_display_name();
		int w = 0, h = 0;
		gr_get_string_size(&w, &h, name);
		gr_string(x + (56 - w) / 2, y + (28 - h) / 2, name, GR_RESIZE_MENU);
	}
	if (draw_num_flag) {
		char buf[16];
		snprintf(buf, sizeof(buf), "%d", wl_icon_count_shown(num));
		int w = 0;
		gr_get_string_size(&w, nullptr, buf);
		gr_set_color_fast(&Color_white);
		gr_string(x - 4 - w, y + 8, buf, GR_RESIZE_MENU);
	}
}

void draw_wl_icons()
{
	const int r = res();
	// Shows up to four rows from the scroll position. With 6 primaries and Plist_start 3, rows 0
	// to 2 show entries 3 to 5 and row 3 ends the loop.
	for (int p = 0; p < 4; ++p) {
		const size_t at = static_cast<size_t>(Plist_start + p);
		if (at >= Plist.size()) {
			break;
		}
		wl_render_icon(Plist[at], Wl_list_coords[r][p][0], Wl_list_coords[r][p][1], wl_pool_count(Plist[at]), 1, p, -1, Plist[at]);
	}
	for (int p = 0; p < 4; ++p) {
		const size_t at = static_cast<size_t>(Slist_start + p);
		if (at >= Slist.size()) {
			break;
		}
		wl_render_icon(Slist[at], Wl_list_coords[r][p + 4][0], Wl_list_coords[r][p + 4][1], wl_pool_count(Slist[at]), 1, p + 4,
		               -1, Slist[at]);
	}
}

void wl_draw_ship_weapons(int index)
{
	if (index == -1 || Wss_slots == nullptr) {
		return;
	}
	Assertion(index >= 0 && index < MAX_WSS_SLOTS, "index >= 0 && index < MAX_WSS_SLOTS");
	if (index < 0 || index >= MAX_WSS_SLOTS || !valid_ship(Wss_slots[index].ship_class)) {
		return;
	}
	const ship_info& sip = Ship_info[static_cast<size_t>(Wss_slots[index].ship_class)];
	const int r = res();
	for (int b = 0; b < MAX_SHIP_WEAPONS; ++b) {
		// Bank numbers have a gap when a ship has fewer primaries than the maximum: secondaries
		// start at MAX_SHIP_PRIMARY_BANKS whatever num_primary_banks is. Each kind is therefore
		// tested against its own count.
		const bool exists = b < MAX_SHIP_PRIMARY_BANKS ? b < sip.num_primary_banks : b - MAX_SHIP_PRIMARY_BANKS < sip.num_secondary_banks;
		if (!exists) {
			continue;
		}
		const int x = Wl_bank_coords[r][b][0];
		const int y = Wl_bank_coords[r][b][1];
		if (Weapon_slot_bitmap >= 0) {
			gr_set_bitmap(Weapon_slot_bitmap);
			gr_bitmap(x - 2, y - 2, GR_RESIZE_MENU);
		} else {
			gr_set_color_fast(&Icon_colors[0]);
			loadout_draw_brackets(x, y, x + 56, y + 24);
		}
		// The bank still holds its weapon during a drag, so it is drawn as empty here; otherwise
		// the weapon would appear both in the bank and at the pointer.
		if (Carried_wl_icon.from_bank == b && Carried_wl_icon.from_slot == index) {
			continue;
		}
		const int w = Wss_slots[index].wep[b];
		if (w >= 0 && Wss_slots[index].wep_count[b] > 0) {
			wl_render_icon(w, x, y, Wss_slots[index].wep_count[b], b >= MAX_SHIP_PRIMARY_BANKS, -1, b, w);
		}
	}
}

// Draws the text with a sweep from left to right, the leading character being brighter. At
// position 10, a line of 30 characters shows characters 0 to 9 in white and character 10 bright,
// with the rest not yet drawn, while a line of 8 is shown whole. Time is added after drawing, so
// the sweep starts at position 0.
void wl_render_weapon_desc(float frametime)
{
	const int r = res();
	const int mp = (Game_mode & GM_MULTIPLAYER) ? 1 : 0;
	const int line = gr_get_font_height() + 1;
	const int bright = wl_desc_bright_position(Weapon_desc_wipe_time_elapsed);
	for (int i = 0; i < WEAPON_DESC_MAX_LINES; ++i) {
		const int x = i < 2 ? Wl_title[r][mp][0] : Wl_desc[r][mp][0];
		const int y = i < 2 ? Wl_title[r][mp][1] + i * line : Wl_desc[r][mp][1] + (i - 2) * line;
		const char* text = Weapon_desc_lines[i];
		const int len = static_cast<int>(strlen(text));
		if (Weapon_desc_wipe_done || len <= bright) {
			gr_set_color_fast(&Color_white);
			gr_string(x, y, text, GR_RESIZE_MENU);
			continue;
		}
		char part[WEAPON_DESC_MAX_LENGTH];
		strncpy(part, text, static_cast<size_t>(bright));
		part[bright] = '\0';
		gr_set_color_fast(&Color_white);
		gr_string(x, y, part, GR_RESIZE_MENU);
		int w = 0;
		gr_get_string_size(&w, nullptr, part);
		const char ch[2] = {text[bright], '\0'};
		gr_set_color_fast(&Color_bright_white);
		gr_string(x + w, y, ch, GR_RESIZE_MENU);
	}
	if (!Weapon_desc_wipe_done) {
		Weapon_desc_wipe_time_elapsed += frametime;
		if (Weapon_desc_wipe_time_elapsed >= Wipe_time) {
			Weapon_desc_wipe_done = 1;
		}
	}
}

int measure(const char* text)
{
	int w = 0;
	gr_get_string_size(&w, nullptr, text);
	return w;
}

// Starts the preview and the text of a newly selected class. The text comes from
// Selected_wl_class, not from the argument, so the two should agree when this is called. Selecting
// the same class again restarts nothing but the timer.
void start_weapon_animation(int weapon_class)
{
	anim_timer_start = timer_get_milliseconds();
	if (weapon_class < 0 || weapon_class == Weapon_anim_class || !valid_weapon(weapon_class)) {
		return;
	}
	gamesnd_play_iface(InterfaceSounds::WEAPON_ANIM_START);
	weapon_info& wip = Weapon_info[static_cast<size_t>(weapon_class)];
	// Weapons that share an animation file keep the loaded one; otherwise the old animation is
	// unloaded before the new one is streamed in.
	if (strcmp(Cur_Anim.filename, wip.anim_filename) != 0) {
		if (Cur_Anim.num_frames > 0) {
			generic_anim_unload(&Cur_Anim);
		}
		// Cuts the extension off in the weapon's own table entry, so the name stays without it
		// from then on.
		if (char* dot = strchr(wip.anim_filename, '.')) {
			*dot = '\0';
		}
		if (wip.anim_filename[0] != '\0') {
			generic_anim_init_and_stream(&Cur_Anim, wip.anim_filename, BM_TYPE_NONE, res() == 1);
		}
	}
	wl_weapon_desc_start_wipe();
	Weapon_anim_class = weapon_class;
}

int wl_get_weapon_class_from_list(const TQX_vector<int>& list, int list_start, int row)
{
	const size_t at = static_cast<size_t>(list_start + row);
	return at < list.size() ? list[at] : -1;
}

int column_class(int index)
{
	return index < 4 ? wl_get_weapon_class_from_list(Plist, Plist_start, index)
	                 : wl_get_weapon_class_from_list(Slist, Slist_start, index - 4);
}

// Mask region of a column row: rows 0 to 3 are regions 28 to 31, and rows 4 to 7 are regions 10 to
// 13. Row 5 gives 11. It must stay the inverse of column_of in weapon_select_do.
int column_mask(int index)
{
	return index < 4 ? index + 28 : index + 6;
}

// Starts a drag from a column. The pool is not reduced here, so a drag that ends nowhere needs
// nothing put back. Observers, an empty row, a class with none left and a drag already under way
// are refused.
void wl_pick_icon_from_list(int index)
{
	if ((Game_mode & GM_MULTIPLAYER) && Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_OBSERVER)) {
		return;
	}
	const int cls = column_class(index);
	if (wl_icon_being_carried() || cls < 0 || wl_pool_count(cls) < 1) {
		return;
	}
	wl_set_carried_icon(-1, -1, cls);
	common_flash_button_init();
	const int r = res();
	Wl_delta_x = Wl_list_coords[r][index][0] - mouse_x();
	Wl_delta_y = Wl_list_coords[r][index][1] - mouse_y();
}

// Starts a drag from a bank of the selected ship. The weapon stays in the slot's data until
// wl_drop moves it. An empty bank or a disabled slot starts no drag.
void pick_from_ship_slot(int num)
{
	Assertion(num < MAX_SHIP_WEAPONS, "num < MAX_SHIP_WEAPONS");
	if (num < 0 || num >= MAX_SHIP_WEAPONS) {
		num = 0;
	}
	if (Selected_wl_slot < 0 || wl_icon_being_carried() || ss_disabled_slot(Selected_wl_slot, false)) {
		return;
	}
	const wss_unit& slot = Wss_slots[Selected_wl_slot];
	if (slot.wep[num] < 0 || slot.wep_count[num] < 1) {
		return;
	}
	wl_set_carried_icon(num, Selected_wl_slot, slot.wep[num]);
	common_flash_button_init();
	const int r = res();
	Wl_delta_x = Wl_bank_coords[r][num][0] - mouse_x();
	Wl_delta_y = Wl_bank_coords[r][num][1] - mouse_y();
}

// Ends a drag that no bank accepted. A weapon taken from a bank goes back to the pool by a drop
// with no target bank and its class as the target list; one taken from a column is just forgotten.
void wl_dump_carried_icon()
{
	if (!wl_icon_being_carried()) {
		return;
	}
	if (Carried_wl_icon.from_bank >= 0) {
		wl_drop(Carried_wl_icon.from_bank, -1, -1, Carried_wl_icon.weapon_class, Carried_wl_icon.from_slot, -1, false);
	} else if (wl_carried_icon_moved()) {
		gamesnd_play_iface(InterfaceSounds::ICON_DROP);
	}
	wl_reset_carried_icon();
}

// Drops the carried weapon on a bank of the selected ship and returns 1 if it was handed to
// wl_drop. When refused, the icon stays carried, and wl_dump_carried_icon deals with it later in
// the frame.
int drop_icon_on_slot(int bank_num)
{
	if (Selected_wl_slot < 0) {
		return 0;
	}
	const bool disabled = (Game_mode & GM_MULTIPLAYER) ? multi_ts_disabled_slot(Selected_wl_slot, -1) != 0
	                                                  : ss_disabled_slot(Selected_wl_slot, false) != 0;
	if (disabled || bank_count(bank_num) < 0) {
		return 0;
	}
	if (wl_carried_icon_moved()) {
		wl_drop(Carried_wl_icon.from_bank, Carried_wl_icon.weapon_class, bank_num, -1, Selected_wl_slot, -1, false);
		wl_reset_carried_icon();
		return 1;
	}
	// The pointer has not moved, so this was a click. The drag ends without a drop; left in place,
	// it would make wl_dump_carried_icon empty the clicked bank into the pool.
	wl_reset_carried_icon();
	return 0;
}

// With the button down it may pick up the bank's weapon, and with the button up it drops the
// carried one. It returns 1 after a real drop, so the caller can stop the same release from
// counting as a click on the bank.
int do_mouse_over_ship_weapon(int index)
{
	if (Selected_wl_slot < 0 || ss_disabled_slot(Selected_wl_slot, false)) {
		return 0;
	}
	Hot_weapon_bank_icon = index;
	int result = 0;
	if (Mouse_down_last_frame) {
		if (Wl_mouse_down_on_region == index + 32) {
			pick_from_ship_slot(index);
		}
	} else if (wl_icon_being_carried()) {
		const bool moved = wl_carried_icon_moved();
		drop_icon_on_slot(index);
		result = (!wl_icon_being_carried() && moved) ? 1 : 0;
	}
	if (wl_icon_being_carried() && wl_carried_icon_moved() && bank_count(index) >= 0) {
		const bool missile = Weapon_info[static_cast<size_t>(Carried_wl_icon.weapon_class)].subtype == WP_MISSILE;
		// True when both sides are missiles or both are not, so a primary bank is not marked while
		// a missile is dragged over it.
		if (missile == (index >= MAX_SHIP_PRIMARY_BANKS)) {
			Hot_weapon_bank = index;
		}
	}
	return result;
}

void maybe_select_new_weapon(int index)
{
	if (wl_icon_being_carried() || Wl_mouse_down_on_region != column_mask(index)) {
		return;
	}
	const int cls = column_class(index);
	if (cls >= 0) {
		Selected_wl_class = cls;
		wl_pick_icon_from_list(index);
	}
}

void maybe_select_new_ship_weapon(int index)
{
	if (Selected_wl_slot < 0 || wl_icon_being_carried() || Wl_mouse_down_on_region != index + 32) {
		return;
	}
	const wss_unit& slot = Wss_slots[Selected_wl_slot];
	if (slot.wep[index] < 0 || slot.wep_count[index] < 1) {
		return;
	}
	Selected_wl_class = slot.wep[index];
	// Narrows the icons to this bank: weapons of the same kind that the bank cannot take are now
	// disabled too, until another slot is selected.
	wl_set_disabled_weapons(slot.ship_class, index);
}

void maybe_select_wl_slot(int block, int slot)
{
	if (Wss_num_wings <= 0) {
		return;
	}
	const int idx = block * MAX_WING_SLOTS + slot;
	if (Wss_slots[idx].ship_class >= 0) {
		wl_set_selected_slot(idx);
	}
}

void weapon_button_do(int i)
{
	const int size_p = static_cast<int>(Plist.size());
	const int size_s = static_cast<int>(Slist.size());
	auto scrolled = [](int moved) { gamesnd_play_iface(moved ? InterfaceSounds::SCROLL : InterfaceSounds::GENERAL_FAIL); };
	switch (i) {
	case 0:
		scrolled(common_scroll_up_pressed(&Plist_start, size_p, 4));
		break;
	case 1:
		scrolled(common_scroll_down_pressed(&Plist_start, size_p, 4));
		break;
	case 2:
		scrolled(common_scroll_up_pressed(&Slist_start, size_s, 4));
		break;
	case 3:
		scrolled(common_scroll_down_pressed(&Slist_start, size_s, 4));
		break;
	case 4:
		wl_reset_to_defaults();
		break;
	case 6:
		if (Game_mode & GM_MULTIPLAYER) {
			multi_ts_lock_pressed();
			if (multi_ts_is_locked()) {
				Buttons[res()][6].button.disable();
			}
		}
		break;
	case 7:
		wl_apply_current_loadout_to_all_ships_in_current_wing();
		break;
	default:
		popup(POPUP_FLAG_POSITIVE_ICON, 1, XSTR("&Ok", 503), "Button %d is not yet implemented", i);
		break;
	}
}

// Draws the dragged weapon at the pointer if the selected ship's class allows it. If not, nothing
// is drawn, and a message appears once the pointer is more than 2 pixels from the pickup point on
// either axis: moving by 2 stays silent, moving by 3 shows it. The small tolerance lets such a
// weapon be clicked to read about it.
void draw_carried_icon()
{
	if (!wl_icon_being_carried() || Selected_wl_slot < 0) {
		return;
	}
	const int cls = Carried_wl_icon.weapon_class;
	const int ship_class = Wss_slots[Selected_wl_slot].ship_class;
	const bool usable = valid_ship(ship_class) && wl_class_allows_weapon(&Ship_info[static_cast<size_t>(ship_class)], cls);
	const int x = mouse_x() + Wl_delta_x;
	const int y = mouse_y() + Wl_delta_y;
	if (usable) {
		wl_icon_info& icon = (*Wl_icons)[cls];
		if (icon.icon_bmaps[2] >= 0) {
			gr_set_bitmap(icon.icon_bmaps[2]);
			gr_bitmap(x, y, GR_RESIZE_MENU);
		} else {
			gr_set_color_fast(&Icon_colors[2]);
			loadout_draw_brackets(x, y, x + 56, y + 24);
			gr_string(x + 4, y + 8, Weapon_info[static_cast<size_t>(cls)].get_display_name(), GR_RESIZE_MENU);
		}
		return;
	}
	if (std::abs(mouse_x() - Carried_wl_icon.from_x) > 2 || std::abs(mouse_y() - Carried_wl_icon.from_y) > 2) {
		popup(POPUP_FLAG_POSITIVE_ICON, 1, XSTR("&Ok", 503), XSTR("A %s is unable to carry %s weaponry", 633),
		      valid_ship(ship_class) ? Ship_info[static_cast<size_t>(ship_class)].get_display_name() : "",
		      Weapon_info[static_cast<size_t>(cls)].get_display_name());
		// Ends the drag after the message; otherwise the same message would come back in the next
		// frame.
		wl_dump_carried_icon();
	}
}

} // namespace

// ---- Display helpers ----

int wl_icon_count_shown(int num)
{
	Assertion(num >= 0, "number_to_draw >= 0");
	// Keeps the number to four digits for the space beside the icon: 12000 is shown as 9999.
	return std::clamp(num, 0, 9999);
}

int wl_desc_bright_position(float elapsed)
{
	return static_cast<int>(elapsed * 50.0f / Wipe_time);
}

// Splits title and description into Weapon_desc_lines; null texts count as empty. The width
// function is passed in, so the split itself does not depend on the current font. Only the title
// is measured; description lines break at newlines alone.
void wl_split_weapon_text(const char* title, const char* desc, int title_width, int (*width_of)(const char*))
{
	for (auto& line : Weapon_desc_lines) {
		line[0] = '\0';
	}
	constexpr size_t max_chars = WEAPON_DESC_MAX_LENGTH - 1;
	strncpy(Weapon_desc_lines[0], title != nullptr ? title : "", max_chars);
	Weapon_desc_lines[0][max_chars] = '\0';
	const int w = width_of(Weapon_desc_lines[0]);
	if (w > title_width && w > 0) {
		const int len = static_cast<int>(strlen(Weapon_desc_lines[0]));
		// Guesses the break from the average character width: 32 characters measuring 256 pixels
		// with 200 allowed give 25, and the search then goes back to the nearest space. Without a
		// space the title stays on one line. The second line is not measured again.
		int at = std::min(len - 1, static_cast<int>(static_cast<float>(len) / static_cast<float>(w) * static_cast<float>(title_width)));
		while (at > 0 && Weapon_desc_lines[0][at] != ' ') {
			--at;
		}
		if (at > 0) {
			strncpy(Weapon_desc_lines[1], Weapon_desc_lines[0] + at + 1, max_chars);
			Weapon_desc_lines[0][at] = '\0';
		}
	}
	// Five lines of at most 49 characters; what does not fit is dropped, never spilled.
	int line = 2;
	size_t col = 0;
	for (const char* p = desc != nullptr ? desc : ""; *p != '\0' && line < WEAPON_DESC_MAX_LINES; ++p) {
		if (*p == '\n') {
			// A newline at the very start is skipped, so that the text begins on the first
			// description line. Later blank lines are kept and use up a line each.
			if (p == desc) {
				continue;
			}
			Weapon_desc_lines[line][col] = '\0';
			++line;
			col = 0;
			continue;
		}
		if (col < max_chars) {
			Weapon_desc_lines[line][col++] = *p;
			Weapon_desc_lines[line][col] = '\0';
		}
	}
}

void wl_weapon_desc_start_wipe()
{
	Weapon_desc_wipe_time_elapsed = 0.0f;
	Weapon_desc_wipe_done = 0;
	if (!valid_weapon(Selected_wl_class)) {
		wl_split_weapon_text("", "", 200, measure);
		return;
	}
	const weapon_info& wip = Weapon_info[static_cast<size_t>(Selected_wl_class)];
	wl_split_weapon_text(wip.title, wip.desc.c_str(), res() == 1 ? 320 : 200, measure);
}

// ---- Usability ----

void wl_set_disabled_weapons(int ship_class, int bank_index)
{
	if (ship_class < 0) {
		return;
	}
	Assertion(valid_ship(ship_class), "ship_class >= 0 && ship_class < ship_info_size()");
	Assertion(bank_index < MAX_SHIP_WEAPONS, "bank_index < MAX_SHIP_PRIMARY_BANKS + MAX_SHIP_SECONDARY_BANKS");
	if (!valid_ship(ship_class) || bank_index >= MAX_SHIP_WEAPONS || Wl_icons == nullptr) {
		return;
	}
	const ship_info* sip = &Ship_info[static_cast<size_t>(ship_class)];
	for (int w = 0; w < weapon_info_size(); ++w) {
		wl_icon_info& icon = (*Wl_icons)[w];
		icon.can_use_for_ship = wl_class_allows_weapon(sip, w);
		const bool missile = Weapon_info[static_cast<size_t>(w)].subtype == WP_MISSILE;
		// The bank is only asked about weapons of its own kind. With a primary bank chosen,
		// missiles stay unknown and so keep their normal look in the other column.
		if (bank_index < 0 || !icon.can_use_for_ship || missile != (bank_index >= MAX_SHIP_PRIMARY_BANKS)) {
			icon.can_use_for_bank = tristate::unknown;
		} else {
			icon.can_use_for_bank = wl_bank_allows_weapon(sip, bank_index, w) ? tristate::yes : tristate::no;
		}
	}
}

// ---- Selection and carrying ----

void wl_set_team_pointers(int team)
{
	Assertion(team >= 0 && team < MAX_TVT_TEAMS, "(team >= 0) && (team < MAX_TVT_TEAMS)");
	if (team >= 0 && team < MAX_TVT_TEAMS) {
		Wl_icons = &Wl_icons_teams[team];
	}
}

void wl_reset_team_pointers()
{
	Assertion(!Weapon_select_open, "!Weapon_select_open");
	// The pointer is kept while the screen is open, since drawing the carried icon uses Wl_icons
	// without a null test.
	if (!Weapon_select_open) {
		Wl_icons = nullptr;
	}
}

void wl_reset_carried_icon()
{
	Carried_wl_icon = carried_icon();
}

int wl_icon_being_carried()
{
	return Carried_wl_icon.weapon_class >= 0 ? 1 : 0;
}

// Selects a slot and sets the usability flags for its ship, with no bank chosen. Use it instead of
// writing Selected_wl_slot, or the flags will not match the ship.
void wl_set_selected_slot(int slot_num)
{
	Selected_wl_slot = slot_num;
	if (slot_num >= 0 && Wss_slots != nullptr) {
		wl_set_disabled_weapons(Wss_slots[slot_num].ship_class, -1);
	}
}

// Picks a slot in order of preference: the player's own ship in multiplayer unless observing, then
// the first enabled slot of the console player with a ship, then the first slot with any ship. If
// none has a ship the selection stays -1.
void wl_reset_selected_slot()
{
	Selected_wl_slot = -1;
	if (Wss_slots == nullptr) {
		return;
	}
	if ((Game_mode & GM_MULTIPLAYER) && Net_player != nullptr && !(Net_player->flags & NETINFO_FLAG_OBSERVER)) {
		const int own = Net_player->p_info.ship_index;
		if (own >= 0 && own < MAX_WSS_SLOTS && Wss_slots[own].ship_class >= 0) {
			wl_set_selected_slot(own);
			return;
		}
	}
	for (int s = 0; s < MAX_WSS_SLOTS; ++s) {
		if (!ss_disabled_slot(s, false) && ss_wing_slot_is_console_player(s) && Wss_slots[s].ship_class >= 0) {
			wl_set_selected_slot(s);
			return;
		}
	}
	for (int s = 0; s < MAX_WSS_SLOTS; ++s) {
		if (Wss_slots[s].ship_class >= 0) {
			wl_set_selected_slot(s);
			return;
		}
	}
}

// The selected slot may have lost its ship since it was chosen, for instance on the ship selection
// screen; a slot that still has one is kept.
void wl_maybe_reset_selected_slot()
{
	if (Selected_wl_slot < 0 || Wss_slots == nullptr || Wss_slots[Selected_wl_slot].ship_class < 0) {
		wl_reset_selected_slot();
	}
}

void wl_maybe_reset_selected_weapon_class()
{
	if (Selected_wl_class >= 0 && !Always_reset_selected_wep_on_loadout_open) {
		return;
	}
	if (Wss_slots == nullptr) {
		return;
	}
	for (int b = 0; b < MAX_SHIP_WEAPONS; ++b) {
		if (Wss_slots[0].wep_count[b] >= 0 && Wss_slots[0].ship_class >= 0) {
			Selected_wl_class = Wss_slots[0].wep[b];
			return;
		}
	}
	if (!Plist.empty()) {
		Selected_wl_class = Plist[0];
	} else if (!Slist.empty()) {
		Selected_wl_class = Slist[0];
	}
}

// ---- Overhead view ----

float wl_overhead_revolution_time(const ship_info* sip)
{
	float t = 5.2f;
	if (sip->is_big_ship()) {
		t *= 1.7f;
	}
	if (sip->is_huge_ship()) {
		t *= 3.0f;
	}
	return t;
}

// A hovered bank takes over: then it alone is highlighted, whatever weapon is selected. With no
// bank hovered, each bank holding the selected weapon is.
bool wl_overhead_bank_highlighted(int b, int bank_weapon, int selected_weapon_class, int hovered_bank)
{
	return (bank_weapon == selected_weapon_class && hovered_bank < 0) || b == hovered_bank;
}

// Shape of the line from a bank's marker (mx, my) to a firing point (px, py): horizontal, rounded
// corner, vertical. For a primary with marker (212, 139), point (200, 180), bank_y 127 and d 12,
// the corner is 0, the horizontal part ends at x 204, the curve sits at (200, 139) and the
// vertical part runs from y 145. Points level with the marker on either axis fall into corner 2.
overhead_line wl_overhead_line(bool primary, int mx, int my, int px, int py, int bank_y, int d)
{
	overhead_line l{};
	if (px > mx && py > my) {
		l.corner = 1;
	} else if (px < mx && py > my) {
		l.corner = 0;
	} else if (px > mx && py < my) {
		l.corner = 3;
	} else {
		l.corner = 2;
	}
	const int q = l.corner;
	const int half = d / 2;
	const int one_and_half = static_cast<int>(std::lround(d * 1.5));
	if (primary) {
		l.hx = q == 0 ? px + 4 : px - 4;
		l.ax = (q == 0 || q == 2) ? px : px - 4;
		l.ay = (q == 0 || q == 1) ? bank_y + d : bank_y + half;
		l.vy = (q == 0 || q == 1) ? bank_y + one_and_half : bank_y + half;
	} else {
		l.hx = (q == 1 || q == 3) ? px - 4 : px + 4;
		l.ax = px;
		l.ay = (q == 1 || q == 2) ? bank_y + half : bank_y + d;
		l.vy = (q == 1 || q == 2) ? bank_y + half : bank_y + one_and_half;
	}
	(void)mx;
	(void)my;
	return l;
}

namespace {

struct bank_point {
	int bank;
	int x, y;
};

} // namespace

// Renders the ship and then joins each highlighted bank to its firing points on the model. The
// caller owns rotation_buffer, which keeps the angle between frames. bank_coords and weapon_array
// are both indexed by bank number, secondaries following MAX_SHIP_PRIMARY_BANKS.
void draw_3d_overhead_view(int model_num, int ship_class, float* rotation_buffer, float frametime, const int* weapon_array,
                           int selected_weapon_class, int hovered_weapon_slot, int x1, int y1, int x2, int y2,
                           int resize_mode, const int (*bank_coords)[2], int bank_prim_offset, int bank_sec_offset,
                           int bank_y_offset, int style, const TQX_string& tcolor)
{
	lighting_profiles::set_non_mission_profile scoped_profile;
	const ship_info& sip = Ship_info[static_cast<size_t>(ship_class)];
	polymodel* pm = model_num >= 0 ? model_get(model_num) : nullptr;
	if (pm == nullptr) {
		mprintf(("Couldn't load model file '%s' in missionweaponchoice\n", sip.qmf_file));
		return;
	}
	const float zoom = sip.closeup_zoom * 1.3f;
	matrix orient = vmd_identity_matrix;
	if (style == OH_STYLE_TOP_VIEW) {
		const angles view = {-PI_2, 0.0f, 0.0f};
		vm_angles_2_matrix(&orient, &view);
	} else if (style == OH_STYLE_ROTATING) {
		const float rev = wl_overhead_revolution_time(&sip);
		*rotation_buffer += PI2 * frametime / rev;
		while (*rotation_buffer > PI2) {
			*rotation_buffer -= PI2;
		}
		const angles view = {-0.6f, 0.0f, 0.0f};
		vm_angles_2_matrix(&orient, &view);
		const angles turn = {0.0f, 0.0f, *rotation_buffer};
		vm_rotate_matrix_by_angles(&orient, &turn);
	} else {
		Error(LOCATION, "Got call to draw overhead ship with invalid style!");
		return;
	}

	gr_set_clip(x1, y1, x2, y2, resize_mode);
	g3_start_frame(1);
	g3_set_view_matrix(&sip.closeup_pos, &vmd_identity_matrix, zoom);
	model_render_params render_info;
	render_info.set_detail_level_lock(0);
	if (sip.uses_team_colors) {
		render_info.set_team_color(tcolor.empty() ? sip.default_team_name : tcolor, "none", 0, 0);
	}
	common_setup_room_lights();
	model_clear_instance(model_num);
	gr_set_proj_matrix(Proj_fov, gr_screen.clip_aspect, Min_draw_distance, Max_draw_distance);
	gr_set_view_matrix(&Eye_position, &Eye_matrix);
	render_info.set_flags(MR_AUTOCENTER | MR_NO_FOG);
	model_render_immediate(&render_info, model_num, &orient, &vmd_zero_vector);

	// The firing points on screen, in the caller's coordinates.
	TQX_vector<bank_point> points;
	// The model is drawn with MR_AUTOCENTER, so the firing points must be shifted by the same
	// centre, or the lines would end beside the guns.
	const vec3d center = (pm->flags & PM_FLAG_AUTOCENTER) ? pm->autocenter : vmd_zero_vector;
	for (int kind = 0; kind < 2; ++kind) {
		const int n = kind == 0 ? std::min(pm->n_guns, MAX_SHIP_PRIMARY_BANKS) : std::min(pm->n_missiles, MAX_SHIP_SECONDARY_BANKS);
		for (int x = 0; x < n; ++x) {
			const int b = kind == 0 ? x : x + MAX_SHIP_PRIMARY_BANKS;
			if (!wl_overhead_bank_highlighted(b, weapon_array[b], selected_weapon_class, hovered_weapon_slot)) {
				continue;
			}
			const w_bank& bank = kind == 0 ? pm->gun_banks[x] : pm->missile_banks[x];
			for (int j = 0; j < bank.num_slots; ++j) {
				vec3d local, world;
				vm_vec_sub(&local, &bank.pnt[j], &center);
				vm_vec_unrotate(&world, &local, &orient);
				vertex v;
				g3_rotate_vertex(&v, &world);
				g3_project_vertex(&v);
				if (v.flags & PF_PROJECT_INVALID) {
					continue;
				}
				int px = static_cast<int>(v.screen.x);
				int py = static_cast<int>(v.screen.y);
				gr_unsize_screen_pos(&px, &py, nullptr, nullptr, resize_mode == GR_RESIZE_MENU ? GR_RESIZE_MENU_NO_OFFSET : resize_mode);
				// Projected positions are relative to the clip rectangle, so its corner is added.
				// The lines are drawn after the clip is reset, in coordinates of the whole menu.
				points.push_back({b, px + x1, py + y1});
			}
		}
	}
	batching_render_all(false);
	gr_end_view_matrix();
	gr_end_proj_matrix();
	g3_end_frame();
	// The clip has to be lifted before the lines are drawn, because they start at the bank icons
	// outside the ship's rectangle.
	gr_reset_clip();

	int counters[2] = {0, 0};
	int last_bank = -1;
	color line_color;
	for (const bank_point& pt : points) {
		const bool primary = pt.bank < MAX_SHIP_PRIMARY_BANKS;
		// Points were collected bank by bank, so a change of bank means a new line colour.
		// Primaries and secondaries count separately, and from the fourth highlighted bank of a
		// kind onwards the last colour is reused.
		if (pt.bank != last_bank) {
			int& counter = counters[primary ? 0 : 1];
			const auto& rgba = Overhead_line_colors[static_cast<size_t>(std::min(counter, 3))];
			gr_init_alphacolor(&line_color, rgba[0], rgba[1], rgba[2], rgba[3]);
			++counter;
			last_bank = pt.bank;
		}
		gr_set_color_fast(&line_color);
		const int bank_y = bank_coords[pt.bank][1];
		const int mx = bank_coords[pt.bank][0] + (primary ? bank_prim_offset : bank_sec_offset);
		const int my = bank_y + bank_y_offset;
		const overhead_line l = wl_overhead_line(primary, mx, my, pt.x, pt.y, bank_y, bank_y_offset);
		gr_circle(mx, my, 5, resize_mode);
		gr_line(mx, my, l.hx, my, resize_mode);
		gr_curve(l.ax, l.ay, 5, l.corner, resize_mode);
		gr_line(pt.x, l.vy, pt.x, pt.y, resize_mode);
		gr_circle(pt.x, pt.y, 5, resize_mode);
	}
}

void wl_init_ship_class_data()
{
	wl_free_ship_class_data();
}

void wl_free_ship_class_data()
{
	for (auto& [cls, info] : Wl_ships) {
		if (info.overhead_bitmap >= 0) {
			bm_release(info.overhead_bitmap);
			info.overhead_bitmap = -1;
		}
		if (info.model_num >= 0) {
			model_unload(info.model_num);
			info.model_num = -1;
		}
	}
	Wl_ships.clear();
}

// Shows the selected ship and its name. Bitmap and model are loaded on first use and cached per
// class in Wl_ships; how to show the class is decided once, when it differs from that of the last
// frame.
void wl_render_overhead_view(float frametime)
{
	if (Selected_wl_slot < 0 || Wss_slots == nullptr) {
		return;
	}
	const int cls = Wss_slots[Selected_wl_slot].ship_class;
	if (!valid_ship(cls)) {
		Warning(LOCATION, "Invalid ship class (%d) passed for render_overhead_view", cls);
		return;
	}
	ship_info& sip = Ship_info[static_cast<size_t>(cls)];
	wl_ship_class_info& info = Wl_ships[cls];
	const int r = res();
	if (cls != Last_wl_ship_class) {
		// There is no sound for the first ship after opening, since weapon_select_init sets the
		// last class to -1.
		if (Last_wl_ship_class != -1) {
			gamesnd_play_iface(InterfaceSounds::ICON_DROP);
		}
		Last_wl_ship_class = cls;
		Overhead_kind = -1;
		if (Use_3d_overhead_ship || sip.overhead_filename[0] == '\0') {
			if (info.model_num < 0) {
				info.model_num = model_load(sip.qmf_file, &sip, ErrorType::WARNING);
				if (info.model_num >= 0) {
					model_page_in_textures(info.model_num, cls);
				}
			}
			if (info.model_num >= 0) {
				Overhead_kind = Use_3d_overhead_ship ? 2 : 1;
			}
		}
		if (Overhead_kind == -1) {
			if (info.overhead_bitmap < 0) {
				char name[NAME_LENGTH + 2];
				snprintf(name, sizeof(name), "%s%s", r == 1 ? "2_" : "", sip.overhead_filename);
				info.overhead_bitmap = bm_load(name);
			}
			if (info.overhead_bitmap < 0) {
				Warning(LOCATION, "Unable to load overhead image for ship '%s', generating one instead", sip.name);
				Overhead_kind = 1;
			} else {
				Overhead_kind = 0;
			}
		}
	}
	if (Overhead_kind == 0 && info.overhead_bitmap >= 0) {
		gr_set_bitmap(info.overhead_bitmap);
		gr_bitmap(Wl_overhead_rect[r][0], Wl_overhead_rect[r][1], GR_RESIZE_MENU);
	} else {
		// The offsets put the line markers beside the icons. In the small layout a primary bank at
		// x 106 gets its marker at 212, on its right, and a secondary at 322 gets it at 272, on
		// its left; 12 down is half the height of an icon.
		draw_3d_overhead_view(info.model_num, cls, &WeapSelectScreenShipRot, frametime, Wss_slots[Selected_wl_slot].wep,
		                      Selected_wl_class, Hot_weapon_bank, Wl_overhead_rect[r][0], Wl_overhead_rect[r][1],
		                      Wl_overhead_rect[r][2], Wl_overhead_rect[r][3], GR_RESIZE_MENU, Wl_bank_coords[r], 106, -50, 12,
		                      Default_overhead_ship_style == OH_ROTATING ? OH_STYLE_ROTATING : OH_STYLE_TOP_VIEW);
	}
	char name[NAME_LENGTH * 2] = {};
	ss_return_name(Selected_wl_slot / MAX_WING_SLOTS, Selected_wl_slot % MAX_WING_SLOTS, name);
	gr_set_color_fast(&Color_normal);
	gr_string(Wl_ship_name_coords[r][0], Wl_ship_name_coords[r][1], name, GR_RESIZE_MENU);
}

// ---- Life cycle ----

void weapon_select_init_team(int team_num)
{
	common_set_team_pointers(team_num);
	wl_init_pool(&Team_data[team_num]);
	wl_init_icon_lists();
	wl_init_ship_class_data();
	wl_load_all_icons();
	wl_fill_slots();
}

void weapon_select_common_init(bool api_access)
{
	if (multi_team_game()) {
		for (int t = 0; t < MAX_TVT_TEAMS; ++t) {
			if (t != Common_team) {
				weapon_select_init_team(t);
			}
		}
	}
	// The player's own team comes last, so that the shared pointers are left on it when other
	// teams were set up first.
	weapon_select_init_team(Common_team);
	// Callers through the API get the data alone; selection and drag state belong to the
	// interface.
	if (api_access) {
		return;
	}
	wl_reset_selected_slot();
	wl_reset_carried_icon();
	wl_maybe_reset_selected_weapon_class();
}

void weapon_select_common_close()
{
	for (auto& icons : Wl_icons_teams) {
		wl_unload_team_icons(icons);
		icons.clear();
	}
	if (Cur_Anim.num_frames > 0) {
		generic_anim_unload(&Cur_Anim);
	}
	wl_free_ship_class_data();
}

// Prepares the screen. When it is already open only the selection is refreshed. Otherwise
// background, masks, regions and buttons are created, and Weapon_select_open is set near the end,
// so a failed mask load leaves the screen closed.
void weapon_select_init()
{
	common_set_interface_palette("WeaponPalette");
	common_flash_button_init();
	Weapon_anim_class = -1;
	set_active_ui(&Weapon_ui_window);
	Current_screen = LOADOUT_SCREEN_WEAPON_SELECT;
	Last_wl_ship_class = -1;
	wl_maybe_reset_selected_slot();
	if (Selected_wl_slot >= 0) {
		wl_set_disabled_weapons(Wss_slots[Selected_wl_slot].ship_class, -1);
	}
	const int r = res();
	Weapon_select_overlay_id = help_overlay_get_index("weapon");
	if (Weapon_select_overlay_id >= 0) {
		help_overlay_set_state(Weapon_select_overlay_id, r, 0);
	}
	if (Weapon_select_open) {
		wl_maybe_reset_selected_weapon_class();
		mprintf(("weapon_select_init() returning without doing anything\n"));
		wl_reset_selected_slot();
		return;
	}
	mprintf(("entering weapon_select_init()\n"));
	common_select_init(false);

	const bool multi = (Game_mode & GM_MULTIPLAYER) != 0;
	const char* custom = Briefing != nullptr ? Briefing->weapon_select_background[r] : nullptr;
	Uses_apply_all_button = 1;
	// The background with the extra button is tried first, from the briefing's own name or the
	// default. If it cannot be loaded, the plain one is used and the masks are chosen to match,
	// since a mask for the other layout would put the regions in the wrong places.
	TQX_string with = TQX_string(r == 1 ? "2_" : "") + (multi ? "WeaponLoadoutMultib" : "WeaponLoadoutb");
	Weapon_select_background_bitmap = mission_ui_background_load(custom, with.c_str());
	if (Weapon_select_background_bitmap < 0) {
		Uses_apply_all_button = 0;
		TQX_string without = TQX_string(r == 1 ? "2_" : "") + (multi ? "WeaponLoadoutMulti" : "WeaponLoadout");
		Weapon_select_background_bitmap = mission_ui_background_load(nullptr, without.c_str());
	}
	const TQX_string mask = TQX_string(r == 1 ? "2_" : "") + (Uses_apply_all_button ? "weaponloadout-mb" : "weaponloadout-m");
	WeaponSelectMaskBitmap = bm_load(mask.c_str());
	if (WeaponSelectMaskBitmap < 0) {
		Error(LOCATION, "Could not load in '%s'!", mask.c_str());
		return;
	}
	bitmap* locked = bm_lock(WeaponSelectMaskBitmap, 8, BMP_AABITMAP | BMP_MASK_BITMAP);
	WeaponSelectMaskData = locked != nullptr ? reinterpret_cast<ubyte*>(locked->data) : nullptr;
	bm_get_info(WeaponSelectMaskBitmap, &Weaponselect_mask_w, &Weaponselect_mask_h);

	snazzy_menu_init();
	Num_weapon_select_regions = 0;
	auto add = [](int v) { snazzy_menu_add_region(&Weapon_select_region[Num_weapon_select_regions++], "", v, 0); };
	// The values are what the mask bitmap holds and what weapon_select_do gets as choice: 14 to 25
	// are wing slots, 28 to 31 primary rows, 10 to 13 secondary rows and 32 to 38 banks. A change
	// here must be made there too.
	for (const int v : {0, 1, 2, 5, 6, 7}) {
		add(v);
	}
	for (int v = 14; v <= 25; ++v) {
		add(v);
	}
	for (int v = 28; v <= 31; ++v) {
		add(v);
	}
	for (int v = 10; v <= 13; ++v) {
		add(v);
	}
	for (int v = 32; v <= 38; ++v) {
		add(v);
	}

	Weapon_ui_window.create(0, 0, gr_screen.max_w_unscaled, gr_screen.max_h_unscaled, 0);
	const TQX_string window_mask =
	    multi ? TQX_string(r == 1 ? "2_" : "") + (Uses_apply_all_button ? "weaponloadoutmulti-mb" : "weaponloadoutmulti-m") : mask;
	// In single player the window shares the region mask; in multiplayer it has a mask of its own
	// for the buttons, while the regions still use the first one.
	Weapon_ui_window.set_mask_bmap(multi ? bm_load(window_mask.c_str()) : WeaponSelectMaskBitmap, window_mask.c_str());
	for (int i = 0; i < NUM_WL_BUTTONS; ++i) {
		if (i == 7 && !Uses_apply_all_button) {
			continue;
		}
		wl_buttons& b = Buttons[r][i];
		b.button.create(&Weapon_ui_window, "", b.x, b.y, 60, 30, 0, 1);
		b.button.set_highlight_action(common_play_highlight_sound);
		b.button.set_bmaps(b.filename, 3, 1);
		b.button.link_hotspot(b.hotspot);
	}
	if (multi) {
		Buttons[r][4].button.disable();
		Buttons[r][4].button.hide();
		// In team games the captain may lock the loadout, in other multiplayer games the host. For
		// everyone else the button is disabled but still visible.
		const int lock_flag = multi_team_game() ? NETINFO_FLAG_TEAM_CAPTAIN : NETINFO_FLAG_GAME_HOST;
		if (Net_player == nullptr || !(Net_player->flags & lock_flag)) {
			Buttons[r][6].button.disable();
		}
	} else {
		Buttons[r][6].button.disable();
		Buttons[r][6].button.hide();
	}
	Weapon_ui_window.add_XSTR("Reset", 1337, r == 1 ? 938 : 580, r == 1 ? 546 : 337, &Buttons[r][4].button, UI_XSTR_COLOR_GREEN);
	Weapon_ui_window.add_XSTR("Lock", 1270, r == 1 ? 964 : 602, r == 1 ? 584 : 364, &Buttons[r][6].button, UI_XSTR_COLOR_GREEN);
	Buttons[r][5].button.disable();
	Buttons[r][5].button.hide();

	Weapon_select_open = 1;
	wl_reset_selected_slot();
	Weapon_slot_bitmap = bm_load("weapon_slot");
}

void weapon_select_do(float frametime)
{
	// Benchmark and non-interactive runs commit at once, without opening the screen.
	if ((Game_mode & GM_NORMAL) && (Cmdline_benchmark_mode || Cmdline_noninteractive)) {
		commit_pressed(false);
		return;
	}
	if (!Weapon_select_open) {
		weapon_select_init();
	}
	// Tested again after the attempt to open, since that can fail; the mask data is needed to find
	// the region under the pointer.
	if (!Weapon_select_open || WeaponSelectMaskData == nullptr) {
		return;
	}
	int action = -1;
	int choice = snazzy_menu_do(WeaponSelectMaskData, Weaponselect_mask_w, Weaponselect_mask_h, Num_weapon_select_regions,
	                            Weapon_select_region, &action, 0);
	Hot_wl_slot = Hot_weapon_icon = Hot_weapon_bank = Hot_weapon_bank_icon = -1;
	const int k = common_select_do(frametime);
	common_check_keys(k);
	if (Mouse_down_last_frame) {
		// Keeps its value after the button is released, so the click handlers below can tell
		// whether the press was on the same region.
		Wl_mouse_down_on_region = choice;
	}
	auto column_of = [](int c) { return c >= 28 && c <= 31 ? c - 28 : (c >= 10 && c <= 13 ? c - 6 : -1); };
	if (column_of(choice) >= 0) {
		Hot_weapon_icon = column_of(choice);
		if (Wl_mouse_down_on_region == choice && Mouse_down_last_frame) {
			wl_pick_icon_from_list(column_of(choice));
		}
	} else if (choice >= 14 && choice <= 25) {
		Hot_wl_slot = choice - 14;
	} else if (choice >= 32 && choice <= 38) {
		if (do_mouse_over_ship_weapon(choice - 32)) {
			// The release has already been used for a drop, so it must not also select the bank
			// below.
			choice = -1;
		}
	}
	if (!Mouse_down_last_frame) {
		// Runs after the banks have had their chance to take the drop and before the clicks are
		// handled, because the selection functions ignore clicks while an icon is carried.
		wl_dump_carried_icon();
	}
	const int r = res();
	for (int i = 0; i < NUM_WL_BUTTONS; ++i) {
		if ((i != 7 || Uses_apply_all_button) && Buttons[r][i].button.pressed()) {
			weapon_button_do(i);
		}
	}
	if (choice >= 0 && action == SNAZZY_CLICKED) {
		if (column_of(choice) >= 0) {
			maybe_select_new_weapon(column_of(choice));
		} else if (choice >= 14 && choice <= 25) {
			// With 4 slots in each wing block, region 19 is offset 5: block 1, slot 1.
			maybe_select_wl_slot((choice - 14) / MAX_WING_SLOTS, (choice - 14) % MAX_WING_SLOTS);
		} else if (choice >= 32 && choice <= 38) {
			maybe_select_new_ship_weapon(choice - 32);
		}
	}

	gr_reset_clip();
	int bw = 0, bh = 0;
	// A background that does not fill the screen exactly leaves borders, which would keep the
	// picture of earlier frames unless the screen is cleared.
	if (Weapon_select_background_bitmap < 0 || bm_get_info(Weapon_select_background_bitmap, &bw, &bh) < 0 ||
	    bw != gr_screen.max_w || bh != gr_screen.max_h) {
		gr_clear();
	}
	if (Weapon_select_background_bitmap >= 0) {
		gr_set_bitmap(Weapon_select_background_bitmap);
		gr_bitmap(0, 0, GR_RESIZE_MENU);
	}
	const int mp = (Game_mode & GM_MULTIPLAYER) ? 1 : 0;
	if (Weapon_anim_class >= 0 && Weapon_anim_class == Selected_wl_class && Cur_Anim.num_frames > 0) {
		const bool help = Weapon_select_overlay_id >= 0 && help_overlay_active(Weapon_select_overlay_id);
		generic_anim_render(&Cur_Anim, help ? 0.0f : frametime, Wl_preview[r][mp][0], Wl_preview[r][mp][1], true);
	}
	Weapon_ui_window.draw();
	for (int i = 0; i < NUM_WL_BUTTONS; ++i) {
		if ((i != 7 || Uses_apply_all_button) && Buttons[r][i].button.button_down()) {
			Buttons[r][i].button.draw_forced(2);
		}
	}
	draw_wl_icons();
	wl_render_overhead_view(frametime);
	wl_draw_ship_weapons(Selected_wl_slot);
	for (int b = 0; b < MAX_WING_BLOCKS; ++b) {
		draw_wing_block(b, Hot_wl_slot, Selected_wl_slot, -1, false, true);
	}
	if ((Game_mode & GM_MULTIPLAYER) && multi_ts_is_locked()) {
		Buttons[r][6].button.draw_forced(2);
	}
	// Drawn after the columns, banks and wing blocks, so the dragged icon lies on top of them.
	draw_carried_icon();
	if (Weapon_anim_class != Selected_wl_class) {
		start_weapon_animation(Selected_wl_class);
	}
	wl_render_weapon_desc(frametime);
	if (Weapon_select_overlay_id >= 0) {
		help_overlay_maybe_blit(Weapon_select_overlay_id, r);
	}
	gr_flip();
	// The commit waits until the frame is finished. The flag is cleared after the attempt whatever
	// its result, so a refused commit is not repeated in the next frame.
	if (Commit_pressed) {
		if (Game_mode & GM_MULTIPLAYER) {
			multi_ts_commit_pressed();
		} else {
			commit_pressed(false);
		}
		Commit_pressed = 0;
	}
}

void weapon_select_close()
{
	if (!Weapon_select_open) {
		mprintf(("weapon_select_close() returning without doing anything\n"));
		return;
	}
	mprintf(("Entering weapon_select_close()\n"));
	if (WeaponSelectMaskBitmap >= 0) {
		// The mask must be unlocked before it is released. WeaponSelectMaskData points into the
		// locked bitmap and is therefore set to null along with it.
		bm_unlock(WeaponSelectMaskBitmap);
	}
	Weapon_ui_window.destroy();
	if (WeaponSelectMaskBitmap >= 0) {
		bm_release(WeaponSelectMaskBitmap);
		WeaponSelectMaskBitmap = -1;
	}
	WeaponSelectMaskData = nullptr;
	if (Weapon_select_background_bitmap >= 0) {
		bm_release(Weapon_select_background_bitmap);
		Weapon_select_background_bitmap = -1;
	}
	// Forgets the selected weapon, so that wl_maybe_reset_selected_weapon_class chooses a new one
	// the next time it runs.
	Selected_wl_class = -1;
	Weapon_select_open = 0;
	if (Weapon_slot_bitmap != -1) {
		bm_release(Weapon_slot_bitmap);
		Weapon_slot_bitmap = -1;
	}
}
