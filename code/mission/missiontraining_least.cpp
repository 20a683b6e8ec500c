/*
 * Defines message_pagein_mission_messages, whose body consists only of a LEAST_CALL invocation.
 */
#include "mission/missiongoals.h"

#include "globalincs/least_calls.h"

void message_pagein_mission_messages() { LEAST_CALL(); }
