/*
 * Gives debrief_pause and debrief_unpause empty bodies, so calling them changes nothing.
 */
#include "globalincs/least_calls.h"
#include "missionui/missiondebrief.h"

void debrief_pause() {}
void debrief_unpause() {}
