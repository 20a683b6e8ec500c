#pragma once

// Interface animations: the least the start-up sequence calls.

void anim_init();

// Draws the running 2D animations of a screen.
void anim_render_all(int screen_id, float frametime);
