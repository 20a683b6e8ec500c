#pragma once

// The fish tank: a hidden decoration of the main hall, fish animations swimming across the screen.

#include "bmpman/bmpman.h"
#include "globalincs/pstypes.h"

#define MAX_FISH 24

struct fish {
	float x = 0.0f, y = 0.0f;
	float x_speed = 0.0f, y_speed = 0.0f;
	float scale = 1.0f;
	bool left = false;
	generic_anim anim;
	bool onscreen = false;
	bool swimming = false;
};

extern TQX_vector<fish> All_fish;
extern int Fish_inited;

// Nothing when the tank runs already or either animation cannot be loaded.
void fishtank_start(const char* f_left, const char* f_right);
void fishtank_process();
void fishtank_stop();

void fish_generate();
void fish_flush(fish* f);
void fishtank_change_speed(float& speed, float increase, float decrease, float multiplier);
