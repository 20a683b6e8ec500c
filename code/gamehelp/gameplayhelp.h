#pragma once

// The key help screen: the least the game shell calls until the help screens land.

void gameplay_help_init();
void gameplay_help_do_frame(float frametime);
