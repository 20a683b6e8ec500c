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

// Fails every goal and event still undecided, as a mission that ends early leaves them.
void mission_goal_fail_incomplete();
void message_pause_all();
void message_resume_all();
// Training message lines on screen; cleared by the shell when the training pause ends.
extern int Training_num_lines;

// The mission goals screen.
void mission_show_goals_init();
void mission_show_goals_do_frame(float frametime);
void mission_show_goals_close();

// The hotkey assignment screen.
void mission_hotkey_init();
void mission_hotkey_do_frame(float frametime);
void mission_hotkey_close();
