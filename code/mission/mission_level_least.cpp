/*
 * Answers a briefing reset with LEAST_CALL alone, clearing no records.
 */
#include "mission/missionload.h"

#include "globalincs/least_calls.h"
#include "mission/missionbriefcommon.h"

void mission_brief_common_reset() { LEAST_CALL(); }
