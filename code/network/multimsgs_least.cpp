#include "network/multimsgs.h"

#include "globalincs/least_calls.h"

void send_player_pain_packet(net_player*, int weapon_info_index, float damage, const vec3d*, const vec3d*,
                             int quadrant_num)
{
	least_calls::notef("send_player_pain_packet %d %g %d", weapon_info_index, damage, quadrant_num);
}

void send_animation_triggered_packet(unsigned int animation_id, int objnum, int special_mode, int direction, bool,
                                     bool, bool, const float*)
{
	least_calls::notef("send_animation_triggered_packet %u %d %d %d", animation_id, objnum, special_mode, direction);
}

void send_ai_info_update_packet(object*, char what, object*)
{
	least_calls::notef("send_ai_info_update_packet %d", static_cast<int>(what));
}

void send_ship_depart_packet(object*, int method)
{
	least_calls::notef("send_ship_depart_packet %d", method);
}
