#pragma once

// The sun going supernova: the countdown a mission starts, its stages and what the drawing, the
// view and the HUD ask of it.

#include "math/vecmat.h"

enum class SUPERNOVA_STAGE { NONE = 0, STARTED, CLOSE, HIT, TOOLTIME, DEAD1, DEAD2 };

void supernova_level_init();
// Countdowns under 5 seconds and multiplayer games are refused.
void supernova_start(int seconds);
// Only before the hit; from then on it runs to its end.
void supernova_stop();
void supernova_process();
bool supernova_active();
int supernova_stage();
// (total - left) / total while active, -1 otherwise.
float supernova_pct_complete();
// 1 - time left / 5: 0 at five seconds left, 1 at the end.
float supernova_sunspot_pct();
float supernova_hud_time_left();

// True from the stage at which the supernova takes the camera.
bool supernova_camera_cut();
void supernova_get_eye(vec3d* eye_pos, matrix* eye_orient);

// The supernova's shudder factor (console "sn_shud").
extern float sn_shudder;
