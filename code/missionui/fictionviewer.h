#pragma once

#include "globalincs/vmallocator.h"

// The fiction viewer: a page of story text before the briefing, from a story file in the fiction
// folder, in one of two layouts, with an optional font, background, voice-over and music.

void fiction_viewer_pause();
void fiction_viewer_unpause();

void fiction_viewer_init();
void fiction_viewer_do_frame(float frametime);
void fiction_viewer_close();
// A story text is loaded for the mission.
bool mission_has_fiction();
// Posts the state after the story: command briefing, red alert or briefing.
void fiction_viewer_exit();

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
// The loaded story text; null when none.
extern char* Fiction_viewer_text;
// Layout index, -1 automatic.
extern int Fiction_viewer_ui;

constexpr int NUM_FVW_LAYOUTS = 2;
extern const char* const Fiction_viewer_ui_names[NUM_FVW_LAYOUTS];

// Forgets the stages and the loaded page.
void fiction_viewer_reset();
// Makes that stage the one the viewer shows and loads its story, font and voice.
void fiction_viewer_load(int stage);
// The story file to open: the current language's variant when it exists.
TQX_string get_localized_fiction_filename(const char* filename);
int fiction_viewer_ui_name_to_index(const char* name);
