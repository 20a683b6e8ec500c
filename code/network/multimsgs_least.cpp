/*
 * Versions of these send calls that put nothing on the network: each hands its own name, and its
 * plain number arguments if it has any, to least_calls. The unnamed parameters, among them all the
 * pointers, are never read, so a null there does no harm.
 */
#include "network/multimsgs.h"

#include "globalincs/least_calls.h"

void send_player_pain_packet(net_player*, int weapon_info_index, float damage, const vec3d*, const vec3d*,
                             int quadrant_num)
{
	// Arguments follow the order of the format: index 3, damage 12.5 and quadrant 1 give
	// "send_player_pain_packet 3 12.5 1".
	least_calls::notef("send_player_pain_packet %d %g %d", weapon_info_index, damage, quadrant_num);
}

void send_animation_triggered_packet(unsigned int animation_id, int objnum, int special_mode, int direction, bool,
                                     bool, bool, const float*)
{
	least_calls::notef("send_animation_triggered_packet %u %d %d %d", animation_id, objnum, special_mode, direction);
}

void send_ai_info_update_packet(object*, char what, object*)
{
	// Widened to int to match %d, so the character is noted as a number: 'A' appears as 65.
	least_calls::notef("send_ai_info_update_packet %d", static_cast<int>(what));
}

void send_ship_depart_packet(object*, int method)
{
	least_calls::notef("send_ship_depart_packet %d", method);
}

void send_beam_fired_packet(const beam_fire_info*, const beam_info*)
{
	least_calls::note("send_beam_fired_packet");
}

void send_countermeasure_success_packet(int objnum)
{
	least_calls::notef("send_countermeasure_success_packet %d", objnum);
}

void send_emp_effect(ushort net_sig, float intensity, float time)
{
	// The cast matches %u, since a ushort would otherwise be promoted to int.
	least_calls::notef("send_emp_effect %u %g %g", static_cast<unsigned>(net_sig), intensity, time);
}

void send_homing_weapon_info(int weapon_num)
{
	least_calls::notef("send_homing_weapon_info %d", weapon_num);
}

void send_weapon_detonate_packet(object*)
{
	least_calls::note("send_weapon_detonate_packet");
}

void send_missile_kill_packet(object*)
{
	least_calls::note("send_missile_kill_packet");
}

void send_ship_kill_packet(const object*, const object*, float percent_killed, int self_destruct)
{
	least_calls::notef("send_ship_kill_packet %g %d", percent_killed, self_destruct);
}
