#pragma once

#include "globalincs/vmallocator.h"

// The debriefing screen: the least the game shell calls until the mission-flow screens land.

void debrief_pause();
void debrief_unpause();

void debrief_init(bool scripted);
void debrief_do_frame(float frametime);
void debrief_close(bool scripted);

constexpr int MAX_DEBRIEF_STAGES = 40;

struct debrief_stage {
	int formula = -1;
	TQX_string text;
	char voice[32] = {};
	TQX_string recommendation_text;
};
struct debriefing {
	int num_stages = 0;
	debrief_stage stages[MAX_DEBRIEF_STAGES];
	char background[2][32] = {};
};
// One per team.
extern debriefing Debriefings[2];
// The debriefing in use; null after debrief_reset.
extern debriefing* Debriefing;
void debrief_reset();
