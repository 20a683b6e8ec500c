#pragma once

// Pilot images: the least the start-up sequence calls.

void pilot_load_pic_list();
void pilot_load_squad_pic_list();

// The barracks screen.
void barracks_init();
void barracks_do_frame(float frametime);
void barracks_close();
