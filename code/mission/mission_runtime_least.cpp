#include "mission/missiongoals.h"

// Least version until the mission runtime lands: missions have no end time, and events are those
// their owner placed.
fix Mission_end_time = -1;
TQX_vector<mission_event> Mission_events;
TQX_vector<mission_goal> Mission_goals;

bool mission_goals_met()
{
	for (const auto& goal : Mission_goals) {
		if (goal.satisfied != 2) {
			return false;
		}
	}
	return true;
}

#include "globalincs/least_calls.h"
#include "mission/missionmessage.h"

void message_send_builtin_to_player(const char* builtin_name, const player*)
{
	least_calls::notef("message_send_builtin %s", builtin_name);
}

#include "mission/missionlog.h"

void mission_log_add_entry(LogType type, const char* pname, const char*, int, int)
{
	least_calls::notef("mission_log_add_entry %d %s", static_cast<int>(type), pname != nullptr ? pname : "");
}
