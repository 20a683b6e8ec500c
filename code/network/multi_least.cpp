#include "network/multi.h"

net_player* Net_player = nullptr;

bool multi_oo_is_interp_object(object*)
{
	return false;
}

void interpolate_main_helper(int, vec3d*, matrix*, physics_info*, vec3d*, matrix*, vec3d*, bool) {}

void multi_ship_record_update_all() {}
