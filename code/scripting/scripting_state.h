#pragma once

// The game states run by scripts: the least the game shell calls until the script framework lands.

void scripting_state_init();
// read_keys: the state reads keys itself (Escape returns to the main menu).
void scripting_state_do_frame(float frametime, bool read_keys);
void scripting_state_close();
