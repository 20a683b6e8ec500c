#include "mission/missionlog.h"

// Least version until the mission log keeps entries: nothing was logged.
bool mission_log_get_time(LogType, const char*, const char*, fix*)
{
	return false;
}
