#pragma once

// The command briefing: the least the game shell calls until the mission-flow screens land.

void cmd_brief_pause();
void cmd_brief_unpause();
