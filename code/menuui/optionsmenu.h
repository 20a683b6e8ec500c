#pragma once

// The options menu: the least the game shell calls until the front-end menus land.

void options_menu_init();
void options_menu_do_frame(float frametime);
void options_menu_close();
