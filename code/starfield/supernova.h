#pragma once

// The supernova: the least the game shell calls until the space background lands.

void supernova_process();
int supernova_stage();
void supernova_level_init();

enum class SUPERNOVA_STAGE { NONE = 0, STARTED, CLOSE, HIT, TOOLTIME, DEAD1, DEAD2 };

// The supernova's progress, 1 - time left / 5.
float supernova_sunspot_pct();
// True from stage HIT on, while the supernova holds the camera.
bool supernova_camera_cut();
// The supernova's shudder factor (console "sn_shud").
extern float sn_shudder;
