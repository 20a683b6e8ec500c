#pragma once

// The briefing records' upkeep, the icon table, the tactical map (grid, camera, icon moves and
// drawing), the coloured story text with its wipe, and the stage voices and timing. The briefing,
// command briefing and debriefing screens drive them; the records live in missionui/missionbrief.h.

#include "bmpman/bmpman.h"
#include "globalincs/vmallocator.h"
#include "graphics/2d.h"
#include "hud/hud.h"
#include "math/vecmat.h"
#include "missionui/missionbrief.h"
#include "sound/sound.h"
#include "utils/unicode.h"

// ---- Records -------------------------------------------------------------------------------

// Game start and every level start: the tag colours, then both resets.
void mission_brief_common_init();
// The friendly, hostile and neutral briefing colours; colour tags "f", "h" and "n" point at them.
extern color Brief_color_green;
extern color Brief_color_red;
extern color Brief_color_legacy_neutral;
// Empties every briefing stage of both teams (level close).
void mission_brief_common_reset();
void mission_debrief_common_reset();
void mission_brief_common_close();

// ---- Icon table ----------------------------------------------------------------------------

constexpr int MAX_BRIEF_ICON_KINDS = 35;
enum : int {
	ICON_FIGHTER = 0, ICON_PLANET = 7, ICON_ASTEROID_FIELD = 8, ICON_WAYPOINT = 9, ICON_UNKNOWN = 20,
	ICON_UNKNOWN_WING = 21, ICON_FIGHTER_PLAYER = 22, ICON_BOMBER_PLAYER = 24, ICON_JUMP_NODE = 33,
};
extern const char* const Icon_names[MAX_BRIEF_ICON_KINDS];

// One set of briefing icon animations; the icon table and ship classes point into the list.
struct briefing_icon_info {
	generic_anim regular;
	hud_anim fade;
	hud_anim highlight;
};
extern TQX_vector<briefing_icon_info> Briefing_icon_info;
extern unsigned int Num_icons_in_table;

// Reads "icons.tbl" and every "*-ico.tbm"; game start, after the species and before the ships.
void brief_icons_init();
void brief_parse_icon_tbl(const char* filename);
void brief_set_icon_color(int team);
bool brief_special_closeup(int type);
// Releases every set's animations; a briefing screen closing.
void brief_common_close();

// ---- Map grid ------------------------------------------------------------------------------

constexpr int MAX_GRIDLINE_POINTS = 201;
struct grid {
	int nrows = 0, ncols = 0;
	vec3d center = vmd_zero_vector;
	matrix gmatrix = vmd_identity_matrix;
	float square_size = 0.0f;
	float planeD = 0.0f;
	vec3d gpoints1[MAX_GRIDLINE_POINTS], gpoints2[MAX_GRIDLINE_POINTS];
	vec3d gpoints3[MAX_GRIDLINE_POINTS], gpoints4[MAX_GRIDLINE_POINTS];
	vec3d gpoints5[MAX_GRIDLINE_POINTS], gpoints6[MAX_GRIDLINE_POINTS];
	vec3d gpoints7[MAX_GRIDLINE_POINTS], gpoints8[MAX_GRIDLINE_POINTS];
};
extern grid Global_grid;
extern grid* The_grid;
extern bool double_fine_gridlines;

grid* brief_create_grid(grid* gridp, const vec3d* forward, const vec3d* right, const vec3d* center, int nrows,
                        int ncols, float square_size);
void brief_modify_grid(grid* gridp);
grid* brief_create_default_grid();
// Returns whether the grid was rebuilt.
bool brief_maybe_create_new_grid(grid* gridp, const vec3d* pos, const matrix* orient, int force = 0);
void brief_render_grid(const grid* gridp, const color* clr);
void brief_rpd_line(const vec3d* from, const vec3d* to, const color* clr);

// ---- Map camera, stages and icon moves -----------------------------------------------------

struct icon_move_info {
	icon_move_info* next = nullptr;
	icon_move_info* prev = nullptr;
	int used = 0;
	int id = 0;
	vec3d start = vmd_zero_vector, finish = vmd_zero_vector, current = vmd_zero_vector;
	vec3d direction = vmd_zero_vector;
	float total_dist = 0.0f, accel = 0.0f, total_move_time = 0.0f, peak_speed = 0.0f;
	int reached_dest = 0;
	float last_dist = 0.0f;
};
constexpr int MAX_MOVE_ICONS = 20;
constexpr int MAX_FADE_ICONS = 20;
struct icon_fade_info {
	hud_anim fade_anim;
	vec3d pos = vmd_zero_vector;
	float scale_factor = 1.0f;
	bool mirror = false;
	int team = 0;
};
extern icon_move_info Icon_move_list;
extern icon_fade_info Fading_icons[MAX_FADE_ICONS];
extern int Num_fade_icons;
extern vec3d Current_cam_pos;
extern matrix Current_cam_orient;
extern int Cam_target_reached;
extern int Cam_movement_done;
extern int Play_highlight_flag;
extern float Elapsed_time;

