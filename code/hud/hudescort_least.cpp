// The escort list until the escort gauge lands: additions are noted.

#include "globalincs/least_calls.h"
#include "hud/hudescort.h"

void hud_add_ship_to_escort(int objnum, int)
{
	least_calls::notef("hud_add_ship_to_escort %d", objnum);
}
