/*
 * Grants permission to every player, merely notes order packets, and answers false so replies stay
 * with local handling.
 */
#include "hud/hudsquadmsg_multi_least.h"

#include "globalincs/least_calls.h"

bool multi_can_message(int)
{
	return true;
}
void send_player_order_packet(int, int, int) { least_calls::note("send_player_order_packet"); }
bool multi_msg_eval_ship_squadmsg(int, int, ai_info*, int)
{
	return false;
}
bool multi_msg_eval_wing_squadmsg(int, int, ai_info*, int)
{
	return false;
}
