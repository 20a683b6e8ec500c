#include "hud/hudsquadmsg.h"

#include <utility>

#include "localization/localize.h"

TQX_vector<player_order> Player_orders;
int Num_player_orders = 0;

int player_order::orderingCounter = 0;

player_order::player_order(TQX_string parsename, TQX_string hudname, int hudxstr, int luaid, int legacyid)
	: legacy_id(legacyid), parse_name(std::move(parsename)), hud_name(std::move(hudname)), hud_xstr(hudxstr),
	  lua_id(luaid), ordering(orderingCounter++)
{
}

void player_order::localize()
{
	localized_name = XSTR(hud_name.c_str(), hud_xstr);
}

int player_order_lookup(const char* name)
{
	for (size_t i = 0; i < Player_orders.size(); ++i) {
		if (Player_orders[i].parse_name == name) {
			return static_cast<int>(i);
		}
	}
	return -1;
}
