/*
 * Describes main halls as plain records, kept in one shared table indexed first by hall and then
 * by resolution entry. Parsing functions take a table file and work on one record at a time, with
 * helpers for its intercom sounds, miscellaneous animations, doors and regions. The lookup
 * functions turn a name into an index or a record, or a hall number into its resolution or music
 * index. They have nothing to find until the table has been read.
 */
#pragma once

// Main halls as data: "mainhall.tbl" and "*-hall.tbm" give each hall one record per resolution
// entry, with its art, regions, animations, doors and sounds.

#include "gamesnd/gamesnd.h"
#include "globalincs/pstypes.h"

// Region actions of "+Door action:".
#define EXIT_REGION 0
// The values jump from 5 to 10, so they can't serve as indexes into a dense array.
#define BARRACKS_REGION 1
#define READY_ROOM_REGION 2
#define TECH_ROOM_REGION 3
#define OPTIONS_REGION 4
#define CAMPAIGN_ROOM_REGION 5
#define MULTIPLAYER_REGION 10
#define LOAD_MISSION_REGION 11
#define QUICK_START_REGION 12
#define SKILL_LEVEL_REGION 13
#define SCRIPT_REGION 14
#define START_REGION 15

// The screen has this many region slots; a hall's regions beyond them are cut when read.
#define MAIN_HALL_MAX_REGIONS 20
#define MAIN_HALL_MAX_CHEAT_LEN 40
#define MAIN_HALL_MAX_NAME_LEN 31

struct main_hall_region {
	int mask = 0;
	char key = 0;
	TQX_string description;
	// The default 0 equals EXIT_REGION, so a default-constructed region already carries the exit
	// action until another is assigned.
	int action = 0;
	TQX_string lua_action;

	// Declared explicitly because the five-argument constructor below suppresses the implicit one,
	// which growing a vector with resize() needs.
	main_hall_region() = default;
	main_hall_region(int m, char k, TQX_string d, int a, TQX_string l)
		: mask(m), key(k), description(std::move(d)), action(a), lua_action(std::move(l))
	{
	}
};

struct main_hall_defines {
	TQX_string name;
	TQX_vector<TQX_string> cheat;
	TQX_vector<TQX_string> cheat_anim_from;
	TQX_vector<TQX_string> cheat_anim_to;
	int min_width = 0;
	int min_height = 0;
	float min_aspect_ratio = 0.0f;
	TQX_string bitmap;
	TQX_string mask;
	TQX_string music_name;
	TQX_string substitute_music_name;
	TQX_string help_overlay_name;
	int help_overlay_resolution_index = 0;
	int zoom_area_width = -1;
	int zoom_area_height = -1;
	bool allow_fish = false;
	TQX_string l_fish_anim;
	TQX_string r_fish_anim;
	int headz_index = -1;
	TQX_string headz_anim;
	TQX_string headz_background;
	interface_snd_id headz_sound_index = InterfaceSounds::MERENTI_BUP;
	bool render_title = true;
	bool render_version = true;
	int mod_title_coords[2] = {-1, -1};
	int vno_version_coords[2] = {-1, -1};
	interface_snd_id ambient_sound = InterfaceSounds::MAIN_HALL_AMBIENT;

	// A plain integer that doesn't follow the size of the vectors below it; code that adds or
	// removes entries must keep both in step. The animation and door counts work the same way.
	int num_random_intercom_sounds = 0;
	TQX_vector<TQX_vector<int>> intercom_delay;
	TQX_vector<interface_snd_id> intercom_sounds;
	TQX_vector<float> intercom_sound_pan;

	int num_misc_animations = 0;
	TQX_vector<TQX_string> misc_anim_name;
	// For example, {-1, 2000, 5000} has no start scheduled and a pause between 2000 and 5000.
	TQX_vector<TQX_vector<int>> misc_anim_delay; // next start (timestamp, -1 none), minimum, maximum pause
	TQX_vector<int> misc_anim_initial_delay;
	TQX_vector<int> misc_anim_paused;
	TQX_vector<int> misc_anim_group;
	TQX_vector<TQX_vector<int>> misc_anim_coords;
	// An element added by a plain resize() is 0, which is MISC_ANIM_MODE_LOOP.
	TQX_vector<int> misc_anim_modes;
	TQX_vector<float> misc_anim_sound_pan;
	TQX_vector<TQX_vector<interface_snd_id>> misc_anim_special_sounds;
	TQX_vector<TQX_vector<int>> misc_anim_special_trigger;
	TQX_vector<TQX_vector<int>> misc_anim_sound_flag;
	// The bool specialization packs its elements, so one can't be bound to a bool& or have its
	// address taken.
	TQX_vector<bool> misc_anim_over_doors;

	int num_door_animations = 0;
	TQX_vector<TQX_string> door_anim_name;
	TQX_vector<TQX_vector<int>> door_anim_coords;
	TQX_vector<TQX_vector<interface_snd_id>> door_sounds;
	TQX_vector<float> door_sound_pan;

	int font = 0;
	TQX_vector<main_hall_region> regions;
	TQX_string esc_action;
	bool default_readyroom = true;
	int tooltip_padding = -1;
	int region_yval = -1;
};

// Misc animation modes.
#define MISC_ANIM_MODE_LOOP 0
#define MISC_ANIM_MODE_HOLD 1
#define MISC_ANIM_MODE_TIMED 2

// Growing either vector can move the records, so don't hold a pointer or reference to one across
// further parsing.
extern TQX_vector<TQX_vector<main_hall_defines>> Main_hall_defines;
extern const TQX_vector<std::pair<TQX_string, int>> Main_hall_region_map;
extern bool Main_hall_use_defaults;
extern int Main_hallregion_linger_delay;
extern TQX_vector<interface_snd_id> Main_hall_sounds_to_not_truncate;

// ---- The table ----
void main_hall_table_init();
void parse_main_hall_table(const char* filename);
void parse_one_main_hall(bool replace, int num_resolutions, int& hall_idx, int& res_idx);
void intercom_sounds_init(main_hall_defines& m, bool first_time, int base_num = 0);
void misc_anim_init(main_hall_defines& m, bool first_time, int base_num = 0);
void door_anim_init(main_hall_defines& m, bool first_time, int base_num = 0);
void region_info_init(main_hall_defines& m);

// ---- Looking halls up ----
// A null hall means the current one.
bool main_hall_is_retail_merenti(const main_hall_defines* hall = nullptr);
int main_hall_get_index(const TQX_string& name_to_find);
main_hall_defines* main_hall_get_pointer(const TQX_string& name_to_find);
// The index is unsigned: an int of -1 arrives as 4294967295 where int has 32 bits, so only an
// upper bound check can catch it.
void main_hall_get_name(TQX_string& name, unsigned int index);
int main_hall_get_resolution_index(int main_hall_num);
int main_hall_get_music_index(int main_hall_num);
bool main_hall_can_truncate(interface_snd_id snd);

// ---- The screen's leave and the effects volume ----
void main_hall_close();
// The ambient loop follows a new effects volume.
void main_hall_reset_ambient_vol();
