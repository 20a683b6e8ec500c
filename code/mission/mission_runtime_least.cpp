/*
 * Holds the mission's events, goals, personas and log. Log entries are appended with the current
 * mission time, and the time lookups and the count walk them in that order through one shared
 * matching rule. Built-in messages to the player are only noted, not sent.
 */
#include "mission/missiongoals.h"

// Least version until the mission runtime lands: missions have no end time, and events are those
// their owner placed.
fix Mission_end_time = -1;
TQX_vector<mission_event> Mission_events;
TQX_vector<mission_goal> Mission_goals;

// A mission without goals counts as met, while a single goal in any state but GOAL_COMPLETE makes
// the answer false.
bool mission_goals_met()
{
	for (const auto& goal : Mission_goals) {
		if (goal.satisfied != GOAL_COMPLETE) {
			return false;
		}
	}
	return true;
}

#include "globalincs/least_calls.h"
#include "mission/missionmessage.h"

TQX_vector<Persona> Personas;

void message_send_builtin_to_player(const char* builtin_name, const player*)
{
	least_calls::notef("message_send_builtin %s", builtin_name);
}

#include "mission/missionlog.h"
#include "globalincs/systemvars.h"
#include "parse/string_utils.h"

TQX_vector<log_entry> Log_entries;

void mission_log_add_entry(LogType type, const char* pname, const char* sname, int index, int flags)
{
	least_calls::notef("mission_log_add_entry %d %s", static_cast<int>(type), pname != nullptr ? pname : "");
	log_entry entry;
	entry.type = type;
	// Null names are stored as empty strings.
	entry.pname = pname != nullptr ? pname : "";
	entry.sname = sname != nullptr ? sname : "";
	entry.index = index;
	entry.flags = flags;
	entry.timestamp = Missiontime;
	Log_entries.push_back(std::move(entry));
}

namespace {
// A null name in the query matches every entry's name. Subsystem entries compare their second name
// by subsystem_stricmp, the others without regard to case.
bool entry_matches(const log_entry& e, LogType type, const char* pname, const char* sname)
{
	if (e.type != type) {
		return false;
	}
	const bool docking = type == LOG_SHIP_DOCKED || type == LOG_SHIP_UNDOCKED;
	const bool subsystem = type == LOG_SHIP_SUBSYS_DESTROYED || type == LOG_CAP_SUBSYS_CARGO_REVEALED;
	const bool primary = pname == nullptr || !stricmp(e.pname.c_str(), pname);
	const bool secondary = sname == nullptr || (subsystem ? !subsystem_stricmp(e.sname.c_str(), sname)
	                                                      : !stricmp(e.sname.c_str(), sname));
	if (primary && secondary) {
		return true;
	}
	// Docking has no direction: an entry for Alpha 1 and Beta 1 also answers a query for Beta 1
	// and Alpha 1, but only when the query gives both names.
	return docking && pname != nullptr && sname != nullptr && !stricmp(e.pname.c_str(), sname) &&
	       !stricmp(e.sname.c_str(), pname);
}
} // namespace

// The count n starts at 1 for the oldest match, so 0 or less finds nothing. On failure the
// caller's time is left as it was.
bool mission_log_get_time_indexed(LogType type, const char* pname, const char* sname, int n, fix* time)
{
	int found = 0;
	for (const auto& e : Log_entries) {
		if (entry_matches(e, type, pname, sname) && ++found == n) {
			if (time != nullptr) {
				*time = e.timestamp;
			}
			return true;
		}
	}
	return false;
}

bool mission_log_get_time(LogType type, const char* pname, const char* sname, fix* time)
{
	return mission_log_get_time_indexed(type, pname, sname, 1, time);
}

int mission_log_get_count(LogType type, const char* pname, const char* sname)
{
	int count = 0;
	for (const auto& e : Log_entries) {
		count += entry_matches(e, type, pname, sname) ? 1 : 0;
	}
	return count;
}
