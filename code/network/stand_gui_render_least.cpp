/*
 * Notes the standalone frame rate through least_calls, to one decimal.
 */
#include "network/stand_gui.h"
#include "globalincs/least_calls.h"

void std_set_standalone_fps(float fps)
{
	least_calls::notef("std_set_standalone_fps %.1f", fps);
}
