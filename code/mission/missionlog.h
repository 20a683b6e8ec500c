#pragma once

// The mission log. Least version until the mission runtime lands: entries are noted only.

enum LogType {
	LOG_SHIP_DESTROYED = 1,
	LOG_WING_DESTROYED,
	LOG_SHIP_ARRIVED,
	LOG_WING_ARRIVED,
	LOG_SHIP_DEPARTED,
	LOG_WING_DEPARTED,
	LOG_SHIP_DOCKED,
	LOG_SHIP_DISABLED,
	LOG_SELF_DESTRUCTED,
};

void mission_log_add_entry(LogType type, const char* pname, const char* sname, int index = -1, int flags = 0);

#include "globalincs/pstypes.h"

// Whether an entry of the type was logged for pname (and sname, when given); time receives the
// time of the first one.
bool mission_log_get_time(LogType type, const char* pname, const char* sname, fix* time);
