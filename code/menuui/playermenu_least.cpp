#include "cmdline/cmdline.h"
#include "menuui/playermenu.h"

bool player_select_auto_select_requested()
{
	return Cmdline_pilot != nullptr || Cmdline_use_last_pilot || Cmdline_benchmark_mode ||
	       Cmdline_start_mission != nullptr;
}
