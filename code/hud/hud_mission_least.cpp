#include "hud/hud.h"

#include "globalincs/least_calls.h"

void hud_add_objective_messsage(int type, int status)
{
	least_calls::notef("hud_add_objective_messsage %d %d", type, status);
}
bool hud_disabled()
{
	return false;
}
bool hud_disabled_except_messages()
{
	return false;
}
bool hud_gauge_active(int)
{
	return true;
}
