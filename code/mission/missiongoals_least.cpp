#include "mission/missiongoals.h"
#include "globalincs/least_calls.h"

void training_check_objectives() {}
void message_queue_process() {}
void message_maybe_distort() {}
void messages_init() { LEAST_CALL(); }
void message_mission_shutdown() { LEAST_CALL(); }
