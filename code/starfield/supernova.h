#pragma once

// The supernova: the least the game shell calls until the space background lands.

void supernova_process();
int supernova_stage();
void supernova_level_init();

#include "math/vecmat.h"

#define SUPERNOVA_STAGE_NONE 0
#define SUPERNOVA_STAGE_STARTED 1
#define SUPERNOVA_STAGE_CLOSE 2
#define SUPERNOVA_STAGE_HIT 3
#define SUPERNOVA_STAGE_TOOLTIME 4
#define SUPERNOVA_STAGE_DEAD1 5
#define SUPERNOVA_STAGE_DEAD2 6

// True from the stage at which the supernova takes the camera.
bool supernova_camera_cut();
void supernova_get_eye(vec3d* eye_pos, matrix* eye_orient);
