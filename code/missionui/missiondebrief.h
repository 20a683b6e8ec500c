#pragma once

// The debriefing screen: the least the game shell calls until the mission-flow screens land.

void debrief_pause();
void debrief_unpause();

void debrief_init(bool scripted);
void debrief_do_frame(float frametime);
void debrief_close(bool scripted);
