#include "hud/hudsquadmsg.h"

#include "localization/localize.h"
#include "ship/ship.h"

TQX_vector<player_order> Player_orders;

void hud_init_comm_orders() {}

int player_order_lookup(const char*)
{
	return -1;
}

void hud_set_new_squadron_wings(const int (&new_squad_wingnums)[5])
{
	for (int i = 0; i < 5; ++i) {
		Squadron_wings[i] = new_squad_wingnums[i];
	}
}

void player_order::localize()
{
	if (legacy_id >= 0) {
		hud_name = XSTR(hud_name.c_str(), legacy_id);
		return;
	}
	TQX_string out;
	lcl_ext_localize(hud_name, out);
	hud_name = out;
}
