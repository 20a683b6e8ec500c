/*
 * Defines the global OO_update_index, which starts at -1.
 */
#include "network/multi.h"
#include "globalincs/least_calls.h"

int OO_update_index = -1;


