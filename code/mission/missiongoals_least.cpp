/*
 * Gives message_maybe_distort an empty body, so calling it changes nothing.
 */
#include "mission/missiongoals.h"
#include "globalincs/least_calls.h"

void message_maybe_distort() {}
