/*
 * Only notes the event, goal and team score calls with their arguments, so no packet leaves from
 * here; std_multi_update_goals does not even do that.
 */
#include "network/multimsgs.h"

#include "globalincs/least_calls.h"

void send_event_update_packet(int event)
{
	least_calls::notef("send_event_update_packet %d", event);
}
void send_mission_goal_info_packet(int goal_num, int new_status, int valid)
{
	least_calls::notef("send_mission_goal_info_packet %d %d %d", goal_num, new_status, valid);
}
void send_mission_log_packet(log_entry*)
{
	LEAST_CALL();
}
void multi_team_maybe_add_score(int score, int team)
{
	least_calls::notef("multi_team_maybe_add_score %d %d", score, team);
}
void std_multi_update_goals() {}
