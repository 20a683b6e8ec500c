// Ship selection: the wing slots built from the mission's starting wings, the ship pool, the moves
// between them, and the screen that shows and drives them.

#include "missionui/missionshipchoice.h"
#include "missionui/loadout_exchange.h"
#include "missionui/missionweaponchoice.h"

#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "gamehelp/contexthelp.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/linklist.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/line_draw_list.h"
#include "hud/hudbrackets.h"
#include "hud/hudparse.h"
#include "io/key.h"
#include "io/mouse.h"
#include "localization/localize.h"
#include "menuui/snazzyui.h"
#include "mission/missionbriefcommon.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "model/modelrender.h"
#include "network/multi.h"
#include "object/object.h"
#include "parse/parselo.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "species_defs/species_defs.h"
#include "ui/ui.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cstring>

// Storage for each team's wing blocks. Ss_wings points at the row of the team being worked on and
// is null outside a session, so the functions below test it before use. Block w covers the loadout
// slots w * MAX_WING_SLOTS and up in Wss_slots, and the two arrays have to be changed together.
ss_wing_info Ss_wings_teams[MAX_TVT_TEAMS][MAX_WING_BLOCKS];
ss_wing_info* Ss_wings = nullptr;

// Set once ship_select_init has built the window and cleared by ship_select_close. While it is
// set, ss_reset_team_pointers keeps the team pointers and a second ship_select_init skips the
// building.
int Ship_select_open = 0;
int Selected_ss_class = -1;
// Ship classes with a pool count above 0, rebuilt from Ss_pool by init_active_list.
// SS_active_list_start is the entry shown in the top row of the four-row list.
TQX_vector<int> SS_active_list;
int SS_active_list_start = 0;

