#include "mission/missiongoals.h"

// Least version until the mission runtime lands: missions have no end time.
fix Mission_end_time = -1;
