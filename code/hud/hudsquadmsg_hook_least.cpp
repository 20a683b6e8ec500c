// Least form of the firing of "On HUD Comm Order Issued", until scripts can be handed a recipient,
// a subsystem and an order value: the hook is never run and no script overrides.

#include "hud/hudsquadmsg.h"

bool hud_squadmsg_run_order_issued_hook(int, ship*, ship*, wing*, ship*, ship_subsys*)
{
	return false;
}
