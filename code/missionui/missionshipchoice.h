#pragma once

// Ship selection: the wing slots of the player's starting wings and the ship pool, the moves
// between them, the screen that drives them, and the commit that turns the loadout into the
// mission's ships.

#include "globalincs/pstypes.h"
#include "missionui/missionscreencommon.h"

struct team_data;
class p_object;
class ship_info;

constexpr int MAX_WING_BLOCKS = 3;

// Slot status bits.
constexpr int SS_SLOT_FILLED = 1 << 0;
constexpr int SS_SLOT_EMPTY = 1 << 1;
constexpr int SS_SLOT_PLAYER = 1 << 3;
constexpr int SS_SLOT_LOCKED = 1 << 4;
constexpr int SS_SLOT_SHIP_LOCKED = 1 << 5;
constexpr int SS_SLOT_WEAPONS_LOCKED = 1 << 6;

struct ss_slot_info {
	int status = SS_SLOT_LOCKED;
	int sa_index = -1; // parse object of a wing still to arrive, else -1
	int original_ship_class = -1;
	bool in_mission = false;
};

struct ss_wing_info {
	int num_slots = 0;
	int wingnum = -1;
	int is_late = 0;
	ss_slot_info ss_slots[MAX_WING_SLOTS];
};

extern ss_wing_info Ss_wings_teams[MAX_TVT_TEAMS][MAX_WING_BLOCKS];
extern ss_wing_info* Ss_wings;

// ---- Screen ----

extern int Ship_select_open;
extern int Selected_ss_class;
extern TQX_vector<int> SS_active_list;
extern int SS_active_list_start;

void ship_select_common_init(bool api_access);
void ship_select_common_close();
void ship_select_init();
void ship_select_do(float frametime);
void ship_select_close();
void init_active_list();
int ss_get_ship_class_from_list(int index);
int ss_icon_being_carried();
void ss_reset_carried_icon();
void ss_set_carried_icon(int from_slot, int ship_class);
int ss_get_selected_ship();
void ss_reset_to_default();

// ---- Slots and pool moves ----

void ship_select_init_team_data(int team);
void ss_fixup_team_data(team_data* pteam);
void ss_init_pool(const team_data* pteam);
void ss_clear_slots();
void ss_clear_wings();
void ss_init_wing_info(int wing_num, int starting_wing_num);
// Whether a starting wing flies for the player's side (and so has slots).
bool ss_wing_flies_for_player(int wingnum);
void ss_init_units();
void ss_recalc_multiplayer_slots();
void ss_reset_selected_ship();
void ss_set_team_pointers(int team);
void ss_reset_team_pointers();

int ss_disabled_slot(int slot_num, bool ship_selection);
bool ss_valid_slot(int slot_num);
int ss_wing_slot_is_console_player(int index);
void ss_make_slot_empty(int slot);
void ss_make_slot_full(int slot);
int ss_return_original_ship_class(int slot);
int ss_return_saindex(int slot);
int ss_return_ship(int block, int slot, int* ship_index, p_object** pobj);
void ss_return_name(int block, int slot, char* name);

int pick_from_ship_list(int screen_offset, int ship_class);
void pick_from_wing(int wb_num, int ws_num);
void ss_drop(int from_slot, int from_list, int to_slot, int to_list, int player_index);
// The sound is an InterfaceSounds value, or -1 for none.
void ss_apply(int mode, int from_slot, int from_list, int to_slot, int to_list, int player_index);
int ss_swap_slot_slot(int from_slot, int to_slot, int* sound);
int ss_dump_to_list(int from_slot, int to_list, int* sound);
int ss_grab_from_list(int from_list, int to_slot, int* sound);
int ss_swap_list_slot(int from_list, int to_slot, int* sound);
void ss_synch_interface();

// ---- Display ----

// Texts of the information panel's ratings.
const char* ss_maneuverability_rating(int seconds);
const char* ss_armor_rating(int hull_and_shields);
// Turns the first "Meters" into "Meter " for the languages that say it so.
void ss_fix_length_text(TQX_string& length);
// Cuts a description into at most 10 lines no wider than max_width.
TQX_vector<TQX_string> ss_description_lines(const char* desc, int max_width);
void start_ship_animation(int ship_class);
void ss_unload_select_model();
void ss_load_all_icons();
// Square corner brackets around an icon box, in the current colour.
void loadout_draw_brackets(int x1, int y1, int x2, int y2);
// One wing block of icons; the weapon screen passes its slots, the ship screen its class.
void draw_wing_block(int wb_num, int hot_slot, int selected_slot, int class_select, bool ship_selection,
                     bool always_highlight_ply);

// ---- Commit ----

enum commit_pressed_status {
	COMMIT_SUCCESS = 0,
	COMMIT_GENERAL_FAIL = 1,
	COMMIT_PLAYER_NO_WEAPONS = 2,
	COMMIT_NO_REQUIRED_WEAPON = 3,
	COMMIT_NO_REQUIRED_WEAPON_MULTIPLE = 4,
	COMMIT_BANK_GAP_ERROR = 5,
	COMMIT_PLAYER_NO_SLOT = 6,
	COMMIT_MULTI_PLAYERS_NO_SHIPS = 7,
	COMMIT_MULTI_NOT_ALL_ASSIGNED = 8,
	COMMIT_MULTI_NO_PRIMARY = 9,
	COMMIT_MULTI_NO_SECONDARY = 10,
};

// Turns the loadout into the mission's ships and enters the mission.
commit_pressed_status commit_pressed(bool api_access);
// Checks the slots against the mission without changing anything: 0 or a commit status.
int check_wings();
int create_wings();
void update_player_ship(int si_index);
bool check_for_gaps_in_weapon_slots();
bool is_weapon_carried(int weapon_index);
// Sets the player's ship class at mission load; 0 on success, 1 on failure.
int create_default_player_ship(bool use_last_flown = true);
