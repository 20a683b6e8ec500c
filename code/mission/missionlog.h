#pragma once

// The mission log. Least version until the mission runtime lands: entries are kept in order
// and answered by type and names, without the log screen or the entry flags' display rules.

#include "globalincs/pstypes.h"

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
	LOG_SHIP_UNDOCKED,
	LOG_SHIP_SUBSYS_DESTROYED,
	LOG_SHIP_DISARMED,
	LOG_WAYPOINTS_DONE,
	LOG_CARGO_REVEALED,
	LOG_CAP_SUBSYS_CARGO_REVEALED,
};

// Hidden from the player's log screen.
#define MLF_HIDDEN (1 << 1)

struct log_entry {
	LogType type = LOG_SHIP_DESTROYED;
	TQX_string pname;
	TQX_string sname;
	int index = -1;
	int flags = 0;
	fix timestamp = 0;
};
extern TQX_vector<log_entry> Log_entries;

void mission_log_init();
void mission_log_add_entry(LogType type, const char* pname, const char* sname, int index = -1, int flags = 0);

#include "globalincs/pstypes.h"

// Whether an entry of the type was logged for pname (and sname, when given); time receives the
// time of the first one.
bool mission_log_get_time(LogType type, const char* pname, const char* sname, fix* time);
// The same for the n-th such entry (n from 1).
bool mission_log_get_time_indexed(LogType type, const char* pname, const char* sname, int n, fix* time);
int mission_log_get_count(LogType type, const char* pname, const char* sname);
