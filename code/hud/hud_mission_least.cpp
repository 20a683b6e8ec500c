/*
 * Writes type and status to a note and keeps neither.
 */
#include "hud/hud.h"

#include "globalincs/least_calls.h"

void hud_add_objective_messsage(int type, int status)
{
	least_calls::notef("hud_add_objective_messsage %d %d", type, status);
}
