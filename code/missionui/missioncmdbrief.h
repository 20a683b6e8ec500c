#pragma once

#include "globalincs/vmallocator.h"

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

constexpr int CMD_BRIEF_STAGES_MAX = 10;

struct cmd_brief_stage {
	TQX_string text;
	char ani_filename[32] = {};
	char wave_filename[32] = {};
	int wave = -1;
};
struct cmd_brief {
	int num_stages = 0;
	cmd_brief_stage stage[CMD_BRIEF_STAGES_MAX];
	char background[2][32] = {};
};
// One per team.
extern cmd_brief Cmd_briefs[2];
void cmd_brief_reset();
