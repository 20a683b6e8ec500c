#pragma once

// The credits screen: the least the game shell calls until the front-end menus land.

void credits_init();
void credits_do_frame(float frametime);
void credits_close();
