#pragma once

#include "globalincs/vmallocator.h"
#include "graphics/2d.h"
#include "math/vecmat.h"

// The briefing screen: the least the game shell calls until the mission-flow screens land.

void brief_pause();
void brief_unpause();

// scripted: prepare the stages for the scripted interface instead of the screen.
void brief_init(bool scripted);
void brief_do_frame(float frametime);
void brief_stop_voices();

constexpr int MAX_BRIEF_STAGES = 15;
constexpr int MAX_STAGE_ICONS = 20;
constexpr int MAX_BRIEF_STAGE_LINES = 20;

#define BI_HIGHLIGHT (1 << 0)
#define BI_MIRROR_ICON (1 << 3)
#define BI_USE_WING_ICON (1 << 4)
#define BI_USE_CARGO_ICON (1 << 5)

struct brief_icon {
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
struct briefing {
	int num_stages = 0;
	brief_stage stages[MAX_BRIEF_STAGES];
	char background[2][32] = {};
	char ship_select_background[2][32] = {};
	char weapon_select_background[2][32] = {};
};
// One per team.
extern briefing Briefings[2];
// The next free briefing icon id.
extern int Cur_brief_id;
// Empties the briefings; icon ids start again at 1.
void brief_reset();
