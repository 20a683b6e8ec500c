#pragma once

#include "playerman/managepilot.h"

// The barracks screen.
void barracks_init();
void barracks_do_frame(float frametime);
void barracks_close();
