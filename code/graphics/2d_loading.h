#pragma once

#include "globalincs/pstypes.h"

// Bitmap drawing, screen scaling and shading of the 2D layer, as far as the loading screen
// draws with them. Least versions: each call is noted and draws nothing.

// The screen's resolution class (0 low, 1 high) and its unscaled (design) size.
int gr_screen_res();
int gr_screen_max_w_unscaled();
int gr_screen_max_h_unscaled();

void gr_post_process_set_defaults();
void gr_reset_temporal_history();
void gr_set_ambient_light(int red, int green, int blue);

// The design resolution that 2D coordinates refer to, until gr_reset_screen_scale.
void gr_set_screen_scale(int w, int h, int zoom_w = -1, int zoom_h = -1, int max_w = -1, int max_h = -1,
                         int center_w = -1, int center_h = -1, bool force_stretch = false);
void gr_reset_screen_scale();
void gr_set_bitmap(int bitmap_num, int alphablend_mode = 0, int bitblt_mode = 0, float alpha = 1.0f);
void gr_bitmap(int x, int y, int resize_mode, bool mirror = false, float scale = 1.0f);

struct shader;
void gr_create_shader(shader* shade, ubyte r, ubyte g, ubyte b, ubyte c);
void gr_set_shader(shader* shade);
void gr_shade(int x, int y, int w, int h, int resize_mode);
