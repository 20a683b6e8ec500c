#include "mission/missiongoals.h"

#include "globalincs/least_calls.h"

void training_mission_init() { LEAST_CALL(); }

int Training_context = 0;
int Training_context_speed_min = 0;
int Training_context_speed_max = 0;
int Training_context_speed_set = 0;
TIMESTAMP Training_context_speed_timestamp;
int Training_context_waypoint_path = -1;
int Training_context_goal_waypoint = 0;
int Training_context_at_waypoint = -1;
float Training_context_distance = 0.0f;

object* Players_target = reinterpret_cast<object*>(TRAINING_CONTEXT_UNINITIALIZED);
ship_subsys* Players_targeted_subsys = reinterpret_cast<ship_subsys*>(TRAINING_CONTEXT_UNINITIALIZED);
TIMESTAMP Players_target_timestamp;
int Players_mlocked = TRAINING_CONTEXT_UNINITIALIZED;
TIMESTAMP Players_mlocked_timestamp;

void message_pagein_mission_messages() { LEAST_CALL(); }
void mission_hotkey_set_defaults(bool) { LEAST_CALL(); }
void training_fail()
{
	LEAST_CALL();
}
