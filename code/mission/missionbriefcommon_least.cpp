#include "mission/missionbriefcommon.h"

void brief_icons_init() {}
void mission_brief_common_init() {}
