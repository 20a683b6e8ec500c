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

#include "io/timer.h"

class object;
class ship_subsys;

// Per-level reset of the mission log and the training mission.
void mission_log_init();
void training_mission_init();

// The training context the flight frame keeps up to date for training objectives.
#define TRAINING_CONTEXT_SPEED (1 << 0)
#define TRAINING_CONTEXT_FLY_PATH (1 << 1)
// The value the player target record holds until first set.
#define TRAINING_CONTEXT_UNINITIALIZED 2140040604

extern int Training_context;
extern int Training_context_speed_min;
extern int Training_context_speed_max;
extern int Training_context_speed_set;
extern TIMESTAMP Training_context_speed_timestamp;
extern int Training_context_waypoint_path; // index into Waypoint_lists, -1 none
extern int Training_context_goal_waypoint;
extern int Training_context_at_waypoint;
extern float Training_context_distance;

extern object* Players_target;
extern ship_subsys* Players_targeted_subsys;
extern TIMESTAMP Players_target_timestamp;
extern int Players_mlocked;
extern TIMESTAMP Players_mlocked_timestamp;

// Pages in the sounds of the mission's messages.
void message_pagein_mission_messages();
// Assigns the default hotkeys; restore asks for the mission's saved set.
void mission_hotkey_set_defaults(bool restore);
#include "globalincs/pstypes.h"
#include "math/fix.h"

struct mission_event {
	TQX_string name;
	int formula = -1; // root node of its formula, -1 for none
	int result = 0;
	int repeat_count = 1;
	int interval = 1;
	int chain_delay = -1;
	int flags = 0; // bit 0 marks the event in the event debug list; MEF_USING_TRIGGER_COUNT
	int trigger_count = 1;
	int mission_log_flags = 0; // MLF_ bits of the event log
	// What the event log collects while the event is traced, and the lines kept for a state change.
	TQX_vector<TQX_string> event_log_buffer;
	TQX_vector<TQX_string> event_log_variable_buffer;
	TQX_vector<TQX_string> event_log_container_buffer;
	TQX_vector<TQX_string> event_log_argument_buffer;
	TQX_vector<TQX_string> backup_log_buffer;
	int previous_result = 0;
	int score = 0;
	TQX_string objective_text;     // the directive shown while the event is current
	TQX_string objective_key_text; // the key text shown with it
	int team = -1;                 // -1: all teams
};

#define MEF_USING_TRIGGER_COUNT (1 << 3)
// Interval and chain delay are in milliseconds instead of seconds.
#define MEF_USE_MSECS (1 << 4)
#define MEF_EVENT_IS_DONE (1 << 6)

extern TQX_vector<mission_event> Mission_events;

// One mission goal. Least record until the mission runtime lands.
struct mission_goal {
	TQX_string name;
	int type = 0; // PRIMARY_GOAL .. BONUS_GOAL, with INVALID_GOAL added when invalid
	int satisfied = 2; // GOAL_FAILED, GOAL_COMPLETE or GOAL_INCOMPLETE
	TQX_string message;
	int formula = -1;  // root node of its formula, -1 for none
	int score = 0;
	int flags = 0; // MGF_NO_MUSIC
	int team = 0;
};

#define PRIMARY_GOAL 0
#define SECONDARY_GOAL 1
#define BONUS_GOAL 2
#define INVALID_GOAL 0x10000
#define GOAL_FAILED 0
#define GOAL_COMPLETE 1
#define GOAL_INCOMPLETE 2
#define MGF_NO_MUSIC (1 << 1)

// The goals of the loaded mission; least version until the mission runtime lands: filled by tests.
extern TQX_vector<mission_goal> Mission_goals;
// True when every mission goal is met. Least version: over the status each goal holds.
bool mission_goals_met();

// Mission time at which the mission ends, -1 when it has no end time.
extern fix Mission_end_time;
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

// The count shown with the current directive, set to 0 before each event formula; -999 marks a
// wing between waves.
extern int Directive_count;
