#pragma once

// The game's movies ("cutscenes.tbl" and "*-csn.tbm"): which the player has seen, for the tech
// room's replay list, and the tech room's movie screen.

#include "globalincs/flagset.h"
#include "globalincs/pstypes.h"

namespace Cutscene {
enum class Cutscene_Flags { Viewable = 0, Always_viewable = 1, Never_viewable = 2, NUM_VALUES };
}

struct cutscene_info {
	char filename[32] = {}; // the key, compared without case
	char name[32] = {};
	char* description = nullptr; // owned
	flagset<Cutscene::Cutscene_Flags> flags;
	TQX_map<TQX_string, TQX_string> custom_data;
};

extern TQX_vector<cutscene_info> Cutscenes;

struct cutscene_type_data {
	int value;
	const char* label;
	const char* desc;
};
// The seven points of a mission at which it may play a movie, in value order.
extern const cutscene_type_data CutsceneMenuData[7];

void cutscene_init();
void parse_cutscene_table(const char* filename);
void cutscene_close();
int get_cutscene_index_by_name(const char* name);
// Marks the first movie whose file name contains this one (before its extension) as seen.
void cutscene_mark_viewable(const char* filename);

// The tech room's movie screen: the seen movies, their descriptions, and replay.
void cutscenes_screen_init();
void cutscenes_screen_do_frame();
void cutscenes_screen_close();
void cutscenes_screen_play();
void cutscenes_screen_scroll_line_up();
void cutscenes_screen_scroll_line_down();
void cutscenes_screen_scroll_screen_up();
void cutscenes_screen_scroll_screen_down();
// 1 when the screen is being left.
int cutscenes_screen_button_pressed(int n);

// The screen's list: indexes into Cutscenes of the lines shown, and the selected line.
extern TQX_vector<int> Cutscene_list;
extern int Selected_line;
extern int Scroll_offset;
