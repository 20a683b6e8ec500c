#pragma once

// Interface animations: the least the start-up sequence calls.

void anim_init();

// Per-level reset and close of 2D animations.
void anim_level_init();
void anim_level_close();
