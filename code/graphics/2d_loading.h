#pragma once

#include "globalincs/pstypes.h"

// Shading and scene-state calls of the 2D layer that level start and the loading screen make. Least versions: each call is noted and draws nothing.

void gr_post_process_set_defaults();
void gr_reset_temporal_history();
void gr_set_ambient_light(int red, int green, int blue);

struct shader;
void gr_create_shader(shader* shade, ubyte r, ubyte g, ubyte b, ubyte c);
void gr_set_shader(shader* shade);
void gr_shade(int x, int y, int w, int h, int resize_mode);
