#include "hud/hudsquadmsg.h"

void hud_init_comm_orders() {}

int player_order_lookup(const char*)
{
	return -1;
}
