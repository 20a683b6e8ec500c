#include "graphics/2d.h"

// Least versions until the 2D layer lands: without a backend clips, rectangles and bitmaps draw
// nothing.

void gr_set_clip(int, int, int, int, int) {}

void gr_rect(int, int, int, int, int, float) {}

void gr_set_bitmap(int, int, int, float) {}

void gr_bitmap(int, int, int, bool, float) {}
