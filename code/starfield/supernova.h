#pragma once

// The supernova: the least the game shell calls until the space background lands.

void supernova_process();
int supernova_stage();
void supernova_level_init();

#include "math/vecmat.h"

enum class SUPERNOVA_STAGE { NONE = 0, STARTED, CLOSE, HIT, TOOLTIME, DEAD1, DEAD2 };

// True from the stage at which the supernova takes the camera.
bool supernova_camera_cut();
void supernova_get_eye(vec3d* eye_pos, matrix* eye_orient);

// The supernova's progress, 1 - time left / 5.
float supernova_sunspot_pct();
// The supernova's shudder factor (console "sn_shud").
extern float sn_shudder;
