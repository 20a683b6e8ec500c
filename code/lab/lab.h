#pragma once

// The lab (model viewer) state: the least the game shell calls until the lab lands.

void lab_init();
void lab_do_frame(float frametime);
// clear_lab_mode: also leave the lab's game mode (not when options open over it).
void lab_close(bool clear_lab_mode);
