#include "mission/missionbriefcommon.h"
#include "globalincs/least_calls.h"

void brief_icons_init() {}
void mission_brief_common_init() { LEAST_CALL(); }
