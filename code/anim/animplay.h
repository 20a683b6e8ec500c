#pragma once

// Interface animations: the least the start-up sequence calls.

void anim_init();

// Per-level reset and close of 2D animations.
void anim_level_init();
void anim_level_close();
// Draws the running 2D animations of a screen.
void anim_render_all(int screen_id, float frametime);
