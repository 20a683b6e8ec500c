#pragma once

// The briefing screen: the least the game shell calls until the mission-flow screens land.

void brief_pause();
void brief_unpause();
