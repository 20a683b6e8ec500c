#pragma once

// Training menu: the least the shutdown sequence calls.

void training_menu_close();
// Opens itself on its first frame.
void training_menu_do_frame(float frametime);
