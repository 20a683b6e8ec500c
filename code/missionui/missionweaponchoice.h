#pragma once

// Weapon selection: the screen that arms the ships of the player's wings, the rules of every
// weapon move between the pool and the banks of a slot, and the transfer of a slot's weapons to
// the mission's ships.

#include "globalincs/pstypes.h"

struct team_data;
struct ship_weapon;
class p_object;
class ship_info;
struct net_player;

// ---- Screen ----

extern int Weapon_select_open;
extern int Selected_wl_slot;
extern int Selected_wl_class;
extern int Hot_weapon_bank;
extern TQX_vector<int> Plist;
extern TQX_vector<int> Slist;
extern int Plist_start;
extern int Slist_start;

void weapon_select_common_init(bool api_access);
void weapon_select_init_team(int team_num);
void weapon_select_common_close();
void weapon_select_init();
void weapon_select_do(float frametime);
void weapon_select_close();
void wl_set_team_pointers(int team);
void wl_reset_team_pointers();

void wl_set_selected_slot(int slot_num);
void wl_reset_selected_slot();
void wl_maybe_reset_selected_slot();
void wl_maybe_reset_selected_weapon_class();
void wl_reset_carried_icon();
int wl_icon_being_carried();

// ---- Rules ----

enum wl_move_result { WL_NO_CHANGE = 0, WL_CHANGED = 1, WL_CHANGED_SHORT = 2 };

void wl_init_pool(const team_data* pteam);
void wl_init_icon_lists();
void wl_add_index_to_list(int wi_index);
// Missiles or rounds of a class that fit in a bank of that capacity, rounded half away from 0.
int wl_calc_missile_fit(int wi_index, int capacity);
int wl_calc_ballistic_fit(int wi_index, int capacity);

// A class's allowed-weapons bits for this game (dogfight or regular).
bool wl_class_allows_weapon(const ship_info* sip, int weapon_class);
// Whether the class may carry the weapon in that bank (0..6); any class allows no weapon.
bool wl_bank_allows_weapon(const ship_info* sip, int bank, int weapon_class);

void wl_get_ship_class_weapons(int ship_class, int* wep, int* wep_count);
void wl_get_ship_weapons(int ship_index, int* wep, int* wep_count);
void wl_get_parseobj_weapons(int sa_index, int ship_class, int* wep, int* wep_count);
// Index of the parse object's "pilot" subsystem-status entry, or -1 when it has none.
int wl_get_pilot_subsys_index(const p_object* pobjp);
void wl_cull_illegal_weapons(int ship_class, int* wep, int* wep_count);
void wl_get_default_weapons(int ship_class, int slot_num, int* wep, int* wep_count);
void wl_remove_weps_from_pool(int* wep, int* wep_count, int ship_class);
void wl_fill_slots();
void wl_reset_to_defaults();

int wl_drop(int from_bank, int from_list, int to_bank, int to_list, int ship_slot, int player_index,
            bool dont_play_sound);
int wl_apply(int mode, int from_bank, int from_list, int to_bank, int to_list, int ship_slot, int player_index,
             bool dont_play_sound);
int wl_dump_to_list(int from_bank, int to_list, int ship_slot, int* sound);
int wl_grab_from_list(int from_list, int to_bank, int ship_slot, int* sound, net_player* pl);
int wl_swap_list_slot(int from_list, int to_bank, int ship_slot, int* sound, net_player* pl);
int wl_swap_slot_slot(int from_bank, int to_bank, int ship_slot, int* sound, net_player* pl);
void wl_swap_weapons(int ship_slot, int from_bank, int to_bank);
void wl_saturate_bank(int ship_slot, int bank);
void wl_synch_interface();
// The errors met, one line each (empty when every ship was armed); also shown in a popup.
TQX_string wl_apply_current_loadout_to_all_ships_in_current_wing();

void wl_set_disabled_weapons(int ship_class, int bank_index);
int wl_get_ship_class(int wl_slot);

int wl_slots_all_empty(int slot);
// -1 when the player's ship would fly without any weapon, else 0.
int wl_update_ship_weapons(int objnum, int slot);
void wl_bash_ship_weapons(ship_weapon* swp, int slot);
void wl_update_parse_object_weapons(p_object* pobjp, int slot);

// ---- Display ----

// Title (lines 0, 1) and description (lines 2..6) of the selected weapon.
constexpr int WEAPON_DESC_MAX_LINES = 7;
constexpr int WEAPON_DESC_MAX_LENGTH = 50;
extern char Weapon_desc_lines[WEAPON_DESC_MAX_LINES][WEAPON_DESC_MAX_LENGTH];
// Splits the title at a space to fit title_width pixels (measured by width_of) and the
// description at its line feeds.
void wl_split_weapon_text(const char* title, const char* desc, int title_width, int (*width_of)(const char*));
void wl_weapon_desc_start_wipe();
// Characters shown fully bright after t seconds of the reveal.
int wl_desc_bright_position(float elapsed);
// A pool count as drawn next to an icon.
int wl_icon_count_shown(int num);

// ---- Overhead view ----

enum overhead_style_kind { OH_STYLE_TOP_VIEW = 0, OH_STYLE_ROTATING = 1 };
// The class's model seen from above (or tilted and turning) in the rectangle, with lines from the
// bank markers to the firing points of the banks that hold the selected weapon, or of the bank a
// carried weapon hovers over; tcolor names the team colour (the class's default when empty).
void draw_3d_overhead_view(int model_num, int ship_class, float* rotation_buffer, float frametime,
                           const int* weapon_array, int selected_weapon_class, int hovered_weapon_slot, int x1, int y1,
                           int x2, int y2, int resize_mode, const int (*bank_coords)[2], int bank_prim_offset,
                           int bank_sec_offset, int bank_y_offset, int style, const TQX_string& tcolor = "");

void wl_init_ship_class_data();
void wl_free_ship_class_data();
void wl_render_overhead_view(float frametime);
// Seconds a turning overhead model takes for a revolution.
float wl_overhead_revolution_time(const ship_info* sip);

// The line from a bank's marker (mx, my) to a firing point (px, py) on screen.
struct overhead_line {
	int corner; // 0..3, the quarter circle of the bend
	int hx;     // the horizontal line runs from the marker to (hx, my)
	int ax, ay; // the bend
	int vy;     // the vertical line runs from (px, vy) to the point
};
overhead_line wl_overhead_line(bool primary, int mx, int my, int px, int py, int bank_y, int bank_y_offset);
// Whether bank b's lines are drawn.
bool wl_overhead_bank_highlighted(int b, int bank_weapon, int selected_weapon_class, int hovered_bank);
