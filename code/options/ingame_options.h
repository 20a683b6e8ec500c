#pragma once

// The in-game options screen: the least the game shell calls until it lands.

void ingame_options_init();
void ingame_options_do_frame();
void ingame_options_close();
