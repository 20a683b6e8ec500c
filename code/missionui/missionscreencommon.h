#pragma once

// The loadout frame shared by the briefing, ship and weapon selection, and the loadout the three
// edit: slots of the player's starting wings, the ship and weapon pools, and the stored loadout
// offered again when the same mission is replayed.

#include "cfile/cfile.h"
#include "globalincs/pstypes.h"
#include "graphics/2d.h"
#include "io/timer.h"
#include "mission/missionparse.h" // MAX_TVT_TEAMS

class UI_WINDOW;

// Cutscene kinds by their names in the cutscene type table.
enum cutscene_kind {
	CUTSCENE_FICTION_VIEWER = 0,
	CUTSCENE_COMMAND_BRIEFING = 1,
	CUTSCENE_BRIEFING = 2,
	CUTSCENE_PRE_GAME = 3,
	CUTSCENE_DEBRIEFING = 4,
	CUTSCENE_POST_DEBRIEFING = 5,
	MOVIE_END_CAMPAIGN = 6,
};

// ---- Loadout state ----

constexpr int MAX_WING_SLOTS = 4;
constexpr int MAX_WSS_SLOTS = 12; // 3 starting wings of MAX_WING_SLOTS
constexpr int MAX_WSS_BANKS = 7; // 0..2 primary, 3..6 secondary

// One slot of the loadout: a ship class and the weapon and amount of each bank.
struct wss_unit {
	int ship_class = -1;
	int wep[MAX_WSS_BANKS] = {-1, -1, -1, -1, -1, -1, -1};
	int wep_count[MAX_WSS_BANKS] = {};
};

// Class index to count; a class not in it, or at 0, is not available.
using loadout_pool = TQX_map<int, int>;

extern wss_unit Wss_slots_teams[MAX_TVT_TEAMS][MAX_WSS_SLOTS];
extern loadout_pool Ss_pool_teams[MAX_TVT_TEAMS];
extern loadout_pool Wl_pool_teams[MAX_TVT_TEAMS];
extern int Wss_num_wings_teams[MAX_TVT_TEAMS];
// The active team's storage; null while the loadout frame is closed.
extern wss_unit* Wss_slots;
extern loadout_pool* Ss_pool;
extern loadout_pool* Wl_pool;
extern int Wss_num_wings;

// The loadout the player committed last, and the mission file it was committed for.
struct loadout_data {
	char filename[MAX_FILENAME_LEN] = {};
	char last_modified[48] = {}; // the mission's modification stamp when stored
	wss_unit unit_data[MAX_WSS_SLOTS];
	loadout_pool weapon_pool;
	loadout_pool ship_pool;
};
extern loadout_data Player_loadout;

enum wss_mode {
	WSS_MODE_NONE = -1,
	WSS_MODE_DUMP_TO_LIST = 0,
	WSS_MODE_GRAB_FROM_LIST = 1,
	WSS_MODE_SWAP_SLOTS = 2,
	WSS_MODE_SWAP_LIST_SLOT = 3,
};

void common_set_team_pointers(int team);
void common_reset_team_pointers();
int wss_slots_all_empty();
// Classifies a drag and drop; wl_ship_slot -1 for ship selection, else slots are banks of it.
int wss_get_mode(int from_slot, int from_list, int to_slot, int to_list, int wl_ship_slot);
// Stores the active team's pools and slots; the caller sets filename and last_modified first.
void wss_save_loadout();
// Puts the stored loadout back into the active team when the mission is unchanged and still
// offers everything it uses.
void wss_maybe_restore_loadout();
// Puts the stored loadout straight into the mission's ships.
void wss_direct_restore_loadout();

// ---- The frame ----

enum loadout_screen {
	LOADOUT_SCREEN_BRIEFING = 1,
	LOADOUT_SCREEN_SHIP_SELECT = 2,
	LOADOUT_SCREEN_WEAPON_SELECT = 3,
};

extern int Common_select_inited;
extern int Current_screen;
extern int Next_screen;
extern int Commit_pressed;
extern int Common_team;
extern UI_WINDOW* Active_ui_window;
// Recomputed each frame from the left mouse button, for the icon drag code.
extern int Drop_icon_mflag;
extern int Drop_on_wing_mflag;
extern int Mouse_down_last_frame;
extern int Brief_mouse_up_flag;

