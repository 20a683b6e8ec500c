/*
 * Defines the global Training_message_method with a starting value of 1.
 */
#include "mission/missiongoals.h"

int Training_message_method = 1;
