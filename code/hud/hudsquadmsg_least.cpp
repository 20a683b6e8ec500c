#include "hud/hudsquadmsg.h"

#include "globalincs/least_calls.h"
#include "localization/localize.h"
#include "ship/ship.h"


void hud_init_comm_orders() {}


void hud_set_new_squadron_wings(const int (&new_squad_wingnums)[5])
{
	for (int i = 0; i < 5; ++i) {
		Squadron_wings[i] = new_squad_wingnums[i];
	}
}


bool hud_squadmsg_reinforcements_available(int)
{
	return false;
}
