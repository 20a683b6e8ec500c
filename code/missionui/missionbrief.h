#pragma once

// The briefing screen: the least the game shell calls until the mission-flow screens land.

void brief_pause();
void brief_unpause();

// scripted: prepare the stages for the scripted interface instead of the screen.
void brief_init(bool scripted);
void brief_do_frame(float frametime);
void brief_stop_voices();
