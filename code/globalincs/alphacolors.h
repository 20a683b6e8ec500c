#pragma once

// Named colours: the base colours, the interface colours, the colour tags of formatted text, the
// default text colours and the team colours, with the colour table "colors.tbl" and its modular
// tables "*-clr.tbm" that redefine them.

#include <map>

#include "globalincs/pstypes.h"
#include "graphics/2d.h"

#define TOTAL_COLORS 23
#define INTERFACE_COLORS 13
#define DEFAULT_TAGS 21

extern color Color_blue, Color_bright_blue, Color_green, Color_bright_green, Color_black, Color_grey, Color_silver,
	Color_white, Color_bright_white, Color_violet_gray, Color_violet, Color_dim_red, Color_red, Color_bright_red,
	Color_pink, Color_light_pink, Color_yellow, Color_bright_yellow, Color_orange, Color_ui_light_green,
	Color_ui_green, Color_ui_light_pink, Color_ui_pink;

extern color Color_text_normal, Color_text_subselected, Color_text_selected, Color_text_error, Color_text_error_hi,
	Color_text_active, Color_text_active_hi, Color_text_heading, Color_more_indicator, Color_more_bright,
	Color_bright, Color_normal, Color_briefing_grid;

extern color* COLOR_LIST[TOTAL_COLORS];
extern const char* const COLOR_NAMES[TOTAL_COLORS];

extern std::map<char, color*> Tagged_Colors;
extern TQX_vector<char> Color_Tags;
extern std::map<char, color> Custom_Colors;

extern char default_fiction_viewer_color;
extern char default_command_briefing_color;
extern char default_briefing_color;
extern char default_redalert_briefing_color;
extern char default_debriefing_color;
extern char default_recommendation_color;
extern char default_loop_briefing_color;

extern std::map<TQX_string, team_color> Team_Colors;
extern TQX_vector<TQX_string> Team_Names;

// Builds the named colours from their defaults and reads the colour tables over them.
void alpha_colors_init();

void gr_get_color(int* r, int* g, int* b);
bool gr_compare_color_values(const color& lhs, const color& rhs);

// One channel of a pixel format: bits, shift, the factor to the 0..255 range, mask.
struct color_gun {
	int bits;
	int shift;
	int scale;
	int mask;
};
extern color_gun Gr_red, Gr_green, Gr_blue, Gr_alpha;
extern color_gun Gr_t_red, Gr_t_green, Gr_t_blue, Gr_t_alpha;
extern color_gun Gr_ta_red, Gr_ta_green, Gr_ta_blue, Gr_ta_alpha;
// Fills the screen guns from the screen's bits per pixel (16 or 32).
void init_colors();

// Whether the colour tables define a team colour of that name.
bool team_color_exists(const char* name);