namespace {

// Graphics of one ship class: either bitmaps, one per icon frame, or a model drawn in the frame's
// colour. A handle of -1 means not loaded. ss_anim holds the preview animation and is streamed in
// only when start_ship_animation needs it.
struct ss_icon_info {
	int icon_bmaps[NUM_ICON_FRAMES] = {-1, -1, -1, -1, -1, -1};
	int current_icon_bitmap = -1;
	int model_index = -1;
	generic_anim ss_anim;
};
using ss_icon_map = TQX_map<int, ss_icon_info>;
ss_icon_map Ss_icons_teams[MAX_TVT_TEAMS];
ss_icon_map* Ss_icons = nullptr;

// The icon under the mouse during a drag. ship_class -1 means nothing is carried; from_slot -1
// with a valid class means it came from the list. from_x and from_y keep the mouse position at
// pickup, to tell a click from a drag.
struct ss_carry_icon_info {
	int from_slot = -1;
	int ship_class = -1;
	int from_x = 0, from_y = 0;
};
ss_carry_icon_info Carried_ss_icon;
// Offset from the mouse to the icon's top left corner at pickup, so that the icon doesn't jump
// when the drag starts.
int Ss_delta_x = 0, Ss_delta_y = 0;
int Hot_ss_icon = -1;
int Hot_ss_slot = -1;
// Mask region under the mouse when the button went down. Pickups and list clicks count only when
// the mouse is still on that region.
int Ss_mouse_down_on_region = -1;

int ShipSelectMaskBitmap = -1;
// Pixels of the locked mask bitmap. The pointer is usable only between the bm_lock in
// ship_select_init and the bm_unlock in ship_select_close.
ubyte* ShipSelectMaskData = nullptr;
int Shipselect_mask_w = 0, Shipselect_mask_h = 0;
constexpr int MAX_SS_REGIONS = 25;
menu_region Region[MAX_SS_REGIONS];
int Num_mask_regions = 0;
int Ship_select_background_bitmap = -1;
int Ship_select_overlay_id = -1;
UI_WINDOW Ship_select_ui_window;

// Model of the turning preview, or -1 when an animation or nothing is shown.
int ShipSelectModelNum = -1;
// Class whose preview animation is streaming, or -1. Setting it to -1 makes start_ship_animation
// begin again even for the same class.
int Ship_anim_class = -1;
float ShipSelectScreenShipRot = 0.0f;

struct ss_buttons {
	const char* filename;
	int x, y;
	int hotspot;
	UI_BUTTON button;
};
constexpr int NUM_SS_BUTTONS = 4;
// First index is the resolution from res(). Entries 0 and 1 scroll the list, 2 resets the loadout,
// and 3 stays hidden and disabled: it exists to capture the mouse during a drag.
ss_buttons Ship_select_buttons[2][NUM_SS_BUTTONS] = {
    {{"ssb_08", 5, 303, 8, {}}, {"ssb_09", 5, 454, 9, {}}, {"ssb_39", 571, 347, 39, {}}, {"ssb_39", 0, 0, 99, {}}},
    {{"2_ssb_08", 8, 485, 8, {}}, {"2_ssb_09", 8, 727, 9, {}}, {"2_ssb_39", 913, 556, 39, {}}, {"2_ssb_39", 0, 0, 99, {}}},
};

const int Ship_info_coords[2][2] = {{28, 78}, {45, 125}};
const int Ship_anim_coords[2][2] = {{257, 84}, {412, 135}};
const int Ship_anim_size[2][2] = {{393, 222}, {629, 355}};
// Per list row: x and y of the icon, then x and y of the count beside it.
const int Ship_list_coords[2][4][4] = {
    {{23, 331, 4, 341}, {23, 361, 4, 371}, {23, 391, 4, 401}, {23, 421, 4, 431}},
    {{29, 530, 10, 540}, {29, 578, 10, 588}, {29, 626, 10, 636}, {29, 674, 10, 684}},
};
// Icon corners of the 12 loadout slots, four in a row per wing, laid out as a diamond. The index
// is the same one used for Wss_slots.
const int Wing_icon_coords[2][MAX_WSS_SLOTS][2] = {
    {{124, 345}, {100, 376}, {148, 376}, {124, 407}, {222, 345}, {198, 376}, {246, 376}, {222, 407},
     {320, 345}, {296, 376}, {344, 376}, {320, 407}},
    {{218, 584}, {194, 615}, {242, 615}, {218, 646}, {373, 584}, {349, 615}, {397, 615}, {373, 646},
     {531, 584}, {507, 615}, {555, 615}, {531, 646}},
};

// Index into the coordinate and button tables above: 1 for GR_1024, 0 for anything else.
int res()
{
	return gr_screen.res == GR_1024 ? 1 : 0;
}

bool valid_ship(int c)
{
	return c >= 0 && c < ship_info_size();
}

// True for either kind of team game. Each team then has its own wing, pool and slots, where other
// games use one set.
bool multi_team_game()
{
	return (Game_mode & GM_MULTIPLAYER) && (Netgame.type_flags & (NG_TYPE_TVT | NG_TYPE_TEAM));
}

// Translates a flat loadout slot into its wing block and place: slot 6 is block 1, place 2. Gives
// null when no team is active or the slot is out of range, which callers rely on as their range
// check.
ss_slot_info* slot_info(int slot)
{
	if (Ss_wings == nullptr || slot < 0 || slot >= MAX_WSS_SLOTS) {
		return nullptr;
	}
	return &Ss_wings[slot / MAX_WING_SLOTS].ss_slots[slot % MAX_WING_SLOTS];
}

// Uses find rather than the index operator, so that asking about a class doesn't add it to the
// pool.
int ss_pool_count(int ship_class)
{
	if (Ss_pool == nullptr) {
		return 0;
	}
	auto it = Ss_pool->find(ship_class);
	return it == Ss_pool->end() ? 0 : it->second;
}

// A negative value means no sound was chosen; ss_apply starts from -1.
void play(int sound)
{
	if (sound >= 0) {
		gamesnd_play_iface(interface_snd_id(sound));
	}
}

// Returns the slot's weapons to the pool and empties its banks.
void return_slot_weapons(wss_unit& slot)
{
	for (int b = 0; b < MAX_SHIP_WEAPONS; ++b) {
		// A bank is emptied only when its amount really went back to the pool. Without a weapon
		// pool the slot keeps its weapons, so none are lost.
		if (slot.wep[b] >= 0 && slot.wep[b] < weapon_info_size() && slot.wep_count[b] > 0 && Wl_pool != nullptr) {
			(*Wl_pool)[slot.wep[b]] += slot.wep_count[b];
			slot.wep[b] = -1;
			slot.wep_count[b] = 0;
		}
	}
}

// Arms a slot for a ship class and draws the weapons from the weapon pool. The ship pool isn't
// touched: the caller takes the ship out of it and must first have returned what the slot held,
// because the banks are overwritten here.
void fill_slot_with_defaults(int slot_num, int ship_class)
{
	wss_unit& slot = Wss_slots[slot_num];
	slot.ship_class = ship_class;
	int wep[MAX_SHIP_WEAPONS], cnt[MAX_SHIP_WEAPONS];
	wl_get_default_weapons(ship_class, slot_num, wep, cnt);
	// Comes before the copy below, so the slot takes whatever this call leaves in the two arrays.
	wl_remove_weps_from_pool(wep, cnt, ship_class);
	for (int b = 0; b < MAX_SHIP_WEAPONS; ++b) {
		slot.wep[b] = wep[b];
		slot.wep_count[b] = cnt[b];
	}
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

} // namespace

// ---- Team data and slots ----

void ss_set_team_pointers(int team)
{
	Assertion(team >= 0 && team < MAX_TVT_TEAMS, "(team >= 0) && (team < MAX_TVT_TEAMS)");
	if (team < 0 || team >= MAX_TVT_TEAMS) {
		return;
	}
	Ss_wings = Ss_wings_teams[team];
	Ss_icons = &Ss_icons_teams[team];
}

void ss_reset_team_pointers()
{
	// The open screen still draws and drags through these pointers, so they stay until it has
	// closed.
	if (Ship_select_open) {
		return;
	}
	Ss_wings = nullptr;
	Ss_icons = nullptr;
}

namespace {

// The team the player flies for, or -1 before the mission says.
int player_team()
{
	// The ship in play is asked first; before it exists, the player's parsed start object gives
	// the team.
	if (Player_obj != nullptr && Player_obj->type == OBJ_SHIP) {
		return Ships[Player_obj->instance].team;
	}
	return Player_start_pobject != nullptr ? Player_start_pobject->team : -1;
}

} // namespace

// A wing of another side bears a starting wing's name only by chance; its ships are not the
// player's to choose.
bool ss_wing_flies_for_player(int wingnum)
{
	const int team = player_team();
	// With the team still unknown, or in multiplayer, no wing is turned away here.
	if (team < 0 || (Game_mode & GM_MULTIPLAYER)) {
		return true;
	}
	const wing& wp = Wings[wingnum];
	// Ships already present decide by the first one's team. A wing still to arrive has no ships
	// yet, so its first entry in the arrival list answers instead.
	if (wp.current_count > 0 && wp.ship_index[0] >= 0) {
		return Ships[wp.ship_index[0]].team == team;
	}
	for (p_object* p = GET_FIRST(&Ship_arrival_list); p != nullptr && p != END_OF_LIST(&Ship_arrival_list); p = GET_NEXT(p)) {
		if (p->wingnum == wingnum) {
			return p->team == team;
		}
	}
	return true;
}

// Makes sure each class flown by the player's starting wings is among the team's choices, adding a
// missing one with count 0. That offers no extra ship, but gives the class a pool entry, and
// ss_load_all_icons loads icons by pool entry. It must therefore run before ss_init_pool.
void ss_fixup_team_data(team_data* pteam)
{
	auto has = [pteam](int cls) {
		return std::any_of(pteam->ship_choices.begin(), pteam->ship_choices.end(),
		                   [cls](const loadout_entry& e) { return e.class_index == cls; });
	};
	auto add = [&](int cls) {
		if (valid_ship(cls) && !has(cls)) {
			loadout_entry e;
			e.class_index = cls;
			e.count = 0;
			pteam->ship_choices.push_back(e);
		}
	};
	for (int i = 0; i < MAX_WING_BLOCKS; ++i) {
		const int wingnum = Starting_wings[i];
		if (wingnum < 0 || wingnum >= MAX_WINGS || !ss_wing_flies_for_player(wingnum)) {
			continue;
		}
		const wing& wp = Wings[wingnum];
		if (wp.current_count > 0 && wp.ship_index[0] >= 0) {
			for (int j = 0; j < wp.current_count && j < MAX_SHIPS_PER_WING; ++j) {
				if (wp.ship_index[j] >= 0) {
					add(Ships[wp.ship_index[j]].ship_info_index);
				}
			}
		} else {
			for (p_object* p = GET_FIRST(&Ship_arrival_list); p != nullptr && p != END_OF_LIST(&Ship_arrival_list);
			     p = GET_NEXT(p)) {
				if (p->wingnum == wingnum) {
					add(p->ship_class);
				}
			}
		}
	}
	// Last resort when neither the mission's choices nor the wings named a class, so that the pool
	// isn't left without an entry.
	if (pteam->ship_choices.empty() && pteam->default_ship >= 0) {
		add(pteam->default_ship);
	}
}

void ss_init_pool(const team_data* pteam)
{
	Assertion(Ss_pool != nullptr, "Ss_pool != NULL");
	if (Ss_pool == nullptr || pteam == nullptr) {
		return;
	}
	// Emptied first because the counts are added up: two choices of one class with 2 and 3 ships
	// give 5, and running this twice must not double them. Choices with an invalid class are
	// skipped.
	Ss_pool->clear();
	for (const auto& choice : pteam->ship_choices) {
		if (valid_ship(choice.class_index)) {
			(*Ss_pool)[choice.class_index] += choice.count;
		}
	}
}

// Resets both halves of each slot, the loadout in Wss_slots and the status in Ss_wings. Pools are
// left alone and nothing is paid back to them, so callers refill the pools themselves.
void ss_clear_slots()
{
	if (Wss_slots == nullptr || Ss_wings == nullptr) {
		return;
	}
	for (int s = 0; s < MAX_WSS_SLOTS; ++s) {
		Wss_slots[s].ship_class = -1;
		for (int b = 0; b < MAX_SHIP_WEAPONS; ++b) {
			Wss_slots[s].wep[b] = 0;
			// With a count of 0, return_slot_weapons skips the bank, whatever class stands in it.
			Wss_slots[s].wep_count[b] = 0;
		}
	}
	for (int w = 0; w < MAX_WING_BLOCKS; ++w) {
		for (auto& slot : Ss_wings[w].ss_slots) {
			slot = ss_slot_info();
		}
	}
}

// Leaves Wss_num_wings as it is; ship_select_init_team_data zeroes that itself before building the
// blocks anew.
void ss_clear_wings()
{
	if (Ss_wings == nullptr) {
		return;
	}
	for (int w = 0; w < MAX_WING_BLOCKS; ++w) {
		Ss_wings[w].wingnum = -1;
		Ss_wings[w].num_slots = 0;
		Ss_wings[w].is_late = 0;
	}
}

// Fills block wing_num from starting wing starting_wing_num and raises Wss_num_wings if that wing
// exists and is the player's. A skipped wing leaves the count unchanged, so a caller passing
// Wss_num_wings as the block gets no gaps: with starting wing 0 absent, wings 1 and 2 land in
// blocks 0 and 1.
void ss_init_wing_info(int wing_num, int starting_wing_num)
{
	if (Ss_wings == nullptr || wing_num < 0 || wing_num >= MAX_WING_BLOCKS || starting_wing_num < 0 ||
	    starting_wing_num >= MAX_WING_BLOCKS) {
		return;
	}
	const int wingnum = Starting_wings[starting_wing_num];
	if (wingnum < 0 || wingnum >= MAX_WINGS || !ss_wing_flies_for_player(wingnum)) {
		return;
	}
	ss_wing_info& block = Ss_wings[wing_num];
	block.wingnum = wingnum;
	++Wss_num_wings;
	const wing& wp = Wings[wingnum];
	block.num_slots = wp.current_count;
	// The screen has MAX_WING_SLOTS places per wing. Ships beyond that stay in the mission but
	// can't be chosen here.
	if (block.num_slots > MAX_WING_SLOTS) {
		Warning(LOCATION, "Starting Wing '%s' has '%d' ships. Truncating ship selection to 'MAX_WING_SLOTS'\n",
		        Starting_wing_names[starting_wing_num], wp.current_count);
		block.num_slots = MAX_WING_SLOTS;
	}
	// A wing with ships present is finished here; its slots are read from Wings by ss_init_units.
	// What follows is for a wing that has yet to arrive.
	if (wp.current_count != 0 && wp.ship_index[0] != -1) {
		return;
	}
	block.is_late = 1;
	// Counted again from the arrival list, since the wing has no current ships to count.
	block.num_slots = 0;
	for (p_object* p = GET_FIRST(&Ship_arrival_list); p != nullptr && p != END_OF_LIST(&Ship_arrival_list); p = GET_NEXT(p)) {
		if (p->wingnum != wingnum) {
			continue;
		}
		if (block.num_slots >= MAX_WING_SLOTS) {
			Warning(LOCATION, "Starting Wing '%s' has more than 'MAX_WING_SLOTS' ships\n", Starting_wing_names[starting_wing_num]);
			break;
		}
		ss_slot_info& slot = block.ss_slots[block.num_slots++];
		// The parsed ship's index in Parse_objects. Any value but -1 marks the slot as a ship not
		// yet in the mission, and later code then reads the parsed object instead of Ships.
		slot.sa_index = static_cast<int>(p - Parse_objects.data());
		slot.original_ship_class = p->ship_class;
	}
}

// Sets status, original class and ship for the slots of the blocks made by ss_init_wing_info, so
// it needs those blocks and cleared slots. It writes ship classes only, no weapons.
void ss_init_units()
{
	if (Ss_wings == nullptr || Wss_slots == nullptr) {
		return;
	}
	for (int w = 0; w < Wss_num_wings && w < MAX_WING_BLOCKS; ++w) {
		ss_wing_info& block = Ss_wings[w];
		if (block.wingnum < 0) {
			continue;
		}
		const wing& wp = Wings[block.wingnum];
		for (int j = 0; j < block.num_slots; ++j) {
			ss_slot_info& slot = block.ss_slots[j];
			slot.in_mission = true;
			bool ship_locked = false, weapons_locked = false, player = false, console = false;
			// A ship in the mission takes its locks from the ship flags and its player marks from
			// the object. One still to arrive takes both from its parse flags, where a player
			// start counts as player and console alike.
			if (slot.sa_index == -1) {
				const int shipnum = wp.ship_index[j];
				if (shipnum < 0) {
					continue;
				}
				const ship& sp = Ships[shipnum];
				slot.original_ship_class = sp.ship_info_index;
				ship_locked = sp.flags[Ship::Ship_Flags::Ship_locked];
				weapons_locked = sp.flags[Ship::Ship_Flags::Weapons_locked];
				const object& obj = Objects[sp.objnum];
				player = obj.flags[Object::Object_Flags::Player_ship];
				console = &obj == Player_obj;
			} else if (static_cast<size_t>(slot.sa_index) < Parse_objects.size()) {
				const p_object& p = Parse_objects[static_cast<size_t>(slot.sa_index)];
				ship_locked = p.flags[Mission::Parse_Object_Flags::SF_Ship_locked];
				weapons_locked = p.flags[Mission::Parse_Object_Flags::SF_Weapons_locked];
				player = console = p.flags[Mission::Parse_Object_Flags::OF_Player_start];
			}
			// Multiplayer slots begin locked and are opened further down or by
			// ss_recalc_multiplayer_slots.
			slot.status = (Game_mode & GM_MULTIPLAYER) ? SS_SLOT_LOCKED : 0;
			if (ship_locked) {
				slot.status |= SS_SLOT_SHIP_LOCKED;
			}
			if (weapons_locked) {
				slot.status |= SS_SLOT_WEAPONS_LOCKED;
			}
			// An assignment, not an added bit: a ship with neither lock is plainly filled, and the
			// multiplayer lock set above goes too. A ship with either lock doesn't get the filled
			// bit here.
			if (!ship_locked && !weapons_locked) {
				slot.status = SS_SLOT_FILLED;
			}
			// A player's own slot counts as filled even when its ship or weapons are locked. With
			// a locked ship in single player the status ends as ship-locked, filled and player.
			if (player) {
				slot.status &= ~SS_SLOT_LOCKED;
				slot.status |= SS_SLOT_FILLED;
				if (console) {
					slot.status |= SS_SLOT_PLAYER;
				}
			}
			Wss_slots[w * MAX_WING_SLOTS + j].ship_class = slot.original_ship_class;
		}
	}
	if (Game_mode & GM_MULTIPLAYER) {
		// Runs after the loop because it revises the statuses just set, by who may change which
		// slot.
		ss_recalc_multiplayer_slots();
	}
}

// Sets the general lock of the slots anew from multi_ts_disabled_slot; the other status bits stay.
// It can be called again when those rights change.
void ss_recalc_multiplayer_slots()
{
	if (Ss_wings == nullptr || Wss_slots == nullptr) {
		return;
	}
	// A mission without starting wings uses slot 0 alone, for the team's default ship.
	if (Wss_num_wings <= 0) {
		Wss_slots[0].ship_class = Team_data[Common_team].default_ship;
		return;
	}
	for (int w = 0; w < MAX_WING_BLOCKS; ++w) {
		if (Ss_wings[w].wingnum < 0) {
			continue;
		}
		for (int j = 0; j < Ss_wings[w].num_slots; ++j) {
			ss_slot_info& slot = Ss_wings[w].ss_slots[j];
			// Ships still to arrive keep the status they got in ss_init_units.
			if (slot.sa_index != -1) {
				continue;
			}
			slot.status |= SS_SLOT_LOCKED;
			if (!multi_ts_disabled_slot(w * MAX_WING_SLOTS + j, -1)) {
				slot.status &= ~SS_SLOT_LOCKED;
			}
		}
	}
}

// Builds one team's pool, blocks and slots from the mission. The order matters: pointers first,
// since the rest works through them; missing classes before the pool is filled; everything cleared
// and the wing count zeroed before the wings are added. The team stays the active one afterwards.
void ship_select_init_team_data(int team)
{
	common_set_team_pointers(team);
	ss_fixup_team_data(&Team_data[team]);
	ss_init_pool(&Team_data[team]);
	ss_clear_slots();
	ss_clear_wings();
	Wss_num_wings = 0;
	if (multi_team_game()) {
		// In a team game a team has one block, built from the starting wing whose number equals
		// the team's.
		ss_init_wing_info(0, team);
	} else {
		for (int i = 0; i < MAX_WING_BLOCKS; ++i) {
			ss_init_wing_info(Wss_num_wings, i);
		}
	}
	if (Wss_num_wings > 0) {
		ss_init_units();
	} else {
		Wss_slots[0].ship_class = Team_data[team].default_ship;
	}
	// The working count belongs to the active team, so it is stored for the time this team is made
	// active again.
	Wss_num_wings_teams[team] = Wss_num_wings;
}

// Picks what the screen shows first: the ship of the first occupied slot, else the first class the
// pool still offers, else -1. Without wings it is the team's default ship.
void ss_reset_selected_ship()
{
	Selected_ss_class = -1;
	if (Wss_slots == nullptr) {
		return;
	}
	if (Wss_num_wings <= 0) {
		Selected_ss_class = Team_data[Common_team].default_ship;
		return;
	}
	for (int s = 0; s < MAX_WSS_SLOTS; ++s) {
		if (Wss_slots[s].ship_class >= 0) {
			Selected_ss_class = Wss_slots[s].ship_class;
			return;
		}
	}
	if (Ss_pool != nullptr) {
		for (const auto& [cls, n] : *Ss_pool) {
			if (n > 0) {
				Selected_ss_class = cls;
				return;
			}
		}
	}
}

// ---- Slot queries ----

int ss_disabled_slot(int slot_num, bool ship_selection)
{
	if (Wss_num_wings <= 0) {
		return 0;
	}
	if (Game_mode & GM_MULTIPLAYER) {
		return multi_ts_disabled_slot(slot_num, -1);
	}
	const ss_slot_info* slot = slot_info(slot_num);
	if (slot == nullptr) {
		return 1;
	}
	const int lock = ship_selection ? SS_SLOT_SHIP_LOCKED : SS_SLOT_WEAPONS_LOCKED;
	return (slot->status & (SS_SLOT_LOCKED | lock)) ? 1 : 0;
}

// True when the slot may be changed and holds a ship, going by the status bits and not by
// Wss_slots. The two agree once ss_synch_interface has run.
bool ss_valid_slot(int slot_num)
{
	const ss_slot_info* slot = slot_info(slot_num);
	return slot != nullptr && !ss_disabled_slot(slot_num, true) && (slot->status & SS_SLOT_FILLED) &&
	       !(slot->status & SS_SLOT_EMPTY);
}

int ss_wing_slot_is_console_player(int index)
{
	const ss_slot_info* slot = slot_info(index);
	// The wing test rejects slots of blocks that this mission doesn't use.
	if (slot == nullptr || index / MAX_WING_SLOTS >= Wss_num_wings) {
		return 0;
	}
	return (slot->status & SS_SLOT_PLAYER) ? 1 : 0;
}

// Marks the slot empty and drops its ship and weapon locks; the general lock and the player mark
// stay. Wss_slots isn't changed, so the caller has to clear the ship there.
void ss_make_slot_empty(int slot)
{
	if (ss_slot_info* s = slot_info(slot)) {
		s->status &= ~(SS_SLOT_FILLED | SS_SLOT_SHIP_LOCKED | SS_SLOT_WEAPONS_LOCKED);
		s->status |= SS_SLOT_EMPTY;
	}
}

void ss_make_slot_full(int slot)
{
	if (ss_slot_info* s = slot_info(slot)) {
		s->status &= ~(SS_SLOT_EMPTY | SS_SLOT_SHIP_LOCKED | SS_SLOT_WEAPONS_LOCKED);
		s->status |= SS_SLOT_FILLED;
	}
}

int ss_return_original_ship_class(int slot)
{
	const ss_slot_info* s = slot_info(slot);
	return s != nullptr ? s->original_ship_class : -1;
}

int ss_return_saindex(int slot)
{
	const ss_slot_info* s = slot_info(slot);
	return s != nullptr ? s->sa_index : -1;
}

// Finds the mission ship behind a slot. A ship already present comes back through ship_index, one
// still to arrive through pobj; the other output stays -1 or null, and both do on failure. The
// returned class is the mission's original one, not what the player has put in the slot.
int ss_return_ship(int block, int slot, int* ship_index, p_object** pobj)
{
	*ship_index = -1;
	*pobj = nullptr;
	if (Wss_num_wings <= 0) {
		// Without wings the player's own ship stands for any block and slot.
		if (Player_obj != nullptr && Player_obj->type == OBJ_SHIP) {
			*ship_index = Player_obj->instance;
			return Ships[Player_obj->instance].ship_info_index;
		}
		return -1;
	}
	if (Ss_wings == nullptr || block < 0 || block >= MAX_WING_BLOCKS || slot < 0 || slot >= MAX_WING_SLOTS ||
	    Ss_wings[block].wingnum < 0) {
		return -1;
	}
	const ss_slot_info& s = Ss_wings[block].ss_slots[slot];
	if (s.sa_index == -1) {
		*ship_index = Wings[Ss_wings[block].wingnum].ship_index[slot];
		Assertion(*ship_index != -1, "ship_index != -1");
	} else if (static_cast<size_t>(s.sa_index) < Parse_objects.size()) {
		*pobj = &Parse_objects[static_cast<size_t>(s.sa_index)];
	}
	return s.original_ship_class;
}

// Writes the name to show for a slot, or an empty string when no ship is found. The buffer needs
// at least NAME_LENGTH characters, as the last of them is written explicitly.
void ss_return_name(int block, int slot, char* name)
{
	name[0] = '\0';
	if (Wss_num_wings <= 0) {
		if (Player != nullptr) {
			strcpy(name, Player->callsign);
		}
		return;
	}
	int ship_index = -1;
	p_object* pobj = nullptr;
	ss_return_ship(block, slot, &ship_index, &pobj);
	if (pobj != nullptr) {
		strncpy(name, pobj->get_display_name(), NAME_LENGTH - 1);
		// strncpy adds no terminator when the source fills the whole length.
		name[NAME_LENGTH - 1] = '\0';
		return;
	}
	if (ship_index < 0) {
		return;
	}
	if (Game_mode & GM_MULTIPLAYER) {
		// In multiplayer a ship flown by a connected player shows that player's callsign; the
		// others fall through to the ship's own name.
		for (const auto& np : Net_players) {
			if (MULTI_CONNECTED(np) && np.m_player != nullptr && np.m_player->objnum == Ships[ship_index].objnum) {
				strcpy(name, np.m_player->callsign);
				return;
			}
		}
	}
	strncpy(name, Ships[ship_index].get_display_name(), NAME_LENGTH - 1);
	name[NAME_LENGTH - 1] = '\0';
}

// ---- Moves ----

int ss_swap_slot_slot(int from_slot, int to_slot, int* sound)
{
	if (Wss_slots == nullptr || from_slot < 0 || from_slot >= MAX_WSS_SLOTS || to_slot < 0 || to_slot >= MAX_WSS_SLOTS) {
		return 0;
	}
	// Dropped back where it came from: the sound plays but nothing changes, so ss_apply has
	// nothing to synchronise.
	if (from_slot == to_slot) {
		*sound = static_cast<int>(InterfaceSounds::ICON_DROP_ON_WING);
		return 0;
	}
	if (Wss_slots[from_slot].ship_class == -1) {
		*sound = static_cast<int>(InterfaceSounds::ICON_DROP);
		return 0;
	}
	// Whole units change places, so weapons stay with their ship and neither pool is involved.
	// With an empty target this is a plain move.
	std::swap(Wss_slots[from_slot], Wss_slots[to_slot]);
	*sound = static_cast<int>(InterfaceSounds::ICON_DROP_ON_WING);
	return 1;
}

// Takes the ship out of a slot and returns it and its weapons to the pools. Returns 1 on a change,
// like the other three moves, and 0 with the pools untouched otherwise.
int ss_dump_to_list(int from_slot, int to_list, int* sound)
{
	if (Wss_slots == nullptr || Ss_pool == nullptr || from_slot < 0 || from_slot >= MAX_WSS_SLOTS) {
		return 0;
	}
	wss_unit& slot = Wss_slots[from_slot];
	(void)to_list; // the pool gets back the class the slot really holds
	if (!valid_ship(slot.ship_class)) {
		*sound = static_cast<int>(InterfaceSounds::ICON_DROP);
		return 0;
	}
	++(*Ss_pool)[slot.ship_class];
	slot.ship_class = -1;
	return_slot_weapons(slot);
	*sound = static_cast<int>(InterfaceSounds::ICON_DROP);
	return 1;
}

// Puts one ship from the pool into an empty slot with default weapons. An occupied target is
// refused, because its ship and weapons would be lost to the pools; ss_swap_list_slot handles that
// case.
int ss_grab_from_list(int from_list, int to_slot, int* sound)
{
	if (Wss_slots == nullptr || Ss_pool == nullptr || to_slot < 0 || to_slot >= MAX_WSS_SLOTS || !valid_ship(from_list)) {
		return 0;
	}
	if (ss_pool_count(from_list) <= 0) {
		*sound = static_cast<int>(InterfaceSounds::ICON_DROP);
		return 0;
	}
	Assertion(Wss_slots[to_slot].ship_class == -1, "Wss_slots[to_slot].ship_class == -1");
	if (Wss_slots[to_slot].ship_class != -1) {
		return 0;
	}
	--(*Ss_pool)[from_list];
	fill_slot_with_defaults(to_slot, from_list);
	*sound = static_cast<int>(InterfaceSounds::ICON_DROP_ON_WING);
	return 1;
}

// Replaces the ship in a slot by one from the pool. The count is checked before the old ship goes
// back, so a class with none left is refused even when the slot holds one. Choosing the class the
// slot already has leaves the ship count as it was and gives default weapons again.
int ss_swap_list_slot(int from_list, int to_slot, int* sound)
{
	if (Wss_slots == nullptr || Ss_pool == nullptr || to_slot < 0 || to_slot >= MAX_WSS_SLOTS || !valid_ship(from_list)) {
		return 0;
	}
	if (ss_pool_count(from_list) <= 0) {
		*sound = static_cast<int>(InterfaceSounds::ICON_DROP);
		return 0;
	}
	wss_unit& slot = Wss_slots[to_slot];
	if (!valid_ship(slot.ship_class)) {
		return 0;
	}
	++(*Ss_pool)[slot.ship_class];
	// The old weapons go back before the new defaults are drawn, so the new ship can use them.
	// With an empty weapon pool and a slot holding 2 of a weapon, those 2 are available to the new
	// ship.
	return_slot_weapons(slot);
	--(*Ss_pool)[from_list];
	fill_slot_with_defaults(to_slot, from_list);
	*sound = static_cast<int>(InterfaceSounds::ICON_DROP_ON_WING);
	return 1;
}

// Carries out one of the four moves. Arguments a mode doesn't use may be -1.
void ss_apply(int mode, int from_slot, int from_list, int to_slot, int to_list, int player_index)
{
	int sound = -1;
	int changed = 0;
	switch (mode) {
	case WSS_MODE_DUMP_TO_LIST:
		changed = ss_dump_to_list(from_slot, to_list, &sound);
		break;
	case WSS_MODE_GRAB_FROM_LIST:
		changed = ss_grab_from_list(from_list, to_slot, &sound);
		break;
	case WSS_MODE_SWAP_SLOTS:
		changed = ss_swap_slot_slot(from_slot, to_slot, &sound);
		break;
	case WSS_MODE_SWAP_LIST_SLOT:
		changed = ss_swap_list_slot(from_list, to_slot, &sound);
		break;
	default:
		break;
	}
	// player_index -1 stands for the local player's own action; changes made for another player
	// are silent here.
	if (sound >= 0 && player_index == -1) {
		play(sound);
	}
	// After a real change the list and slot marks no longer match the loadout, and this brings
	// them back in line.
	if (changed) {
		ss_synch_interface();
	}
}

void ss_drop(int from_slot, int from_list, int to_slot, int to_list, int player_index)
{
	common_flash_button_init();
	// The last argument -1 asks for the ship selection rules. A negative mode means the drop fits
	// no move and is ignored.
	const int mode = wss_get_mode(from_slot, from_list, to_slot, to_list, -1);
	if (mode >= 0) {
		ss_apply(mode, from_slot, from_list, to_slot, to_list, player_index);
	}
}

// Brings the list and the filled or empty marks in line with the pool and Wss_slots. Call it after
// changing either one directly.
void ss_synch_interface()
{
	// Saved first because init_active_list sets the start to 0, which would throw the list to the
	// top after a move.
	const int old_start = SS_active_list_start;
	init_active_list();
	// Keeps four rows filled where possible. Start 3 with 6 classes left becomes 2; with 3 classes
	// the limit is -1 and the start becomes 0.
	SS_active_list_start = std::max(0, std::min(old_start, static_cast<int>(SS_active_list.size()) - 4));
	if (Wss_slots == nullptr) {
		return;
	}
	for (int s = 0; s < MAX_WSS_SLOTS; ++s) {
		ss_slot_info* slot = slot_info(s);
		if (slot == nullptr) {
			continue;
		}
		// Just these two bits are exchanged, so locks and the player mark survive. A slot with
		// neither bit, such as an unused or locked one, stays as it is.
		if (Wss_slots[s].ship_class == -1 && (slot->status & SS_SLOT_FILLED)) {
			slot->status = (slot->status & ~SS_SLOT_FILLED) | SS_SLOT_EMPTY;
		} else if (Wss_slots[s].ship_class >= 0 && (slot->status & SS_SLOT_EMPTY)) {
			slot->status = (slot->status & ~SS_SLOT_EMPTY) | SS_SLOT_FILLED;
		}
	}
}

// ---- The list and the carried icon ----

void init_active_list()
{
	SS_active_list.clear();
	SS_active_list_start = 0;
	if (Ss_pool == nullptr) {
		return;
	}
	for (const auto& [cls, n] : *Ss_pool) {
		// Classes at 0 remain in the pool for their icons but aren't offered.
		if (n > 0) {
			SS_active_list.push_back(cls);
		}
	}
}

// Index is the visible row, 0 to 3. With the list scrolled to start 2, row 1 gives entry 3; a row
// past the end gives -1.
int ss_get_ship_class_from_list(int index)
{
	if (index < 0 || index > 3) {
		return -1;
	}
	const size_t at = static_cast<size_t>(SS_active_list_start + index);
	return at < SS_active_list.size() ? SS_active_list[at] : -1;
}

int ss_icon_being_carried()
{
	return Carried_ss_icon.ship_class >= 0 ? 1 : 0;
}

void ss_reset_carried_icon()
{
	Carried_ss_icon.from_slot = -1;
	Carried_ss_icon.ship_class = -1;
}

// Starts a drag but takes nothing from slot or pool. The loadout changes only on a drop, so
// forgetting the carried icon is enough to cancel.
void ss_set_carried_icon(int from_slot, int ship_class)
{
	Carried_ss_icon.from_slot = from_slot;
	Carried_ss_icon.ship_class = ship_class;
	Carried_ss_icon.from_x = mouse_x();
	Carried_ss_icon.from_y = mouse_y();
	// The hidden fourth button takes the mouse for the drag.
	Ship_select_buttons[res()][3].button.capture_mouse();
}

namespace {

int ss_carried_icon_moved()
{
	// One pixel in either direction counts as moved. Released at the very spot of the pickup, it
	// is treated as a click.
	return (mouse_x() != Carried_ss_icon.from_x || mouse_y() != Carried_ss_icon.from_y) ? 1 : 0;
}

} // namespace

int ss_get_selected_ship()
{
	return Selected_ss_class;
}

// Starts a drag from a list row and returns 0, or -1 when nothing was picked up: no wings to fill,
// an icon already carried, or none of the class left.
int pick_from_ship_list(int screen_offset, int ship_class)
{
	if (Wss_num_wings <= 0 || ss_icon_being_carried()) {
		return -1;
	}
	int result = -1;
	if (ss_pool_count(ship_class) > 0) {
		ss_set_carried_icon(-1, ship_class);
		const int r = res();
		// Icon corner minus mouse: for an icon at 23, 331 picked up at 30, 340 the offset is -7,
		// -9. Adding it to the later mouse position draws the icon held at the same point.
		Ss_delta_x = Ship_list_coords[r][screen_offset][0] - mouse_x();
		Ss_delta_y = Ship_list_coords[r][screen_offset][1] - mouse_y();
		result = 0;
	}
	common_flash_button_init();
	return result;
}

void pick_from_wing(int wb_num, int ws_num)
{
	if (Ss_wings == nullptr || wb_num < 0 || wb_num >= MAX_WING_BLOCKS || ws_num < 0 || ws_num >= MAX_WING_SLOTS ||
	    Ss_wings[wb_num].wingnum < 0) {
		return;
	}
	const int slot_index = wb_num * MAX_WING_SLOTS + ws_num;
	// An icon already carried is put down first, which may change this slot's ship and status
	// before the pickup test below reads them.
	if (Drop_on_wing_mflag && ss_icon_being_carried() && !ss_disabled_slot(slot_index, true)) {
		ss_drop(Carried_ss_icon.from_slot, Carried_ss_icon.ship_class, slot_index, -1, -1);
		ss_reset_carried_icon();
		gamesnd_play_iface(InterfaceSounds::ICON_DROP_ON_WING);
	}
	const ss_slot_info& slot = Ss_wings[wb_num].ss_slots[ws_num];
	if (ss_icon_being_carried() || ss_disabled_slot(slot_index, true) || (slot.status & (SS_SLOT_LOCKED | SS_SLOT_SHIP_LOCKED))) {
		return;
	}
	// A weapons lock or being the player's own ship doesn't stop the ship from being moved, so
	// both bits are removed before the exact comparison.
	const int status = slot.status & ~(SS_SLOT_WEAPONS_LOCKED | SS_SLOT_PLAYER);
	if (status == SS_SLOT_FILLED) {
		ss_set_carried_icon(slot_index, Wss_slots[slot_index].ship_class);
		const int r = res();
		Ss_delta_x = Wing_icon_coords[r][slot_index][0] - mouse_x();
		Ss_delta_y = Wing_icon_coords[r][slot_index][1] - mouse_y();
		common_flash_button_init();
	} else if (status != SS_SLOT_EMPTY) {
		common_flash_button_init();
	}
}

// ---- Display: ratings and texts ----

const char* ss_maneuverability_rating(int seconds)
{
	if (seconds <= 6) {
		return XSTR("Excellent", 1789);
	}
	if (seconds == 7) {
		return XSTR("Good", 1791);
	}
	if (seconds == 8) {
		return XSTR("Average", 1792);
	}
	if (seconds == 9) {
		return XSTR("Poor", 1793);
	}
	if (seconds <= 14) {
		return XSTR("Very Poor", 1794);
	}
	return XSTR("Extremely Poor", 1795);
}

const char* ss_armor_rating(int hull_and_shields)
{
	struct band {
		int upto;
		const char* text;
		int id;
	};
	// Ordered by rising limit, each limit included in its band: 600 is Light, 601 Average. The
	// first match wins, so a new band must go in its numeric place.
	static const band Bands[] = {
	    {600, "Light", 1796},           {700, "Average", 1797},          {900, "Medium", 1798},
	    {1100, "Heavy", 1799},          {1300, "Very Heavy", 1800},      {2000, "Ultra Heavy", 1801},
	    {30000, "Light Capital", 1802}, {75000, "Medium Capital", 1803}, {200000, "Heavy Capital", 1804},
	    {800000, "Very Heavy Capital", 1805},
	};
	for (const band& b : Bands) {
		if (hull_and_shields <= b.upto) {
			return XSTR(b.text, b.id);
		}
	}
	return XSTR("Ultra Heavy Capital", 1806);
}

// For German and Polish, overwrites the final s of Meters with a blank, turning "20 Meters" into
// "20 Meter ". The length stays the same, and a second call finds nothing to replace.
void ss_fix_length_text(TQX_string& length)
{
	if (!Lcl_gr && !Lcl_pl) {
		return;
	}
	const size_t at = length.find("Meters");
	if (at != TQX_string::npos) {
		length[at + 5] = ' ';
	}
}

TQX_vector<TQX_string> ss_description_lines(const char* desc, int max_width)
{
	TQX_vector<TQX_string> out;
	if (desc == nullptr || desc[0] == '\0') {
		return out;
	}
	// At most 1500 characters, 10 lines and 149 characters a line are kept; the rest of a longer
	// description isn't shown. The split pointers refer into this copy, so the lines are copied
	// out before it goes away.
	TQX_string text(desc, std::min<size_t>(strlen(desc), 1500));
	int n_chars[10];
	const char* p_str[10];
	const int n = split_str(text.c_str(), max_width, n_chars, p_str, 10, 149);
	for (int i = 0; i < n && i < 10; ++i) {
		out.emplace_back(p_str[i], static_cast<size_t>(std::min(n_chars[i], 149)));
	}
	return out;
}

// ---- Display: icons, preview and panel ----

void loadout_draw_brackets(int x1, int y1, int x2, int y2)
{
	graphics::line_draw_list lines;
	draw_brackets_square(&lines, x1, y1, x2, y2, GR_RESIZE_MENU);
	lines.flush();
}

namespace {

// Loads the icon graphics of a class into the active team's map. The entry is made before loading,
// so it exists with -1 handles even when loading fails. Models are used when the setting asks for
// them or the class names no icon file.
void ss_load_icons(int ship_class)
{
	if (Ss_icons == nullptr || !valid_ship(ship_class)) {
		return;
	}
	ship_info& sip = Ship_info[static_cast<size_t>(ship_class)];
	ss_icon_info& icon = (*Ss_icons)[ship_class];
	if (Use_3d_ship_icons || sip.icon_filename[0] == '\0') {
		icon.model_index = model_load(sip.qmf_file, &sip, ErrorType::WARNING);
		if (icon.model_index >= 0) {
			model_page_in_textures(icon.model_index, ship_class);
		}
		return;
	}
	int frames = 0;
	const int first = bm_load_animation(sip.icon_filename, &frames);
	if (first < 0) {
		Warning(LOCATION, "Failed to load icon %s\n", sip.icon_filename);
		return;
	}
	for (int i = 0; i < frames && i < NUM_ICON_FRAMES; ++i) {
		// The animation's frames have consecutive handles. With fewer than NUM_ICON_FRAMES the
		// remaining entries stay -1, and ss_draw_icon falls back to the model for those.
		icon.icon_bmaps[i] = first + i;
	}
	icon.current_icon_bitmap = icon.icon_bmaps[0];
}

void ss_unload_team_icons(ss_icon_map& icons)
{
	for (auto& [cls, icon] : icons) {
		// The frames were loaded as one animation, so it is released through its first handle;
		// then the copies in the array are forgotten.
		if (icon.icon_bmaps[0] >= 0) {
			bm_release(icon.icon_bmaps[0]);
		}
		for (int& b : icon.icon_bmaps) {
			b = -1;
		}
		if (icon.ss_anim.num_frames > 0) {
			generic_anim_unload(&icon.ss_anim);
		}
	}
}

// Draws a class icon in one of its frames, or its model in the frame's colour.
void ss_draw_icon(int ship_class, int frame, int x, int y)
{
	if (Ss_icons == nullptr || !valid_ship(ship_class)) {
		return;
	}
	auto it = Ss_icons->find(ship_class);
	// A class can turn up in a slot without having been in the pool when the icons were loaded, so
	// it is loaded on first drawing.
	if (it == Ss_icons->end()) {
		ss_load_icons(ship_class);
		it = Ss_icons->find(ship_class);
		if (it == Ss_icons->end()) {
			return;
		}
	}
	ss_icon_info& icon = it->second;
	// Bitmaps have a picture per state. Without one for this frame, the state is shown by the
	// colour of the brackets around a 32 by 28 model view.
	if (icon.icon_bmaps[frame] >= 0) {
		gr_set_bitmap(icon.icon_bmaps[frame]);
		gr_bitmap(x, y, GR_RESIZE_MENU);
		return;
	}
	ship_info& sip = Ship_info[static_cast<size_t>(ship_class)];
	if (icon.model_index < 0) {
		icon.model_index = model_load(sip.qmf_file, &sip, ErrorType::WARNING);
		mprintf(("SL WARNING: Had to attempt to page in model for %s paged in manually! Result: %d\n", sip.name, icon.model_index));
	}
	gr_set_color_fast(&Icon_colors[frame]);
	loadout_draw_brackets(x, y, x + 32, y + 28);
	if (icon.model_index >= 0) {
		draw_model_icon(icon.model_index, MR_AUTOCENTER | MR_NO_FOG, x, y, 32, 28, &sip, nullptr, 0.8f, GR_RESIZE_MENU);
	}
}

void draw_ship_icon_with_number(int screen_offset, int ship_class)
{
	int frame = 0;
	if (Hot_ss_icon == screen_offset) {
		frame = 1;
	}
	// Comes after the hover test so that the selected look wins when the mouse is over the
	// selected class.
	if (ship_class == Selected_ss_class) {
		frame = 2;
	}
	const int count = ss_pool_count(ship_class);
	if (count <= 0) {
		return;
	}
	const int r = res();
	ss_draw_icon(ship_class, frame, Ship_list_coords[r][screen_offset][0], Ship_list_coords[r][screen_offset][1]);
	char buf[32];
	snprintf(buf, sizeof(buf), "%d", count);
	gr_set_color_fast(&Color_white);
	gr_string(Ship_list_coords[r][screen_offset][2], Ship_list_coords[r][screen_offset][3], buf, GR_RESIZE_MENU);
}

void draw_ship_icons()
{
	for (int i = 0; i < 4; ++i) {
		const int cls = ss_get_ship_class_from_list(i);
		// The active list has no gaps, so the first row without a class ends the drawing.
		if (cls < 0) {
			break;
		}
		draw_ship_icon_with_number(i, cls);
	}
}

} // namespace

void ss_load_all_icons()
{
	if (Ss_icons == nullptr || Ss_pool == nullptr) {
		return;
	}
	// The graphics have to be released before the map is cleared, as it holds the only handles to
	// them.
	ss_unload_team_icons(*Ss_icons);
	Ss_icons->clear();
	// Classes with count 0 are loaded too: the slots may hold all ships of that class, and one may
	// come back to the list.
	for (const auto& [cls, n] : *Ss_pool) {
		ss_load_icons(cls);
	}
}

// Draws a wing's name and its four slots. ship_selection chooses which lock greys a slot out, so
// one routine serves both kinds of selection. hot_slot and selected_slot are flat slot indexes;
// class_select lights up each slot with that class.
void draw_wing_block(int wb_num, int hot_slot, int selected_slot, int class_select, bool ship_selection,
                     bool always_highlight_ply)
{
	Assertion(wb_num >= 0 && wb_num < MAX_WING_BLOCKS, "wb_num >= 0 && wb_num < MAX_WING_BLOCKS");
	if (Ss_wings == nullptr || wb_num < 0 || wb_num >= MAX_WING_BLOCKS || Ss_wings[wb_num].wingnum < 0 || Wss_slots == nullptr) {
		return;
	}
	const int r = res();
	const wing& wp = Wings[Ss_wings[wb_num].wingnum];
	int w = 0, h = 0;
	gr_get_string_size(&w, &h, wp.get_display_name());
	gr_set_color_fast(&Color_normal);
	const int first = wb_num * MAX_WING_SLOTS;
	// Centred under the wing: 16 is half the icon width, and the fourth slot is the lowest of the
	// diamond.
	gr_string(Wing_icon_coords[r][first][0] + 16 - w / 2, Wing_icon_coords[r][first + 3][1] + h + 32, wp.get_display_name(),
	          GR_RESIZE_MENU);
	for (int j = 0; j < MAX_WING_SLOTS; ++j) {
		const int idx = first + j;
		const ss_slot_info& slot = Ss_wings[wb_num].ss_slots[j];
		const int cls = Wss_slots[idx].ship_class;
		const int x = Wing_icon_coords[r][idx][0];
		const int y = Wing_icon_coords[r][idx][1];
		// The general lock and the player mark are taken out so that a filled slot compares equal
		// to the filled bit alone. Both are read from slot.status again below. The lock of the
		// other selection kind is removed for the same reason.
		int status = slot.status & ~(SS_SLOT_LOCKED | SS_SLOT_PLAYER);
		status &= ~(ship_selection ? SS_SLOT_WEAPONS_LOCKED : SS_SLOT_SHIP_LOCKED);
		int bitmap = -1;
		int frame = -1;
		if (status == SS_SLOT_FILLED) {
			if (class_select >= 0 && Carried_ss_icon.from_slot == idx && ss_icon_being_carried()) {
				// The slot a dragged icon came from looks empty once the icon has moved. Until
				// then it is skipped, because the carried icon is drawn at that very place.
				if (ss_carried_icon_moved()) {
					bitmap = Wing_slot_empty_bitmap;
				} else {
					continue;
				}
			} else if (slot.status & SS_SLOT_LOCKED) {
				frame = ((Game_mode & GM_MULTIPLAYER) && multi_ts_disabled_high_slot(idx, -1)) ? 5 : 4;
			} else {
				frame = 0;
				if (idx == selected_slot || (cls >= 0 && cls == class_select)) {
					frame = 2;
				} else if (idx == hot_slot) {
					frame = (ui_mouse.b1_status & UI_MOUSE_DOWN) ? 2 : 1;
				}
				// The player mark replaces the other looks, except on the selected slot when
				// always_highlight_ply is false.
				if ((slot.status & SS_SLOT_PLAYER) && (always_highlight_ply || idx != selected_slot)) {
					frame = 3;
				}
			}
		} else if (status == SS_SLOT_EMPTY) {
			bitmap = Wing_slot_empty_bitmap;
		} else if (cls >= 0) {
			frame = 4;
		} else {
			bitmap = Wing_slot_disabled_bitmap;
		}
		if (frame >= 0 && cls >= 0) {
			ss_draw_icon(cls, frame, x, y);
		} else if (bitmap >= 0) {
			gr_set_bitmap(bitmap);
			gr_bitmap(x, y, GR_RESIZE_MENU);
		}
	}
}

void ss_unload_select_model()
{
	if (ShipSelectModelNum >= 0) {
		model_unload(ShipSelectModelNum);
		ShipSelectModelNum = -1;
	}
}

// Starts the preview of a class, as a model or a streamed animation, and frees the one before. An
// invalid class just removes the model.
void start_ship_animation(int ship_class)
{
	if (ship_class < 0 || !valid_ship(ship_class)) {
		mprintf(("No ship class passed in to start_ship_animation\n"));
		ss_unload_select_model();
		return;
	}
	anim_timer_start = timer_get_milliseconds();
	ship_info& sip = Ship_info[static_cast<size_t>(ship_class)];
	// Models are used by setting or when the class has no animation file. Ship_anim_class then
	// goes to -1, which keeps ss_render_preview from looking for an animation.
	if (Use_3d_ship_select || sip.anim_filename[0] == '\0') {
		if (Ship_anim_class >= 0 && Ss_icons != nullptr) {
			auto it = Ss_icons->find(Ship_anim_class);
			if (it != Ss_icons->end() && it->second.ss_anim.num_frames > 0) {
				generic_anim_unload(&it->second.ss_anim);
			}
		}
		Ship_anim_class = -1;
		const int model = model_load(sip.qmf_file, &sip, ErrorType::WARNING);
		ss_unload_select_model();
		ShipSelectModelNum = model;
		if (model >= 0) {
			model_page_in_textures(model, ship_class);
		} else {
			mprintf(("Couldn't load model file %s in missionshipchoice\n", sip.qmf_file));
		}
	} else if (Ship_anim_class != ship_class && Ss_icons != nullptr) {
		ss_unload_select_model();
		if (Ship_anim_class >= 0) {
			auto it = Ss_icons->find(Ship_anim_class);
			if (it != Ss_icons->end() && it->second.ss_anim.num_frames > 0) {
				generic_anim_unload(&it->second.ss_anim);
			}
		}
		// Cuts the name at its first dot, in the ship class itself: "ship.ani" stays "ship" from
		// then on.
		char* dot = strchr(sip.anim_filename, '.');
		if (dot != nullptr) {
			*dot = '\0';
		}
		ss_icon_info& icon = (*Ss_icons)[ship_class];
		generic_anim_init_and_stream(&icon.ss_anim, sip.anim_filename, BM_TYPE_NONE, res() == 1);
		Ship_anim_class = ship_class;
	} else {
		// This class's animation is already running, so it goes on without a restart or a sound.
		return;
	}
	gamesnd_play_iface(InterfaceSounds::SHIP_ICON_CHANGE);
}

namespace {

void ship_select_blit_ship_info()
{
	if (!valid_ship(Selected_ss_class)) {
		return;
	}
	ship_info& sip = Ship_info[static_cast<size_t>(Selected_ss_class)];
	const int r = res();
	const int x = Ship_info_coords[r][0];
	int y = Ship_info_coords[r][1];
	const int line = gr_get_font_height() + 1;
	const polymodel* pm = ShipSelectModelNum >= 0 ? model_get(ShipSelectModelNum) : nullptr;
	char buf[256];
	// Prints a white header and below it the green, indented value. y moves on two lines even for
	// an empty value, which keeps the rows in place.
	auto row = [&](const char* header, const TQX_string& value) {
		gr_set_color_fast(&Color_white);
		gr_string(x, y, header, GR_RESIZE_MENU);
		y += line;
		gr_set_color_fast(&Color_green);
		if (!value.empty()) {
			gr_string(x + 4, y, value.c_str(), GR_RESIZE_MENU);
		}
		y += line;
	};
	row(XSTR("Class", 739), sip.get_display_name());
	TQX_string type = sip.type_str;
	if (type.empty() && sip.class_type >= 0 && static_cast<size_t>(sip.class_type) < Ship_types.size()) {
		type = Ship_types[static_cast<size_t>(sip.class_type)].name;
	}
	row(XSTR("Type", 740), type);
	TQX_string length = sip.ship_length;
	if (!length.empty()) {
		ss_fix_length_text(length);
		// Without a text the length is the model's extent along z, with the fraction cut: -10.2 to
		// 12.7 gives "22 M". It needs the preview model, so a class shown as an animation reads
		// Unknown.
		sip.ship_length = length;
	} else if (pm != nullptr) {
		snprintf(buf, sizeof(buf), "%d M", static_cast<int>(pm->maxs.xyz.z - pm->mins.xyz.z));
		length = buf;
	} else {
		length = XSTR("Unknown", 497);
	}
	row(XSTR("Length", 741), length);
	snprintf(buf, sizeof(buf), XSTR("%d m/s", 743), static_cast<int>(sip.max_vel.xyz.z * Hud_speed_multiplier));
	row(XSTR("Max Velocity", 742), buf);
	TQX_string man = sip.maneuverability_str;
	if (man.empty()) {
		man = pm != nullptr ? ss_maneuverability_rating(static_cast<int>(sip.rotation_time.xyz.x + sip.rotation_time.xyz.z))
		                    : XSTR("Unknown", 497);
	}
	row(XSTR("Maneuverability", 744), man);
	row(XSTR("Armor", 745), sip.armor_str.empty()
	                            ? TQX_string(ss_armor_rating(static_cast<int>(sip.max_hull_strength + sip.max_shield_strength)))
	                            : sip.armor_str);
	if (!sip.gun_mounts.empty()) {
		row(XSTR("Gun Mounts", 746), sip.gun_mounts);
	} else {
		int guns = 0;
		const char* header = XSTR("Gun Mounts", 746);
		// With a model the gun points of all banks are added up, so banks of 2 and 4 give 6.
		// Without one only the number of banks is known, and the header changes to say so.
		if (pm != nullptr) {
			for (int i = 0; i < pm->n_guns; ++i) {
				guns += pm->gun_banks[i].num_slots;
			}
		} else {
			guns = sip.num_primary_banks;
			header = XSTR("Gun Banks", 1626);
		}
		snprintf(buf, sizeof(buf), "%d", guns);
		row(header, guns > 0 ? TQX_string(buf) : TQX_string(XSTR("None", 1673)));
	}
	if (!sip.missile_banks.empty()) {
		row(XSTR("Missile Banks", 747), sip.missile_banks);
	} else {
		snprintf(buf, sizeof(buf), "%d", sip.num_secondary_banks);
		row(XSTR("Missile Banks", 747), sip.num_secondary_banks > 0 ? TQX_string(buf) : TQX_string(XSTR("None", 1673)));
	}
	TQX_string maker = sip.manufacturer_str;
	if (maker.empty() && sip.species >= 0 && static_cast<size_t>(sip.species) < Species_info.size()) {
		maker = Species_info[static_cast<size_t>(sip.species)].species_name;
	}
	row(XSTR("Manufacturer", 748), maker);
	if (!sip.desc.empty()) {
		gr_set_color_fast(&Color_white);
		gr_string(x, y, XSTR("Description", 1571), GR_RESIZE_MENU);
		y += line;
		gr_set_color_fast(&Color_green);
		for (const auto& l : ss_description_lines(sip.desc.c_str(), r == 1 ? 328 : 204)) {
			gr_string(x + 4, y, l.c_str(), GR_RESIZE_MENU);
			y += line;
		}
	}
}

// Draws the animation when one is loaded for the selected class, otherwise the turning model if
// there is one.
void ss_render_preview(float frametime)
{
	if (!valid_ship(Selected_ss_class)) {
		return;
	}
	const int r = res();
	ship_info& sip = Ship_info[static_cast<size_t>(Selected_ss_class)];
	if (!Use_3d_ship_select && Ss_icons != nullptr && Ship_anim_class == Selected_ss_class) {
		auto it = Ss_icons->find(Selected_ss_class);
		if (it != Ss_icons->end() && it->second.ss_anim.num_frames > 0) {
			const bool help = Ship_select_overlay_id >= 0 && help_overlay_active(Ship_select_overlay_id);
			// A time step of 0 holds the animation still while the help overlay is up.
			generic_anim_render(&it->second.ss_anim, help ? 0.0f : frametime, Ship_anim_coords[r][0], Ship_anim_coords[r][1], true);
			return;
		}
	}
	if (ShipSelectModelNum < 0) {
		return;
	}
	// The factors multiply: 5.2 becomes 8.84 for a big ship and 15.6 for a huge one.
	float rev = 5.2f;
	if (sip.is_big_ship()) {
		rev *= 1.7f;
	}
	if (sip.is_huge_ship()) {
		rev *= 3.0f;
	}
	model_render_params render_info;
	select_effect_params effect;
	effect.effect = sip.selection_effect;
	draw_model_rotating(&render_info, Selected_ss_class, ShipSelectModelNum, Ship_anim_coords[r][0], Ship_anim_coords[r][1],
	                    Ship_anim_size[r][0], Ship_anim_size[r][1], &ShipSelectScreenShipRot, &sip.closeup_pos,
	                    sip.closeup_zoom * 1.3f, rev, MR_AUTOCENTER | MR_NO_FOG, GR_RESIZE_MENU, effect);
}

void maybe_change_selected_ship(int position)
{
	const int cls = ss_get_ship_class_from_list(position);
	// Rows 0 to 3 are mask regions 10 to 13. The press must have begun on the same row, so
	// releasing a drag over another row doesn't select it.
	if (cls < 0 || Ss_mouse_down_on_region != 10 + position) {
		return;
	}
	if (cls != Selected_ss_class) {
		Selected_ss_class = cls;
		start_ship_animation(cls);
	}
}

void maybe_change_selected_wing_ship(int block, int slot)
{
	if (Ss_wings == nullptr || block < 0 || block >= MAX_WING_BLOCKS || Ss_wings[block].wingnum < 0 || Selected_ss_class == -1) {
		return;
	}
	const int cls = Wss_slots[block * MAX_WING_SLOTS + slot].ship_class;
	if (cls != Selected_ss_class) {
		Selected_ss_class = cls;
		if (cls >= 0) {
			start_ship_animation(cls);
		} else {
			ss_unload_select_model();
		}
	}
}

// Lights up the row and, while the button is held after a press that began on it, picks up its
// ship. Sweeping over other rows with the button down picks up nothing.
void do_mouse_over_list_slot(int index)
{
	Hot_ss_icon = index;
	if (Ss_mouse_down_on_region != 10 + index || !(ui_mouse.b1_status & UI_MOUSE_DOWN)) {
		return;
	}
	const int cls = ss_get_ship_class_from_list(index);
	if (cls >= 0) {
		pick_from_ship_list(index, cls);
	}
}

// Handles a mouse over a wing slot, mask region 14 plus the slot index. Returning 1 makes
// ship_select_do forget the region, so no click follows; 0 lets a click go on to select the ship.
int do_mouse_over_wing_slot(int block, int slot)
{
	const int idx = block * MAX_WING_SLOTS + slot;
	Hot_ss_slot = idx;
	if (ui_mouse.b1_status & UI_MOUSE_DOWN) {
		if (Ss_mouse_down_on_region == 14 + idx) {
			pick_from_wing(block, slot);
		}
		return 1;
	}
	if (ss_icon_being_carried()) {
		// The icon stays carried here, and ss_maybe_drop_icon deals with it later in the same
		// frame.
		if (ss_disabled_slot(idx, true)) {
			gamesnd_play_iface(InterfaceSounds::ICON_DROP);
			return 0;
		}
		// Press and release on one spot is a click: the drag is dropped and 0 lets the caller
		// select this ship.
		if (!ss_carried_icon_moved()) {
			ss_reset_carried_icon();
			return 0;
		}
		ss_drop(Carried_ss_icon.from_slot, Carried_ss_icon.ship_class, idx, -1, -1);
		ss_reset_carried_icon();
	}
	return 1;
}

// Ends a drag released away from a usable slot. A ship from a wing goes back to the pool; one from
// the list just vanishes, since its pickup took nothing out. It must run after the slot handling,
// which clears the carried icon when it has used it.
void ss_maybe_drop_icon()
{
	if (!Drop_icon_mflag || !ss_icon_being_carried()) {
		return;
	}
	if (Carried_ss_icon.from_slot >= 0) {
		ss_drop(Carried_ss_icon.from_slot, -1, -1, Carried_ss_icon.ship_class, -1);
	} else if (ss_carried_icon_moved()) {
		gamesnd_play_iface(InterfaceSounds::ICON_DROP);
	}
	ss_reset_carried_icon();
}

void ship_select_button_do(int hotspot)
{
	switch (hotspot) {
	case 8:
	case 9: {
		if (Current_screen != LOADOUT_SCREEN_SHIP_SELECT) {
			break;
		}
		const int size = static_cast<int>(SS_active_list.size());
		const int moved = hotspot == 8 ? common_scroll_down_pressed(&SS_active_list_start, size, 4)
		                               : common_scroll_up_pressed(&SS_active_list_start, size, 4);
		// A scroll that can't go further gives the failure sound.
		gamesnd_play_iface(moved ? InterfaceSounds::SCROLL : InterfaceSounds::GENERAL_FAIL);
		break;
	}
	case 39:
		ss_reset_to_default();
		break;
	default:
		break;
	}
}

} // namespace

// Restores the mission's own choices in single player. The wing blocks are kept; pool and slots
// are refilled first, because the list and the selected ship are worked out from them.
void ss_reset_to_default()
{
	if (Game_mode & GM_MULTIPLAYER) {
		return;
	}
	ss_init_pool(&Team_data[Common_team]);
	ss_clear_slots();
	ss_init_units();
	init_active_list();
	ss_reset_selected_ship();
	ss_reset_carried_icon();
	wl_reset_to_defaults();
	start_ship_animation(Selected_ss_class);
}

// ---- Life cycle ----

void ship_select_common_init(bool api_access)
{
	if (multi_team_game()) {
		// The active team is left for last: each call switches the team pointers, and they have to
		// end on Common_team.
		for (int t = 0; t < MAX_TVT_TEAMS; ++t) {
			if (t != Common_team) {
				ship_select_init_team_data(t);
			}
		}
	}
	ship_select_init_team_data(Common_team);
	// A script gets the data alone; list, icons and the current selection are left as they were.
	if (api_access) {
		return;
	}
	init_active_list();
	ss_load_all_icons();
	ss_reset_selected_ship();
	ss_reset_carried_icon();
}

void ship_select_common_close()
{
	for (int t = 0; t < MAX_TVT_TEAMS; ++t) {
		ss_unload_team_icons(Ss_icons_teams[t]);
		Ss_icons_teams[t].clear();
	}
	ss_unload_select_model();
	Ship_anim_class = -1;
}

// Makes this the current screen and, if it isn't open yet, builds its mask, window and buttons.
void ship_select_init()
{
	common_set_interface_palette("ShipPalette");
	common_flash_button_init();
	if ((Game_mode & GM_MULTIPLAYER) && Net_player != nullptr && Net_player->p_info.ship_index >= 0) {
		maybe_change_selected_wing_ship(Net_player->p_info.ship_index / MAX_WING_SLOTS,
		                                Net_player->p_info.ship_index % MAX_WING_SLOTS);
	}
	set_active_ui(&Ship_select_ui_window);
	Current_screen = LOADOUT_SCREEN_SHIP_SELECT;
	Ss_mouse_down_on_region = -1;
	const int r = res();
	Ship_select_overlay_id = help_overlay_get_index("ship");
	if (Ship_select_overlay_id >= 0) {
		help_overlay_set_state(Ship_select_overlay_id, r, 0);
	}
	if (Ship_select_open) {
		// Coming back to an open screen needs only its preview. Without the -1,
		// start_ship_animation would see the same class and do nothing.
		Ship_anim_class = -1;
		start_ship_animation(Selected_ss_class);
		mprintf(("ship_select_init() returning without doing anything\n"));
		return;
	}
	mprintf(("entering ship_select_init()\n"));
	common_select_init(false);

	const char* mask_name = r == 1 ? "2_ShipSelect-m" : "ShipSelect-m";
	ShipSelectMaskBitmap = bm_load(mask_name);
	// Returning here leaves Ship_select_open at 0, so ship_select_do does nothing.
	if (ShipSelectMaskBitmap < 0) {
		Error(LOCATION, r == 1 ? "Could not load in '2_shipselect-m'!" : "Could not load in 'shipselect-m'!");
		return;
	}
	// The lock is held until ship_select_close, because the pixels are read each frame to find the
	// region under the mouse.
	bitmap* locked = bm_lock(ShipSelectMaskBitmap, 8, BMP_AABITMAP | BMP_MASK_BITMAP);
	ShipSelectMaskData = locked != nullptr ? reinterpret_cast<ubyte*>(locked->data) : nullptr;
	bm_get_info(ShipSelectMaskBitmap, &Shipselect_mask_w, &Shipselect_mask_h);

	snazzy_menu_init();
	Num_mask_regions = 0;
	// Regions 0 to 2 and 5 to 25 make 24, within MAX_SS_REGIONS. 10 to 13 are the list rows and 14
	// to 25 the wing slots; the button hotspots go through the UI window.
	for (const int v : {0, 1, 2}) {
		snazzy_menu_add_region(&Region[Num_mask_regions++], "", v, 0);
	}
	for (int v = 5; v <= 25; ++v) {
		snazzy_menu_add_region(&Region[Num_mask_regions++], "", v, 0);
	}

	Ship_select_open = 1;
	Ship_select_ui_window.create(0, 0, gr_screen.max_w_unscaled, gr_screen.max_h_unscaled, 0);
	Ship_select_ui_window.set_mask_bmap(ShipSelectMaskBitmap, mask_name);
	for (int i = 0; i < NUM_SS_BUTTONS; ++i) {
		ss_buttons& b = Ship_select_buttons[r][i];
		b.button.create(&Ship_select_ui_window, "", b.x, b.y, 60, 30, 0, 1);
		b.button.set_highlight_action(common_play_highlight_sound);
		b.button.set_bmaps(b.filename, 3, 1);
		b.button.link_hotspot(b.hotspot);
	}
	Ship_select_ui_window.add_XSTR("Reset", 1337, r == 1 ? 938 : 580, r == 1 ? 546 : 337, &Ship_select_buttons[r][2].button,
	                               UI_XSTR_COLOR_GREEN);
	if (Game_mode & GM_MULTIPLAYER) {
		Ship_select_buttons[r][2].button.disable();
		Ship_select_buttons[r][2].button.hide();
	}
	Ship_select_buttons[r][3].button.disable();
	Ship_select_buttons[r][3].button.hide();

	const char* custom = Briefing != nullptr ? Briefing->ship_select_background[r] : nullptr;
	Ship_select_background_bitmap = mission_ui_background_load(custom, r == 1 ? "2_ShipSelect" : "ShipSelect");
	start_ship_animation(Selected_ss_class);
}

// Runs one frame: input first, then drawing, then a commit. Input comes first so that a drop shows
// in the same frame.
void ship_select_do(float frametime)
{
	// Nobody is there to choose in a headless run; the mission's loadout flies.
	if ((Game_mode & GM_NORMAL) && (Cmdline_benchmark_mode || Cmdline_noninteractive)) {
		commit_pressed(false);
		return;
	}
	if (!Ship_select_open || ShipSelectMaskData == nullptr) {
		return;
	}
	int action = -1;
	int choice = snazzy_menu_do(ShipSelectMaskData, Shipselect_mask_w, Shipselect_mask_h, Num_mask_regions, Region, &action, 0);
	// Cleared each frame; the handlers below set them again while the mouse is over an icon.
	Hot_ss_icon = -1;
	Hot_ss_slot = -1;
	const int k = common_select_do(frametime);
	common_check_keys(k);
	if (Mouse_down_last_frame) {
		Ss_mouse_down_on_region = choice;
	}
	if (choice >= 10 && choice <= 13) {
		do_mouse_over_list_slot(choice - 10);
	} else if (choice >= 14 && choice <= 25) {
		if (do_mouse_over_wing_slot((choice - 14) / MAX_WING_SLOTS, (choice - 14) % MAX_WING_SLOTS)) {
			// The slot has used the input, so the click handling below must not select a ship as
			// well.
			choice = -1;
		}
	}
	const int r = res();
	for (int i = 0; i < NUM_SS_BUTTONS; ++i) {
		if (Ship_select_buttons[r][i].button.pressed()) {
			ship_select_button_do(Ship_select_buttons[r][i].hotspot);
		}
	}
	if (choice >= 0 && action == SNAZZY_CLICKED) {
		if (choice >= 10 && choice <= 13) {
			maybe_change_selected_ship(choice - 10);
		} else if (choice >= 14 && choice <= 25) {
			maybe_change_selected_wing_ship((choice - 14) / MAX_WING_SLOTS, (choice - 14) % MAX_WING_SLOTS);
		}
	}
	// Comes after slots and clicks, so what is still carried at this point was released elsewhere.
	ss_maybe_drop_icon();

	gr_reset_clip();
	int bw = 0, bh = 0;
	// A background that is missing or smaller than the screen would leave the last frame's pixels
	// around it.
	if (Ship_select_background_bitmap < 0 || bm_get_info(Ship_select_background_bitmap, &bw, &bh) < 0 ||
	    bw != gr_screen.max_w || bh != gr_screen.max_h) {
		gr_clear();
	}
	if (Ship_select_background_bitmap >= 0) {
		gr_set_bitmap(Ship_select_background_bitmap);
		gr_bitmap(0, 0, GR_RESIZE_MENU);
	}
	Ship_select_ui_window.draw();
	for (int i = 0; i < NUM_SS_BUTTONS; ++i) {
		if (Ship_select_buttons[r][i].button.button_down()) {
			Ship_select_buttons[r][i].button.draw_forced(2);
		}
	}
	ss_render_preview(frametime);
	draw_ship_icons();
	for (int b = 0; b < MAX_WING_BLOCKS; ++b) {
		draw_wing_block(b, Hot_ss_slot, -1, Selected_ss_class, true, false);
	}
	// Drawn after the list and the wings so that the icon passes over them.
	if (ss_icon_being_carried()) {
		ss_draw_icon(Carried_ss_icon.ship_class, 2, mouse_x() + Ss_delta_x, mouse_y() + Ss_delta_y);
	}
	ship_select_blit_ship_info();
	if (Ship_select_overlay_id >= 0) {
		help_overlay_maybe_blit(Ship_select_overlay_id, r);
	}
	gr_reset_clip();
	gr_flip();
	if ((Game_mode & GM_MULTIPLAYER) && Net_player != nullptr && Selected_ss_class >= 0) {
		Net_player->p_info.ship_class = Selected_ss_class;
	}
	// The request is acted on after the frame is finished, then cleared so that it counts once.
	if (Commit_pressed) {
		commit_pressed(false);
		Commit_pressed = 0;
	}
}

// Frees what ship_select_init built. Icons and the preview model stay for
// ship_select_common_close, as other loadout screens may still draw the wings.
void ship_select_close()
{
	key_flush();
	if (!Ship_select_open) {
		mprintf(("ship_select_close() returning without doing anything\n"));
		return;
	}
	mprintf(("Entering ship_select_close()\n"));
	if (ShipSelectMaskBitmap >= 0) {
		// The lock taken in ship_select_init ends before the bitmap is released, and the pixel
		// pointer is cleared with it.
		bm_unlock(ShipSelectMaskBitmap);
		bm_release(ShipSelectMaskBitmap);
		ShipSelectMaskBitmap = -1;
	}
	ShipSelectMaskData = nullptr;
	Ship_select_ui_window.destroy();
	if (Ship_select_background_bitmap >= 0) {
		bm_release(Ship_select_background_bitmap);
		Ship_select_background_bitmap = -1;
	}
	Ship_anim_class = -1;
	Ship_select_open = 0;
}
