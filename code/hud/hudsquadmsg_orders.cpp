/*
 * Holds the table of player orders and finds an entry's index by its parse name. Each constructor
 * call draws the next value of a shared counter, so the listed order is still known after the
 * table is sorted.
 */
#include "hud/hudsquadmsg.h"

#include <utility>

#include "localization/localize.h"

int player_order::orderingCounter = 0;

// Construction order is menu order; hud_init_comm_orders sorts by legacy id so an index is its id.
TQX_vector<player_order> Player_orders = {
	{"no order", "No Order", -1, -1, 0},
	{"attack ship", "Destroy my target", 299, -1, 1},
	{"disable ship", "Disable my target", 300, -1, 2},
	{"disarm ship", "Disarm my target", 301, -1, 3},
	{"disable subsys", "Destroy subsystem", 302, -1, 16},
	{"guard ship", "Protect my target", 303, -1, 4},
	{"ignore ship", "Ignore my target", 304, -1, 5},
	{"form on wing", "Form on my wing", 305, -1, 6},
	{"cover me", "Cover me", 306, -1, 7},
	{"attack any", "Engage enemy", 307, -1, 8},
	{"dock", "Capture my target", 308, -1, 9},
	{"rearm me", "Rearm me", 309, -1, 10},
	{"abort rearm", "Abort rearm", 310, -1, 11},
	{"depart", "Depart", 311, -1, 15},
	{"stay near me", "Stay near me", -1, -1, 12},
	{"stay near ship", "Stay near my target", -1, -1, 13},
	{"keep safe dist", "Keep safe distance", -1, -1, 14},
};
// Has to equal the number of entries in the table above.
int Num_player_orders = 17;

// Destroy subsystem is built fifth, so it gets ordering 4 although its legacy id is 16.
player_order::player_order(TQX_string parsename, TQX_string hudname, int hudxstr, int luaid, int legacyid)
	: legacy_id(legacyid), parse_name(std::move(parsename)), hud_name(std::move(hudname)), hud_xstr(hudxstr),
	  lua_id(luaid), ordering(orderingCounter++)
{
}

void player_order::localize()
{
	localized_name = XSTR(hud_name.c_str(), hud_xstr);
}

// Returns the current position in the table, or -1 for an unknown name, so a result is outdated
// once the table is sorted.
int player_order_lookup(const char* name)
{
	for (size_t i = 0; i < Player_orders.size(); ++i) {
		if (Player_orders[i].parse_name == name) {
			return static_cast<int>(i);
		}
	}
	return -1;
}
