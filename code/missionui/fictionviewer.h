#pragma once

// The fiction viewer: the least the game shell calls until the mission-flow screens land.

void fiction_viewer_pause();
void fiction_viewer_unpause();

void fiction_viewer_init();
void fiction_viewer_do_frame(float frametime);
void fiction_viewer_close();
bool mission_has_fiction();
