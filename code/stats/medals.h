#pragma once

// Medals and badges ("medals.tbl"), and the medals screen of a pilot.

#include "globalincs/pstypes.h"
#include "io/joy.h"

#include <map>

struct scoring_struct;
struct player;

struct medal_stuff {
	char name[NAME_LENGTH] = {};
	TQX_string alt_name;
	char bitmap[NAME_LENGTH] = {};         // picture on the medals screen
	char debrief_bitmap[NAME_LENGTH] = {}; // picture in the debriefing
	int num_versions = 1;                  // a medal held n times shows version min(n, num_versions)
	bool version_starts_at_1 = false;
	bool available_from_start = false;
	int kills_needed = 0; // fighter and bomber kills that award it as a badge; 0 an ordinary medal
	int mask_index = -1;  // pixel value of its area in the screen's mask
	char voice_base[NAME_LENGTH] = {};
	std::map<int, TQX_string> promotion_text; // badge debriefing text by persona, -1 the default

	const char* get_display_name() const { return alt_name.empty() ? name : alt_name.c_str(); }
};

struct coord2dw {
	int x = 0;
	int y = 0;
	int w = 0;
};

// Screen place of one medal: index 0 the 640x480 layout, 1 the 1024x768 one.
struct medal_display_info {
	int bitmap = -1; // the loaded picture while the screen is open
	coord2d coords[2] = {{-1, -1}, {-1, -1}};
};

// In table order.
extern TQX_vector<medal_stuff> Medals;
extern TQX_vector<medal_display_info> Medal_display_info;

extern char Medals_background_filename[NAME_LENGTH];
extern char Medals_mask_filename[NAME_LENGTH];
extern coord2d Medals_callsign_coords[2]; // an x below 0 centres the callsign
extern coord2dw Medals_label_coords[2];
extern int Exit_button_hotspot_override;
// The entry named "Rank", where the rank insignia is drawn.
extern int Rank_medal_index;

void medals_init();
// One table file, parsed from the text already loaded into the parser.
void parse_medals_table(const char* filename);
// The medal of that name (without regard to case); -1 for none or a null name.
int medals_info_lookup(const char* name);

// The medals screen: mode 0 a game state of its own, mode 1 inside a caller's loop.
void medal_main_init(player* pl, int mode);
// 1 while the screen runs; 0 when a mode-1 caller should end its loop or nothing can be shown.
int medal_main_do();
void medal_main_close();

// The pilot shown, and what the screen shows: the local pilot's totals, or another pilot's record.
extern player* Medals_player;
extern scoring_struct Medals_stats;
extern int Medals_mode;
void medals_stats_for(player* pl, int mode, scoring_struct* out);
// Loads the pictures of the medals held and the rank insignia for the current layout.
void init_medal_bitmaps();

// The picture file of a medal held count times, in the layout (0: 640x480, 1: 1024x768).
TQX_string medal_version_bitmap(const medal_stuff& medal, int count, int layout);
// The label of a hovered medal: the name, with "(n)" when held more than once.
TQX_string medal_label_text(const char* name, int count);
