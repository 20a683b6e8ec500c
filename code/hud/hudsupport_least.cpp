// Least forms of the support gauge: its changes are noted only.

#include "hud/hud.h"

#include "globalincs/least_calls.h"

void hud_support_view_start()
{
	LEAST_CALL();
}

void hud_support_view_stop(int stop_now)
{
	least_calls::notef("hud_support_view_stop %d", stop_now);
}

void hud_support_view_abort()
{
	LEAST_CALL();
}
