#pragma once

// The fiction viewer: the least the game shell calls until the mission-flow screens land.

void fiction_viewer_pause();
void fiction_viewer_unpause();
