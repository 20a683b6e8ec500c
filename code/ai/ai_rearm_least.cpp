// Least form of the rearm windows until support ship scheduling lands: the team's window
// timestamps are set, nothing reads them yet.

#include "ai/ai.h"
#include "globalincs/least_calls.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"

namespace {
void set_rearm_window(int team, int time, bool good)
{
	LEAST_CALL();
	if (team < 0 || team >= static_cast<int>(Iff_info.size())) {
		return;
	}
	const TIMESTAMP end = _timestamp(std::max(time, 0) * 1000);
	(good ? Iff_info[team].ai_good_rearm_timestamp : Iff_info[team].ai_bad_rearm_timestamp) = end;
	(good ? Iff_info[team].ai_bad_rearm_timestamp : Iff_info[team].ai_good_rearm_timestamp) = TIMESTAMP::invalid();
}
} // namespace

void ai_set_good_rearm_time(int team, int time)
{
	set_rearm_window(team, time, true);
}

void ai_set_bad_rearm_time(int team, int time)
{
	set_rearm_window(team, time, false);
}
