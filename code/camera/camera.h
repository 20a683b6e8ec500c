#pragma once

// Cameras: the least the game shell calls until the camera module lands.

void cam_do_frame(float frametime);
void cam_close();
