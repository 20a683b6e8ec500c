#include "hud/hudsquadmsg.h"

TQX_vector<player_order> Player_orders;

void hud_init_comm_orders() {}

int player_order_lookup(const char*)
{
	return -1;
}
