#include "mission/missionbriefcommon.h"

// Filled by the ship table now; the icon table adds its sets here once it is read.
TQX_vector<briefing_icon_info> Briefing_icon_info;
