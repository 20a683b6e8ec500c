#pragma once

// The player's views: free look, padlock, target tracking, the chase and external cameras, fed
// by the player's inputs once a frame.

#include "math/vecmat.h"

extern angles chase_slew_angles;
extern angles Viewer_slew_angles_delta;
extern angles Viewer_external_angles_delta;
extern float camera_zoom_scale;

void view_modify(angles* ma, angles* da, float max_p, float max_h);
void chase_angles_to_value(angles* ap, angles* bp, int scale);
void reset_angles(angles* ap);
void do_view_slew();
void do_view_chase();
void do_view_external();
void do_view_track_target();
