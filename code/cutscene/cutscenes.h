#pragma once

// Cutscenes ("cutscenes.tbl"): the least the start-up sequence calls until movies land.

void cutscene_init();

// The cutscene viewing screen.
void cutscenes_screen_init();
void cutscenes_screen_do_frame();
void cutscenes_screen_close();
