#pragma once

// Tech room: the technical database of ship classes, weapons and intelligence entries, the
// intelligence table behind its third list, and the table-defined visibility of all three.

#include "globalincs/pstypes.h"
#include "bmpman/bmpman.h"

#define IIF_IN_TECH_DATABASE (1 << 0)         // shown in the tech room
#define IIF_DEFAULT_IN_TECH_DATABASE (1 << 1) // shown before any mission adds it

// One intelligence entry of the tech room ("intel.tbl", or "species.tbl" without it).
struct intel_data {
	char name[NAME_LENGTH] = {};
	TQX_string desc;
	char anim_filename[NAME_LENGTH] = {}; // "none" for no picture
	int flags = 0; // IIF_*
	TQX_map<TQX_string, TQX_string> custom_data;
};

// The intelligence entries in table order.
extern TQX_vector<intel_data> Intel_info;
extern bool Intel_inited;

// Reads the intelligence table and its "*-intl.tbm" modules once.
void techroom_intel_init();
// Forgets the entries, so the next init reads the tables again.
void techroom_intel_reset();
int parse_intel_table(const char* filename);
// The index of the entry of that name (without regard to case), or -1.
int intel_info_lookup(const char* name);
int intel_info_size();
// Every ship class, weapon and intelligence entry is shown in the tech room as its table says.
void tech_reset_to_default();

// One line of a tech-room list.
struct tech_list_entry {
	int index = -1;                // class or intelligence entry
	const char* name = nullptr;    // not owned
	const char* desc = nullptr;    // not owned
	char tech_anim_filename[NAME_LENGTH] = {};
	generic_anim animation;
	int bitmap = -1;
	int has_anim = 0;
	int model_num = -1;
	int textures_loaded = 0;
};

enum { TECH_TAB_SHIPS = 0, TECH_TAB_WEAPONS = 1, TECH_TAB_INTEL = 2 };

extern TQX_vector<tech_list_entry> Ship_list;
extern TQX_vector<tech_list_entry> Weapon_list;
extern TQX_vector<tech_list_entry> Intel_list;
extern TQX_vector<tech_list_entry>* Current_list;
extern int Tab;
extern int Cur_entry;
extern int Cur_entry_index;
extern int Techroom_show_all;
extern int Techroom_modelnum;
extern float Techroom_ship_rot; // radians, 0..2 pi

// The tech room screen.
void techroom_init();
void techroom_do_frame(float frametime);
void techroom_close();

void techroom_change_tab(int tab);
void techroom_select_new_entry();
void tech_prev_entry();
void tech_next_entry();
// Empties the three lists and frees their models.
void techroom_lists_reset();

// Seconds per turn of the selected ship class (weapon when is_weapon) in the model display.
float techroom_revolution_time(int class_index, bool is_weapon);
// Turns the displayed model on by the frame time.
void techroom_advance_rotation(float frametime, float revolution_time);
