#pragma once

#include "globalincs/vmallocator.h"

// The fiction viewer: the least the game shell calls until the mission-flow screens land.

void fiction_viewer_pause();
void fiction_viewer_unpause();

void fiction_viewer_init();
void fiction_viewer_do_frame(float frametime);
void fiction_viewer_close();
bool mission_has_fiction();

// One story of the fiction viewer, shown when its formula holds at load time.
struct fiction_viewer_stage {
	char story_filename[32] = {};
	char font_filename[32] = {};
	char voice_filename[32] = {};
	char ui_name[32] = {};
	char background[2][32] = {}; // 640 and 1024 layouts
	int formula = -1;
};
extern TQX_vector<fiction_viewer_stage> Fiction_viewer_stages;
// The stage the viewer shows, -1 none.
extern int Fiction_viewer_active_stage;
void fiction_viewer_reset();
// Makes that stage the one the viewer shows.
void fiction_viewer_load(int stage);
