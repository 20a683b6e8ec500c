#include "graphics/2d.h"

void gr_init_imgui_font() {}

bool Use_3D_shockwaves = true;
