#pragma once

// The command briefing: the least the game shell calls until the mission-flow screens land.

void cmd_brief_pause();
void cmd_brief_unpause();

void cmd_brief_init(int team);
void cmd_brief_do_frame(float frametime);
void cmd_brief_close();
// Holds the stage animation while a screen is shown over the command briefing, and restarts it.
void cmd_brief_hold();
void cmd_brief_unhold();
bool mission_has_cmd_brief();
