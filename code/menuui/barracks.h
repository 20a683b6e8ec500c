#pragma once

// Pilot images: the least the start-up sequence calls.

void pilot_load_pic_list();
void pilot_load_squad_pic_list();
