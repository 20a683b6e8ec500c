#pragma once

#include "globalincs/vmallocator.h"

// The command briefing: the story stages a mission may show before its briefing.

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
// The command briefing being read or shown.
extern cmd_brief* Cur_cmd_brief;
extern int Cur_stage;
// Set once the stage's text wipe has finished: its voice may start.
extern int Voice_good_to_go;
void cmd_brief_voice_play(int stage);
// True one second after the stage's voice (or its reading time) is over.
bool cmd_brief_check_stage_done();
void cmd_brief_reset();
