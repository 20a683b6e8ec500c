#pragma once

// What the briefing screen and its close-up share between their two files.

struct brief_icon;

// The close-up's close button, shown while a close-up is drawn.
void brief_closeup_button_show(bool show);
bool brief_closeup_background_loaded();
// The stage navigation buttons (last, next, previous, first) take clicks before the map does.
bool brief_point_on_stage_buttons(int x, int y);
// Turns the close-up model by one frame; returns the angle turned.
float brief_closeup_turn(float frametime);
bool brief_point_hits_icon(const brief_icon& bi, int px, int py);
// The player confirmed skipping the training mission.
void brief_skip_training_confirmed();