void brief_init_map();
void brief_set_new_stage(const vec3d* pos, const matrix* orient, int time, int stage_num);
void brief_set_camera_target(const vec3d* pos, const matrix* orient, int time);
void brief_camera_move(float frametime, int stage_num);
float brief_camera_get_dist_moved(float elapsed);
float brief_icon_get_dist_moved(const icon_move_info* mi, float elapsed);
int brief_set_move_list(int new_stage, int current_stage, float time);
int brief_get_free_move_icon();
void brief_move_icon_reset();
void brief_clear_fade_out_icons();
void brief_reset_icons(int stage_num);
void brief_reset_last_new_stage();
vec3d brief_get_current_cam_pos();
matrix brief_get_current_cam_orient();
void brief_cancel_pending_highlight_anims();
// The stage's highlight sound, started once however many icons light up.
sound_handle& brief_highlight_sound_handle();
// Where an icon is drawn this frame: its mover's point while it glides, else its own.
vec3d brief_icon_draw_pos(const brief_icon* bi);

// ---- Map drawing ---------------------------------------------------------------------------

struct brief_screen {
	int map_x1 = 0, map_x2 = 0, map_y1 = 0, map_y2 = 0;
	int resize = GR_RESIZE_MENU;
};
extern brief_screen bscreen;
extern float Briefing_Icon_Scale_Factor;
extern const int Brief_grid_coords[2][4];

void brief_init_screen(int);
void brief_render_map(int stage_num, float frametime);
void brief_render_icons(int stage_num, float frametime);
void brief_render_icon(int stage_num, int icon_num, float frametime, int selected, float scale_factor);
void brief_render_icon_line(int stage_num, int line_num);
void brief_render_fade_outs(float frametime);
void brief_start_highlight_anims(int stage_num);
briefing_icon_info* brief_get_icon_info(const brief_icon* bi);
void brief_common_get_icon_dimensions(int* w, int* h, const brief_icon* bi);
void brief_preload_anims();
void brief_preload_icon_anim(const brief_icon* bi);
void brief_preload_fade_anim(const brief_icon* bi);
void brief_preload_highlight_anim(brief_icon* bi);
void brief_blit_stage_num(int stage_num, int stage_max);

// ---- Story text: colour tags and wipe ------------------------------------------------------

constexpr int MAX_BRIEF_LINE_LEN = 512;
constexpr int MAX_TEXT_STREAMS = 2;
constexpr float BRIEF_TEXT_WIPE_TIME = 1.5f;
constexpr int HIGHEST_COLOR_STACK_INDEX = 9;
struct colored_char {
	unicode::codepoint_t letter;
	ubyte color;
};
using briefing_line = TQX_vector<colored_char>;
extern TQX_vector<briefing_line> Colored_stream[MAX_TEXT_STREAMS];
extern int Num_brief_text_lines[MAX_TEXT_STREAMS];
extern int Top_brief_text_line;
extern int Max_briefing_line_len;
extern float Brief_text_wipe_time_elapsed;

int brief_color_text_init(const char* src, int w, char default_color = '\0', int instance = 0, int max_lines = 0,
                          bool append = false);
int brief_render_text(int line_offset, int x, int y, int h, float frametime, int instance = 0, int line_spacing = 0);
void brief_render_line(int line_num, int x, int y, int instance);
// How many characters of a line of line_len the wipe shows now: normal ones, then the bright tip.
void brief_text_wipe_split(int line_len, int* normal, int* bright);
bool brief_text_wipe_finished();
void brief_restart_text_wipe();
bool brief_verify_color_tag(unicode::codepoint_t tag);
void brief_set_text_color(char tag);

// ---- Voices and stage timing ---------------------------------------------------------------

extern bool Briefing_voice_enabled;
extern int Brief_voices[MAX_BRIEF_STAGES];
extern int Voice_started_time;
extern int Voice_ended_time;

void brief_voice_init();
void brief_voice_load_all();
void brief_load_voice_file(int stage_num, const char* name);
void brief_voice_unload_all();
void brief_voice_play(int stage_num);
void brief_voice_stop(int stage_num);
void brief_voice_pause(int stage_num);
void brief_voice_unpause(int stage_num);
int brief_time_to_advance(int stage_num);
// A file name from a mission: a bare name the file system resolves inside its own roots.
bool brief_bare_file_name(const char* name);
