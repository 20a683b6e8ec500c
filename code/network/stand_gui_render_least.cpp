#include "network/stand_gui.h"
#include "render/call_log_least.h"

void std_set_standalone_fps(float fps)
{
	least_calls::notef("std_set_standalone_fps %.1f", fps);
}
