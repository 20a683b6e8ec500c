#pragma once

// The game states run by scripts: an otherwise empty screen that scripts draw on through "On Frame".

// Whether one of the scripting game states has been entered.
extern int scripting_state_inited;

void scripting_state_init();
// read_keys: the state reads keys itself (Escape returns to the main menu).
void scripting_state_do_frame(float frametime, bool read_keys);
void scripting_state_close();
