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
