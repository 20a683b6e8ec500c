#include "hud/hudsquadmsg.h"

void hud_init_comm_orders() {}
