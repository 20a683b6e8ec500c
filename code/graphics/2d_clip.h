#pragma once

// The clip rectangle in the coordinate space a draw call's resize mode works in, under the screen
// scale in force now (which may differ from the one the clip was set under).
void gr_clip_in_design_space(int resize_mode, int* left, int* top, int* right, int* bottom, int* offset_x,
                             int* offset_y);
