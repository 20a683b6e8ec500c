#include "graphics/2d.h"

// Least version until the font manager holds TrueType data: the immediate-mode UI keeps its own font.
void gr_init_imgui_font() {}
