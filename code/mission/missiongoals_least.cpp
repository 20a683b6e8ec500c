#include "mission/missiongoals.h"
#include "globalincs/least_calls.h"

int Directive_count = 0;

void mission_eval_goals() {}
void training_check_objectives() {}
void message_queue_process() {}
void message_maybe_distort() {}
void mission_init_goals() { LEAST_CALL(); }
void messages_init() { LEAST_CALL(); }
void message_mission_shutdown() { LEAST_CALL(); }
