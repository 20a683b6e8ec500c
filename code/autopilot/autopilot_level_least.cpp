/*
 * Reduces the autopilot's mission-start setup to a single LEAST_CALL.
 */
#include "autopilot/autopilot.h"

#include "globalincs/least_calls.h"

void NavSystem_Init() { LEAST_CALL(); }
