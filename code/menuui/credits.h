#pragma once

// The credits screen: "credits.tbl" and "*-crd.tbm" scroll past with cross-fading artwork, the
// engine's own credits at the start or the end.

#include "globalincs/pstypes.h"

enum class CreditsPosition { START = 0, END = 1 };

extern TQX_vector<TQX_string> Credit_text_parts;
extern TQX_string credits_complete;
extern bool Credits_parsed;
extern bool Split_credits_lines;
extern CreditsPosition TQX_credits_position;
extern char Credits_music_name[NAME_LENGTH];
extern char Credits_substitute_music_name[NAME_LENGTH];
extern int Credits_num_images;
extern int Credits_artwork_index;
extern float Credits_artwork_display_time;
extern float Credits_artwork_fade_time;
extern float Credits_scroll_rate;

// ---- The tables ----
void credits_parse(bool split_lines);
void credits_parse_table(const char* filename);
void credits_tqx_position();
// The whole text joined into credits_complete for scripts, without splitting.
void credits_scripting_text();

// ---- The screen ----
void credits_init();
void credits_do_frame(float frametime);
void credits_close();
// Whether the screen is left at once.
bool credits_screen_button_pressed(int n);

// ---- Music ----
void credits_load_music(const char* fname);
void credits_start_music();
void credits_stop_music(bool fade);
const char* credits_get_music_filename(const char* music);
