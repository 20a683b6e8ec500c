#pragma once

// The radar: the least the game shell calls until the radar lands.

void radar_frame_init();
void radar_mission_init();
