#pragma once

#include "globalincs/vmallocator.h"
#include "graphics/2d.h"
#include "hud/hud.h"
#include "math/vecmat.h"

// The briefing screen and the briefing records the mission reader fills for it.

void brief_pause();
void brief_unpause();

// api_access: the scripted interface owns the drawing; the screen keeps its logic only.
void brief_init(bool api_access);
void brief_do_frame(float frametime, bool api_access = false);
void brief_close(bool api_access);
void brief_stop_voices();
void brief_do_next_pressed(int play_sound);
void brief_do_prev_pressed();
void brief_do_start_pressed();
void brief_do_end_pressed();
bool brief_only_allow_briefing();
void briefing_load_music(const char* fname);
void briefing_start_music();
void briefing_stop_music(bool fade);
extern int Briefing_music_handle;
extern int Current_brief_stage;
extern int Last_brief_stage;
extern int Num_brief_stages;
extern int Brief_last_auto_advance;
extern int Brief_inited;
extern int Briefing_paused;
extern int Quick_transition_stage;
extern int Start_fade_up_anim;
extern int Start_fade_down_anim;

constexpr int MAX_BRIEF_STAGES = 15;
constexpr int MAX_STAGE_ICONS = 20;
constexpr int MAX_BRIEF_STAGE_LINES = 20;

#define BI_HIGHLIGHT (1 << 0)
#define BI_SHOWHIGHLIGHT (1 << 1)
#define BI_FADEIN (1 << 2)
#define BI_MIRROR_ICON (1 << 3)
#define BI_USE_WING_ICON (1 << 4)
#define BI_USE_CARGO_ICON (1 << 5)

struct brief_icon {
	int x = 0, y = 0, w = 0, h = 0;
	int hold_x = 0, hold_y = 0;
	float radius = 0.0f;
	int bitmap_id = -1;
	hud_anim fade_anim;
	hud_anim highlight_anim;
	int type = 0;
	int team = 0;
	int ship_class = -1;
	int modelnum = -1;
	int model_instance_num = -1;
	vec3d pos = vmd_zero_vector;
	char label[64] = {};
	char closeup_label[64] = {};
	float scale_factor = 1.0f;
	int id = 0;
	int flags = 0;
};
struct brief_line {
	int start_icon = -1;
	int end_icon = -1;
};
struct brief_stage {
	TQX_string text;
	char voice[32] = {};
	vec3d camera_pos = vmd_zero_vector;
	matrix camera_orient = vmd_identity_matrix;
	int camera_time = 0;
	int flags = 0;
	int formula = -1;
	int num_icons = 0;
	TQX_vector<brief_icon> icons;
	int num_lines = 0;
	TQX_vector<brief_line> lines;
	bool draw_grid = true;
	color grid_color{};
};
// Leaving the stage forward (1) or backward (2) cuts instead of moving the camera.
#define BS_FORWARD_CUT (1 << 0)
#define BS_BACKWARD_CUT (1 << 1)
struct briefing {
	int num_stages = 0;
	brief_stage stages[MAX_BRIEF_STAGES];
	char background[2][32] = {};
	char ship_select_background[2][32] = {};
	char weapon_select_background[2][32] = {};
};
// One per team.
extern briefing Briefings[2];
// The briefing of the player's side; null after brief_reset.
extern briefing* Briefing;
// The next free briefing icon id.
extern int Cur_brief_id;
// Empties the briefings; icon ids start again at 1.
void brief_reset();

// The icon close-up: at most one open, over the icon of the current stage it shows.
struct brief_icon;
void brief_check_for_anim(bool api_access, int x, int y);
int brief_setup_closeup(brief_icon* bi, bool api_access);
void brief_turn_off_closeup_icon(bool api_access);
void brief_update_closeup_icon(int mode);
brief_icon* brief_get_closeup_icon();
void brief_render_closeup(int ship_class, float frametime);
extern char Closeup_type_name[32];
extern vec3d Closeup_cam_pos;
extern float Closeup_zoom;
extern angles Closeup_angles;
extern int Closeup_one_revolution_time;
