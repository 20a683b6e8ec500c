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
