// Least form of the order history query until the comm menu lands.

#include "hud/hudsquadmsg.h"

#include "globalincs/systemvars.h"
#include "mission/missionparse.h"
#include "ship/ship.h"

// Order log read by hud_query_order_issued and emptied by hud_init_squadmsg.
TQX_vector<squadmsg_history> Squadmsg_history;

namespace {
constexpr int Attack_my_target = 1;
constexpr int Destroy_subsystem = 16;
} // namespace

bool hud_query_order_issued(const char* to, const char* order_name, const char* target_name, int timestamp,
                            const char* from, const char* special_argument)
{
	(void)from; // issuers are compared on a network server only
	const int recipient = !strcmp(to, "<all fighters>") ? -1 : get_parse_name_index(to);
	// A null target_name leaves this at -1 and turns the target test off, so an order on whatever
	// target matches.
	const int target = target_name != nullptr ? get_parse_name_index(target_name) : -1;
	int order = -1;
	for (size_t i = 0; i < Player_orders.size(); ++i) {
		if (!stricmp(Player_orders[i].hud_name.c_str(), order_name)) {
			order = static_cast<int>(i);
			break;
		}
	}
	// Index 1 carries the hud name "Destroy my target", so this other wording needs its own
	// mapping.
	if (order < 0 && !stricmp(order_name, "Attack my target")) {
		order = Attack_my_target;
	}
	if (order < 0) {
		return false;
	}
	for (const squadmsg_history& h : Squadmsg_history) {
		if (h.order != order || h.order_to != recipient || (target_name != nullptr && h.target != target)) {
			continue;
		}
		// Zero means no time limit. Otherwise timestamp is in seconds: with 10, an order given at
		// 50 still matches at 60 but not later.
		if (timestamp != 0 && h.order_time + i2f(timestamp) < Missiontime) {
			continue;
		}
		// A subsystem order also has to match the named subsystem, so the search goes on when it
		// differs.
		if (order != Destroy_subsystem) {
			return true;
		}
		const int shipnum = special_argument != nullptr && target_name != nullptr ? ship_name_lookup(target_name) : -1;
		if (shipnum >= 0 && ship_find_subsys(&Ships[static_cast<size_t>(shipnum)], special_argument) == h.special_index) {
			return true;
		}
	}
	return false;
}
