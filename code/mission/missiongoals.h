#pragma once

// Mission goals and events of the running mission: their records, the per-frame evaluation,
// goal status changes with what they set off, the status of events as directives, and the bulk
// operations of a mission that ends, is skipped or fails. Also the per-frame entries of the
// training and message runtime that the shell drives.

#include "globalincs/pstypes.h"
#include "io/timer.h"
#include "math/fix.h"
#include "scripting/hook_api.h"

// ---- Goals --------------------------------------------------------------------------------------

#define GOAL_PRIMARY 0
#define GOAL_SECONDARY 1
#define GOAL_BONUS 2
#define GOAL_TYPE_MASK 0xffff
#define GOAL_INVALID_BIT (1 << 16)

#define GOAL_FAILED 0
#define GOAL_COMPLETE 1
#define GOAL_INCOMPLETE 2

#define GOAL_FLAG_NO_MUSIC (1 << 0)

struct mission_goal {
	TQX_string name;
	int type = 0; // low 16 bits the goal type; GOAL_INVALID_BIT
	int satisfied = GOAL_INCOMPLETE;
	TQX_string message;
	int formula = -1; // root node of its formula, -1 for none
	int score = 0;
	int flags = 0;
	int team = 0;
};

extern TQX_vector<mission_goal> Mission_goals;

// The mission file's words for the goal types.
extern const char* Goal_type_names[3];
// The translated word for a goal type; null for any other value.
const char* Goal_type_text(int type);

// ---- Events -------------------------------------------------------------------------------------

#define MEF_CURRENT (1 << 0)
#define MEF_DIRECTIVE_SPECIAL (1 << 1)
#define MEF_DIRECTIVE_SHOWN_DONE (1 << 2)
#define MEF_COUNTS_TRIGGERS (1 << 3)
#define MEF_MILLISECONDS (1 << 4)
#define MEF_INTERVAL_ARMED (1 << 5)
#define MEF_EVENT_IS_DONE (1 << 6)
// The name older code used for the trigger-count flag.
#define MEF_USING_TRIGGER_COUNT MEF_COUNTS_TRIGGERS

struct mission_event {
	TQX_string name;
	int formula = -1; // root node of its formula, -1 for none
	int result = 0;
	int repeat_count = 1;
	int interval = 1;
	int chain_delay = -1;
	int flags = 0;
	int trigger_count = 1;
	int mission_log_flags = 0; // MLF_ bits of the event log
	// What the event log collects while the event is traced, and the lines kept for a state change.
	TQX_vector<TQX_string> event_log_buffer;
	TQX_vector<TQX_string> event_log_variable_buffer;
	TQX_vector<TQX_string> event_log_container_buffer;
	TQX_vector<TQX_string> event_log_argument_buffer;
	TQX_vector<TQX_string> backup_log_buffer;
	int previous_result = 0;
	// While repeating: when it is next evaluated; once done: when it ended.
	TIMESTAMP timestamp;
	int score = 0;
	TQX_string objective_text;
	TQX_string objective_key_text;
	int count = 0;
	TIMESTAMP satisfied_time;
	TIMESTAMP born_on_date;
	int team = -1;
};

extern TQX_vector<mission_event> Mission_events;

enum class EventStatus : signed char { UNBORN = 0, CURRENT = 1, SATISFIED = 2, FAILED = 3, INCOMPLETE = 4 };

// The count shown with the current directive, set to 0 before each event formula.
extern int Directive_count;
// A wing counted between two waves.
#define DIRECTIVE_BETWEEN_WAVES (-999)

extern TIMESTAMP Mission_goal_timestamp;
extern TIMESTAMP Mission_directive_sound_timestamp;
extern TIMESTAMP Mission_directive_special_timestamp;

// ---- Level and frame ----------------------------------------------------------------------------

// Empties the goal and event lists and resets their timers (level start, and before a load).
void mission_goals_and_events_init();
// The per-frame evaluation, on a single-player game or the multiplayer host.
void mission_eval_goals();
// Evaluates one event that has a formula and is not done, and applies its result.
void mission_process_event(int event);

// ---- Goals --------------------------------------------------------------------------------------

// Decides a goal (GOAL_FAILED or GOAL_COMPLETE) with its log entry, message, music and score.
// Anything else, or a goal out of range, changes nothing.
void mission_goal_status_change(int goal_num, int new_status);
// Makes a still incomplete goal valid or invalid; ignored for a goal out of range.
void mission_goal_validation_change(int goal_num, bool valid);
void mission_goal_mark_valid(const char* name, bool valid);
int mission_goal_lookup(const char* name);
int mission_event_lookup(const char* name);
int mission_goal_find_sexp_tree(int root_node);
int mission_event_find_sexp_tree(int root_node);
// 1 every valid primary goal complete, -1 none incomplete but one failed, 0 one still incomplete.
int mission_evaluate_primary_goals();
// Every valid primary and secondary goal is complete.
bool mission_goals_met();
// Counts the valid goals of a type (and team when team >= 0), and those decided.
void mission_goal_fetch_num_resolved(int desired_type, int* num_resolved, int* total, int team = -1);
bool mission_goals_incomplete(int desired_type, int team = -1);

// ---- Events as directives -----------------------------------------------------------------------

EventStatus mission_get_event_status(int event);
void mission_event_set_directive_special(int event);
void mission_event_unset_directive_special(int event);
void mission_event_set_completion_sound_timestamp();
void mission_maybe_play_directive_success_sound();

// ---- Ending, skipping and cheats ------------------------------------------------------------------

void mission_goal_fail_all();
// Fails every incomplete goal and ends every event still running.
void mission_goal_fail_incomplete();
void mission_goal_mark_objectives_complete();
void mission_goal_mark_events_complete();
void mission_goal_mark_all_true(int type);

namespace scripting::hooks {
// Runs when a goal is decided; an override keeps the HUD message and music cue back.
extern const std::shared_ptr<OverridableHook<>> OnMissionGoalStatusChanged;
} // namespace scripting::hooks

// Event and goal scores shared among the connected players of a team, on the multiplayer host.
void multi_player_maybe_add_score(int score, int team);

// Mission time at which the mission ends, -1 when it has no end time.
extern fix Mission_end_time;

// ---- Training and messages the shell drives -------------------------------------------------------

void training_check_objectives();
void message_queue_process();
void message_maybe_distort();
// The training mission is failed for the rest of the mission.
void training_fail();
void messages_init();
void message_mission_shutdown();

// How training messages are shown: 0 with voice and text, 1 text only.
extern int Training_message_method;

class object;
class ship_subsys;

// Per-level reset of the training mission.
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
