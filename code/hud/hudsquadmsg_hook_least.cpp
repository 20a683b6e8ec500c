// Least form of the script hook run when the player issues an order, until the hook lands in the
// scripting layer: no script overrides.

#include "hud/hudsquadmsg.h"

bool hud_squadmsg_run_order_issued_hook(int, ship*, ship*, wing*, ship*, ship_subsys*)
{
	return false;
}
