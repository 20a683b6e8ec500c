// Least forms of the built-in messages and goal failure the AI's friendly-fire rules call until the
// mission runtime lands: each call is noted.

#include "mission/missiongoals.h"
#include "mission/missionmessage.h"

#include "globalincs/least_calls.h"

void message_send_builtin(int type, ship*, ship*, int, int)
{
	least_calls::notef("message_send_builtin %d", type);
}

void mission_goal_fail_all() { LEAST_CALL(); }
void training_fail() { LEAST_CALL(); }