constexpr int NUM_ICON_FRAMES = 6;
extern color Icon_colors[NUM_ICON_FRAMES];
extern shader Icon_shaders[NUM_ICON_FRAMES];
extern int Wing_slot_disabled_bitmap;
extern int Wing_slot_empty_bitmap;

// scripted: a script drives the screens: no idle flashing, the selection is kept.
void common_select_init(bool scripted);
// The frame's part of every screen's frame; the key the active window reported.
int common_select_do(float frametime);
void common_select_close();
// Drops the loadout data of the mission being closed.
void common_select_level_close();
// Tells scripts that a briefing stage changed (stage numbers from 0; scripts count from 1).
void common_fire_stage_script_hook(int old_stage, int new_stage);
void set_active_ui(UI_WINDOW* ui_window);

void common_button_do(int index);
void common_check_keys(int key);
void common_show_no_ship_error();

// Briefing music of a score slot, started 2500 ms after it is asked for.
const char* common_music_get_filename(int score_index);
void common_music_init(int score_index);
void common_music_do();
void common_music_close();
// Real time at which the loaded music starts; invalid when none is due.
extern UI_TIMESTAMP Common_music_start;

int common_num_cutscenes_valid(int type);
// Plays the mission's cutscenes of that kind whose condition holds.
void common_maybe_play_cutscene(int type, bool restart_music = false, int score_index = 0);
void common_play_cutscene(const char* filename, bool restart_music = false, int score_index = 0);

// A custom background when it loads, else the multiplayer one in a network game, else single.
int mission_ui_background_load(const char* custom_background, const char* single_background,
                               const char* multi_background = nullptr);

// The palette of an interface screen, by its bitmap base name, and its release.
void common_set_interface_palette(const char* filename = nullptr);
void common_free_interface_palette();

// Idle flashing of the commit button: bright phases of 200 ms after 60 s without input.
void common_flash_button_init();
int common_flash_bright();

int common_scroll_up_pressed(int* start, int size, int max_show);
int common_scroll_down_pressed(int* start, int size, int max_show);

void load_wing_icons(const char* filename);
void unload_wing_icons();

// ---- What the frame asks of the ship and weapon selection ----
void ship_select_common_init(bool api_access);
void weapon_select_common_init(bool api_access);
void ship_select_common_close();
void weapon_select_common_close();
void ship_select_close();
void weapon_select_close();
void ss_set_team_pointers(int team);
void ss_reset_team_pointers();
void wl_set_team_pointers(int team);
void wl_reset_team_pointers();
void ss_synch_interface();
void wl_synch_interface();
void ss_reset_selected_ship();

// ---- Interface model views ----

// The fixed room lighting of every interface model view: three directional lights and ambient.
void common_setup_room_lights();

// Settings of the turning preview's build-up effect.
struct select_effect_params {
	int effect = 2; // 0 none, 1 shader build-up, 2 scan line, grid and wireframe
	color vt2_grid_color{};
	color vt2_scanline_color{};
	int vt2_grid_density = 7;
	color vt2_wireframe_color{};
};

// Marks a weapon model in the flags of the previews below.
constexpr uint64 PREVIEW_FLAG_WEAPON = 0x2000;

// Where the scan-line build-up stands t seconds after the preview started, for a model of
// radius r: the cut height, the view pitch and whether the heading still holds.
struct preview_phase {
	float clip;
	float pitch;
	bool heading_held;
};
preview_phase preview_phase_at(float t, float r);

struct model_render_params;
class ship_info;
struct weapon_info;
// Real time in ms at which the current turning preview started.
extern int anim_timer_start;
// Draws a turning preview into (x1, y1, w x2, h y2); rotation_buffer is the caller's heading.
void draw_model_rotating(model_render_params* render_info, int ship_class, int model_id, int x1, int y1, int x2,
                         int y2, float* rotation_buffer, const vec3d* closeup_pos, float closeup_zoom, float rev_rate,
                         uint64 flags, int resize_mode, const select_effect_params& effect_params);
// Draws a still model icon of a ship class (sip) or weapon (wip) into the rectangle.
void draw_model_icon(int model_id, uint64 flags, int x, int y, int w, int h, ship_info* sip, weapon_info* wip,
                     float zoom_multiplier, int resize_mode);
