#pragma once

// Mission goals, events, training and messages: the least the game shell calls until the mission
// runtime lands.

void mission_eval_goals();
void training_check_objectives();
void message_queue_process();
void message_maybe_distort();
void mission_init_goals();
void messages_init();
void message_mission_shutdown();

// How training messages are shown: 0 with voice and text, 1 text only.
extern int Training_message_method;

#include "globalincs/pstypes.h"
#include "math/fix.h"

struct mission_event {
	TQX_string name;
	int formula = -1; // root node of its formula, -1 for none
	int result = 0;
	int repeat_count = 1;
	int interval = -1;
	int chain_delay = -1;
	int flags = 0; // bit 0 marks the event in the event debug list
};

extern TQX_vector<mission_event> Mission_events;

// Mission time at which the mission ends, -1 when it has no end time.
extern fix Mission_end_time;
