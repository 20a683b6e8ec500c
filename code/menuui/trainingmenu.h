#pragma once

// The training menu: a mask-region menu read from the "TRAINING MENU" section of "menu.tbl".

#include "globalincs/pstypes.h"

struct sim_mission {
	TQX_string name;
	TQX_string filename;
	TQX_string mission_desc;
	TQX_string author;
	int visible = 0;

	sim_mission() = default;
	sim_mission(sim_mission&& other) noexcept = default;
	sim_mission& operator=(sim_mission&& other) noexcept = default;
};

void training_menu_init();
void training_menu_close();
// Sets itself up on its first frame.
void training_menu_do_frame(float frametime);
