#pragma once

// Space background. Least version until the background module lands: no background model.

// Model instance of the background model, -1 for none.
extern int Nmodel_instance_num;

// Stars and backgrounds: the least the start-up and shutdown sequences call.

void stars_init();
void stars_close();

// Draws the glow of a sun.
void stars_draw_sun_glow(int sun_n);
